#pragma once

#include "StandIn.h"

#include <QString>

#include <memory>

// The stand-in HTTPS server for one test, in-process on 127.0.0.1 and an ephemeral port.
//
// A throw-away certificate authority and a server certificate for 127.0.0.1 and localhost are made
// once per test program with the openssl command; trust them with caFile(). With
// Certificate::Untrusted the server presents a certificate from another authority, which the
// client does not trust (the wrong-certificate case).
//
//     StandInServer server;
//     TempProgramFolder folder(server.iniText());   // [CONNESSIONE] pointing at the server
//     gCredenziali = StandInServer::credential();
//     ...
//     server.standIn().setMode(servizi::Mode::Refusal);
class StandInServer {
public:
    enum class Certificate { Trusted, Untrusted };

    explicit StandInServer(Certificate certificate = Certificate::Trusted,
                           const QString& dataFolder = sampleRegistry());
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    servizi::StandIn& standIn() { return *m_standIn; }
    quint16 port() const { return m_port; }
    QString urlBase() const;                          // "https://127.0.0.1:<port>"
    QString url(const QString& service) const;        // urlBase() + "/servizi/" + service
    // The authority to trust (PEM); the same file for every server of the test program.
    static QString caFile();
    // The authority that signs the untrusted certificate (PEM), for tests that do trust it.
    static QString untrustedCaFile();
    // The trusted server certificate and its key (PEM), for a stand-in started as a program.
    static QString serverCertificateFile();
    static QString serverKeyFile();

    // The upload's address on this server.
    QString uploadUrl() const;
    // The plain-http port where the course service is asked for, and the address of its
    // description there.
    quint16 plainPort() const { return m_plainPort; }
    QString courseServiceUrl() const;
    // The support form's address on this server (the upload's host).
    QString supportFormUrl() const;
    // The host of the program's default upload address, which the server's certificate names too:
    // through the stand-in as a proxy (its CONNECT tunnel), a test reaches "that" server.
    static QString defaultUploadHost();

    // A QUORVA.INI section [CONNESSIONE] with the four service URLs, CERTIFICATO = caFile(), and
    // the upload: UPLOAD = uploadUrl(), UTENTEUPLOAD and PWDUPLOAD (scrambled with CHIAVE = 31),
    // and VENDIL = courseServiceUrl().
    QString iniText() const;

    // The credential the server accepts, in the form of gCredenziali ("user:password@"), and its
    // two parts.
    static QString credential();
    static QString user();
    static QString password();
    // The credential of the upload.
    static QString uploadUser();
    static QString uploadPassword();
    // The sample operator registry of the source tree.
    static QString sampleRegistry();

private:
    std::unique_ptr<servizi::StandIn> m_standIn;
    quint16 m_port = 0;
    quint16 m_plainPort = 0;
};
