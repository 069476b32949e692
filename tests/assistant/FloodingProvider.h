#pragma once

// Test support: a provider on 127.0.0.1 with a thread of its own, so that it
// sends as fast as the client's network thread takes the bytes, whatever the
// interface thread is doing. The first request is answered with a body that
// never ends, in chunks or delimited by the close of the connection; every
// later one with a plain reply. It counts what it got out of the flood before
// the client hung up. It stops by itself after a minute or 4 GiB.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

class FloodingProvider {
public:
    enum class Framing { chunked, closeDelimited };

    FloodingProvider(Framing framing, QByteArray laterReply) : m_framing(framing), m_laterReply(std::move(laterReply))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_listener, 8) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length))
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~FloodingProvider()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    FloodingProvider(const FloodingProvider&) = delete;
    FloodingProvider& operator=(const FloodingProvider&) = delete;

    // "http://127.0.0.1:<port>" followed by `path`.
    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)); }

    int requests() const { return m_requests; }
    bool flooding() const { return m_flooding; }
    // Whether the client hung up on the flood (rather than the provider stopping).
    bool floodRefused() const { return m_floodRefused; }
    qint64 floodBytes() const { return m_floodBytes; }

private:
    static constexpr qint64 mostFloodBytes = qint64(4) << 30;
    static constexpr auto longestFlood = std::chrono::seconds(60);

    // Waits for `events` on `socket` in short steps until the provider stops.
    bool await(int socket, short events) const
    {
        while (!m_stop) {
            pollfd entry{socket, events, 0};
            const int ready = ::poll(&entry, 1, 20);
            if (ready > 0)
                return (entry.revents & events) != 0;
            if (ready < 0 && errno != EINTR)
                return false;
        }
        return false;
    }

    bool sendAll(int socket, const QByteArray& bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            if (!await(socket, POLLOUT))
                return false;
            const ssize_t written =
                ::send(socket, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            sent += written;
        }
        return true;
    }

    // Reads one request's head and body; false when the client went.
    bool readRequest(int socket)
    {
        QByteArray buffer;
        char chunk[16384];
        qsizetype headEnd = -1;
        qint64 length = 0;
        while (true) {
            if (headEnd < 0 && (headEnd = buffer.indexOf("\r\n\r\n")) >= 0) {
                const QByteArray head = buffer.left(headEnd).toLower();
                const qsizetype field = head.indexOf("content-length:");
                if (field >= 0)
                    length = head.mid(field + 15, head.indexOf('\r', field) - field - 15).trimmed().toLongLong();
            }
            if (headEnd >= 0 && buffer.size() >= headEnd + 4 + length)
                return true;
            if (!await(socket, POLLIN))
                return false;
            const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
            if (got <= 0)
                return false;
            buffer.append(chunk, got);
        }
    }

    void flood(int socket)
    {
        const bool chunked = m_framing == Framing::chunked;
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        head += chunked ? "Transfer-Encoding: chunked\r\n\r\n" : "Connection: close\r\n\r\n";
        const QByteArray spaces(64 * 1024, ' ');
        const QByteArray piece = chunked ? QByteArray::number(spaces.size(), 16) + "\r\n" + spaces + "\r\n" : spaces;
        const QByteArray opening = "{\"choices\":[";
        if (!sendAll(socket,
                     head + (chunked ? QByteArray::number(opening.size(), 16) + "\r\n" + opening + "\r\n" : opening)))
            return;
        m_flooding = true;
        const auto end = std::chrono::steady_clock::now() + longestFlood;
        while (m_floodBytes < mostFloodBytes && std::chrono::steady_clock::now() < end) {
            if (!sendAll(socket, piece)) {
                m_floodRefused = !m_stop;
                return;
            }
            m_floodBytes += piece.size();
        }
    }

    void serve()
    {
        while (!m_stop) {
            if (!await(m_listener, POLLIN))
                continue;
            const int socket = ::accept(m_listener, nullptr, nullptr);
            if (socket < 0)
                continue;
            if (readRequest(socket)) {
                if (m_requests++ == 0) {
                    flood(socket);
                } else {
                    sendAll(socket,
                            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                            "Content-Length: "
                                + QByteArray::number(m_laterReply.size()) + "\r\n\r\n" + m_laterReply);
                }
            }
            ::close(socket);
        }
    }

    Framing m_framing;
    QByteArray m_laterReply;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_flooding{false};
    std::atomic<bool> m_floodRefused{false};
    std::atomic<qint64> m_floodBytes{0};
};
