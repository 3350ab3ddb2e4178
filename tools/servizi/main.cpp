// The stand-in for the operator-services HTTPS server, for a person trying the program.
//
//   servizi --cert server.pem --key server.key --data resources/data/registro
//           [--port 8443] [--mode normal|errore|html|http500|slow|certificato] [--delay 3000]
//           [--first-number 1001] [--numbers file] [--database QUORVA.mdb] [--version-reply "0.1.0#0.1.0###" | --verdict ok|S|A|M|vecchia|superata]
//           [--upload-mode normal|errore|html|http500|slow|senzafrase] [--received folder]
//           [--http-port 8080] [--soap-fault-from 2] [--soap-fault-size 3000000]
//
// --numbers keeps the next application number in a file, so that a restart does not grant a
// number again; --database names the program's database, whose highest application number the
// numbers then start above (a program folder used before its numbers were kept).
//
// The mode "certificato" answers normally but presents a self-signed certificate made at start
// (with the openssl command) in place of --cert/--key: the client does not trust it, which is
// the case of a server certificate from an unknown authority. It lies in a temporary folder that
// goes when the stand-in ends, also on SIGTERM, SIGINT or SIGHUP (an ordinary end, status 0).
//
// The credentials the services and the upload accept are read from the environment
// (SERVIZI_USER and SERVIZI_PASSWORD; SERVIZI_UPLOAD_USER and SERVIZI_UPLOAD_PASSWORD), never
// from the command line, where other users could read them; all four are required. The files
// the upload accepts are written into the --received folder when one is named, and so are the
// documents the course service accepts. With --http-port it also listens without TLS, where the
// outside training system's course service is asked for; --soap-fault-from makes that service
// answer with a fault from the call of that number on, --soap-fault-size makes the fault's text
// that many characters long (a hostile service). It listens on 127.0.0.1 only.

#include "StandIn.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <optional>

namespace {

// scripts/run and the tests end the stand-in with a signal: its handler only writes to this pipe,
// whose other end ends the event loop, so that main returns and what it made (the temporary folder
// of the untrusted certificate) goes with it.
int endPipe[2] = {-1, -1};

void askToEnd(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(endPipe[1], &byte, 1);
}

void endOnSignals(QCoreApplication& app)
{
    if (::pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(endPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action {};
    action.sa_handler = askToEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

// A self-signed certificate for 127.0.0.1 and localhost in folder; false when openssl fails.
bool makeUntrustedCertificate(const QString& folder, QString* cert, QString* key)
{
    *cert = QDir(folder).filePath(QStringLiteral("untrusted.pem"));
    *key = QDir(folder).filePath(QStringLiteral("untrusted.key"));
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                   "-keyout", *key, "-out", *cert, "-days", "30", "-subj", "/CN=localhost",
                   "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit
        && openssl.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("servizi"));
    endOnSignals(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in for the operator-services server."));
    parser.addHelpOption();
    const QCommandLineOption port({QStringLiteral("port")}, QStringLiteral("Port (0: any free port)."),
                                  QStringLiteral("port"), QStringLiteral("8443"));
    const QCommandLineOption cert({QStringLiteral("cert")}, QStringLiteral("Server certificate (PEM)."),
                                  QStringLiteral("file"));
    const QCommandLineOption key({QStringLiteral("key")}, QStringLiteral("Server private key (PEM)."),
                                 QStringLiteral("file"));
    const QCommandLineOption data({QStringLiteral("data")},
                                  QStringLiteral("Folder of oper.tx1, compo.tx1, sediocc.tx1, sediutil.tx1."),
                                  QStringLiteral("folder"));
    const QCommandLineOption mode({QStringLiteral("mode")},
                                  QStringLiteral("normal, errore, html, http500, slow or certificato."),
                                  QStringLiteral("mode"), QStringLiteral("normal"));
    const QCommandLineOption delay({QStringLiteral("delay")},
                                   QStringLiteral("Delay of every reply in slow mode, in ms."),
                                   QStringLiteral("ms"), QStringLiteral("3000"));
    const QCommandLineOption first({QStringLiteral("first-number")},
                                   QStringLiteral("First application number granted."),
                                   QStringLiteral("number"), QStringLiteral("1001"));
    const QCommandLineOption numbers({QStringLiteral("numbers")},
                                     QStringLiteral("File that keeps the next application number across restarts."),
                                     QStringLiteral("file"));
    const QCommandLineOption database({QStringLiteral("database")},
                                      QStringLiteral("Program database: numbers start above its highest application."),
                                      QStringLiteral("file"));
    const QCommandLineOption version({QStringLiteral("version-reply")},
                                     QStringLiteral("Reply of the version service."),
                                     QStringLiteral("text"));
    const QCommandLineOption verdict({QStringLiteral("verdict")},
                                     QStringLiteral("Version reply by verdict: ok, S, A, M, vecchia or superata."),
                                     QStringLiteral("name"));
    const QCommandLineOption uploadMode({QStringLiteral("upload-mode")},
                                        QStringLiteral("normal, errore, html, http500, slow or senzafrase."),
                                        QStringLiteral("mode"), QStringLiteral("normal"));
    const QCommandLineOption received({QStringLiteral("received")},
                                      QStringLiteral("Folder where the accepted uploads are written."),
                                      QStringLiteral("folder"));
    const QCommandLineOption httpPort({QStringLiteral("http-port")},
                                      QStringLiteral("Also listen without TLS on this port (the course service)."),
                                      QStringLiteral("port"));
    const QCommandLineOption soapFault({QStringLiteral("soap-fault-from")},
                                       QStringLiteral("The course service faults from the call of this number on."),
                                       QStringLiteral("call"), QStringLiteral("0"));
    const QCommandLineOption soapFaultSize({QStringLiteral("soap-fault-size")},
                                           QStringLiteral("Length of the course service's fault text, in characters."),
                                           QStringLiteral("characters"), QStringLiteral("0"));
    parser.addOptions({port, cert, key, data, mode, delay, first, numbers, database, version, verdict, uploadMode,
                       received, httpPort, soapFault, soapFaultSize});
    parser.process(app);

    QTextStream err(stderr);
    servizi::Options options;
    options.certificateFile = parser.value(cert);
    options.keyFile = parser.value(key);
    options.dataFolder = parser.value(data);
    if (options.certificateFile.isEmpty() || options.keyFile.isEmpty() || options.dataFolder.isEmpty()) {
        err << "servizi: --cert, --key and --data are required\n";
        return 2;
    }
    // Made only where it is used, and removed as main returns.
    std::optional<QTemporaryDir> untrusted;
    const bool wrongCertificate = parser.value(mode).trimmed().toLower() == u"certificato";
    if (wrongCertificate) {
        untrusted.emplace();
        if (!untrusted->isValid()
            || !makeUntrustedCertificate(untrusted->path(), &options.certificateFile, &options.keyFile)) {
            err << "servizi: could not make the untrusted certificate with openssl\n";
            return 1;
        }
    } else if (!servizi::modeFromName(parser.value(mode), &options.mode)) {
        err << "servizi: unknown mode " << parser.value(mode) << '\n';
        return 2;
    }
    options.delayMs = parser.value(delay).toInt();
    bool ok = false;
    options.firstNumber = parser.value(first).toInt(&ok);
    if (!ok) {
        err << "servizi: --first-number must be a whole number\n";
        return 2;
    }
    options.numberFile = parser.value(numbers);
    options.databaseFile = parser.value(database);
    if (parser.isSet(version))
        options.versionReply = parser.value(version);
    if (parser.isSet(verdict) && !servizi::verdictReply(parser.value(verdict), &options.versionReply)) {
        err << "servizi: unknown verdict " << parser.value(verdict) << '\n';
        return 2;
    }
    if (!servizi::modeFromName(parser.value(uploadMode), &options.uploadMode)) {
        err << "servizi: unknown upload mode " << parser.value(uploadMode) << '\n';
        return 2;
    }
    options.receivedFolder = parser.value(received);
    options.user = qEnvironmentVariable("SERVIZI_USER");
    options.password = qEnvironmentVariable("SERVIZI_PASSWORD");
    if (options.user.isEmpty() || options.password.isEmpty()) {
        err << "servizi: set SERVIZI_USER and SERVIZI_PASSWORD to the credential the services accept\n";
        return 2;
    }
    options.uploadUser = qEnvironmentVariable("SERVIZI_UPLOAD_USER");
    options.uploadPassword = qEnvironmentVariable("SERVIZI_UPLOAD_PASSWORD");
    if (options.uploadUser.isEmpty() || options.uploadPassword.isEmpty()) {
        err << "servizi: set SERVIZI_UPLOAD_USER and SERVIZI_UPLOAD_PASSWORD to the credential the upload accepts\n";
        return 2;
    }

    const int wantedPort = parser.value(port).toInt(&ok);
    if (!ok || wantedPort < 0 || wantedPort > 65535) {
        err << "servizi: invalid --port\n";
        return 2;
    }
    servizi::StandIn server;
    const quint16 listening = server.start(options, static_cast<quint16>(wantedPort));
    if (listening == 0) {
        err << "servizi: " << server.errorString() << '\n';
        return 1;
    }
    server.setSoapFaultFrom(parser.value(soapFault).toInt());
    const int faultSize = parser.value(soapFaultSize).toInt();
    if (faultSize > 0) {
        const QString sentence = QStringLiteral("Errore del servizio: il percorso non è stato aggiornato. ");
        server.setSoapFaultText(sentence.repeated(faultSize / sentence.size() + 1).left(faultSize));
    }
    if (parser.isSet(httpPort)) {
        const int wanted = parser.value(httpPort).toInt(&ok);
        if (!ok || wanted < 0 || wanted > 65535) {
            err << "servizi: invalid --http-port\n";
            return 2;
        }
        const quint16 plain = server.listenPlain(static_cast<quint16>(wanted));
        if (plain == 0) {
            err << "servizi: " << server.errorString() << '\n';
            return 1;
        }
        QTextStream(stdout) << "servizi course service on http://127.0.0.1:" << plain << servizi::CourseServicePath
                            << "?WSDL\n";
    }
    QTextStream(stdout) << "servizi listening on https://127.0.0.1:" << listening << "/servizi/\n"
                        << Qt::flush;
    return app.exec();
}
