/*
 * Carries out the conversation with the portal that ends in a PipeWire descriptor and a node
 * number. PortalScreenCast::open runs it in a fixed order: CreateSession, SelectSources, Start,
 * then OpenPipeWireRemote, the later steps needing the session handle the first one returned.
 * PortalCalls does the bus work: call() for a plain reply, request() for an answer that comes
 * later as a signal and is awaited in a local event loop. Answers are checked by type and
 * signature before use, and failures leave as CaptureOpenError with a translated text.
 * PortalSession collects the results and closes the portal's side when destroyed, also after a
 * throw halfway.
 */
#include "platform/capture/PortalScreenCast.h"

#include "platform/capture/CaptureDevices.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace capture {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    // release() empties the other object before reset() closes what this one held, so a descriptor
    // has one owner throughout. If this holds 7 and the other 9, then 7 is closed, this holds 9
    // and the other holds -1.
    if (this != &other)
        reset(other.release());
    return *this;
}

int UniqueFd::release()
{
    // Ownership passes to the caller, who must now close the number; the destructor finds -1 here
    // and closes nothing.
    return std::exchange(m_fd, -1);
}

void UniqueFd::reset(int fd)
{
    // 0 is a valid descriptor, so only negative values count as empty. The old number is closed
    // before the new one is stored, so fd must not be the one already held.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString screenCastInterface = QStringLiteral("org.freedesktop.portal.ScreenCast");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// This and embeddedCursor are single bits: they are tested with & against the masks the portal
// advertises and sent back as the choice in SelectSources.
constexpr uint monitorSources = 1;
constexpr uint embeddedCursor = 2;

// What the portal's Response codes mean.
constexpr uint responseSuccess = 0;
constexpr uint responseCancelled = 1;

QString noPortalText()
{
    return QCoreApplication::translate("PortalScreenCast", "No display is available to capture.");
}

QString declinedText()
{
    return QCoreApplication::translate("PortalScreenCast", "Screen sharing was declined.");
}

QString failedText()
{
    return QCoreApplication::translate("PortalScreenCast", "The desktop could not start screen sharing.");
}

QString malformedText()
{
    return QCoreApplication::translate("PortalScreenCast",
                                       "The desktop's screen sharing gave an answer that cannot be read.");
}

// Being noreturn lets callers use an optional right after testing it, and lets call() end without
// a return.
[[noreturn]] void fail(const QString& text)
{
    throw CaptureOpenError{text, 0};
}

QDBusConnection busFor(const QString& connectionName)
{
    // A named connection must have been made beforehand. An unknown name yields one that is not
    // connected, which available() reports as false and open() as no portal.
    return connectionName.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connectionName);
}

// A variant as D-Bus handed it: a nested variant is unwrapped.
QVariant plain(const QVariant& value)
{
    // Takes off one layer only. A value without a wrapper passes through unchanged, so the readers
    // below can use this on message arguments and map entries alike.
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

// An a{sv} from a message argument or a dictionary entry; nothing when it
// is something else.
std::optional<QVariantMap> dictionary(const QVariant& value)
{
    const QVariant v = plain(value);
    if (v.metaType() == QMetaType::fromType<QVariantMap>())
        return v.toMap();
    if (v.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = v.value<QDBusArgument>();
    // The signature is compared before reading because the >> operators do not report a mismatch
    // to the caller.
    if (argument.currentSignature() != QLatin1String("a{sv}"))
        return std::nullopt;
    QVariantMap map;
    argument >> map;
    return map;
}

std::optional<uint> unsignedValue(const QVariant& value)
{
    const QVariant v = plain(value);
    // The type must match exactly. toUInt() alone would turn an unreadable value into 0, and as a
    // response code 0 means success.
    if (v.metaType() != QMetaType::fromType<uint>())
        return std::nullopt;
    return v.toUInt();
}

// An object path given as such or as text; empty when it is neither or not
// a valid path.
QString objectPath(const QVariant& value)
{
    const QVariant v = plain(value);
    QString path;
    if (v.metaType() == QMetaType::fromType<QDBusObjectPath>())
        path = v.value<QDBusObjectPath>().path();
    else if (v.metaType() == QMetaType::fromType<QString>())
        path = v.toString();
    // The same rules QDBusObjectPath checks, without its warning.
    static const QRegularExpression valid(QStringLiteral("^/$|^(/[A-Za-z0-9_]+)+$"));
    // For example "/a/b_1" passes, while "/a/" and "a/b" come back empty, which the callers treat
    // as a malformed answer.
    return valid.match(path).hasMatch() ? path : QString();
}

QString token()
{
    // Letters and digits only, because request() makes the token the last element of an object
    // path. The random number makes it unlikely that two requests on one connection share a path.
    return QStringLiteral("quillmoor%1").arg(QRandomGenerator::global()->generate());
}

// Catches the Response of one portal request on the thread that waits for it.
class PortalResponseCatcher final : public QObject {
    Q_OBJECT
public:
    bool answered = false;
    bool malformed = false;
    uint code = 0;
    QVariantMap results;
    QEventLoop loop;

public Q_SLOTS:
    void onResponse(const QDBusMessage& message)
    {
        // A request may be listened for under two paths, so only the first Response counts and a
        // later one cannot overwrite the stored results.
        if (answered)
            return;
        answered = true;
        const QList<QVariant> arguments = message.arguments();
        // The count is tested before the arguments are indexed; anything but two leaves both
        // optionals empty and so marks the answer malformed.
        const std::optional<uint> response = arguments.size() == 2 ? unsignedValue(arguments[0]) : std::nullopt;
        const std::optional<QVariantMap> map = arguments.size() == 2 ? dictionary(arguments[1]) : std::nullopt;
        if (!response || !map) {
            malformed = true;
        } else {
            code = *response;
            results = *map;
        }
        // Quitting a loop that is not running has no effect, which is why request() looks at
        // answered before it enters the loop.
        loop.quit();
    }
};

// The portal's session, closed when this goes unless it was never made.
class PortalSession final : public PortalScreenCastSession {
public:
    explicit PortalSession(QDBusConnection bus) : m_bus(std::move(bus)) {}
    ~PortalSession() override
    {
        // The message is sent without waiting for a reply, so destruction does not block on the
        // portal. The descriptor is closed after this, since members are destroyed once the
        // destructor's body has run.
        if (!handle.isEmpty())
            m_bus.send(
                QDBusMessage::createMethodCall(portalService, handle, sessionInterface, QStringLiteral("Close")));
    }

    int pipeWireFd() const override { return fd.get(); }
    quint32 nodeId() const override { return node; }
    QSize size() const override { return monitorSize; }

    QString handle;
    UniqueFd fd;
    quint32 node = 0;
    QSize monitorSize;

private:
    QDBusConnection m_bus;
};

class PortalCalls {
public:
    PortalCalls(QDBusConnection bus, std::chrono::milliseconds answer, std::chrono::milliseconds choice)
        : m_bus(std::move(bus)), m_answer(answer), m_choice(choice)
    {
    }

    // A method call whose reply is all; fails when there is none.
    QDBusMessage call(const QString& interface, const QString& method, const QList<QVariant>& arguments,
                      std::chrono::milliseconds timeout) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(portalService, portalPath, interface, method);
        message.setArguments(arguments);
        // Block waits without running this thread's event loop, so a Response arriving meanwhile
        // reaches the catcher only once request() enters its own loop.
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, int(timeout.count()));
        if (reply.type() == QDBusMessage::ReplyMessage)
            return reply;
        // Errors that mean nobody offers the interface are told apart from a refusal. What is
        // left, a timeout among them, becomes the general failure.
        const QString error = reply.errorName();
        if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
            || error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
            || error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface")
            || error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            fail(noPortalText());
        if (error == QLatin1String("org.freedesktop.portal.Error.NotAllowed"))
            fail(declinedText());
        fail(failedText());
    }

    std::optional<uint> property(const QString& name) const
    {
        // A property that cannot be read is an ordinary result here, so call()'s exception is
        // turned into an empty optional. The wait is the shorter of the answer timeout and the
        // probe's own limit: with the default 25000 ms it is 5000 ms.
        try {
            const QDBusMessage reply = call(propertiesInterface, QStringLiteral("Get"), {screenCastInterface, name},
                                            std::min(m_answer, timeoutForProbe()));
            return reply.arguments().size() == 1 ? unsignedValue(reply.arguments()[0]) : std::nullopt;
        } catch (const CaptureOpenError&) {
            return std::nullopt;
        }
    }

    // A request: the call names the handle, the answer comes later as the
    // Response of a Request object. The handle is known before the call
    // (the sender's name and the token), so the answer cannot slip by.
    QVariantMap request(const QString& method, QList<QVariant> arguments, QVariantMap options, bool userChooses) const
    {
        const QString handleToken = token();
        options.insert(QStringLiteral("handle_token"), handleToken);
        // The options go last in the argument list, so callers pass only the arguments that
        // precede them.
        arguments.append(options);

        QString sender = m_bus.baseService();
        // A unique name such as ":1.42" becomes "1_42", since neither colon nor dot may stand in
        // an object path. The expected path then ends in "/request/1_42/" and the token.
        sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString expected = portalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + handleToken;

        PortalResponseCatcher catcher;
        const auto listen = [&](const QString& path) {
            return m_bus.connect(portalService, path, requestInterface, QStringLiteral("Response"), &catcher,
                                 SLOT(onResponse(QDBusMessage)));
        };
        const auto stopListening = [&](const QString& path) {
            m_bus.disconnect(portalService, path, requestInterface, QStringLiteral("Response"), &catcher,
                             SLOT(onResponse(QDBusMessage)));
        };
        if (!listen(expected))
            fail(failedText());
        QString handle = expected;
        // Whatever throws in here, listening on the expected path is ended before the error goes
        // on to the caller.
        try {
            const QDBusMessage reply = call(screenCastInterface, method, arguments, m_answer);
            handle = reply.arguments().size() == 1 ? objectPath(reply.arguments()[0]) : QString();
            if (handle.isEmpty())
                fail(malformedText());
        } catch (...) {
            stopListening(expected);
            throw;
        }
        // Older portals choose the handle themselves.
        if (handle != expected && !listen(handle)) {
            stopListening(expected);
            fail(failedText());
        }

        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &catcher.loop, &QEventLoop::quit);
        // The clock starts after the method call has returned, so the two waits add up: with the
        // defaults, Start can take up to 25 seconds for its reply and another 300 for the user.
        timer.start(userChooses ? m_choice : m_answer);
        // No events are processed between this test and exec(), so an answer cannot fall in the
        // gap. Either onResponse() or the timer ends the loop, and answered tells which it was.
        if (!catcher.answered)
            catcher.loop.exec();
        stopListening(expected);
        if (handle != expected)
            stopListening(handle);

        if (!catcher.answered) {
            // Nobody answered in time: the request is withdrawn.
            m_bus.send(
                QDBusMessage::createMethodCall(portalService, handle, requestInterface, QStringLiteral("Close")));
            fail(failedText());
        }
        if (catcher.malformed)
            fail(malformedText());
        if (catcher.code == responseCancelled)
            fail(declinedText());
        // Code 1 was taken above as declined; another nonzero code, such as 2, ends as the general
        // failure.
        if (catcher.code != responseSuccess)
            fail(failedText());
        return catcher.results;
    }

    const QDBusConnection& bus() const { return m_bus; }

private:
    static std::chrono::milliseconds timeoutForProbe() { return std::chrono::milliseconds(5000); }

    // Mutable because connect() and disconnect() are not const, while request() is.
    mutable QDBusConnection m_bus;
    std::chrono::milliseconds m_answer;
    std::chrono::milliseconds m_choice;
};

struct PortalStreamInfo {
    quint32 node = 0;
    QSize size;
};

// The first of the streams Start reports, a(ua{sv}).
std::optional<PortalStreamInfo> firstStream(const QVariant& value)
{
    const QVariant v = plain(value);
    if (v.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument streams = v.value<QDBusArgument>();
    if (streams.currentSignature() != QLatin1String("a(ua{sv})"))
        return std::nullopt;
    std::optional<PortalStreamInfo> first;
    streams.beginArray();
    while (!streams.atEnd()) {
        uint node = 0;
        QVariantMap properties;
        streams.beginStructure();
        streams >> node >> properties;
        streams.endStructure();
        // Later streams are still read through before being passed over, because reading is what
        // moves the argument towards its end and lets the loop finish. An empty array leaves first
        // unset, which open() reports as malformed.
        if (first)
            continue;
        PortalStreamInfo info;
        info.node = node;
        const QVariant size = plain(properties.value(QStringLiteral("size")));
        if (size.metaType() == QMetaType::fromType<QDBusArgument>()) {
            const QDBusArgument pair = size.value<QDBusArgument>();
            if (pair.currentSignature() == QLatin1String("(ii)")) {
                int width = 0;
                int height = 0;
                pair.beginStructure();
                pair >> width >> height;
                pair.endStructure();
                // An implausible size is dropped but the stream is kept: 2560 by 1440 is stored,
                // while 20000 by 1080 leaves size empty and the node still counts.
                if (width > 0 && height > 0 && width <= 16384 && height <= 16384)
                    info.size = QSize(width, height);
            }
        }
        first = info;
    }
    streams.endArray();
    return first;
}

} // namespace

PortalScreenCast::PortalScreenCast(QString connectionName) : m_connectionName(std::move(connectionName))
{
}

void PortalScreenCast::setTimeouts(std::chrono::milliseconds answer, std::chrono::milliseconds choice)
{
    m_answerTimeout = answer;
    m_choiceTimeout = choice;
}

bool PortalScreenCast::available() const
{
    const QDBusConnection bus = busFor(m_connectionName);
    if (!bus.isConnected())
        return false;
    const std::optional<uint> sources =
        PortalCalls(bus, m_answerTimeout, m_choiceTimeout).property(QStringLiteral("AvailableSourceTypes"));
    // An advertised mask of 3 contains bit 1 and gives true; a mask of 2 or an unreadable property
    // gives false.
    return sources && (*sources & monitorSources);
}

std::unique_ptr<PortalScreenCastSession> PortalScreenCast::open() const
{
    const QDBusConnection bus = busFor(m_connectionName);
    if (!bus.isConnected())
        fail(noPortalText());
    const PortalCalls portal(bus, m_answerTimeout, m_choiceTimeout);
    const std::optional<uint> sources = portal.property(QStringLiteral("AvailableSourceTypes"));
    if (!sources)
        fail(noPortalText());
    if (!(*sources & monitorSources))
        fail(failedText());

    // Made before the first request, with an empty handle. If CreateSession fails there is nothing
    // to close; once the handle is set, a throw from any later step destroys the session and so
    // closes it.
    auto session = std::make_unique<PortalSession>(bus);
    const QVariantMap created = portal.request(QStringLiteral("CreateSession"), {},
                                               {{QStringLiteral("session_handle_token"), token()}}, false);
    session->handle = objectPath(created.value(QStringLiteral("session_handle")));
    if (session->handle.isEmpty())
        fail(malformedText());
    const QVariant sessionPath = QVariant::fromValue(QDBusObjectPath(session->handle));

    QVariantMap selection{{QStringLiteral("types"), monitorSources}, {QStringLiteral("multiple"), false}};
    // The cursor drawn into the picture, where the portal can; else its own
    // default.
    const std::optional<uint> cursors = portal.property(QStringLiteral("AvailableCursorModes"));
    // When the modes cannot be read, the embedded cursor is still asked for. A mask of 5 lacks bit
    // 2, so the option is left out.
    if (!cursors || (*cursors & embeddedCursor))
        selection.insert(QStringLiteral("cursor_mode"), embeddedCursor);
    // The returned map is not needed: request() throws unless the portal accepted the selection,
    // so Start is reached only with a monitor selection in place.
    portal.request(QStringLiteral("SelectSources"), {sessionPath}, selection, false);

    // The desktop asks the user here.
    const QVariantMap started = portal.request(QStringLiteral("Start"), {sessionPath, QString()}, {}, true);
    const std::optional<PortalStreamInfo> stream = firstStream(started.value(QStringLiteral("streams")));
    if (!stream)
        fail(malformedText());
    session->node = stream->node;
    session->monitorSize = stream->size;

    const QDBusMessage remote = portal.call(screenCastInterface, QStringLiteral("OpenPipeWireRemote"),
                                            {sessionPath, QVariantMap()}, m_answerTimeout);
    const QList<QVariant> answer = remote.arguments();
    if (answer.size() != 1 || answer[0].metaType() != QMetaType::fromType<QDBusUnixFileDescriptor>())
        fail(malformedText());
    // The message's copy closes with it; ours is closed with the session.
    const QDBusUnixFileDescriptor descriptor = answer[0].value<QDBusUnixFileDescriptor>();
    if (!descriptor.isValid())
        fail(malformedText());
    // The duplicate gets the lowest free number from 3 up, which keeps it off the standard
    // streams, and is closed on exec so that child programs do not inherit it. On failure fcntl
    // gives -1, which valid() catches.
    session->fd.reset(::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 3));
    if (!session->fd.valid())
        fail(failedText());
    return session;
}

} // namespace capture

#include "PortalScreenCast.moc"
