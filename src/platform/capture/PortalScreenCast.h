#pragma once

// Screen sharing through the desktop portal (org.freedesktop.portal.ScreenCast
// on the session bus), the only way a Wayland desktop lets a program see the
// screen: a session is made, one monitor is asked for with the cursor drawn
// into the picture, the desktop asks the user which one, and the portal
// hands over a PipeWire connection to the stream of that monitor.
//
// Every call blocks until the portal answers (the user's choice included),
// so run it off the GUI thread. The calling thread's events are processed
// while it waits. Nothing is stored: no restore token is asked for.

#include <QSize>
#include <QString>

#include <chrono>
#include <memory>

namespace capture {

// A file descriptor that is closed when it goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

// One screen shared through the portal: the PipeWire connection and the node
// of the monitor's stream. The portal's session stays open, and the stream
// with it, until this goes.
class PortalScreenCastSession {
public:
    virtual ~PortalScreenCastSession() = default;
    // The PipeWire remote the portal opened for this session.
    virtual int pipeWireFd() const = 0;
    // The PipeWire node of the monitor's stream.
    virtual quint32 nodeId() const = 0;
    // The monitor's size as the portal reported it; empty when it did not.
    virtual QSize size() const = 0;
};

class PortalScreenCast {
public:
    // Talks to the portal on the session bus, or on the connection of that
    // name (QDBusConnection::connectToBus) when one is given.
    explicit PortalScreenCast(QString connectionName = {});

    // Whether a portal is on the bus and offers to share monitors. Does not
    // ask the user anything.
    bool available() const;

    // Asks for one monitor with the cursor drawn in. Throws CaptureOpenError:
    // no portal, the user declined, the portal failed or answered in a form
    // not understood. The portal's session is closed on every failure.
    std::unique_ptr<PortalScreenCastSession> open() const;

    // How long to wait for an answer the user has no part in, and for the
    // one they give in the desktop's dialog.
    void setTimeouts(std::chrono::milliseconds answer, std::chrono::milliseconds choice);

private:
    QString m_connectionName;
    std::chrono::milliseconds m_answerTimeout{25000};
    std::chrono::milliseconds m_choiceTimeout{300000};
};

} // namespace capture
