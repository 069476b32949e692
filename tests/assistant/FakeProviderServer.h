/*
 * Serves scripted HTTP replies from Qt signals, so nothing is accepted, read or answered until the
 * event loop runs. A new connection goes to serve(), which gives the socket a buffer; readFrom()
 * cuts complete requests out of it, records them and passes each to answer() with the next reply.
 * The script is one queue shared by all connections, used in the order requests are completed, so
 * replies are queued before the requests they are meant for.
 */
#pragma once

// Test support: an HTTP server of the test's own on 127.0.0.1 that records
// every request and answers from a script: a status, headers and a body, or
// a hostile way of answering (never, half a body, a body without end).

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

// The signal handlers hold `this`, so the server must stay at one address; its QTcpServer member
// already rules out copying.
class FakeProviderServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;                    // the path and query as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        // Gives an empty object when the body is not valid JSON or is not an object.
        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    };

    // The helpers below fill this by position, so the order of the fields matters.
    struct Reply {
        enum class Way {
            answer,          // status, headers and body, then the connection stays for the next request
            hold,            // accept the request and never answer
            closeMidway,     // announce the body's length, send part of it, close
            endlessChunks,   // a chunked body that never ends, as fast as it is read
            announceAndStall // announce a body of `body`'s size, send its first bytes, then nothing more
        };
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        Way way = Way::answer;

        static Reply json(const QByteArray& body, int status = 200)
        {
            return Reply{status, body, {{"Content-Type", "application/json"}}};
        }
        static Reply hostile(Way way, QByteArray body = {}) { return Reply{200, std::move(body), {}, way}; }
    };

    FakeProviderServer()
    {
        // One signal can stand for several waiting connections, so the loop empties the queue.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        // Port 0 lets the system pick a free port, so servers in parallel tests do not collide;
        // port() is valid once this returns.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
    }

    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" followed by `path`.
    QUrl url(const QString& path = QString()) const
    {
        // The port is put in first, so a percent escape in `path` is not taken for a marker.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
    }

    void script(Reply reply) { m_script.push_back(std::move(reply)); }

    const QList<Request>& requests() const { return m_requests; }
    // Connections the server accepted, answered or not.
    int connections() const { return m_connections; }

private:
    // Once `held` is set, later input is still buffered but no further request is parsed.
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        bool held = false;
    };

    void serve(QTcpSocket* socket)
    {
        ++m_connections;
        // Shared with the readyRead handler, which keeps it alive until the socket is deleted
        // after disconnecting.
        auto connection = std::make_shared<Connection>();
        connection->socket = socket;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, connection] { readFrom(*connection); });
    }

    // One read may bring part of a request or several. An incomplete one stays in the buffer for
    // the next readyRead; complete ones are answered in turn.
    void readFrom(Connection& connection)
    {
        connection.buffer += connection.socket->readAll();
        while (!connection.held) {
            const qsizetype headerEnd = connection.buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            Request request;
            const QList<QByteArray> lines = connection.buffer.left(headerEnd).split('\n');
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            request.method = requestLine.value(0);
            request.target = requestLine.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                // Splits at the first colon only, so a value may contain more. A repeated header
                // keeps its last value.
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                           lines[i].mid(colon + 1).trimmed());
            }
            // A missing or unreadable length counts as 0, so the request is taken to have no body.
            const qsizetype length = request.headers.value("content-length", "0").toLongLong();
            // The 4 is the blank line's "\r\n\r\n". With headerEnd at 100 and a length of 20, the
            // request is complete at 124 bytes.
            if (connection.buffer.size() < headerEnd + 4 + length)
                return;
            request.body = connection.buffer.mid(headerEnd + 4, length);
            connection.buffer.remove(0, headerEnd + 4 + length);
            // Recorded before answering, so a request that is held or cut off can still be
            // inspected.
            m_requests.append(request);
            answer(connection, m_script.empty() ? Reply::json("{\"error\":\"no scripted reply\"}", 500) : takeNext());
        }
    }

    Reply takeNext()
    {
        // The queue must not be empty; readFrom() checks that and otherwise answers 500.
        Reply reply = std::move(m_script.front());
        m_script.pop_front();
        return reply;
    }

    static QByteArray head(const Reply& reply, const QList<QPair<QByteArray, QByteArray>>& extra)
    {
        QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        for (const auto& [name, value] : reply.headers + extra)
            text += name + ": " + value + "\r\n";
        return text + "\r\n";
    }

    // Every way except `answer` sets `held`, which ends the loop in readFrom().
    void answer(Connection& connection, const Reply& reply)
    {
        QTcpSocket* socket = connection.socket;
        switch (reply.way) {
        case Reply::Way::answer:
            socket->write(head(reply, {{"Content-Length", QByteArray::number(reply.body.size())}}) + reply.body);
            return;
        case Reply::Way::hold:
            connection.held = true;
            return;
        case Reply::Way::closeMidway:
            connection.held = true;
            // Announces 1000 bytes but sends 13, so the client sees the connection close inside
            // the body.
            socket->write(head(reply, {{"Content-Type", "application/json"}, {"Content-Length", "1000"}})
                          + "{\"content\": [");
            socket->flush();
            socket->disconnectFromHost();
            return;
        case Reply::Way::announceAndStall:
            connection.held = true;
            // Only a body longer than 16 bytes stalls; a shorter one would arrive whole.
            socket->write(head(reply, {{"Content-Length", QByteArray::number(reply.body.size())}})
                          + reply.body.left(16));
            return;
        case Reply::Way::endlessChunks: {
            connection.held = true;
            socket->write(head(reply, {{"Content-Type", "application/json"}, {"Transfer-Encoding", "chunked"}}));
            // The socket owns the timer, so the pump ends with the connection.
            auto* pump = new QTimer(socket);
            // The size line is hexadecimal: 65536 is written as 10000. The spaces are legal JSON
            // whitespace, so a parser finds nothing to reject early.
            const QByteArray chunk = QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, ' ') + "\r\n";
            QObject::connect(pump, &QTimer::timeout, socket, [socket, chunk] {
                // Tops up to about 1 MiB unsent, so a slow reader does not make the buffer grow
                // without limit.
                while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1024 * 1024)
                    socket->write(chunk);
            });
            pump->start(1);
            return;
        }
        }
    }

    QTcpServer m_server;
    std::deque<Reply> m_script;
    QList<Request> m_requests;
    int m_connections = 0;
};
