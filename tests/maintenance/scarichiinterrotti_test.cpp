// The start after a download whose update did not end (the program killed, or ended by a refused
// exclusive opening): what the download left in the program folder is never applied unasked. The
// start runs whole (Avvio::avvia), as the program starts.

#include "core/DataEnvironment.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

#include "main/ChiusuraAvvio.h"

#include "support/SampleRegistry.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace Msg = platform::Msg;

namespace {

// A company that no registry of the tests holds, as a companies download brings it.
const QByteArray kOperatori = "#AGGIORNAMENTO#\r\n#A#,#777#,#AZIENDA SCARICATA#,#01#,#CF#,#PIVA#,#0#\r\n";
const QByteArray kComponenti = "#AGGIORNAMENTO#\r\n";

// A workstation whose registry is installed (application 10 of the sample operator).
struct Postazione {
    TempProgramFolder folder{std::nullopt, false};
    QString database = folder.databasePath();

    void prepara()
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), database));
        writeSampleRegistry(database, {10});
        folder.writeIni(iniAvvio(database));
        folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
    }
    qint64 aziende() const
    {
        platform::Database db;
        db.open(database, platform::Database::Mode::Shared);
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Operatori WHERE Operatore = 777")).toLongLong();
    }
};

class ScarichiInterrottiTest : public ::testing::Test {
protected:
    void TearDown() override { chiudiAvvio(); }
};

const QString kParole = QStringLiteral("Sono stati spostati nella cartella BAD del programma, dove nulla li applica");

} // namespace

// Catches the companies files of a "Componenti ATS" download whose update never reached its load
// (killed meanwhile, or ended by a refused exclusive opening), with the flag file it writes for that
// load, loaded into the database by the next start without a word. The start moves them to BAD,
// as an update's are, the flag goes, and one box names them; nothing is loaded.
TEST_F(ScarichiInterrottiTest, IFileDiUnoScaricoAziendeInterrottoNonSiCaricano)
{
    Postazione postazione;
    ASSERT_NO_FATAL_FAILURE(postazione.prepara());
    postazione.folder.writeFile(QStringLiteral("OPERATORI.TXT"), kOperatori);
    postazione.folder.writeFile(QStringLiteral("COMPONENTI.TXT"), kComponenti);
    postazione.folder.writeFile(QStringLiteral("Aggiorna.tab"), "Aggiornamento Aziende\r\n");
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("ha lasciato nella cartella del programma i file scaricati OPERATORI.TXT, "
                                    "COMPONENTI.TXT.\r\n\r\n")
                         + kParole,
                     Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Exclamation);
        EXPECT_FALSE(avvioTermina());
    }
    TearDown();
    EXPECT_EQ(postazione.aziende(), 0) << "the download was loaded";
    EXPECT_FALSE(QFileInfo::exists(postazione.folder.file(QStringLiteral("Aggiorna.tab"))));
    EXPECT_FALSE(QFileInfo::exists(postazione.folder.file(QStringLiteral("OPERATORI.TXT"))));
    EXPECT_EQ(postazione.folder.readFile(QStringLiteral("BAD/OPERATORI.TXT")), kOperatori);
    EXPECT_EQ(postazione.folder.readFile(QStringLiteral("BAD/COMPONENTI.TXT")), kComponenti);
}

// Catches the registry files that an update killed half-way left in the program folder staying
// there for good, never moved, removed or told. The start of a workstation whose registry is
// installed moves them to BAD, as a failed update's, and says so.
TEST_F(ScarichiInterrottiTest, IFileDiUnAggiornamentoUccisoVannoInBad)
{
    Postazione postazione;
    ASSERT_NO_FATAL_FAILURE(postazione.prepara());
    const QDir registro(QStringLiteral(QUORVA_SOURCE_DIR "/resources/data/registro"));
    const QStringList nomi{QStringLiteral("oper"), QStringLiteral("compo"), QStringLiteral("sediocc"),
                           QStringLiteral("sediutil")};
    for (const QString& nome : nomi)
        ASSERT_TRUE(QFile::copy(registro.filePath(nome + QStringLiteral(".tx1")),
                                postazione.folder.file(nome + QStringLiteral(".tx1"))));
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("i file scaricati oper.tx1, compo.tx1, sediocc.tx1, sediutil.tx1.\r\n\r\n") + kParole,
                     Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Exclamation);
        EXPECT_FALSE(avvioTermina());
    }
    for (const QString& nome : nomi) {
        EXPECT_FALSE(QFileInfo::exists(postazione.folder.file(nome + QStringLiteral(".tx1")))) << nome.toStdString();
        QFile scaricato(registro.filePath(nome + QStringLiteral(".tx1")));
        ASSERT_TRUE(scaricato.open(QIODevice::ReadOnly));
        EXPECT_EQ(postazione.folder.readFile(QStringLiteral("BAD/") + nome + QStringLiteral(".car")), scaricato.readAll())
            << nome.toStdString();
    }
}

// Catches a start that set aside what it should load: a flag file placed by an installation
// package (not a download's) still loads its reference files at the start, without a word.
TEST_F(ScarichiInterrottiTest, IlFlagDiUnPacchettoSiCaricaComeSempre)
{
    Postazione postazione;
    ASSERT_NO_FATAL_FAILURE(postazione.prepara());
    postazione.folder.writeFile(QStringLiteral("Operatori.txt"), kOperatori);
    postazione.folder.writeFile(QStringLiteral("aggiorna.tab"), "");
    {
        ScriptedMessages boxes;   // none
        EXPECT_FALSE(avvioTermina());
    }
    TearDown();
    EXPECT_EQ(postazione.aziende(), 1);
    EXPECT_FALSE(QFileInfo::exists(postazione.folder.file(QStringLiteral("aggiorna.tab"))));
    EXPECT_FALSE(QDir(postazione.folder.file(QStringLiteral("BAD"))).exists());
}
