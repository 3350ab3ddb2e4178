#include "platform/Network.h"

#include "platform/Plugins.h"

namespace platform::Network {

namespace {

NetworkService* service()
{
    return Plugins::find<NetworkService>(QString::fromLatin1(PluginFile));
}

} // namespace

bool available()
{
    return service() != nullptr;
}

Outcome run(const Http::Request& request, const Settings& settings, const std::function<void(Http::State)>& progress,
            std::function<void()>& stop)
{
    return service()->run(request, settings, progress, stop);
}

bool holdsCertificates(const QString& path)
{
    const NetworkService* rete = service();
    return rete && rete->holdsCertificates(path);
}

bool chainTrusted(const QList<QSslCertificate>& chain, const QString& hostName, const QString& extraCaFile)
{
    const NetworkService* rete = service();
    return rete && rete->chainTrusted(chain, hostName, extraCaFile);
}

Connection systemConnection()
{
    const NetworkService* rete = service();
    return rete ? rete->systemConnection() : Connection();
}

} // namespace platform::Network
