#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

// A plain HTTP server on 127.0.0.1 that answers every request with one fixed body, for replies
// that the stand-in never gives (cut short, hostile names).
//
//     FixedReplyServer server("OPER.TX1\r\n#A#\r\n");
//     folder.writeIni("[CONNESSIONE]\nAGGIORNADB=" + server.url("aggiornadb") + "\n");
class FixedReplyServer {
public:
    explicit FixedReplyServer(QByteArray body);
    QString url(const QString& service) const;   // "http://127.0.0.1:<port>/servizi/" + service
    int requests() const { return m_requests; }

private:
    QTcpServer m_server;
    QByteArray m_body;
    int m_requests = 0;
};
