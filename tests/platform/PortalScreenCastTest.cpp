// The screen-sharing portal client against a portal of our own on a private
// bus: the order of the requests and what they ask for, a declined or failed
// request, answers in the wrong form, no portal at all, and the PipeWire
// descriptor closed whatever happens.

#include "platform/capture/CaptureDevices.h"
#include "platform/capture/PortalScreenCast.h"
#include "platform/capture/WaylandScreenSource.h"
#include "support/EventLoop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using capture::CaptureOpenError;
using capture::PortalScreenCast;

namespace {

// One entry of the streams that Start answers with, sent over D-Bus as a structure of an unsigned
// number and a map of variants.
struct PortalStreamEntry {
    uint node = 0;
    QVariantMap properties;
};

// Two signed numbers sent as one D-Bus structure, the form in which a stream states its size.
struct PortalPair {
    int first = 0;
    int second = 0;
};

} // namespace

// The macro specialises a template of Qt's and has to stand at global scope, which is why the
// unnamed namespace is closed before it and opened again after.
Q_DECLARE_METATYPE(PortalStreamEntry)
Q_DECLARE_METATYPE(PortalPair)

namespace {

// The begin and end calls make the two fields one structure; without them they would travel as
// separate values and the list of streams would have another signature.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalStreamEntry& entry)
{
    argument.beginStructure();
    argument << entry.node << entry.properties;
    argument.endStructure();
    return argument;
}

// Reads the fields in the order they were written. Registering the type with QtDBus takes both
// operators, even for a type that is only sent.
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalStreamEntry& entry)
{
    argument.beginStructure();
    argument >> entry.node >> entry.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const PortalPair& pair)
{
    argument.beginStructure();
    argument << pair.first << pair.second;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalPair& pair)
{
    argument.beginStructure();
    argument >> pair.first >> pair.second;
    argument.endStructure();
    return argument;
}

// The names of the real desktop portal. They can be claimed here because the bus is private to the
// tests.
const QString fakeService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString fakePath = QStringLiteral("/org/freedesktop/portal/desktop");

// How the fake portal spoils one answer.
enum class Spoil {
    none,
    responseCode1,     // the user declined
    responseCode2,     // the portal failed
    responseArguments, // Response(s, s) instead of Response(u, a{sv})
    noSessionHandle,   // CreateSession's results lack session_handle
    streamsOfText,     // streams as a list of text
    noStreams,         // an empty list of streams
    errorReply,        // the call itself answers with an error
};

// The object behind one session handle. Its whole work is to report that the client called Close
// over the bus, which is how the tests see whether a session was ended.
class FakePortalSession final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    explicit FakePortalSession(std::function<void()> closed, QObject* parent)
        : QObject(parent), m_closed(std::move(closed))
    {
    }

public Q_SLOTS:
    // Each call is reported, so a client that closes one session twice is counted twice and misses
    // the exact number the tests wait for.
    void Close() { m_closed(); }

private:
    std::function<void()> m_closed;
};

// The portal's ScreenCast interface as the desktop offers it, in a thread
// of its own so that the client may block the test's thread.
class FakeScreenCastPortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.ScreenCast")
    Q_PROPERTY(uint AvailableSourceTypes READ availableSourceTypes)
    Q_PROPERTY(uint AvailableCursorModes READ availableCursorModes)
    Q_PROPERTY(uint version READ version)

public:
    // One request as it came in, with the options the client passed.
    struct Call {
        QString method;
        QVariantMap options;
    };

    // Takes the connection's name, not the connection: the slots look it up by name whenever they
    // register an object or send a message.
    explicit FakeScreenCastPortal(QString connection) : m_connection(std::move(connection)) {}

    uint availableSourceTypes() const { return sourceTypes; }
    uint availableCursorModes() const { return 7; }
    uint version() const { return 4; }

    // Replaces whatever was spoilt before, so one method at a time is affected, and it stays so
    // until the next call. The lock is needed because the test's thread calls this while the slots
    // run in the portal's thread.
    void spoil(const QString& method, Spoil how)
    {
        QMutexLocker lock(&m_mutex);
        m_spoiledMethod = method;
        m_spoil = how;
    }
    // Returns a copy made under the lock, so the test can go through it while further requests
    // arrive.
    QList<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    int closedSessions() const
    {
        QMutexLocker lock(&m_mutex);
        return m_closedSessions;
    }

    uint sourceTypes = 7;

public Q_SLOTS:
    // Creates the session object before answering, even when the answer is to be spoilt. A client
    // that never learns the handle cannot close that session, hence the cases below that expect no
    // Close.
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message)
    {
        // The path is built from the caller's bus name and its own token: sender :1.42 with token
        // abc gives .../session/1_42/abc.
        const QString session = fakePath + QStringLiteral("/session/") + senderPart(message) + QLatin1Char('/')
                              + options.value(QStringLiteral("session_handle_token")).toString();
        // Parented to the portal, so sessions left over go away with it.
        auto* object = new FakePortalSession(
            [this] {
                QMutexLocker lock(&m_mutex);
                ++m_closedSessions;
            },
            this);
        // Registered before the answer goes out, so the client can call Close as soon as it knows
        // the handle.
        QDBusConnection(m_connection).registerObject(session, object, QDBusConnection::ExportAllSlots);
        return answer(QStringLiteral("CreateSession"), options, message,
                      {{QStringLiteral("session_handle"), session}});
    }

    QDBusObjectPath SelectSources(const QDBusObjectPath&, const QVariantMap& options, const QDBusMessage& message)
    {
        return answer(QStringLiteral("SelectSources"), options, message, {});
    }

    // Offers two streams, 57 with a size and 58 without properties, so a test can tell that the
    // client takes the first one and reads its size.
    QDBusObjectPath Start(const QDBusObjectPath&, const QString&, const QVariantMap& options,
                          const QDBusMessage& message)
    {
        // Wrapped with fromValue so that the size crosses the bus as a structure of two numbers
        // inside a variant.
        QVariantMap properties{{QStringLiteral("size"), QVariant::fromValue(PortalPair{2560, 1440})},
                               {QStringLiteral("source_type"), 1u}};
        QVariant streams = QVariant::fromValue(QList<PortalStreamEntry>{{57, properties}, {58, {}}});
        // A list of strings has another D-Bus signature than a list of structures, so the client
        // meets a value under the right key that it cannot unpack.
        if (spoiled(QStringLiteral("Start"), Spoil::streamsOfText))
            streams = QStringList{QStringLiteral("57")};
        if (spoiled(QStringLiteral("Start"), Spoil::noStreams))
            streams = QVariant::fromValue(QList<PortalStreamEntry>{});
        return answer(QStringLiteral("Start"), options, message, {{QStringLiteral("streams"), streams}});
    }

    // Unlike the other three calls this one answers with its result directly, with no request
    // handle and no Response signal. It therefore records itself and does not go through answer().
    QDBusUnixFileDescriptor OpenPipeWireRemote(const QDBusObjectPath&, const QVariantMap& options,
                                               const QDBusMessage& message)
    {
        record(QStringLiteral("OpenPipeWireRemote"), options);
        if (spoiled(QStringLiteral("OpenPipeWireRemote"), Spoil::errorReply)) {
            // Tells QtDBus not to send the slot's return value. Without it the caller would get an
            // ordinary reply next to the error sent here.
            message.setDelayedReply(true);
            QDBusConnection(m_connection)
                .send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                               QStringLiteral("no remote")));
            return {};
        }
        // The reading end of a pipe plays the part of the PipeWire remote: the test only checks
        // that the descriptor is open and who closes it, and no data passes through it.
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return {};
        // The descriptor is copied into the reply; ours go now.
        QDBusUnixFileDescriptor remote(ends[0]);
        ::close(ends[0]);
        ::close(ends[1]);
        // The returned object holds a duplicate of its own and closes it when the last copy is
        // gone, which may be slightly after the client has its reply.
        return remote;
    }

private:
    // Turns a unique bus name into a path element by dropping the leading colon and replacing
    // dots: :1.42 becomes 1_42.
    static QString senderPart(const QDBusMessage& message)
    {
        QString sender = message.service();
        sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
        return sender;
    }

    // Takes the lock itself, and the mutex is not recursive, so it must not be called with the
    // lock held. The same goes for record().
    bool spoiled(const QString& method, Spoil how) const
    {
        QMutexLocker lock(&m_mutex);
        return m_spoiledMethod == method && m_spoil == how;
    }

    void record(const QString& method, const QVariantMap& options)
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append({method, options});
    }

    // Answers the call with its request handle and, once that reply is out,
    // sends the request's Response.
    QDBusObjectPath answer(const QString& method, const QVariantMap& options, const QDBusMessage& message,
                           QVariantMap results)
    {
        // Recorded before the answer is chosen, so a request that is refused still appears in
        // calls().
        record(method, options);
        // The client's token makes this path predictable, so it can listen for the Response before
        // the call has returned.
        const QString request = fakePath + QStringLiteral("/request/") + senderPart(message) + QLatin1Char('/')
                              + options.value(QStringLiteral("handle_token")).toString();
        // The call itself fails here, so no request exists and no Response follows.
        if (spoiled(method, Spoil::errorReply)) {
            message.setDelayedReply(true);
            QDBusConnection(m_connection)
                .send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                               QStringLiteral("refused")));
            return {};
        }
        // The regular Response: code 0 for success and a map of results. The spoilt forms below
        // change one part of it, or both.
        QList<QVariant> arguments{0u, results};
        if (spoiled(method, Spoil::responseCode1))
            arguments[0] = 1u;
        if (spoiled(method, Spoil::responseCode2))
            arguments[0] = 2u;
        // Two strings in place of a number and a map, so the signal arrives on the right path with
        // arguments of the wrong types.
        if (spoiled(method, Spoil::responseArguments))
            arguments = {QStringLiteral("0"), QStringLiteral("done")};
        if (spoiled(method, Spoil::noSessionHandle))
            arguments[1] = QVariantMap{};
        // Copied because the lambda runs after this call has returned, when the message it refers
        // to may be gone.
        const QString receiver = message.service();
        const QString connection = m_connection;
        // Runs at the next turn of the portal thread's event loop, after the slot has returned its
        // handle. With this object as context the timer is dropped if the portal is deleted first.
        QTimer::singleShot(0, this, [receiver, request, arguments, connection] {
            // Addressed to the caller alone, as opposed to a signal broadcast on the bus.
            QDBusMessage response = QDBusMessage::createTargetedSignal(
                receiver, request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            response.setArguments(arguments);
            QDBusConnection(connection).send(response);
        });
        return QDBusObjectPath(request);
    }

    const QString m_connection;
    // Guards the members below, which the test's thread and the portal's thread both use; mutable
    // so that the const readers can lock it.
    mutable QMutex m_mutex;
    QString m_spoiledMethod;
    Spoil m_spoil = Spoil::none;
    QList<Call> m_calls;
    int m_closedSessions = 0;
};

// A bus of the tests' own: no service on it starts by itself, so nothing of
// the desktop's answers.
class PrivateBus {
public:
    // Writes a configuration, starts dbus-daemon on it and waits for its address. On a failure
    // along the way the address stays empty, which SetUp takes as the sign to skip the tests.
    PrivateBus()
    {
        QFile config(m_folder.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        // The socket is placed in the temporary folder. The policy lets any client own names and
        // send to any other, since a bus without allow rules would refuse the fake service its
        // name.
        config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                                    "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                                    "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                    "<policy context=\"default\"><allow send_destination=\"*\"/>"
                                    "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>")
                         .arg(m_folder.path())
                         .toUtf8());
        config.close();
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // Without forking, the daemon stays the process that QProcess started, so the destructor
        // can end it. Its address is printed to standard output.
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address=1")});
        // The address may come in pieces, so reading goes on until the line is complete, or ends
        // when nothing arrives for ten seconds.
        while (m_daemon.waitForReadyRead(10000)) {
            m_address += QString::fromUtf8(m_daemon.readAllStandardOutput());
            if (m_address.contains(QLatin1Char('\n')))
                break;
        }
        m_address = m_address.trimmed();
    }
    ~PrivateBus()
    {
        // Ends the daemon before the members are destroyed, so it is normally gone when its folder
        // is removed.
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }

    const QString& address() const { return m_address; }

private:
    // Declared before the process and therefore destroyed after it: the folder holds the daemon's
    // configuration and socket.
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
};

// Counts this process's descriptors, including those of the portal's thread. QDir lists sockets
// and pipes only with System set. Listing opens a descriptor too, but does so each time, so
// comparing two counts is unaffected.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// Holds both ends of the conversation: one connection on which the fake portal offers its service
// and one for the client under test. The portal lives in its own thread, because open() blocks the
// calling thread until the answers arrive.
class PortalScreenCastTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QtDBus needs the application object, and the types must be registered before the first
        // message that carries them. The bus is started once and shared by the tests of this
        // suite.
        ensureCoreApplication();
        qDBusRegisterMetaType<PortalStreamEntry>();
        qDBusRegisterMetaType<QList<PortalStreamEntry>>();
        qDBusRegisterMetaType<PortalPair>();
        s_bus = new PrivateBus;
    }
    static void TearDownTestSuite()
    {
        // The named connections are dropped while the daemon still runs, so that they do not lose
        // their bus while in use.
        QDBusConnection::disconnectFromBus(QStringLiteral("qm-portal-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("qm-portal-desktop"));
        delete s_bus;
        s_bus = nullptr;
    }

    void SetUp() override
    {
        // Skipping in SetUp leaves out the test body, but TearDown still runs; it copes with a
        // portal never offered and a thread never started.
        if (s_bus->address().isEmpty())
            GTEST_SKIP() << "dbus-daemon is not available";
        m_desktop = QDBusConnection::connectToBus(s_bus->address(), QStringLiteral("qm-portal-desktop"));
        m_client = QDBusConnection::connectToBus(s_bus->address(), QStringLiteral("qm-portal-client"));
        ASSERT_TRUE(m_desktop.isConnected());
        ASSERT_TRUE(m_client.isConnected());
        m_thread.start();
    }

    void TearDown() override
    {
        if (m_portal) {
            // Taken off the bus first, so no new call is handed to the portal while it is being
            // deleted.
            m_desktop.unregisterObject(fakePath);
            m_desktop.unregisterService(fakeService);
            // Gone before its thread ends: a deferred deletion posted just
            // before the thread quits can be left in its queue.
            QMetaObject::invokeMethod(
                m_portal, [portal = m_portal] { delete portal; }, Qt::BlockingQueuedConnection);
            m_portal = nullptr;
        }
        // A QThread must have finished before it is destroyed, so the wait is needed as well as
        // the request to quit.
        m_thread.quit();
        m_thread.wait();
    }

    // Starts offering the portal; a test that does not call this sees a bus without one. The
    // object belongs to the fixture until TearDown, and the reference is valid for the length of
    // the test.
    FakeScreenCastPortal& offerPortal()
    {
        m_portal = new FakeScreenCastPortal(QStringLiteral("qm-portal-desktop"));
        // Moved before it is registered, so that the very first call is already delivered in the
        // portal's thread. It has no parent, as an object with one cannot be moved.
        m_portal->moveToThread(&m_thread);
        EXPECT_TRUE(m_desktop.registerService(fakeService));
        EXPECT_TRUE(m_desktop.registerObject(fakePath, m_portal,
                                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
        return *m_portal;
    }

    static PortalScreenCast client()
    {
        PortalScreenCast portal(QStringLiteral("qm-portal-client"));
        // Bounds the wait, so an answer that never comes ends in a failed test and not in one that
        // hangs.
        portal.setTimeouts(std::chrono::seconds(10), std::chrono::seconds(10));
        return portal;
    }

    // The text the request fails with; empty when it succeeds.
    static QString failureOf(const PortalScreenCast& portal)
    {
        // Only CaptureOpenError becomes text; another exception type goes on and fails the test.
        // When open() succeeds its session is dropped at once, as nothing keeps the result.
        try {
            portal.open();
        } catch (const CaptureOpenError& error) {
            return error.description;
        }
        return {};
    }

    inline static PrivateBus* s_bus = nullptr;
    QDBusConnection m_desktop{QString()};
    QDBusConnection m_client{QString()};
    QThread m_thread;
    // Null until offerPortal() is called, which TearDown relies on.
    FakeScreenCastPortal* m_portal = nullptr;
};

TEST_F(PortalScreenCastTest, AsksForOneMonitorWithTheCursorDrawnInAndGetsItsPipeWireRemote)
{
    FakeScreenCastPortal& portal = offerPortal();
    const PortalScreenCast cast = client();
    ASSERT_TRUE(cast.available());
    // Counted after the client's first contact with the portal, so descriptors that the connection
    // itself needs are already included.
    const int before = openDescriptors();

    std::unique_ptr<capture::PortalScreenCastSession> session = cast.open();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->nodeId(), 57u); // the first stream
    EXPECT_EQ(session->size(), QSize(2560, 1440));
    EXPECT_GE(session->pipeWireFd(), 0);
    EXPECT_NE(::fcntl(session->pipeWireFd(), F_GETFD), -1);
    // The flag keeps child processes started later from inheriting the remote.
    EXPECT_TRUE(::fcntl(session->pipeWireFd(), F_GETFD) & FD_CLOEXEC);

    const QList<FakeScreenCastPortal::Call> calls = portal.calls();
    QStringList order;
    for (const auto& call : calls)
        order << call.method;
    EXPECT_EQ(order, (QStringList{QStringLiteral("CreateSession"), QStringLiteral("SelectSources"),
                                  QStringLiteral("Start"), QStringLiteral("OpenPipeWireRemote")}));
    // Fatal, because the second call is looked up by index next.
    ASSERT_EQ(calls.size(), 4);
    const QVariantMap& selection = calls[1].options;
    EXPECT_EQ(selection.value(QStringLiteral("types")), QVariant(1u));
    EXPECT_EQ(selection.value(QStringLiteral("cursor_mode")), QVariant(2u));
    EXPECT_EQ(selection.value(QStringLiteral("multiple")), QVariant(false));
    // Nothing is kept for next time.
    EXPECT_FALSE(selection.contains(QStringLiteral("persist_mode")));
    // These three are answered through a request and need a token for its path; OpenPipeWireRemote
    // answers directly and is left out.
    for (const auto& call : calls.mid(0, 3))
        EXPECT_FALSE(call.options.value(QStringLiteral("handle_token")).toString().isEmpty())
            << call.method.toStdString();

    // Ending the share closes the portal's session and the descriptor.
    session.reset();
    // Close is handled in the portal's thread some time after the session object has gone, so the
    // count is awaited and not read once.
    EXPECT_TRUE(runEventLoopUntil([&] { return portal.closedSessions() == 1; }));
    // The fake portal's own copy of the descriptor is in this process as well and may be closed a
    // little later. Fewer than before is accepted, since something unrelated may close meanwhile.
    EXPECT_TRUE(runEventLoopUntil([&] { return openDescriptors() <= before; }));
}

TEST_F(PortalScreenCastTest, ARefusedOrUnreadableAnswerFailsWithItsOwnTextAndClosesTheSession)
{
    const QString declined = QStringLiteral("Screen sharing was declined.");
    const QString failed = QStringLiteral("The desktop could not start screen sharing.");
    const QString unreadable = QStringLiteral("The desktop's screen sharing gave an answer that cannot be read.");
    // Here sessionsClosed is how many Close calls this case adds. It is 0 when CreateSession
    // itself goes wrong, since the client then has no handle, and 1 when a later step fails.
    struct Case {
        const char* method;
        Spoil spoil;
        QString text;
        int sessionsClosed;
    };
    const Case cases[] = {
        {"Start", Spoil::responseCode1, declined, 1},
        {"SelectSources", Spoil::responseCode1, declined, 1},
        {"Start", Spoil::responseCode2, failed, 1},
        {"CreateSession", Spoil::responseCode2, failed, 0},
        {"CreateSession", Spoil::errorReply, failed, 0},
        {"OpenPipeWireRemote", Spoil::errorReply, failed, 1},
        {"CreateSession", Spoil::noSessionHandle, unreadable, 0},
        {"SelectSources", Spoil::responseArguments, unreadable, 1},
        {"Start", Spoil::streamsOfText, unreadable, 1},
        {"Start", Spoil::noStreams, unreadable, 1},
    };
    FakeScreenCastPortal& portal = offerPortal();
    const PortalScreenCast cast = client();
    ASSERT_TRUE(cast.available());
    // A running total, since the portal's count is not reset between cases: it goes 1, 2, 3, 3, 3,
    // 4, 4, 5, 6, 7. The comparison is for equality, so a Close too many in one case also makes a
    // later one fail.
    int closed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " spoilt " + std::to_string(int(c.spoil)));
        const int before = openDescriptors();
        portal.spoil(QString::fromLatin1(c.method), c.spoil);
        EXPECT_EQ(failureOf(cast), c.text);
        closed += c.sessionsClosed;
        EXPECT_TRUE(runEventLoopUntil([&] { return portal.closedSessions() == closed; }));
        EXPECT_TRUE(runEventLoopUntil([&] { return openDescriptors() <= before; }));
    }
    // With nothing spoilt the same client goes on working.
    portal.spoil({}, Spoil::none);
    // The failures before must leave nothing behind in the client that would spoil a regular
    // request.
    EXPECT_TRUE(cast.open());
}

TEST_F(PortalScreenCastTest, NoPortalOrOneWithoutMonitorsOffersNothing)
{
    // Made before a portal exists and used again after one appears.
    const PortalScreenCast cast = client();
    EXPECT_FALSE(cast.available());
    EXPECT_EQ(failureOf(cast), QStringLiteral("No display is available to capture."));

    FakeScreenCastPortal& portal = offerPortal();
    // This value lacks the bit 1 that the client asks for as its source type, so the portal is
    // there but has no monitor to offer.
    portal.sourceTypes = 2; // windows only
    EXPECT_FALSE(cast.available());
    // Finding out what is available reads properties alone; no session may be created for it, as
    // that could already bring up a question to the user.
    EXPECT_TRUE(portal.calls().isEmpty());
}

TEST_F(PortalScreenCastTest, TheWaylandSourceStartsOnlyWhatThePortalGrants)
{
    capture::WaylandScreenSource source(client());
    capture::ScreenStreamConfiguration configuration;
    configuration.size = QSize(1920, 1080);
    configuration.capturesSound = false;
    // Gives the text of the failure, or nothing when the stream opens, so a start that wrongly
    // succeeds fails the comparison.
    const auto failureOfStart = [&] {
        try {
            source.openStream({}, configuration);
        } catch (const CaptureOpenError& error) {
            return error.description;
        }
        return QString();
    };
    // The same source is asked again after the portal appears and then gives another answer, so
    // the portal has to be looked for at each start and not just at construction.
    EXPECT_EQ(failureOfStart(), QStringLiteral("No display is available to capture."));

    FakeScreenCastPortal& portal = offerPortal();
    portal.spoil(QStringLiteral("Start"), Spoil::responseCode1);
    EXPECT_EQ(failureOfStart(), QStringLiteral("Screen sharing was declined."));
    // The user declines at Start, when a session already exists, so the source has to see it
    // closed although no stream came of it.
    EXPECT_TRUE(runEventLoopUntil([&] { return portal.closedSessions() == 1; }));
    // Other programs' windows are not known, so none can be left out.
    EXPECT_TRUE(source.windows().empty());
}

} // namespace

#include "PortalScreenCastTest.moc"
