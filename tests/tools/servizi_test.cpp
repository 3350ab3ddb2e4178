// The stand-in server's replies, asked through answer() (the requests do not travel): they must
// have the forms the program reads, from the registry files of a small fixture.

#include "StandIn.h"

#include "support/StandInServer.h"
#include "platform/Cp1252.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace servizi;

namespace {

const QString Registry = QStringLiteral(QUORVA_SOURCE_DIR "/tests/tools/registro");

} // namespace

// answer() reads the options that start() takes, so the stand-in is started (on 127.0.0.1, with
// the throw-away certificate of the fixture); the requests themselves do not travel.
class ServiziReplies : public ::testing::Test {
protected:
    ServiziReplies() : fixture(StandInServer::Certificate::Trusted, Registry) {}

    StandIn::Reply ask(const QByteArray& path, const QByteArray& body, QByteArray credential = {},
                       const QByteArray& method = "POST")
    {
        return askOf(fixture.standIn(), path, body, credential, method);
    }
    static StandIn::Reply askOf(StandIn& standIn, const QByteArray& path, const QByteArray& body,
                                QByteArray credential = {}, const QByteArray& method = "POST")
    {
        if (credential.isEmpty())
            credential = (StandInServer::user() + u':' + StandInServer::password()).toUtf8();
        ReceivedRequest r;
        r.method = method;
        r.target = path;
        if (credential != "-")
            r.headers.append({"Authorization", "Basic " + credential.toBase64()});
        r.body = body;
        return standIn.answer(r);
    }
    static QString text(const StandIn::Reply& reply) { return platform::Cp1252::decode(reply.body); }

    StandInServer fixture;
};

// Catches a form decoder that loses repeated names, order, '+' as blank or Windows-1252 bytes.
TEST(ServiziForm, DecodesOrderedPairs)
{
    const auto form = decodeForm("g=A&c=12&g=C&c=7&email=a%40b.it&nota=caff%E8+e+latte&vuoto=&solo");
    ASSERT_EQ(form.size(), 8);
    EXPECT_EQ(form[0], std::make_pair(QStringLiteral("g"), QStringLiteral("A")));
    EXPECT_EQ(form[3], std::make_pair(QStringLiteral("c"), QStringLiteral("7")));
    EXPECT_EQ(form[4].second, QStringLiteral("a@b.it"));
    EXPECT_EQ(form[5].second, QStringLiteral("caffè e latte"));
    EXPECT_EQ(form[6], std::make_pair(QStringLiteral("vuoto"), QString()));
    EXPECT_EQ(form[7], std::make_pair(QStringLiteral("solo"), QString()));
}

// Catches a record cutter that mishandles empty values, inner blanks or another separator.
TEST(ServiziForm, SplitsRecordLines)
{
    struct Case {
        const char* line;
        QStringList values;
    } cases[] = {
        {"#A#,#12#,##,#DUE PAROLE#", {"A", "12", "", "DUE PAROLE"}},
        {"#A#;#12#", {"A", "12"}},
        {"#UNO#", {"UNO"}},
        {"##", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitRecord(QString::fromLatin1(c.line)), c.values) << c.line;
}

// Catches a number service that does not count up, or grants a number to a malformed request.
TEST_F(ServiziReplies, NregGrantsCountingNumbersAndRefusesMalformedRequests)
{
    fixture.standIn().setNextNumber(5000);
    const QByteArray ok = "gruppo=A&codice=12&compo=&applicativo=QUORVA&email=a%40b.it";
    EXPECT_EQ(text(ask("/servizi/nreg", ok)), QStringLiteral("5000\r\n"));
    EXPECT_EQ(text(ask("/servizi/nreg", ok)), QStringLiteral("5001\r\n"));

    for (const QByteArray& body : {QByteArray("gruppo=A&codice=1x&compo=&applicativo=QUORVA&email="),
                                  QByteArray("gruppo=&codice=12&compo=&applicativo=QUORVA&email="),
                                  QByteArray("gruppo=A&codice=12&compo=&applicativo=ALTRO&email=")}) {
        const auto reply = ask("/servizi/nreg", body);
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(text(reply).startsWith(QStringLiteral("ERRORE"))) << body.constData();
    }
    // A refused request uses no number.
    EXPECT_EQ(text(ask("/servizi/nreg", ok)), QStringLiteral("5002\r\n"));
}

// Catches the numbers starting again at the first one after a restart: a program folder then got a
// number it already held, and its first new application of the day failed. The numbers are kept
// in a file, start above the highest application of a folder used before they were kept, and a
// number file that holds no number stops the start rather than counting from the first again.
TEST_F(ServiziReplies, NregKeepsItsNumbersAcrossRestarts)
{
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QByteArray ok = "gruppo=A&codice=12&compo=&applicativo=QUORVA&email=a%40b.it";
    Options opzioni = fixture.standIn().options();
    opzioni.firstNumber = 1001;
    opzioni.numberFile = cartella.filePath(QStringLiteral("numeri.txt"));
    ASSERT_NE(fixture.standIn().start(opzioni), 0) << fixture.standIn().errorString().toStdString();
    EXPECT_EQ(text(ask("/servizi/nreg", ok)), QStringLiteral("1001\r\n"));
    EXPECT_EQ(text(ask("/servizi/nreg", ok)), QStringLiteral("1002\r\n"));
    // The next day.
    ASSERT_NE(fixture.standIn().start(opzioni), 0);
    EXPECT_EQ(text(ask("/servizi/nreg", ok)), QStringLiteral("1003\r\n"));
    EXPECT_EQ(QFileInfo(opzioni.numberFile).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // A folder whose database already holds 1500, without a number file.
    const QString database = cartella.filePath(QStringLiteral("QUORVA.mdb"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("numeri"));
        db.setDatabaseName(database);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Domande (NumDoma INTEGER PRIMARY KEY)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Domande VALUES (1001), (1500), (1200)")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("numeri"));
    QFile::remove(opzioni.numberFile);
    opzioni.databaseFile = database;
    ASSERT_NE(fixture.standIn().start(opzioni), 0);
    EXPECT_EQ(text(ask("/servizi/nreg", ok)), QStringLiteral("1501\r\n"));
    // The kept number holds when it is the higher one; a database that cannot be read is no floor.
    opzioni.databaseFile = cartella.filePath(QStringLiteral("manca.mdb"));
    ASSERT_NE(fixture.standIn().start(opzioni), 0);
    EXPECT_EQ(text(ask("/servizi/nreg", ok)), QStringLiteral("1502\r\n"));

    QFile guasto(opzioni.numberFile);
    ASSERT_TRUE(guasto.open(QIODevice::WriteOnly | QIODevice::Truncate));
    guasto.write("mille\n");
    guasto.close();
    EXPECT_EQ(fixture.standIn().start(opzioni), 0);
    EXPECT_TRUE(fixture.standIn().errorString().contains(QStringLiteral("numeri.txt")));
}

// Catches two workstations on one database granted the same number by their own stand-ins (one
// per program folder, started with the same number file and database): each read both once, at
// its start, so the second counted from where the first had begun, and a new application of the
// one failed on the other's. Each grant reads them again, under the file's lock.
TEST_F(ServiziReplies, NregGrantsEachNumberOnceToStandInsSharingTheirFile)
{
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString database = cartella.filePath(QStringLiteral("QUORVA.mdb"));
    const auto esegui = [&](const QString& sql) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("condivisa"));
            db.setDatabaseName(database);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("condivisa"));
    };
    esegui(QStringLiteral("CREATE TABLE Domande (NumDoma INTEGER PRIMARY KEY)"));
    esegui(QStringLiteral("INSERT INTO Domande VALUES (1001)"));

    Options opzioni = fixture.standIn().options();
    opzioni.numberFile = cartella.filePath(QStringLiteral("numeri.txt"));
    opzioni.databaseFile = database;
    ASSERT_NE(fixture.standIn().start(opzioni), 0) << fixture.standIn().errorString().toStdString();
    StandIn altra;
    ASSERT_NE(altra.start(opzioni), 0) << altra.errorString().toStdString();

    const QByteArray ok = "gruppo=A&codice=12&compo=&applicativo=QUORVA&email=a%40b.it";
    EXPECT_EQ(text(ask("/servizi/nreg", ok)), QStringLiteral("1002\r\n"));
    EXPECT_EQ(text(askOf(altra, "/servizi/nreg", ok)), QStringLiteral("1003\r\n"));
    EXPECT_EQ(text(ask("/servizi/nreg", ok)), QStringLiteral("1004\r\n"));
    // An application stored meanwhile above every number granted: the next grant is above it.
    esegui(QStringLiteral("INSERT INTO Domande VALUES (1500)"));
    EXPECT_EQ(text(askOf(altra, "/servizi/nreg", ok)), QStringLiteral("1501\r\n"));
    EXPECT_EQ(text(ask("/servizi/nreg", ok)), QStringLiteral("1502\r\n"));
    // A number file that no longer holds a number grants none.
    QFile guasto(opzioni.numberFile);
    ASSERT_TRUE(guasto.open(QIODevice::WriteOnly | QIODevice::Truncate));
    guasto.write("mille\n");
    guasto.close();
    EXPECT_TRUE(text(ask("/servizi/nreg", ok)).startsWith(QStringLiteral("ERRORE")));
}

// Catches a registry download that sends other operators' rows, misses the four files or their
// "EOF" lines, or lists occasional sites the requested operators do not use.
TEST_F(ServiziReplies, AggiornaDbSendsTheFourFilesOfTheRequestedOperators)
{
    const QString reply = text(ask("/servizi/aggiornadb", "g=A&c=12&g=C&c=7"));
    const QStringList lines = reply.split(QStringLiteral("\r\n"));
    const QStringList expected = {
        "oper.tx1",
        "#A#,#12#,#ASSOCIAZIONE FORMAZIONE LAVORO#,#03#,#63044622476#,#STEFANO COLOMBO#,#ALESSANDRIA#,#AL#,#28051966#,##,##,##,#2#,#63044622476#",
        "#C#,#7#,#MECCANICA FINE SUBALPINA S.R.L.#,#02#,#90889272094#,#LUCA FERRI#,#TORINO#,#TO#,#02021970#,#TO#,#1234567#,#1999#,#3#,#90889272094#",
        "EOF",
        "compo.tx1",
        "#A#,#12#,#1#,#SL#,#ASSOCIAZIONE FORMAZIONE LAVORO#,#001120#,#10095#,#STRADA DEL DROSSO 90#,#011#,#462823#,#011#,#462824#,##,##,#1#,##",
        "#C#,#7#,#3#,#SL#,#MECCANICA FINE SUBALPINA S.R.L.#,#001272#,#10100#,#VIA ROMA 1#,#011#,#111111#,##,##,##,##,#1#,##",
        "EOF",
        "sediocc.tx1",
        "#1001#,#AULA DIDATTICA PRESSO BIBLIOTECA CIVICA#,#VIA TORINO 35#,#006114#,#15067#,#0131#,#8194062#,##,##,#6#",
        "EOF",
        "sediutil.tx1",
        "#A#,#12#,#1#,#1001#",
        "EOF",
        "",
    };
    EXPECT_EQ(lines, expected);
}

// Catches a refusal that is not in the form the program tests ("ERRORE"), for no or unknown
// operators.
TEST_F(ServiziReplies, AggiornaDbRefusesWhenNoRequestedOperatorExists)
{
    for (const QByteArray& body : {QByteArray(""), QByteArray("g=A&c=999"), QByteArray("c=12")})
        EXPECT_TRUE(text(ask("/servizi/aggiornadb", body)).startsWith(QStringLiteral("ERRORE")))
            << body.constData();
}

// Catches a company download that ignores ranges, loses accented names, misses the header line
// and the legal seat column, or leaves out the companies' components or gives them for others.
TEST_F(ServiziReplies, AziendeSendsSinglesAndRangesAsOperatoriTxt)
{
    const QStringList reply = text(ask("/servizi/aziende", "g=C&c=9&grda=A&da=10&a=15")).split(QStringLiteral("\r\n"));
    const QStringList expected = {
        "Operatori.txt",
        "#AGGIORNAMENTO#",
        "#A#,#12#,#ASSOCIAZIONE FORMAZIONE LAVORO#,#03#,#63044622476#,#63044622476#,#1#",
        "#C#,#9#,#CAFFÈ DEL PORTO S.N.C.#,#01#,#11122233344#,#11122233344#,#0#",
        "EOF",
    };
    EXPECT_EQ(reply.mid(0, expected.size()), expected);
    const QStringList componenti = reply.mid(expected.size());
    ASSERT_GE(componenti.size(), 5);
    EXPECT_EQ(componenti.at(0), QStringLiteral("Componenti.txt"));
    EXPECT_EQ(componenti.at(1), QStringLiteral("#AGGIORNAMENTO#"));
    EXPECT_EQ(componenti.mid(componenti.size() - 2), (QStringList{QStringLiteral("EOF"), QString()}));
    const QStringList record = componenti.mid(2, componenti.size() - 4);
    EXPECT_TRUE(record.first().startsWith(QStringLiteral("#A#,#12#,"))) << record.first().toStdString();
    for (const QString& r : record) {
        EXPECT_TRUE(r.startsWith(QStringLiteral("#A#,#12#,")) || r.startsWith(QStringLiteral("#C#,#9#,"))) << r.toStdString();
        EXPECT_EQ(r.count(QStringLiteral("#,#")), 6) << r.toStdString();
    }

    // Nothing found still gives the files with their header lines; nothing asked is a refusal.
    EXPECT_EQ(text(ask("/servizi/aziende", "g=A&c=999")),
              QStringLiteral("Operatori.txt\r\n#AGGIORNAMENTO#\r\nEOF\r\nComponenti.txt\r\n#AGGIORNAMENTO#\r\nEOF\r\n"));
    EXPECT_TRUE(text(ask("/servizi/aziende", "")).startsWith(QStringLiteral("Errore")));
}

// Catches services that answer without a valid Basic credential, to other methods or paths.
TEST_F(ServiziReplies, GuardsCredentialMethodAndPath)
{
    struct Case {
        const char* name;
        QByteArray path, credential, method;
        int status;
    } cases[] = {
        {"no credential", "/servizi/versione", "-", "POST", 401},
        {"wrong password", "/servizi/versione", "prova:sbagliata", "POST", 401},
        {"unknown service", "/servizi/altro", {}, "POST", 404},
        {"GET", "/servizi/versione", {}, "GET", 405},
        {"right", "/servizi/versione", {}, "POST", 200},
    };
    for (const Case& c : cases) {
        const auto reply = ask(c.path, "applicativo=QUORVA&anno=2010", c.credential, c.method);
        EXPECT_EQ(reply.status, c.status) << c.name;
        if (c.status == 401) {
            EXPECT_TRUE(reply.askCredential) << c.name;
        }
    }
    EXPECT_EQ(text(ask("/servizi/versione", "applicativo=QUORVA&anno=2010")),
              fixture.standIn().options().versionReply);
}

// Catches a mode switch that leaves a service answering normally.
TEST_F(ServiziReplies, ModesGiveTheErrorForms)
{
    struct Case {
        Mode mode;
        QByteArray path;
        int status;
        const char* starts;
    } cases[] = {
        {Mode::Refusal, "/servizi/nreg", 200, "ERRORE"},
        {Mode::Refusal, "/servizi/aggiornadb", 200, "ERRORE"},
        {Mode::Refusal, "/servizi/aziende", 200, "Errore"},
        {Mode::HtmlPage, "/servizi/nreg", 200, "<html>"},
        {Mode::HttpError, "/servizi/versione", 500, "<html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path.constData()) + " answering " + c.starts);
        fixture.standIn().setMode(c.mode);
        const auto reply = ask(c.path, "gruppo=A&codice=12&compo=&applicativo=QUORVA&email=");
        EXPECT_EQ(reply.status, c.status) << c.path.constData();
        EXPECT_TRUE(text(reply).startsWith(QString::fromLatin1(c.starts))) << c.path.constData();
    }
    Mode m;
    EXPECT_TRUE(modeFromName(QStringLiteral("http500"), &m));
    EXPECT_EQ(m, Mode::HttpError);
    EXPECT_FALSE(modeFromName(QStringLiteral("rotto"), &m));
}

namespace {

QByteArray uploadCredential()
{
    return (StandInServer::uploadUser() + u':' + StandInServer::uploadPassword()).toUtf8();
}

} // namespace

// Catches an upload accepted in a form the authority would not read (CR LF line ends, no closing
// line, a name that is no bare transmission-file name, a test file) or without its own
// credential, and an accepted file not kept as received.
TEST_F(ServiziReplies, UploadChecksCredentialFormAndClosingLine)
{
    const QByteArray righe = "#Z#,#ZET#,#812#\n#A#,#812#,#caff\xe8#\n#Z#,#EOF#\n";
    const QByteArray buono = "QUORVA_XY_812.A57\n" + righe;
    struct Case {
        const char* name;
        QByteArray body, credential;
        int status;
        const char* starts;
    } cases[] = {
        {"services credential", buono, {}, 401, "<html>"},
        {"CR LF line ends", "QUORVA_XY_812.A57\n#Z#,#ZET#\r\n#Z#,#EOF#\r\n", uploadCredential(), 200, "ERRORE"},
        {"no closing line", "QUORVA_XY_812.A57\n#Z#,#ZET#\n#A#,#812#\n", uploadCredential(), 200, "ERRORE"},
        {"no final line end", "QUORVA_XY_812.A57\n#Z#,#ZET#\n#Z#,#EOF#", uploadCredential(), 200, "ERRORE"},
        {"no opening line", "QUORVA_XY_812.A57\n#A#,#812#\n#Z#,#EOF#\n", uploadCredential(), 200, "ERRORE"},
        {"a line that is no record", "QUORVA_XY_812.A57\n#Z#,#ZET#\nriga\n#Z#,#EOF#\n", uploadCredential(), 200,
         "ERRORE"},
        {"test file", "DEBUG_QUORVA_XY_812.A57\n" + righe, uploadCredential(), 200, "ERRORE"},
        {"path in the name", "QUORVA_/../x\n" + righe, uploadCredential(), 200, "ERRORE"},
        {"no records", "QUORVA_XY_812.A57\n", uploadCredential(), 200, "ERRORE"},
        {"right", buono, uploadCredential(), 200, "Trasmissione completata con successo"},
    };
    for (const Case& c : cases) {
        const auto reply = ask(UploadPath, c.body, c.credential);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_TRUE(text(reply).startsWith(QString::fromLatin1(c.starts))) << c.name << ": " << text(reply).toStdString();
    }
    const auto uploads = fixture.standIn().uploads();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads.first().fileName, QStringLiteral("QUORVA_XY_812.A57"));
    EXPECT_EQ(uploads.first().lines, righe);
}

// Catches a refusal mode that leaves the upload answering with its phrase, or one for the
// upload that stops the version check the upload needs first.
TEST_F(ServiziReplies, UploadHasModesOfItsOwn)
{
    const QByteArray buono = "QUORVA_XY_812.A57\n#Z#,#ZET#\n#Z#,#EOF#\n";
    struct Case {
        Mode mode;
        int status;
        const char* starts;
    } cases[] = {
        {Mode::Refusal, 200, "ERRORE"},
        {Mode::NoPhrase, 200, "TRASMISSIONE COMPLETATA CON SUCCESSO"},
        {Mode::HttpError, 500, "<html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        fixture.standIn().setUploadMode(c.mode);
        const auto reply = ask(UploadPath, buono, uploadCredential());
        EXPECT_EQ(reply.status, c.status);
        EXPECT_TRUE(text(reply).startsWith(QString::fromLatin1(c.starts))) << text(reply).toStdString();
        EXPECT_FALSE(text(reply).contains(QString::fromLatin1(UploadSuccess)));
        EXPECT_EQ(text(ask("/servizi/versione", "applicativo=QUORVA&anno=2010")),
                  fixture.standIn().options().versionReply);
    }
    EXPECT_TRUE(fixture.standIn().uploads().isEmpty());
}

// Catches a named verdict whose reply does not give that verdict to version 1.0.0, or whose
// message loses its accented letters.
TEST(ServiziVerdicts, NamesGiveTheirReplies)
{
    QString reply;
    for (const char* name : {"ok", "S", "a", "M", "vecchia", "superata"})
        EXPECT_TRUE(verdictReply(QString::fromLatin1(name), &reply)) << name;
    ASSERT_TRUE(verdictReply(QStringLiteral("A"), &reply));
    EXPECT_TRUE(reply.startsWith(QStringLiteral("1.0.0#1.0.0#A#")));
    ASSERT_TRUE(verdictReply(QStringLiteral("M"), &reply));
    EXPECT_TRUE(reply.contains(QStringLiteral("domande è il 30 giugno"))) << reply.toStdString();
    ASSERT_TRUE(verdictReply(QStringLiteral("superata"), &reply));
    EXPECT_EQ(reply, QStringLiteral("1.0.0#1.0.10###"));
    EXPECT_FALSE(verdictReply(QStringLiteral("forse"), &reply));
}

// Catches a support form that loses or misplaces a value of its query, decodes it in another
// encoding, or lets a value break out of its field into the page.
TEST_F(ServiziReplies, SupportFormFillsItsFieldsFromTheQuery)
{
    const auto reply = ask(QByteArray(SupportFormPath)
                               + "?fr=a%40b.it&so=%20%20LINUX%0D%0Ariga%20due&d=Caff%E8%20%22%3E%3Cscript%3Ex%3C%2Fscript%3E"
                                 "&ap=QUORVA",
                           {}, "-", "GET");
    ASSERT_EQ(reply.status, 200);
    const QString page = text(reply);
    EXPECT_TRUE(page.contains(QStringLiteral("name=\"fr\" size=\"60\" value=\"a@b.it\""))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("name=\"so\" rows=\"4\" cols=\"60\">  LINUX\r\nriga due</textarea>")));
    EXPECT_TRUE(page.contains(QStringLiteral("value=\"Caffè &quot;&gt;&lt;script&gt;x&lt;/script&gt;\"")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>x")));
    EXPECT_TRUE(page.contains(QStringLiteral("name=\"tel\" size=\"60\" value=\"\"")));
}

// Catches the stand-in leaving a "servizi-XXXXXX" folder in the system's temporary folder at every
// run: it made one whatever its mode, and the signal that scripts/run and the tests end it with
// left it there. Ended by each of those signals, it ends as a program does (status 0) and leaves
// nothing in the temporary folder, in the mode that makes its untrusted certificate there too.
TEST(ServiziProgram, EndedByASignalLeavesNoTemporaryFolder)
{
    const struct {
        const char* caso;
        const char* modo;
        int segnale;
    } casi[] = {
        {"normal, SIGTERM", "normal", SIGTERM},
        {"certificato, SIGTERM", "certificato", SIGTERM},
        {"certificato, SIGINT", "certificato", SIGINT},
        {"normal, SIGHUP", "normal", SIGHUP},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir temporanea;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temporanea.path());
        env.insert(QStringLiteral("SERVIZI_USER"), StandInServer::user());
        env.insert(QStringLiteral("SERVIZI_PASSWORD"), StandInServer::password());
        env.insert(QStringLiteral("SERVIZI_UPLOAD_USER"), StandInServer::uploadUser());
        env.insert(QStringLiteral("SERVIZI_UPLOAD_PASSWORD"), StandInServer::uploadPassword());
        QProcess servizi;
        servizi.setProcessEnvironment(env);
        servizi.setProcessChannelMode(QProcess::MergedChannels);
        servizi.start(QStringLiteral(QUORVA_BUILD_DIR "/servizi"),
                      {QStringLiteral("--cert"), StandInServer::serverCertificateFile(), QStringLiteral("--key"),
                       StandInServer::serverKeyFile(), QStringLiteral("--data"), Registry, QStringLiteral("--port"),
                       QStringLiteral("0"), QStringLiteral("--mode"), QLatin1String(c.modo)});
        QByteArray uscita;
        while (!uscita.contains("servizi listening on ") && servizi.waitForReadyRead(60000))
            uscita += servizi.readAll();
        ASSERT_TRUE(uscita.contains("servizi listening on ")) << uscita.constData();
        ::kill(static_cast<pid_t>(servizi.processId()), c.segnale);
        ASSERT_TRUE(servizi.waitForFinished(60000));
        EXPECT_EQ(servizi.exitStatus(), QProcess::NormalExit) << uscita.constData();
        EXPECT_EQ(servizi.exitCode(), 0);
        EXPECT_EQ(QDir(temporanea.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}
