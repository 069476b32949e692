/*
 * Announces export jobs and checks the sound, the request for attention and the desktop notice
 * that follow. The fixture starts one private D-Bus daemon for the suite and opens two connections
 * to it: a fake notification server listens on one, and the notifier sends over the other. Sounds
 * and attention requests are logged while `announce` runs, whereas notices cross the bus and need
 * the event loop before they can be checked. Two further tests without the fixture cover the real
 * sound output and the sound files.
 */
#include "export/ExportCompletionNotifier.h"

#include "export/DesktopNotification.h"
#include "FakeNotificationServer.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QSoundEffect>
#include <QStandardPaths>

#include <memory>

using namespace std::chrono_literals;

namespace {

// A D-Bus daemon of the test's own, so that no notice reaches the desktop of
// whoever runs the tests.
class PrivateBus {
public:
    // On any failure the address stays empty, which `SetUp` takes as the sign to skip. `--nofork`
    // keeps the daemon the direct child of this process, so that the destructor's `kill` reaches
    // it.
    PrivateBus()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                        QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted(5000))
            return;
        // Output may arrive in pieces, so this waits until a whole line is there. It gives up when
        // 5 seconds pass without new data or the daemon ends.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // `kill` just sends the signal; the wait lets the process really end before its QProcess
        // goes away.
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    const QString& address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

class ExportCompletionNotifierTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt's D-Bus classes and event loop need the application object, so it comes before the
        // bus.
        ensureCoreApplication();
        s_bus = std::make_unique<PrivateBus>();
    }
    static void TearDownTestSuite()
    {
        // Qt keeps named connections open for the whole process, so they are closed by name,
        // before the daemon they talk to is stopped.
        QDBusConnection::disconnectFromBus(QStringLiteral("quillmoor-notices-server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("quillmoor-notices-client"));
        s_bus.reset();
    }

    void SetUp() override
    {
        // Skipping here leaves the test body out, but `TearDown` still runs, with both connections
        // unconnected.
        if (s_bus->address().isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
        // From the second test on, the name already exists and Qt returns the open connection
        // instead of making a new one.
        m_server = QDBusConnection::connectToBus(s_bus->address(), QStringLiteral("quillmoor-notices-server"));
        m_client = QDBusConnection::connectToBus(s_bus->address(), QStringLiteral("quillmoor-notices-client"));
        ASSERT_TRUE(m_server.isConnected() && m_client.isConnected());
        // The object is registered before the service name, so a caller that finds the name also
        // finds something to answer.
        ASSERT_TRUE(m_server.registerObject(QLatin1String(DesktopNotification::path), &m_fake,
                                            QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_server.registerService(QLatin1String(DesktopNotification::service)));
        m_notifier.setNotificationBus(m_client);
        m_notifier.setSoundPlayer([this](ExportCompletionNotifier::Sound sound) {
            m_log.push_back(sound == ExportCompletionNotifier::Sound::complete ? "complete sound" : "failed sound");
        });
        m_notifier.setAttentionRequest([this](ExportCompletionNotifier::Attention attention) {
            m_log.push_back(attention == ExportCompletionNotifier::Attention::informational ? "informational"
                                                                                            : "critical");
        });
    }
    void TearDown() override
    {
        // The connection outlives the test while `m_fake` does not, so path and name are released
        // for the next `SetUp`.
        if (m_server.isConnected()) {
            m_server.unregisterService(QLatin1String(DesktopNotification::service));
            m_server.unregisterObject(QLatin1String(DesktopNotification::path));
        }
    }

    // The state is taken as given, so this also makes jobs that are still waiting or rendering.
    static ExportJob finishedJob(ExportJob::State state)
    {
        ExportJob job;
        job.outputURL = QUrl::fromLocalFile(QStringLiteral("/home/user/Movies/Intro.mp4"));
        job.state = std::move(state);
        return job;
    }

    bool waitForNotices(size_t count)
    {
        // Returns once at least `count` notices are in, so a test that needs an exact number must
        // check for extra ones itself.
        return runEventLoopUntil([&] { return m_fake.notices.size() >= count; }, 10s);
    }

    static std::unique_ptr<PrivateBus> s_bus;
    FakeNotificationServer m_fake;
    // QDBusConnection has no default constructor; an empty name gives an unconnected placeholder
    // until `SetUp` replaces it.
    QDBusConnection m_server{QString()};
    QDBusConnection m_client{QString()};
    ExportCompletionNotifier m_notifier;
    std::vector<std::string> m_log;
};

std::unique_ptr<PrivateBus> ExportCompletionNotifierTest::s_bus;

} // namespace

TEST_F(ExportCompletionNotifierTest, CompletedExportChimesAsksForAttentionAndNamesTheFile)
{
    m_notifier.announce(finishedJob(ExportJob::State::completed()));
    // No event loop has run yet: both entries must be there when `announce` returns, the sound
    // first.
    EXPECT_EQ(m_log, (std::vector<std::string>{"complete sound", "informational"}));
    ASSERT_TRUE(waitForNotices(1));
    const FakeNotificationServer::Notice& notice = m_fake.notices[0];
    EXPECT_EQ(notice.application, QLatin1String("Quillmoor"));
    // In the desktop notification protocol, 0 asks for a new notice instead of replacing an
    // earlier one.
    EXPECT_EQ(notice.replacesID, 0u);
    EXPECT_EQ(notice.summary, QLatin1String("Export complete"));
    EXPECT_EQ(notice.body, QLatin1String("Intro.mp4"));
    EXPECT_EQ(notice.hints.value(QStringLiteral("x-quillmoor-outputPath")).toString(),
              QLatin1String("/home/user/Movies/Intro.mp4"));
    EXPECT_TRUE(
        notice.hints.value(QStringLiteral("x-quillmoor-identifier")).toString().startsWith(QLatin1String("export.")));
}

TEST_F(ExportCompletionNotifierTest, FailedExportBeepsUrgentlyWithTheMessageAndNoPath)
{
    m_notifier.announce(finishedJob(ExportJob::State::failed(QStringLiteral("M"))));
    EXPECT_EQ(m_log, (std::vector<std::string>{"failed sound", "critical"}));
    ASSERT_TRUE(waitForNotices(1));
    EXPECT_EQ(m_fake.notices[0].summary, QLatin1String("Export failed"));
    EXPECT_EQ(m_fake.notices[0].body, QStringLiteral("Intro.mp4 \u2014 M"));
    EXPECT_FALSE(m_fake.notices[0].hints.contains(QStringLiteral("x-quillmoor-outputPath")));
}

TEST_F(ExportCompletionNotifierTest, OnlyFinishedExportsThatDidNotStopAreAnnouncedEachSeparately)
{
    for (const ExportJob::State& state :
         {ExportJob::State::waiting(), ExportJob::State::rendering(0.5), ExportJob::State::cancelled()})
        m_notifier.announce(finishedJob(state));
    EXPECT_TRUE(m_log.empty());
    m_notifier.announce(finishedJob(ExportJob::State::completed()));
    m_notifier.announce(finishedJob(ExportJob::State::completed()));
    ASSERT_TRUE(waitForNotices(2));
    // The wait above ends at two notices; this extra time would let a surplus third one show up.
    runEventLoop(100ms);
    // Notices from one connection arrive in order: none came before these two.
    ASSERT_EQ(m_fake.notices.size(), 2u);
    EXPECT_EQ(m_fake.notices[0].summary, QLatin1String("Export complete"));
    // The two jobs have the same file and state, yet their identifiers must differ.
    EXPECT_NE(m_fake.notices[0].hints.value(QStringLiteral("x-quillmoor-identifier")),
              m_fake.notices[1].hints.value(QStringLiteral("x-quillmoor-identifier")));
}

TEST_F(ExportCompletionNotifierTest, WithoutANotificationServerOrABusTheRestStillHappens)
{
    // The object stays registered, but with no owner for the service name a call addressed to it
    // cannot reach `m_fake`.
    m_server.unregisterService(QLatin1String(DesktopNotification::service));
    m_notifier.announce(finishedJob(ExportJob::State::completed()));
    m_notifier.setNotificationBus(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus")));
    m_notifier.announce(finishedJob(ExportJob::State::failed(QStringLiteral("M"))));
    runEventLoop(100ms);
    EXPECT_TRUE(m_fake.notices.empty());
    EXPECT_EQ(m_log, (std::vector<std::string>{"complete sound", "informational", "failed sound", "critical"}));
}

TEST(ExportCompletionSoundsTest, WithoutAnAudioOutputNothingIsPlayedAndTheRestHappens)
{
    ensureCoreApplication();
    // No sound player is set in this test, so on a machine with an output the sounds would really
    // be played.
    if (!QMediaDevices::defaultAudioOutput().isNull())
        GTEST_SKIP() << "this machine has an audio output";
    ExportCompletionNotifier notifier;
    int attention = 0;
    notifier.setAttentionRequest([&](ExportCompletionNotifier::Attention) { ++attention; });
    notifier.setNotificationBus(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus")));
    ExportJob job;
    job.outputURL = QUrl::fromLocalFile(QStringLiteral("/tmp/Intro.mp4"));
    job.state = ExportJob::State::completed();
    notifier.announce(job);
    job.state = ExportJob::State::failed(QStringLiteral("M"));
    notifier.announce(job);
    EXPECT_EQ(attention, 2);
}

TEST(ExportCompletionSoundsTest, TheSoundsAreWaveFilesQtCanLoad)
{
    for (const char* path : {":/export/sounds/complete.wav", ":/export/sounds/failed.wav"}) {
        QFile file{QString::fromLatin1(path)};
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        // A wave file starts with "RIFF", four bytes of size and "WAVE", 12 bytes in all. The size
        // is not checked.
        const QByteArray header = file.read(12);
        EXPECT_TRUE(header.startsWith("RIFF") && header.endsWith("WAVE")) << path;
        ensureCoreApplication();
        QSoundEffect effect;
        // QFile takes ":/…" for resources, but a URL needs the scheme: "qrc" in front gives
        // "qrc:/export/sounds/complete.wav".
        effect.setSource(QUrl(QStringLiteral("qrc") + QLatin1String(path)));
        // Loading runs in the background and may end in an error too, so the status is checked
        // again for `Ready`.
        EXPECT_TRUE(runEventLoopUntil([&] { return effect.status() != QSoundEffect::Loading; }, 10s));
        EXPECT_EQ(effect.status(), QSoundEffect::Ready) << path;
    }
}
