/*
 * Listens on a loopback port that the system picks, collects each request until it is complete,
 * then sends the fixed body and closes. The work runs in Qt signal handlers, so the constructing
 * thread needs a running event loop. The handlers capture this, so the object must stay where it
 * was built.
 */
#include "FixedReplyServer.h"

#include <QTcpSocket>

FixedReplyServer::FixedReplyServer(QByteArray body) : m_body(std::move(body))
{
    m_server.listen(QHostAddress::LocalHost);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        QTcpSocket* s = m_server.nextPendingConnection();
        // A request may arrive in several pieces; the shared buffer keeps them between calls and
        // goes with the handler.
        auto ricevuto = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, ricevuto] {
            *ricevuto += s->readAll();
            const qsizetype fine = ricevuto->indexOf("\r\n\r\n");
            if (fine < 0)
                return;
            // The whole body of the request first, as a real server reads it.
            const qsizetype lunghezza = ricevuto->left(fine).toLower().contains("content-length:")
                ? ricevuto->mid(ricevuto->toLower().indexOf("content-length:") + 15).split('\r').first().trimmed().toLongLong()
                : 0;
            // The 4 is the blank line's "\r\n\r\n": with fine at 100 and a length of 20, it waits
            // for 124 bytes.
            if (ricevuto->size() < fine + 4 + lunghezza)
                return;
            ++m_requests;
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                     + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
            // Closes only after the pending reply bytes are written.
            s->disconnectFromHost();
        });
    });
}

QString FixedReplyServer::url(const QString& service) const
{
    return QStringLiteral("http://127.0.0.1:%1/servizi/%2").arg(m_server.serverPort()).arg(service);
}
