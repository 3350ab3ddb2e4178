/*
 * Starts an in-process server on two ports, one with TLS and one without, and gives a test the
 * addresses, credentials and configuration text to reach it. The constructor obtains the
 * certificate set, which openssl makes when the build folder holds no complete one, hands the
 * chosen pair to the server and throws when either port fails to open. Certificates and passwords
 * are kept in function statics, so servers of one process share them and the text from iniText
 * agrees with what the server was started with.
 */
#include "StandInServer.h"

#include "core/Impostazioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Paths of the files, not their contents. The other... fields are the set behind
// Certificate::Untrusted.
struct Certificates {
    QString caPem, serverPem, serverKey;
    QString otherCaPem, otherServerPem, otherServerKey;
};

// Runs one openssl command inside folder, so that relative file names in arguments resolve there.
// A command that does not start, takes over 60 seconds, crashes or exits with a non-zero code
// throws, with its standard output and error merged into the message.
void openssl(const QString& folder, const QStringList& arguments)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("openssl " + arguments.join(u' ').toStdString() + " failed: "
                                 + p.readAll().toStdString());
}

// An authority (name.ca.pem / name.ca.key) and a server certificate for 127.0.0.1, localhost and
// the host of the program's default upload address signed by it (name.server.pem /
// name.server.key), elliptic-curve keys for speed.
void makeAuthority(const QString& folder, const QString& name)
{
    const QString ecKey = QStringLiteral("ec");
    const QString curve = QStringLiteral("ec_paramgen_curve:prime256v1");
    // The self-signed root: CA:TRUE and keyCertSign are what allow it to sign the server
    // certificate. -nodes leaves the key unencrypted, so no passphrase is asked for.
    openssl(folder, {"req", "-x509", "-newkey", ecKey, "-pkeyopt", curve, "-nodes",
                     "-keyout", name + ".ca.key", "-out", name + ".ca.pem", "-days", "3650",
                     "-subj", "/CN=Quorva test authority " + name,
                     "-addext", "basicConstraints=critical,CA:TRUE",
                     "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    openssl(folder, {"req", "-new", "-newkey", ecKey, "-pkeyopt", curve, "-nodes",
                     "-keyout", name + ".server.key", "-out", name + ".server.csr",
                     "-subj", "/CN=localhost"});
    QFile ext(QDir(folder).filePath(name + ".ext"));
    if (!ext.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the certificate extensions");
    // A client compares the host it asked for with these names, so a new host or address used by a
    // test must be added here; the IP entry is the one that serves urlBase().
    ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1,DNS:" + StandInServer::defaultUploadHost().toUtf8() + "\n"
              "basicConstraints=CA:FALSE\n"
              "keyUsage=critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\n");
    // Closed before openssl reads it, so that the buffered text has reached the file.
    ext.close();
    // -CAcreateserial makes the serial number file, which a new authority does not have yet.
    openssl(folder, {"x509", "-req", "-in", name + ".server.csr", "-CA", name + ".ca.pem",
                     "-CAkey", name + ".ca.key", "-CAcreateserial", "-out", name + ".server.pem",
                     "-days", "3650", "-extfile", name + ".ext"});
}

// Made once for the build folder and shared by every test program: a set is made in a folder of
// its own and renamed into place, so that test programs running side by side never see half a set;
// the one that loses the race uses the winner's.
Certificates& certificates()
{
    // Runs once per process, on the first call; the object is never deleted, so the reference
    // stays valid to the end. If the lambda throws, the next call tries again.
    static Certificates* made = [] {
        auto* c = new Certificates;
        const QDir build(QStringLiteral(QUORVA_BUILD_DIR));
        // Named for what the certificates hold: a set made before they named the default upload
        // host is not taken.
        const QString final = build.filePath(QStringLiteral("test-certificates-2"));
        const QStringList names = {"trusted.ca.pem", "trusted.server.pem", "trusted.server.key",
                                   "other.ca.pem", "other.server.pem", "other.server.key"};
        // size() is 0 for a missing file as well as an empty one, so one test covers both.
        const auto complete = [&names](const QString& folder) {
            for (const QString& n : names)
                if (QFileInfo(QDir(folder).filePath(n)).size() == 0)
                    return false;
            return true;
        };
        if (!complete(final)) {
            // Created beside the final folder, so that the rename stays within one file system.
            QTemporaryDir work(build.filePath(QStringLiteral("test-certificates-XXXXXX")));
            if (!work.isValid())
                throw std::runtime_error("no temporary folder for the certificates");
            makeAuthority(work.path(), QStringLiteral("trusted"));
            makeAuthority(work.path(), QStringLiteral("other"));
            // After a successful rename the files belong to the final folder, so the temporary one
            // has nothing left to remove. When the rename fails, the set made here is deleted with
            // work.
            if (QDir().rename(work.path(), final))
                work.setAutoRemove(false);
            // Checked whoever made the folder: a failed rename does no harm if another program's
            // complete set is there.
            if (!complete(final))
                throw std::runtime_error("the test certificates could not be made");
        }
        const QDir dir(final);
        c->caPem = dir.filePath(QStringLiteral("trusted.ca.pem"));
        c->serverPem = dir.filePath(QStringLiteral("trusted.server.pem"));
        c->serverKey = dir.filePath(QStringLiteral("trusted.server.key"));
        c->otherCaPem = dir.filePath(QStringLiteral("other.ca.pem"));
        c->otherServerPem = dir.filePath(QStringLiteral("other.server.pem"));
        c->otherServerKey = dir.filePath(QStringLiteral("other.server.key"));
        return c;
    }();
    return *made;
}

} // namespace

StandInServer::StandInServer(Certificate certificate, const QString& dataFolder)
    : m_standIn(std::make_unique<servizi::StandIn>())
{
    const Certificates& c = certificates();
    servizi::Options options;
    options.certificateFile = certificate == Certificate::Trusted ? c.serverPem : c.otherServerPem;
    options.keyFile = certificate == Certificate::Trusted ? c.serverKey : c.otherServerKey;
    options.dataFolder = dataFolder;
    options.user = user();
    options.password = password();
    options.uploadUser = uploadUser();
    options.uploadPassword = uploadPassword();
    // Both calls ask for port 0 and return the port actually taken; a returned 0 means failure.
    m_port = m_standIn->start(options, 0);
    if (m_port == 0)
        throw std::runtime_error("stand-in server did not start: " + m_standIn->errorString().toStdString());
    m_plainPort = m_standIn->listenPlain(0);
    if (m_plainPort == 0)
        throw std::runtime_error("stand-in server did not listen without TLS: " + m_standIn->errorString().toStdString());
}

StandInServer::~StandInServer() = default;

QString StandInServer::urlBase() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_port);
}

QString StandInServer::url(const QString& service) const
{
    return urlBase() + QStringLiteral("/servizi/") + service;
}

QString StandInServer::caFile()
{
    return certificates().caPem;
}

QString StandInServer::untrustedCaFile()
{
    return certificates().otherCaPem;
}

QString StandInServer::serverCertificateFile()
{
    return certificates().serverPem;
}

QString StandInServer::serverKeyFile()
{
    return certificates().serverKey;
}

QString StandInServer::uploadUrl() const
{
    return urlBase() + QString::fromLatin1(servizi::UploadPath);
}

QString StandInServer::courseServiceUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2?WSDL").arg(m_plainPort).arg(QLatin1String(servizi::CourseServicePath));
}

// Read from the program's own default, so makeAuthority certifies whatever host that names. If the
// default changes, the folder name in certificates() must change too, or a set already made goes
// on naming the old host.
QString StandInServer::defaultUploadHost()
{
    return QUrl(QString::fromUtf8(Impostazioni::UPLOAD.predefinito)).host();
}

QString StandInServer::supportFormUrl() const
{
    return urlBase() + QString::fromLatin1(servizi::SupportFormPath);
}

QString StandInServer::iniText() const
{
    // The same key is written as CHIAVE and used to scramble PWDUPLOAD, so the reader of the file
    // can undo it; the two must not drift apart. user() and password() are not in the text: a test
    // sets them through credential().
    constexpr quint8 chiave = 31;
    // Giving arg all the values at once replaces the markers in a single pass, so a percent sign
    // within a value is not taken for a marker.
    return QStringLiteral("[CONNESSIONE]\nNREG=%1\nVERSIONE=%2\nAGGIORNADB=%3\nAZIENDE=%4\nCERTIFICATO=%5\n")
               .arg(url(QStringLiteral("nreg")), url(QStringLiteral("versione")),
                    url(QStringLiteral("aggiornadb")), url(QStringLiteral("aziende")), caFile())
        + QStringLiteral("CHIAVE=%1\nUPLOAD=%2\nUTENTEUPLOAD=%3\nPWDUPLOAD=%4\n")
              .arg(QString::number(chiave), uploadUrl(), uploadUser(),
                   Impostazioni::scrambleCredential(uploadPassword(), chiave))
        + QStringLiteral("VENDIL=%1\n").arg(courseServiceUrl());
}

QString StandInServer::user()
{
    return QStringLiteral("prova");
}

QString StandInServer::password()
{
    // Made for the test run, so that no fixed secret stands in the code.
    static const QString made = QStringLiteral("p%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
    return made;
}

QString StandInServer::uploadUser()
{
    return QStringLiteral("robot");
}

QString StandInServer::uploadPassword()
{
    // Letters and digits only: every byte scrambled with the key stays a character the
    // configuration file holds.
    static const QString made = QStringLiteral("u%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
    return made;
}

// The closing @ lets the result stand directly before a host in an address; the password's letters
// and digits need no escaping there.
QString StandInServer::credential()
{
    return user() + u':' + password() + u'@';
}

QString StandInServer::sampleRegistry()
{
    return QStringLiteral(QUORVA_SOURCE_DIR "/resources/data/registro");
}
