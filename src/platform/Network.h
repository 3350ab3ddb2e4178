#pragma once

// Requests through Qt Network, for Http, and what FrmProxy asks of the system's connection. Qt
// Network (and what it brings along: Kerberos, the proxy library) lives in a plugin beside the
// executable, quorva-network.so (src/platform/network), loaded the first time one of these is
// called: the start of the program calls none of them, and never maps the library.

#include "platform/Http.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtPlugin>

#include <functional>

class QSslCertificate;

namespace platform {

namespace Network {

// What a request runs with besides the request itself (see Http's setters).
struct Settings {
    int timeoutMs = 0;            // inactivity limit; 0 waits without limit
    int totalTimeoutMs = 0;       // limit on the whole request; 0 waits without limit
    qint64 maxBodySize = 0;
    QString extraCaFile;          // empty: the system's authorities alone
    QString proxyHost;            // empty: no proxy
    quint16 proxyPort = 0;
};

// How a request ended when nobody stopped it.
struct Outcome {
    bool completed = false;       // a 2xx reply, read whole within the limit
    int code = 0;                 // completed: the HTTP status; else the WinINet number or the HTTP status
    QByteArray body;              // completed only
    QByteArray errorBody;         // after an HTTP status outside 2xx: what the server sent with it
};

// The system's connection, as far as it tells.
struct Connection {
    bool proxy = false;           // the system names a proxy for the web
    bool cellular = false;        // the link is a cellular one
    bool reachable = false;       // the link is up (unknown: false)
};

// The plugin's file, beside the executable (see Plugins.h).
inline constexpr char PluginFile[] = "quorva-network.so";

// Whether the plugin is there and loads (it is loaded by the first call; a failed load is not
// tried again).
bool available();

// Sends the request (its credential already in its headers, its URL without user information)
// and waits for its end in a local event loop, so that windows keep painting. progress receives
// the states reached, from ResolvingHost to ResponseReceived. While the request runs, stop holds
// a function that aborts it, after which progress is no longer called and the outcome means
// nothing (the caller knows why it stopped); stop is emptied before the return. Only once
// available() has said yes.
Outcome run(const Http::Request& request, const Settings& settings, const std::function<void(Http::State)>& progress,
            std::function<void()>& stop);

// Whether a PEM or DER file can be read and holds at least one certificate (no, without the plugin).
bool holdsCertificates(const QString& path);
// See Http::chainTrusted. Without the plugin no chain is trusted.
bool chainTrusted(const QList<QSslCertificate>& chain, const QString& hostName, const QString& extraCaFile);

// Without the plugin nothing is known of the connection.
Connection systemConnection();

} // namespace Network

// What the plugin offers: the functions above, each as the plugin does it.
class NetworkService {
public:
    virtual ~NetworkService() = default;
    virtual Network::Outcome run(const Http::Request& request, const Network::Settings& settings,
                                 const std::function<void(Http::State)>& progress, std::function<void()>& stop) = 0;
    virtual bool holdsCertificates(const QString& path) const = 0;
    virtual bool chainTrusted(const QList<QSslCertificate>& chain, const QString& hostName,
                              const QString& extraCaFile) const = 0;
    virtual Network::Connection systemConnection() const = 0;
};

} // namespace platform

#define QUORVA_NETWORK_IID "kr.quorva.Network/2"
Q_DECLARE_INTERFACE(platform::NetworkService, QUORVA_NETWORK_IID)
