// The assistance window: the facts it sends, the form's query, the archive of the database made
// while other connections write, and the form of the stand-in loaded in its web view.
//
// Every test that builds the window starts the web engine (slow): they are few, and the form's
// test checks the whole road in one start.

#include "transmission/Browser.h"

#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "core/SchemaBaseDati.h"
#include "platform/Clock.h"
#include "platform/DatabaseFile.h"
#include "platform/Http.h"
#include "platform/MessageBox.h"
#include "platform/WebView.h"
#include "platform/Zip.h"

#include "support/HeldUntilWaitWindow.h"
#include "support/ProgramWithDatabase.h"
#include "support/ScriptedMessages.h"
#include "support/StandInServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace Msg = platform::Msg;

// Catches a system description out of its form: the kernel's family and the distribution, three
// blanks, the release cut at a NUL, CR LF, the version numbers.
TEST(BrowserFatti, SystemDescription)
{
    platform::SystemInfo::System s;
    s.family = QStringLiteral("LINUX");
    s.name = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    s.release = QStringLiteral("6.1.0-18-amd64") + QChar(u'\0') + QStringLiteral("resto");
    s.major = 6;
    s.minor = 1;
    s.build = 0;
    EXPECT_EQ(Browser::InfoSistema(s), QStringLiteral("     LINUX Debian GNU/Linux 12 (bookworm)   6.1.0-18-amd64\r\n"
                                                      "     Versione: 6.1.0"));
}

// Catches figures rounded the wrong way (halves go to even), in another unit, or lines out of
// their order and form.
TEST(BrowserFatti, MemoryDescription)
{
    constexpr qint64 MB = 1024 * 1024;
    platform::SystemInfo::Memory m;
    m.known = true;
    m.totalPhysical = 8192 * MB;
    m.availablePhysical = 2 * MB + MB / 2;    // 2.5 -> 2
    m.totalVirtual = 3 * MB + MB / 2;         // 3.5 -> 4
    m.availableVirtual = 7 * MB + MB / 2 + 1; // just over 7.5 -> 8
    EXPECT_EQ(Browser::InfoMemoria(m), QStringLiteral("     Total RAM = 8192MB\r\n"
                                                      "     Available RAM = 2MB\r\n"
                                                      "     Total Virtual Memory = 4MB\r\n"
                                                      "     Available Virtual Memory = 8MB"));
    // The machine's own figures are there and plausible.
    const QString propria = Browser::InfoMemoria();
    EXPECT_FALSE(propria.contains(QStringLiteral("Total RAM = 0MB"))) << propria.toStdString();
    EXPECT_TRUE(Browser::VersioneBrowser().startsWith(QStringLiteral("     Qt WebEngine 6.")));
}

// Catches a cut at the wrong place: only a NUL among the first 255 characters cuts, and the text
// is cut in place too.
TEST(BrowserFatti, TroncaAlNul)
{
    struct Caso {
        QString testo;
        QString atteso;
    } casi[] = {
        {QStringLiteral("Service Pack 3") + QChar(u'\0') + QStringLiteral("xx"), QStringLiteral("Service Pack 3")},
        {QChar(u'\0') + QStringLiteral("x"), QString()},
        {QStringLiteral("senza"), QStringLiteral("senza")},
        {QString(300, u'a') + QChar(u'\0'), QString(300, u'a') + QChar(u'\0')},
        {QString(), QString()},
    };
    for (Caso& c : casi) {
        SCOPED_TRACE(::testing::PrintToString(c.testo));
        QString testo = c.testo;
        EXPECT_EQ(Browser::TroncaAlNul(testo), c.atteso);
        EXPECT_EQ(testo, c.atteso);
    }
}

// Catches the sequence number padded with zeros or cut, the date in another form, and a name
// from the data that could leave the program folder.
TEST(BrowserFatti, ArchiveName)
{
    const QDate data(2026, 3, 5);
    EXPECT_EQ(Browser::NomeFileZip(data, QStringLiteral("A"), QStringLiteral("1234"), 12),
              QStringLiteral("QUORVA_05-03-2026_A1234-  12.zip"));
    EXPECT_EQ(Browser::NomeFileZip(data, QStringLiteral("A"), QStringLiteral("12"), 7),
              QStringLiteral("QUORVA_05-03-2026_A12-   7.zip"));
    EXPECT_EQ(Browser::NomeFileZip(data, QStringLiteral("C"), QStringLiteral("7"), 1234),
              QStringLiteral("QUORVA_05-03-2026_C7-1234.zip"));
    for (const char* gruppo : {"../x", "a/b", "a\\b"}) {
        try {
            Browser::NomeFileZip(data, QString::fromLatin1(gruppo), QStringLiteral("1"), 1);
            ADD_FAILURE() << "accepted " << gruppo;
        } catch (const Errore&) {
        }
    }
}

// Catches keys out of their order or missing, and a value that could change the query or reach
// the form changed: blanks, CR LF, '&', '=', '+', '#', backslashes and accented letters must all
// come back as they were, and none may appear unencoded.
TEST(BrowserFatti, QueryKeysAndEncoding)
{
    Browser::Campi c;
    c.email = QStringLiteral("mario@x.example");
    c.versione = QStringLiteral("QUORVA (ver. 1.0.0)");
    c.gruppo = QStringLiteral("A");
    c.operatore = QStringLiteral("12");
    c.denominazione = QStringLiteral("Rossi & Figli = Società +1 #2");
    c.sistema = QStringLiteral("     LINUX Debian\r\n     Versione: 6.1.0");
    c.emailAssistenza = QStringLiteral("assistenza@zet.example");
    c.browser = QStringLiteral("     Qt WebEngine 6.4.2 (Chromium 90)");
    c.memoria = QStringLiteral("     Total RAM = 1MB\r\n     Available RAM = 1MB");
    c.archivio = QStringLiteral("C:\\programma\\QUORVA_05-03-2026_A12-   7.zip");
    const auto campi = Browser::ParametriAssistenza(c);
    QStringList chiavi;
    for (const auto& [chiave, valore] : campi)
        chiavi << chiave;
    EXPECT_EQ(chiavi, (QStringList{"fr", "su", "g", "c", "d", "cp", "so", "h", "ie", "mem", "tel", "rif", "prb", "ap",
                                   "file"}));

    const QByteArray query = platform::Http::formBody(campi);
    for (const char carattere : {' ', '\r', '\n', '#', '\\', '+', '(', ')'})
        EXPECT_FALSE(query.contains(carattere)) << carattere;
    EXPECT_EQ(query.count('&'), 14);
    EXPECT_EQ(query.count('='), 15);
    EXPECT_EQ(servizi::decodeForm(query), campi);
    EXPECT_TRUE(query.startsWith("fr=mario%40x.example&su=QUORVA%20%28ver.%201.0.0%29&g=A&c=12&d=Rossi%20%26%20Figli"
                                 "%20%3D%20Societ%E0%20%2B1%20%232&cp=&so="));
}

// Catches a fact of the request that the form cannot carry sent with '?' and no word, or a value
// the form can carry changed: the operator's name and the archive's path under a user's folder
// named with letters the code page lacks go with one '?' for each such character, and the lines
// that tell them name the fields and the characters.
TEST(BrowserFatti, FactsTheFormCannotCarryAreToldAndSentWithQuestionMarks)
{
    Browser::Campi c;
    c.email = QStringLiteral("mario@x.example");
    c.gruppo = QStringLiteral("A");
    c.operatore = QStringLiteral("12");
    c.denominazione = QStringLiteral("\u0141\u00F3d\u017A Consulting");
    c.sistema = QStringLiteral("     LINUX Debian\r\n     Versione: 6.1.0");
    c.browser = QStringLiteral("     Qt WebEngine 6.4.2");
    c.archivio = QStringLiteral("/home/\u0142ukasz/quorva/QUORVA_05-03-2026_A12-   7.zip");
    Browser::Campi prima = c;
    EXPECT_EQ(Browser::SostituisciSenzaCodice(c),
              (QStringList{QStringLiteral("Denominazione: \"\u0141\", \"\u017A\""),
                           QStringLiteral("Archivio della base dati: \"\u0142\"")}));
    EXPECT_EQ(c.denominazione, QStringLiteral("?\u00F3d? Consulting"));
    EXPECT_EQ(c.archivio, QStringLiteral("/home/?ukasz/quorva/QUORVA_05-03-2026_A12-   7.zip"));
    EXPECT_EQ(c.sistema, prima.sistema);
    EXPECT_EQ(c.email, prima.email);
    EXPECT_NO_THROW(platform::Http::formBody(Browser::ParametriAssistenza(c)));

    // What the code page holds stays as it is, and nothing is told.
    Browser::Campi tenuto = prima;
    tenuto.denominazione = QStringLiteral("Societ\u00E0 \u20AC \u2014 Caff\u00E8");
    tenuto.archivio = QStringLiteral("/home/mario/QUORVA.zip");
    EXPECT_TRUE(Browser::SostituisciSenzaCodice(tenuto).isEmpty());
    EXPECT_EQ(tenuto.denominazione, QStringLiteral("Societ\u00E0 \u20AC \u2014 Caff\u00E8"));
}

namespace {

// A program folder whose database is open shared, with an application current.
class BrowserAmbiente : public ProgramWithDatabase {
public:
    explicit BrowserAmbiente(const QString& ini = QString()) : ProgramWithDatabase(ini)
    {
        Impostazioni::Database.scrivi(gDatabase);
        gGrupOpe = QStringLiteral("A");
        gOperatore = QStringLiteral("12");
        gDenominazioneOp = QStringLiteral("Società \"Formazione\" & Lavoro");
        gDomanda = 7;
        platform::Clock::setTodayForTests(QDate(2026, 3, 5));
    }
    ~BrowserAmbiente() override { platform::Clock::setTodayForTests(QDate()); }
};

// Writes one row after another into the database through its own connection until stopped, as
// another workstation would.
class Scrittore {
public:
    explicit Scrittore(const QString& file)
    {
        m_thread = std::thread([this, percorso = QFile::encodeName(file)] {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(percorso.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                sqlite3_close(db);
                return;
            }
            sqlite3_busy_timeout(db, 10000);
            while (!m_fine) {
                const std::string sql = "INSERT INTO Destin (CodDest, DesDest) VALUES (" + std::to_string(m_scritte + 1)
                    + ", '" + std::string(2000, 'x') + "')";
                if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
                    ++m_scritte;
            }
            sqlite3_close(db);
        });
    }
    ~Scrittore() { ferma(); }
    int ferma()
    {
        m_fine = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_scritte;
    }
    int scritte() const { return m_scritte; }

private:
    std::atomic<bool> m_fine{false};
    std::atomic<int> m_scritte{0};
    std::thread m_thread;
};

} // namespace

// Catches an archive made by closing or reopening the connection exclusively (the other
// workstation's writes would fail, and this one's connection would stay exclusive), an archive
// of a database caught half-written, or one that does not hold the database under its name.
TEST(BrowserArchivio, ConsistentCopyWhileAnotherConnectionWrites)
{
    BrowserAmbiente amb;
    Browser b(nullptr);
    Scrittore scrittore(gDatabase);
    QElapsedTimer attesa;
    attesa.start();
    while (scrittore.scritte() < 20 && attesa.elapsed() < 20000)
        QThread::msleep(5);
    ASSERT_GE(scrittore.scritte(), 20);

    ASSERT_TRUE(b.CreaZipBaseDati());
    const int dopoArchivio = scrittore.scritte();
    // A loaded machine may give the writer's thread no turn for a while: wait for its next write
    // rather than for a fixed time.
    attesa.restart();
    while (scrittore.scritte() == dopoArchivio && attesa.elapsed() < 10000)
        QThread::msleep(5);
    EXPECT_GT(scrittore.scritte(), dopoArchivio) << "the other connection stopped writing";
    const int scritte = scrittore.ferma();

    EXPECT_EQ(b.mFileZipAssistenza, gPercorsoApp + QStringLiteral("QUORVA_05-03-2026_A12-   7.zip"));
    ASSERT_TRUE(DE().CorsiDB.isOpen());
    EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Shared);
    platform::Database altra;
    EXPECT_NO_THROW(altra.open(gDatabase, platform::Database::Mode::Shared));
    altra.close();

    QStringList voci;
    ASSERT_TRUE(platform::Zip::entryNames(b.mFileZipAssistenza, voci));
    EXPECT_EQ(voci, QStringList{QStringLiteral("QUORVA.mdb")});
    QTemporaryDir cartella;
    const QString copia = cartella.filePath(QStringLiteral("copia.mdb"));
    ASSERT_TRUE(platform::Zip::extractEntry(b.mFileZipAssistenza, QStringLiteral("QUORVA.mdb"), copia, qint64(1) << 30).ok());
    const platform::DatabaseFile::Verdict verdetto = VerificaBaseDati(copia);
    EXPECT_TRUE(verdetto.ok()) << verdetto.detail.toStdString();
    // A committed state: the rows written up to some moment, none missing in between.
    platform::Database letta;
    letta.open(copia, platform::Database::Mode::Shared);
    const qint64 righe = letta.scalar(QStringLiteral("SELECT COUNT(*) FROM Destin")).toLongLong();
    EXPECT_GE(righe, 20);
    EXPECT_LE(righe, scritte);
    EXPECT_EQ(letta.scalar(QStringLiteral("SELECT MAX(CodDest) FROM Destin")).toLongLong(), righe);
    letta.close();
}

// Catches a failed archive that goes on to the form (it would name an archive that is not there)
// or is not reported, and a window that stays open after it.
TEST(BrowserArchivio, FailureIsReportedAndTheFormNotOpened)
{
    BrowserAmbiente amb;
    Impostazioni::Database.scrivi(amb.folder.file(QStringLiteral("non-esiste.mdb")));
    Browser b(nullptr);
    b.Form_Load();
    b.show();
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Errore 53\r\n"), Msg::Ok, QStringLiteral("Errore"), Msg::Critical);
        b.Command2_Click();
    }
    EXPECT_FALSE(b.isVisible());
    EXPECT_TRUE(b.mParametriAssistenza.isEmpty());
    EXPECT_NE(b.Label1->text(), QStringLiteral("Collegamento effettuato"));
    EXPECT_FALSE(QFile::exists(b.mFileZipAssistenza));
}

// Catches an assistance request that waits for a database another workstation holds with the
// busy pointer alone for the copy's 30 s, without a word and without a way to give up: after a
// moment a window says what the request waits for, with the normal pointer. Annulla stops the
// request with the box of a database in use, and no archive is made; the other workstation
// letting go meanwhile gets the archive made, the database in it.
TEST(BrowserArchivio, AWaitForAHeldDatabaseIsToldAndCanBeGivenUp)
{
    BrowserAmbiente amb;
    for (const bool rinuncia : {true, false}) {
        SCOPED_TRACE(rinuncia ? "Annulla" : "released");
        Browser b(nullptr);
        HeldUntilWaitWindow altra(gDatabase, rinuncia ? HeldUntilWaitWindow::Ending::GiveUp
                                                      : HeldUntilWaitWindow::Ending::Release);
        ASSERT_TRUE(altra.held()) << altra.output().constData();
        ScriptedMessages boxes;
        if (rinuncia) {
            boxes.expect(QStringLiteral("Errore -2147467259\r\nIl database è in uso da un'altra postazione: riprovare tra "
                                        "qualche istante."),
                         Msg::Ok, QStringLiteral("Errore"), Msg::Critical);
        }
        EXPECT_EQ(b.CreaZipBaseDati(), !rinuncia);
        altra.expectTold();
        EXPECT_EQ(b.mFileZipAssistenza, gPercorsoApp + QStringLiteral("QUORVA_05-03-2026_A12-   7.zip"));
        if (rinuncia) {
            EXPECT_FALSE(QFile::exists(b.mFileZipAssistenza));
            // Nor one half written beside it.
            EXPECT_EQ(QDir(gPercorsoApp).entryList({QStringLiteral("*zip*")}, QDir::Files | QDir::Hidden), QStringList());
            continue;
        }
        QStringList voci;
        ASSERT_TRUE(platform::Zip::entryNames(b.mFileZipAssistenza, voci));
        EXPECT_EQ(voci, QStringList{QStringLiteral("QUORVA.mdb")});
    }
}

// The user's address stored with a character the code page lacks ("oper\u03A9tore@esempio.it").
// Catches "Accedi" filling the form with "oper?tore@esempio.it" and no word: it is refused in
// words that name the setting and where it is corrected, before any archive is made or the server
// asked, and the window stays. Corrected, the address goes as typed; the operator's name with
// "\u0141" and "\u017A" goes with '?', told in one box.
TEST(BrowserModulo, AStoredAddressTheFormCannotCarryIsRefusedInWords)
{
    StandInServer server;
    BrowserAmbiente amb(server.iniText());
    Impostazioni::EMail.scrivi(QStringLiteral("oper\u03A9tore@esempio.it"));
    Browser b(nullptr);
    b.Form_Load();
    b.show();
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("L'indirizzo e-mail contiene il carattere \"\u03A9\", che il file di trasmissione "
                                    "non può contenere.\r\n\r\nÈ l'indirizzo impostato nella casella \"E-mail\" della "
                                    "finestra \"Opzioni\" (pulsante \"Opzioni\" della finestra principale): correggerlo "
                                    "lì, poi premere di nuovo \"Accedi\"."),
                     Msg::Ok, QStringLiteral("Indirizzo e-mail"), Msg::Information);
        b.Command2_Click();
        EXPECT_EQ(boxes.shown().size(), 1);
    }
    EXPECT_TRUE(b.isVisible());
    EXPECT_TRUE(b.mParametriAssistenza.isEmpty());
    EXPECT_FALSE(QFile::exists(gPercorsoApp + Browser::NomeFileZip(QDate(2026, 3, 5), gGrupOpe, gOperatore, gDomanda)));
    EXPECT_TRUE(server.standIn().received().isEmpty());

    Impostazioni::EMail.scrivi(QStringLiteral("operatore@esempio.it"));
    gDenominazioneOp = QStringLiteral("\u0141\u00F3d\u017A Consulting");
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("- Denominazione: \"\u0141\", \"\u017A\""), Msg::Ok, QStringLiteral("Richiesta Assistenza"),
                 Msg::Information);
    b.Command2_Click();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(b.Label1->text(), QStringLiteral("Collegamento effettuato"));
    const auto campi = servizi::decodeForm(b.mParametriAssistenza);
    ASSERT_EQ(campi.size(), 15);
    EXPECT_EQ(campi[0].second, QStringLiteral("operatore@esempio.it"));
    EXPECT_EQ(campi[4].second, QStringLiteral("?\u00F3d? Consulting"));
    b.close();
}

namespace {

// The value of a script run in the page, waited for.
QVariant valoreNellaPagina(platform::WebView* view, const QString& script)
{
    QVariant valore;
    QEventLoop loop;
    view->runJavaScript(script, [&](const QVariant& v) {
        valore = v;
        loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return valore;
}

bool caricata(platform::WebView* view, QSignalSpy& spy)
{
    if (spy.isEmpty() && !spy.wait(60000))
        return false;
    // The title comes with the page's head; give it a moment after the load.
    QElapsedTimer t;
    t.start();
    while (view->title().isEmpty() && t.elapsed() < 5000)
        QTest::qWait(50);
    return true;
}

} // namespace

// Catches the road a user takes through "Accedi" breaking anywhere: the archive, the query the
// form receives (every key in order, every value whole), the certificate of the program's own
// authority refused by the web view (or one of an authority it does not trust accepted), the
// facts not filled into the page.
TEST(BrowserModulo, AccediOpensTheStandInFormWithTheFacts)
{
    StandInServer server;
    BrowserAmbiente amb(server.iniText());
    Impostazioni::EMail.scrivi(QStringLiteral("mario.rossi@formazione.example"));

    Browser b(nullptr);
    b.Form_Load();
    b.show();
    EXPECT_EQ(b.Label1->text(), QStringLiteral("Verifica che la connessione a internet sia attiva e premi il pulsante LogIn"));
    ASSERT_TRUE(b.WebBrowser1->available());
    QSignalSpy carica(b.WebBrowser1, &platform::WebView::loadFinished);
    ASSERT_TRUE(caricata(b.WebBrowser1, carica));   // about:blank
    carica.clear();

    b.Command2_Click();
    EXPECT_EQ(b.Label1->text(), QStringLiteral("Collegamento effettuato"));
    EXPECT_TRUE(QFile::exists(b.mFileZipAssistenza));
    EXPECT_TRUE(b.IndirizzoModulo().startsWith(server.supportFormUrl() + u'?'));
    ASSERT_TRUE(caricata(b.WebBrowser1, carica));
    EXPECT_EQ(b.WebBrowser1->title(), QStringLiteral("Richiesta di assistenza"));

    QList<std::pair<QString, QString>> ricevuta;
    for (const auto& r : server.standIn().received())
        if (r.method == "GET" && r.target.startsWith(servizi::SupportFormPath))
            ricevuta = servizi::decodeForm(r.target.mid(r.target.indexOf('?') + 1));
    ASSERT_EQ(ricevuta.size(), 15);
    const QStringList attese{"fr", "su", "g", "c", "d", "cp", "so", "h", "ie", "mem", "tel", "rif", "prb", "ap", "file"};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(ricevuta[i].first, attese[i]);
    EXPECT_EQ(ricevuta[0].second, QStringLiteral("mario.rossi@formazione.example"));
    EXPECT_EQ(ricevuta[1].second, QStringLiteral("QUORVA (ver. 1.0.0)"));
    EXPECT_EQ(ricevuta[4].second, gDenominazioneOp);
    EXPECT_EQ(ricevuta[6].second, b.mInfoSistema);
    EXPECT_EQ(ricevuta[7].second, QStringLiteral("assistenza@zet.example"));
    EXPECT_EQ(ricevuta[8].second, b.mInfoBrowser);
    EXPECT_TRUE(ricevuta[9].second.startsWith(QStringLiteral("     Total RAM = ")));
    EXPECT_EQ(ricevuta[13].second, QStringLiteral("QUORVA"));
    EXPECT_EQ(ricevuta[14].second, b.mFileZipAssistenza);

    platform::WebView* pagina = b.WebBrowser1;
    EXPECT_EQ(valoreNellaPagina(pagina, QStringLiteral("document.getElementById('d').value")).toString(), gDenominazioneOp);
    EXPECT_EQ(valoreNellaPagina(pagina, QStringLiteral("document.getElementById('c').value")).toString(),
              QStringLiteral("12"));
    // A text area gives its line breaks as LF.
    QString sistema = b.mInfoSistema;
    EXPECT_EQ(valoreNellaPagina(pagina, QStringLiteral("document.getElementById('so').value")).toString(),
              sistema.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // A server whose certificate comes from an authority the program does not trust: no page.
    StandInServer estraneo(StandInServer::Certificate::Untrusted);
    Impostazioni::ASSISTENZA.scrivi(estraneo.supportFormUrl());
    carica.clear();
    b.ApriModuloAssistenza();
    ASSERT_TRUE(caricata(b.WebBrowser1, carica));
    EXPECT_NE(b.WebBrowser1->title(), QStringLiteral("Richiesta di assistenza"));
    bool chiesto = false;
    for (const auto& r : estraneo.standIn().received())
        chiesto = chiesto || r.target.startsWith(servizi::SupportFormPath);
    EXPECT_FALSE(chiesto);
    b.close();
}
