// A printout killed half-way, while the document converter lays out its documents, and the start
// after it. The printout runs in a helper process with a stand-in for the converter's driver; the
// start runs whole (Avvio::avvia), as the program starts. The system's temporary folder is one of
// the test's own (TMPDIR), for the helper and for the start alike.

#include "printing/CorsaStampa.h"
#include "platform/Docx.h"
#include "platform/MessageBox.h"
#include "platform/Office.h"

#include "main/ChiusuraAvvio.h"

#include "support/FileBytes.h"
#include "support/HelperProcess.h"
#include "support/OtherUser.h"
#include "support/PermissionBits.h"
#include "support/ProcessEnd.h"
#include "support/SampleRegistry.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramFolder.h"
#include "support/WordPackage.h"
#include "support/SystemTempFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace Msg = platform::Msg;

namespace {

// What the stand-in for the converter's driver does once the input closes (the program that
// started it ended): it ends there, as the real driver does between two documents, or it goes on
// until the file "fine" appears beside it, as the real driver would while it finishes the document
// in hand, were it not killed with the program.
enum class Driver { EndsWithItsInput, WorksOn };

// The stand-in, in its own folder (open to every user): it notes its process number in "pid"
// beside itself once started (the printout's folders and its document are there by then), and
// answers nothing.
QString driver(const QString& folder, Driver how)
{
    const QString script = folder + QStringLiteral("/driver");
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\nd=\"$(dirname \"$0\")\"\necho $$ > \"$d/pid.new\" && mv \"$d/pid.new\" \"$d/pid\"\n");
    f.write(how == Driver::EndsWithItsInput ? "exec cat > /dev/null\n"
                                            : "cat > /dev/null\nwhile [ ! -e \"$d/fine\" ]; do sleep 0.05; done\n");
    f.close();
    ::chmod(QFile::encodeName(script).constData(), 0755);
    return script;
}

// The folder of the user uid's work folders in the temporary folder temporanea.
QString lavoroDi(const QString& temporanea, uint uid)
{
    return temporanea + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral("-user-")
        + QString::number(uid);
}

// The work folders that a printout of this test program leaves in folder: that of its documents
// and that of its converter.
struct Cartelle {
    QStringList stampa;
    QStringList convertitore;
    bool operator==(const Cartelle&) const = default;
};

Cartelle cartelleIn(const QString& folder)
{
    const QRegularExpression stampa(QStringLiteral("^stampa-[A-Za-z0-9]{6}$"));
    const QRegularExpression convertitore(QStringLiteral("^office-[A-Za-z0-9]{6}$"));
    Cartelle c;
    const QStringList nomi = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                    QDir::Name);
    for (const QString& nome : nomi) {
        if (stampa.match(nome).hasMatch())
            c.stampa << nome;
        else if (convertitore.match(nome).hasMatch())
            c.convertitore << nome;
    }
    return c;
}

void PrintTo(const Cartelle& c, std::ostream* os)
{
    *os << "stampa " << c.stampa.join(QLatin1Char(' ')).toStdString() << "; convertitore "
        << c.convertitore.join(QLatin1Char(' ')).toStdString();
}

// A program folder whose start reaches the main window, the system's temporary folder of the
// printout and of the starts (open to every user, as /tmp is), and the stand-in's folder.
struct Banco {
    TempProgramFolder folder;
    QTemporaryDir temporanea;
    QTemporaryDir convertitore;
    QTemporaryDir esecuzione;   // the helper's runtime folder, which Qt would otherwise make in the temporary one

    void prepara()
    {
        writeSampleRegistry(folder.databasePath(), {10});
        folder.writeIni(iniAvvio(folder.databasePath()));
        folder.writeFile(QStringLiteral("aiuto.html"), "<html></html>");
        for (const QString& f : {temporanea.path(), convertitore.path()})
            ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), f == temporanea.path() ? 01777 : 0777), 0);
    }
    qint64 pidDelConvertitore() const
    {
        QFile f(convertitore.filePath(QStringLiteral("pid")));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }
};

} // namespace

// Not a test of its own: a printout of one document laid out by the converter whose driver is
// DRIVER, in a helper process whose temporary folder is TMPDIR. It waits there for the driver's
// answer, which never comes: the test kills it, or lets it be.
TEST(StampaUccisa, DISABLED_Stampa)
{
    platform::Office::setDriverInterpreter(qEnvironmentVariable("DRIVER"));
    CorsaStampa corsa(QDir::tempPath(), QStringLiteral("Stampa"), [](qint16) { return true; });
    CorsaStampa::Documento documento;
    documento.nome = QStringLiteral("P01");
    documento.documento = platform::Docx::fromBytes(
        WordPackage::make(QStringLiteral("<w:p><w:r><w:t>Domanda 10</w:t></w:r></w:p>")));
    documento.multiPagina = true;
    documento.uscita = CorsaStampa::Uscita::File;
    corsa.aggiungi(std::move(documento));
    try {
        corsa.concludi();
    } catch (const Errore& e) {
        ADD_FAILURE() << e.descrizione().toStdString();
    }
    ADD_FAILURE() << "the printout ended before it was killed";
}

namespace {

// That printout, as user (this process's own when none), once its converter has started. Null,
// the test failed, where it ended first.
std::unique_ptr<QProcess> stampaInCorso(const Banco& banco, Driver how, const std::optional<OtherUser>& utente = {})
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::MergedChannels);
    const QList<std::pair<QString, QString>> variabili{
        {QStringLiteral("DRIVER"), driver(banco.convertitore.path(), how)},
        {QStringLiteral("TMPDIR"), banco.temporanea.path()}};
    if (utente) {
        startAsOtherUser(*p, *utente, QStringLiteral("StampaUccisa.DISABLED_Stampa"), variabili);
    } else {
        startHelperProcess(*p, QStringLiteral("StampaUccisa.DISABLED_Stampa"),
                           variabili + QList<std::pair<QString, QString>>{
                                           {QStringLiteral("XDG_RUNTIME_DIR"), banco.esecuzione.path()}});
    }
    const QDeadlineTimer limite(60000);
    while (banco.pidDelConvertitore() == 0 && !limite.hasExpired() && !p->waitForFinished(20)) {
    }
    if (banco.pidDelConvertitore() == 0) {
        ADD_FAILURE() << "the printout did not reach its converter: " << p->readAll().constData();
        return nullptr;
    }
    return p;
}

void uccidi(QProcess& p)
{
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(60000);
}

class StampaUccisaTest : public ::testing::Test {
protected:
    void TearDown() override { chiudiAvvio(); }
};

// A start with no box, which reaches the main window.
void avvioSenzaParole()
{
    ScriptedMessages boxes;   // none
    EXPECT_FALSE(avvioTermina());
    EXPECT_TRUE(DE().CorsiDB.isOpen());
    chiudiAvvio();
}

} // namespace

// Catches what a printout killed half-way left in the temporary folder (its documents,
// the converter's profile and driver) staying there for good: the next start removes both work
// folders without a word. Never one that a running program uses: a printout still at work (another
// copy of the program, or another test of this suite running beside this one). Also catches a
// converter that worked on after the program that started it was killed, holding the folders: it
// dies with the program.
TEST_F(StampaUccisaTest, IlProssimoAvvioEliminaCiòCheHaLasciato)
{
    const struct {
        const char* caso;
        Driver driver;
        bool avvioMentreStampa;   // a start while the printout still runs, before the kill
    } casi[] = {
        {"the printout killed", Driver::EndsWithItsInput, false},
        {"a start while the printout still runs", Driver::EndsWithItsInput, true},
        {"a converter that would work on after the kill", Driver::WorksOn, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        Banco banco;
        ASSERT_NO_FATAL_FAILURE(banco.prepara());
        const SystemTempFolder temporanea(banco.temporanea.path());

        std::unique_ptr<QProcess> stampa = stampaInCorso(banco, c.driver);
        ASSERT_TRUE(stampa);
        const QString lavoro = lavoroDi(banco.temporanea.path(), ::geteuid());
        const Cartelle lasciate = cartelleIn(lavoro);
        ASSERT_EQ(lasciate.stampa.size(), 1);
        ASSERT_EQ(lasciate.convertitore.size(), 1);
        const QString documenti = lavoro + QLatin1Char('/') + lasciate.stampa.first();
        EXPECT_EQ(QDir(documenti).entryList(QDir::Files), QStringList{QStringLiteral("00000-P01.docx")});
        if (c.avvioMentreStampa) {
            avvioSenzaParole();
            EXPECT_EQ(cartelleIn(lavoro), lasciate);
            EXPECT_EQ(QDir(documenti).entryList(QDir::Files), QStringList{QStringLiteral("00000-P01.docx")});
        }
        uccidi(*stampa);
        ASSERT_TRUE(processEnds(banco.pidDelConvertitore())) << "the converter outlived its program";
        EXPECT_EQ(cartelleIn(lavoro), lasciate);

        avvioSenzaParole();
        EXPECT_EQ(cartelleIn(lavoro), Cartelle());
    }
}

// Catches a start that takes, or tells, what is none of its business: another user's printout in
// the same temporary folder (as /tmp is shared), whose folders this user may not even open. While
// it runs they stay, whatever this user may (its lock keeps them, from the administrator too); once
// it is killed they stay without a word, for that user's own next start.
TEST_F(StampaUccisaTest, LeCartelleDiUnAltroUtenteNonLeTocca)
{
    QString perche;
    if (!canActAsOtherUsers(&perche))
        GTEST_SKIP() << perche.toStdString();
    const OtherUser collega = OtherUser::colleague();
    Banco banco;
    ASSERT_NO_FATAL_FAILURE(banco.prepara());
    const SystemTempFolder temporanea(banco.temporanea.path());

    std::unique_ptr<QProcess> stampa = stampaInCorso(banco, Driver::EndsWithItsInput, collega);
    ASSERT_TRUE(stampa);
    const QString lavoro = lavoroDi(banco.temporanea.path(), collega.uid);
    const Cartelle lasciate = cartelleIn(lavoro);
    ASSERT_EQ(lasciate.stampa.size(), 1);
    ASSERT_EQ(lasciate.convertitore.size(), 1);
    EXPECT_EQ(fileAccess(lavoro).owner, collega.uid);
    EXPECT_EQ(fileAccess(lavoro).mode & 07777, 0700u);
    for (const QString& nome : lasciate.stampa + lasciate.convertitore)
        EXPECT_EQ(fileAccess(lavoro + QLatin1Char('/') + nome).owner, collega.uid) << nome.toStdString();
    avvioSenzaParole();
    EXPECT_EQ(cartelleIn(lavoro), lasciate);

    uccidi(*stampa);
    ASSERT_TRUE(processEnds(banco.pidDelConvertitore()));
    {
        // Root opens any folder: here the permission bits count, as for the user.
        PermissionBitsCount comeUtente;
        avvioSenzaParole();
    }
    EXPECT_EQ(cartelleIn(lavoro), lasciate);
}

// Catches what this user may not remove staying without a word: the work folders of a killed
// printout in this user's temporary folder, since made read-only. The start names each in the
// box of what killed runs left, with its owner, why it stays and who may remove it, and goes on;
// once the folder may be written again, nothing is left.
TEST_F(StampaUccisaTest, CiòCheNonPuòEliminareLoDice)
{
    QString perche;
    if (!canActAsOtherUsers(&perche))
        GTEST_SKIP() << perche.toStdString();
    Banco banco;
    ASSERT_NO_FATAL_FAILURE(banco.prepara());
    const SystemTempFolder temporanea(banco.temporanea.path());
    std::unique_ptr<QProcess> stampa = stampaInCorso(banco, Driver::EndsWithItsInput);
    ASSERT_TRUE(stampa);
    const QString lavoro = lavoroDi(banco.temporanea.path(), ::geteuid());
    const Cartelle lasciate = cartelleIn(lavoro);
    ASSERT_EQ(lasciate.stampa.size(), 1);
    ASSERT_EQ(lasciate.convertitore.size(), 1);
    uccidi(*stampa);
    ASSERT_TRUE(processEnds(banco.pidDelConvertitore()));
    const QByteArray cartella = QFile::encodeName(lavoro);
    ASSERT_EQ(::chmod(cartella.constData(), 0500), 0);

    {
        ScriptedMessages boxes;
        const QString resta = QStringLiteral("%1/%2 (%3), dell'utente %4: questa postazione non può eliminarla (permesso "
                                             "negato). La cartella '%1' non si può scrivere (permesso negato); può "
                                             "eliminarla l'amministratore del sistema.\r\n\r\n");
        const QString io = QFileInfo(lavoro).owner();
        boxes.expect(QStringLiteral("Lavori del programma interrotti prima della fine hanno lasciato ciò che questa "
                                    "postazione non può eliminare:\r\n\r\n")
                         + resta.arg(lavoro, lasciate.stampa.first(),
                                     QStringLiteral("la cartella di lavoro di una stampa, con i suoi documenti"), io)
                         + resta.arg(lavoro, lasciate.convertitore.first(),
                                     QStringLiteral("la cartella del profilo del convertitore di documenti"), io)
                         + QStringLiteral("Non contengono nulla che la base dati non abbia già: si possono eliminare "
                                          "senza perdere nulla. Saranno segnalate di nuovo a ogni avvio finché restano."),
                     Msg::Ok, std::nullopt, Msg::Exclamation);
        // Root removes any file: here the permission bits count, as for the user.
        PermissionBitsCount comeUtente;
        EXPECT_FALSE(avvioTermina());
        EXPECT_EQ(boxes.shown().size(), 1);
    }
    chiudiAvvio();
    EXPECT_EQ(cartelleIn(lavoro), lasciate);

    ASSERT_EQ(::chmod(cartella.constData(), 0700), 0);
    avvioSenzaParole();
    EXPECT_EQ(cartelleIn(lavoro), Cartelle());
}
