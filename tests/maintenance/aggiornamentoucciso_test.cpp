// A database update killed half-way: the update lands whole or not at all, and the next start
// deals with the safety copy it left. The update runs in a second process (this test program
// again, AggiornamentoUcciso.DISABLED_Figlio), which the test kills at points spread over the run.

#include "maintenance/AggiornaDB.h"
#include "maintenance/CaricaAnagrafe.h"
#include "maintenance/Installazione.h"

#include "Ambiente.h"

#include "core/Connessione.h"
#include "core/CopieBaseDati.h"
#include "core/Impostazioni.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "support/HelperProcess.h"
#include "support/ProcessTempDir.h"
#include "support/ScriptedMessages.h"
#include "support/SymbolicLinks.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

#include <unistd.h>

namespace Msg = platform::Msg;

namespace {

constexpr int kOperatori = 1500;
constexpr int kComponenti = 3;   // per operator
constexpr int kSedi = 600;
constexpr int kDomande = 20;

QString ini()
{
    return QStringLiteral("[Installazione]\nTipo=Multiutenza\nVersione=SERVER\nPROVIDER=QSQLITE\n[BaseDati]\n"
                          "Database=QUORVA.mdb\nNFileDB=QUORVA.mdb\n[CONNESSIONE]\nNREG=https://127.0.0.1:1/nreg.asp\n"
                          "[Help]\nFILEHELP=aiuto.idx\n");
}

// The registry files with every name beginning with etichetta ("VECCHIO" or "NUOVO").
void scriviRegistro(const AmbienteCaricamento& amb, const QString& etichetta)
{
    QStringList oper, compo, sedi, usi;
    for (int o = 1; o <= kOperatori; ++o) {
        const QString n = QString::number(o);
        oper << riga({"A", n, etichetta + " ENTE " + n, "01", "CF" + n, "", "", "", "", "", "", "", "1", "PI" + n});
        for (int c = 1; c <= kComponenti; ++c) {
            compo << riga({"A", n, QString::number(c), c == 1 ? "SL" : "UL", etichetta + " SEDE " + n, "001272",
                           "10121", "VIA " + QString::number(c), "011", "1", "", "", "", "", "1", "0"});
        }
        if (o <= kSedi)
            usi << riga({"A", n, "2", QString::number(1000 + o)});
    }
    for (int s = 1; s <= kSedi; ++s)
        sedi << riga({QString::number(1000 + s), etichetta + " AULA", "VIA PO", "001272", "10121", "011", "2", "", "", "1"});
    amb.scrivi("oper.tx1", oper);
    amb.scrivi("compo.tx1", compo);
    amb.scrivi("sediocc.tx1", sedi);
    amb.scrivi("sediutil.tx1", usi);
}

struct Stato {
    qint64 operatori = 0, componenti = 0, sedi = 0, domande = 0;
    bool nuovo() const { return operatori && componenti && sedi && domande; }
    bool vecchio() const { return !operatori && !componenti && !sedi && !domande; }
};

Stato statoNuovo()
{
    platform::Database& db = DE().CorsiDB;
    const auto conta = [&](const char* sql) { return db.scalar(QString::fromLatin1(sql)).toLongLong(); };
    return {conta("SELECT COUNT(*) FROM CorsiOper WHERE Denominazione LIKE 'NUOVO%'"),
            conta("SELECT COUNT(*) FROM CorsiCompo WHERE Denominazione LIKE 'NUOVO%'"),
            conta("SELECT COUNT(*) FROM CorsiSediOcc WHERE Denominazione LIKE 'NUOVO%'"),
            conta("SELECT COUNT(*) FROM Domande WHERE DenominazioneOp LIKE 'NUOVO%'")};
}

// One update in the second process; killAfterMs < 0 lets it end. Returns the milliseconds from
// the start of the update to its end or its kill, and whether it was killed before ending.
struct Esito {
    qint64 ms = 0;
    bool ucciso = false;
    QByteArray output;
};

Esito aggiornaInUnAltroProcesso(const QString& cartella, qint64 killAfterMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    startHelperProcess(p, QStringLiteral("AggiornamentoUcciso.DISABLED_Figlio"),
                       {{QStringLiteral("QUORVA_FIGLIO_CARTELLA"), cartella}});
    Esito e;
    // Generous waits: hang guards only, not measures of speed.
    while (!e.output.contains("PRONTO") && p.waitForReadyRead(60000))
        e.output += p.readAll();
    QElapsedTimer t;
    t.start();
    if (killAfterMs >= 0) {
        while (t.elapsed() < killAfterMs && !e.output.contains("FINE")) {
            p.waitForReadyRead(int(std::max<qint64>(1, killAfterMs - t.elapsed())));
            e.output += p.readAll();
        }
        if (!e.output.contains("FINE")) {
            ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
            e.ucciso = true;
        }
    }
    while (!e.output.contains("FINE") && p.state() != QProcess::NotRunning && p.waitForReadyRead(60000))
        e.output += p.readAll();
    e.ms = t.elapsed();
    p.waitForFinished(60000);
    e.output += p.readAll();
    e.ucciso = e.ucciso && !e.output.contains("FINE");
    return e;
}

// Whether the second process kept its temporary folder inside this process's, which this process
// removes at its end (the second one, killed, removes nothing).
bool dentroDellaCartellaDiQuestoProcesso(const QByteArray& output)
{
    const QByteArray segno = "CARTELLA ";
    const int inizio = output.indexOf(segno);
    if (inizio < 0)
        return false;
    const int fine = output.indexOf('\n', inizio);
    const QString suo = QString::fromLocal8Bit(output.mid(inizio + segno.size(), fine - inizio - segno.size())).trimmed();
    const QString mia = processTempDir() + QLatin1Char('/');
    return suo.startsWith(mia);
}

} // namespace

// Not a test of its own: the second process. It opens the folder's database as the program does
// and runs the registry update, answering every box as its default button would.
TEST(AggiornamentoUcciso, DISABLED_Figlio)
{
    const QString cartella = qEnvironmentVariable("QUORVA_FIGLIO_CARTELLA");
    ASSERT_FALSE(cartella.isEmpty());
    platform::ProgramFolder::setPath(cartella);
    AzzeraGlobali();
    gPercorsoApp = cartella + QLatin1Char('/');
    gDatabase = QStringLiteral("QUORVA.mdb");
    gTipoInstallazione = QStringLiteral("Multiutenza");
    gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    gFileLogAggiorna = cartella + QStringLiteral("/AggiornaDB.LOG");
    platform::MessageBox::setHandler([](const QString&, int flags, const QString&) { return platform::closedAnswer(flags); });
    ApriConnessione(platform::Database::Mode::Exclusive);
    std::cout << "CARTELLA " << processTempDir().toStdString() << std::endl;
    std::cout << "PRONTO" << std::endl;
    AggiornaBaseDati();
    std::cout << "FINE" << std::endl;
    DE().chiudiTutti();
    DE().CorsiDB.close();
}

// Catches an update that, killed half-way, leaves the registry half updated (operators new,
// components and sites old), and a start that ignores the safety copy such a kill leaves: twelve
// runs are killed at points spread over the update's own duration; after each the registry is
// all old or all new, and the next start removes the copy and says which. Also catches a killed
// run that leaves its temporary folder in the system's temporary folder for good.
TEST(AggiornamentoUcciso, IlRegistroRestaVecchioONuovoELaPartenzaSuccessivaLoDice)
{
    AmbienteCaricamento amb(ini());
    amb.folder.writeFile("aiuto.idx", "18000=aggiorna.html\r\n");
    scriviRegistro(amb, QStringLiteral("VECCHIO"));
    CaricaRegistroInstallazione(amb.folder.path());
    for (int d = 1; d <= kDomande; ++d) {
        amb.esegui("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, DenominazioneOp, DomandaStampata) "
                   "VALUES (?, 'A', ?, 'TO', 'VECCHIO', 0)",
                   {d, d});
    }
    DE().chiudiTutti();
    DE().CorsiDB.close();
    const QString base = amb.folder.databasePath();
    const QString iniziale = amb.folder.file("iniziale.db");
    ASSERT_TRUE(QFile::copy(base, iniziale));
    scriviRegistro(amb, QStringLiteral("NUOVO"));

    const auto ripristina = [&] {
        QFile::remove(base);
        QFile::remove(base + "_BAK");
        QFile::remove(base + "-journal");
        ASSERT_TRUE(QFile::copy(iniziale, base));
    };

    // A run left to end gives the update's duration, over which the kills are spread.
    const Esito intera = aggiornaInUnAltroProcesso(amb.folder.path(), -1);
    ASSERT_TRUE(intera.output.contains("FINE")) << intera.output.constData();
    DE().CorsiDB.open(base, platform::Database::Mode::Shared);
    ASSERT_TRUE(statoNuovo().nuovo());
    EXPECT_EQ(statoNuovo().operatori, kOperatori);
    EXPECT_FALSE(QFileInfo::exists(base + "_BAK"));
    DE().CorsiDB.close();

    constexpr int kRun = 12;
    int uccisi = 0, aMeta = 0, copieLasciate = 0, applicati = 0;
    for (int k = 0; k < kRun; ++k) {
        SCOPED_TRACE(k);
        ripristina();
        const Esito e = aggiornaInUnAltroProcesso(amb.folder.path(), intera.ms * (2 * k + 1) / (2 * kRun));
        uccisi += e.ucciso ? 1 : 0;
        EXPECT_TRUE(dentroDellaCartellaDiQuestoProcesso(e.output))
            << "the second process's temporary folder lies outside this one's, so nothing removes it once it is killed: " << e.output.constData();
        const bool copia = QFileInfo::exists(base + "_BAK");
        copieLasciate += copia ? 1 : 0;

        // What the update left, then the next start: the check of the copy, then the connection in
        // the configured mode.
        gDatabase = QStringLiteral("QUORVA.mdb");
        gTipoInstallazione = QStringLiteral("Multiutenza");
        RiapriDB();
        const Stato s = statoNuovo();
        DE().chiudiTutti();
        DE().CorsiDB.close();
        aMeta += (s.nuovo() || s.vecchio()) ? 0 : 1;
        EXPECT_TRUE(s.nuovo() || s.vecchio()) << "operators " << s.operatori << ", components " << s.componenti
                                              << ", sites " << s.sedi << ", applications " << s.domande;
        applicati += s.nuovo() ? 1 : 0;
        {
            ScriptedMessages boxes;
            if (copia) {
                boxes.expect(s.nuovo() ? QStringLiteral("applicato per intero") : QStringLiteral("non è stato applicato"),
                             Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Information);
            }
            ControllaAggiornamentoInterrotto();
        }
        EXPECT_FALSE(QFileInfo::exists(base + "_BAK"));
        RiapriDB();
        const Stato dopo = statoNuovo();
        EXPECT_EQ(dopo.nuovo(), s.nuovo());
        DE().chiudiTutti();
        DE().CorsiDB.close();
    }
    std::cout << kRun << " runs: " << uccisi << " killed during the update, " << aMeta << " left the registry half "
              << "updated, " << copieLasciate << " left the safety copy (each dealt with at the next start), " << applicati
              << " had landed whole" << std::endl;
    EXPECT_GE(uccisi, kRun / 4);
}

// Not a test of its own: the second process of an update killed once its safety copy is made. From
// the program folder QUORVA_FIGLIO_CARTELLA it runs the update on QUORVA_FIGLIO_DATABASE, the name
// its settings give the database; the components' file is one the loader refuses, and the process
// is killed as that loader's box comes, inside the update's write transaction, the copy made.
TEST(AggiornamentoUcciso, DISABLED_FiglioUccisoDopoLaCopia)
{
    const QString cartella = qEnvironmentVariable("QUORVA_FIGLIO_CARTELLA");
    const QString database = qEnvironmentVariable("QUORVA_FIGLIO_DATABASE");
    ASSERT_FALSE(cartella.isEmpty());
    ASSERT_FALSE(database.isEmpty());
    platform::ProgramFolder::setPath(cartella);
    AzzeraGlobali();
    gPercorsoApp = cartella + QLatin1Char('/');
    gDatabase = database;
    gTipoInstallazione = QStringLiteral("Multiutenza");
    gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    gFileLogAggiorna = cartella + QStringLiteral("/AggiornaDB.LOG");
    platform::MessageBox::setHandler([](const QString& testo, int, const QString&) {
        std::cout << "BOX " << testo.toStdString() << std::endl;
        ::kill(::getpid(), SIGKILL);
        return 0;
    });
    ApriConnessione(platform::Database::Mode::Exclusive);
    AggiornaBaseDati();
    std::cout << "FINE" << std::endl;
}

// Catches the safety copy of an update made through a symbolic link lying beside the link, where a
// workstation whose settings name the file the link names never looks, and a start through the link
// looking beside the link for the copy that an update naming the file left beside that file: the
// update killed half-way left a copy that one of the two starts never judged, whichever of the two
// names ran the update. The copy lies beside the file the link names, nothing beside the link, and
// the start of the workstation that names the other one judges it: the update had not landed, the
// copy goes, and the database is as it was.
TEST(AggiornamentoUcciso, LaCopiaStaAccantoAlFileCheIlCollegamentoIndica)
{
    AmbienteCaricamento amb(ini());
    const QDir registro(QStringLiteral(QUORVA_SOURCE_DIR "/resources/data/registro"));
    const qint64 operatori = AmbienteCaricamento::conta(QStringLiteral("CorsiOper"));
    DE().chiudiTutti();
    DE().CorsiDB.close();
    const QString collegamento = amb.folder.databasePath();
    const QString cartella = amb.folder.file(QStringLiteral("condivisa"));
    const QString database = cartella + QStringLiteral("/QUORVA.mdb");
    ASSERT_TRUE(QDir().mkpath(cartella));
    ASSERT_TRUE(QFile::rename(collegamento, database));
    ASSERT_TRUE(makeLink("condivisa/QUORVA.mdb", collegamento));
    const QByteArray prima = amb.folder.readFile(QStringLiteral("condivisa/QUORVA.mdb"));

    struct Caso {
        const char* nome;
        QString aggiorna;   // the name the updating workstation gives
        QString parte;      // the name the starting workstation gives
    };
    const Caso casi[] = {{"update through the link, start naming the file", collegamento, database},
                         {"update naming the file, start through the link", database, collegamento}};
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        QFile::remove(amb.folder.file(QStringLiteral("oper.tx1")));
        ASSERT_TRUE(QFile::copy(registro.filePath(QStringLiteral("oper.tx1")), amb.folder.file(QStringLiteral("oper.tx1"))));
        amb.folder.writeFile(QStringLiteral("compo.tx1"), "#A#,#x#\r\n");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        startHelperProcess(p, QStringLiteral("AggiornamentoUcciso.DISABLED_FiglioUccisoDopoLaCopia"),
                           {{QStringLiteral("QUORVA_FIGLIO_CARTELLA"), amb.folder.path()},
                            {QStringLiteral("QUORVA_FIGLIO_DATABASE"), caso.aggiorna}});
        p.waitForFinished(120000);
        const QByteArray uscita = p.readAll();
        ASSERT_TRUE(uscita.contains("BOX ") && !uscita.contains("Crea_DB_Backup") && !uscita.contains("FINE"))
            << "the update was not killed inside its write, the copy made: " << uscita.constData();
        EXPECT_TRUE(QFileInfo::exists(database + QStringLiteral("_BAK"))) << "no copy beside the file the link names";
        EXPECT_FALSE(QFileInfo::exists(collegamento + QStringLiteral("_BAK"))) << "a copy beside the link";

        amb.folder.writeIni(QString(ini()).replace(QStringLiteral("Database=QUORVA.mdb"),
                                                   QStringLiteral("Database=") + caso.parte));
        {
            ScriptedMessages boxes;
            boxes.expect(QStringLiteral("L'ultimo aggiornamento della base dati è stato interrotto e non è stato "
                                        "applicato: la base dati è com'era prima dell'aggiornamento, che si può "
                                        "ripetere.\r\n\r\nLa copia di sicurezza ")
                             + database + QStringLiteral("_BAK non serve più ed è stata eliminata."),
                         Msg::Ok, QStringLiteral("Aggiornamento Base Dati"), Msg::Information);
            ControllaAggiornamentoInterrotto();
        }
        EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("_BAK")));
        EXPECT_EQ(linkText(collegamento), QByteArray("condivisa/QUORVA.mdb"));
        DE().CorsiDB.open(caso.parte, platform::Database::Mode::Shared);
        EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("CorsiOper")), operatori);
        DE().CorsiDB.close();
        EXPECT_TRUE(amb.folder.readFile(QStringLiteral("condivisa/QUORVA.mdb")) == prima) << "the update was not rolled back";
    }
}
