// A recording program killed with SIGKILL five seconds into a screen or a
// camera recording must leave a movie that plays for at least three seconds,
// picture and sound, and the movie still in the recording index with the
// project it was recorded for, for the next start to mention. The program is
// this test binary, run again with only the recording part switched on: the
// screen recorder or the camera sheet of a window's context.

#include "capture/CameraCaptureSession.h"
#include "capture/RecordingIndex.h"
#include "capture/ScreenCaptureSession.h"
#include "capture/ScreenRecordingController.h"
#include "capture/sheets/CameraRecordSheet.h"
#include "platform/capture/CaptureDevices.h"
#include "platform/capture/DeviceReader.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/PcmReader.h"
#include "support/EventLoop.h"
#include "support/NamedChild.h"
#include "support/StderrCapture.h"
#include "support/TestChild.h"
#include "support/TestWorkspace.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using capture::CaptureDevice;
using capture::CaptureOpenError;
using capture::DeviceReader;

namespace {

// Generated pictures and sound, paced at real time, as the devices give them.
std::unique_ptr<DeviceReader> killTestReader(const char* graph, DeviceReader::Kind kind, QSize size = {})
{
    // The lavfi input belongs to libavdevice and is not found before this call. Repeating the call
    // for each reader does no harm.
    avdevice_register_all();
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, graph, av_find_input_format("lavfi"), nullptr) < 0)
        throw CaptureOpenError{QStringLiteral("The test source did not open."), 0};
    return std::make_unique<DeviceReader>(context, kind, size);
}

// The realtime and arealtime filters hold the sources to the clock. Without them frames would come
// as fast as they can be made, and five seconds of waiting would say nothing about how much was
// recorded.
constexpr const char* killTestPictures = "testsrc2=size=320x240:rate=30,realtime";
constexpr const char* killTestSound = "sine=frequency=440:sample_rate=48000,arealtime";

class KillTestScreenSource final : public capture::ScreenSource {
public:
    std::vector<capture::ScreenDisplay> displays() override
    {
        return {{7, QStringLiteral("Generated"), 320, 240, QRect(0, 0, 320, 240)}};
    }
    std::vector<quint32> windows() override { return {}; }
    QImage snapshot(const capture::ScreenDisplay&, QSize) override { return {}; }
    std::unique_ptr<capture::ScreenStream> openStream(const capture::ScreenDisplay&,
                                                      const capture::ScreenStreamConfiguration& configuration) override
    {
        return std::make_unique<Stream>(
            killTestReader(killTestPictures, DeviceReader::Kind::picture, configuration.size),
            killTestReader(killTestSound, DeviceReader::Kind::sound));
    }

private:
    class Stream final : public capture::ScreenStream {
    public:
        Stream(std::unique_ptr<DeviceReader> picture, std::unique_ptr<DeviceReader> sound)
            : m_picture(std::move(picture)), m_sound(std::move(sound))
        {
        }
        bool hasSound() const override { return true; }
        void start(Sink sink, Stopped stopped) override
        {
            // Both readers feed the same sink, so picture and sound arrive through one function.
            // The callbacks are copied, not moved, because the second reader needs them too.
            m_picture->start(sink, stopped);
            m_sound->start(sink, stopped);
        }
        void stop() override
        {
            m_picture->stop();
            m_sound->stop();
        }

    private:
        std::unique_ptr<DeviceReader> m_picture;
        std::unique_ptr<DeviceReader> m_sound;
    };
};

class KillTestCameras final : public capture::CameraProvider {
public:
    std::vector<CaptureDevice> cameras() override
    {
        return {{QStringLiteral("cam"), QStringLiteral("Generated"), QStringLiteral("v4l2")}};
    }
    std::vector<CaptureDevice> microphones() override
    {
        return {{QStringLiteral("mic"), QStringLiteral("Generated"), QStringLiteral("pulse")}};
    }
    bool cameraAccess() override { return true; }
    bool microphoneAccess() override { return true; }
    std::unique_ptr<DeviceReader> openCamera(const CaptureDevice&) override
    {
        return killTestReader(killTestPictures, DeviceReader::Kind::picture);
    }
    std::unique_ptr<DeviceReader> openMicrophone(const CaptureDevice&) override
    {
        auto reader = killTestReader(killTestSound, DeviceReader::Kind::sound);
        // Marks the tone as microphone sound; the screen source above leaves its sound reader at
        // the default type.
        reader->setSampleType(capture::CaptureSample::Type::microphone);
        return reader;
    }
};

// The project the killed recordings are made for.
const QUuid killTestProjectID(QStringLiteral("{3F6A2C1E-8B4D-4E7A-9C21-5D0B7E64A913}"));

// Leaves the document window alone: the recording program has none.
ScreenRecordingController::WindowOperations noWindow()
{
    ScreenRecordingController::WindowOperations operations;
    operations.documentWindow = []() -> QWidget* { return nullptr; };
    operations.isMinimized = [](QWidget*) { return false; };
    operations.minimize = [](QWidget*) {};
    operations.restore = [](QWidget*) {};
    operations.bringToFront = [](QWidget*) {};
    return operations;
}

// The parameter, screen or camera, picks the recorder. The two tests are a pair: the second starts
// the first in a child process with the same parameter, kills it and examines what it left on
// disk.
class KilledRecordingTest : public ::testing::TestWithParam<const char*> {};

// The recording program: records until it is killed, and says on its
// output when the recording runs and its movie is listed.
TEST_P(KilledRecordingTest, DISABLED_RecordsUntilKilled)
{
    // The DISABLED_ prefix keeps GoogleTest from running this body in an ordinary run, where it
    // would sit for two minutes.
    ensureCoreApplication();
    const QByteArray kind = GetParam();
    QMProject project = QMProject::starter();
    // A fixed id, because the parent process compares it with the one it reads from the index.
    project.id = killTestProjectID;
    project.name = QStringLiteral("Killed");
    TestWorkspace workspace(project);
    std::unique_ptr<ScreenRecordingController> screen;
    std::unique_ptr<CameraRecordSheet> camera;
    if (kind == "screen") {
        screen = std::make_unique<ScreenRecordingController>(
            std::make_unique<ScreenCaptureSession>(std::make_unique<KillTestScreenSource>()), noWindow());
        screen->session().prepare();
        QFuture<void> begun = screen->start(workspace.context);
        // The event loop has to turn while the start is under way. waitForFinished() then returns
        // at once and rethrows an exception the start ended with.
        ASSERT_TRUE(runEventLoopUntil([&] { return begun.isFinished(); }));
        begun.waitForFinished();
        ASSERT_TRUE(screen->isRecording());
    } else {
        camera = std::make_unique<CameraRecordSheet>(
            workspace.context, nullptr, std::make_unique<CameraCaptureSession>(std::make_unique<KillTestCameras>()));
        camera->show();
        ASSERT_TRUE(runEventLoopUntil([&] { return camera->session().isSessionRunning(); }))
            << camera->session().lastError().value_or(QString()).toStdString();
        namedChild<QPushButton>(*camera, "recordButton")->click();
        ASSERT_TRUE(camera->session().isRecording());
    }
    // Announced only after the index lists the movie, so that the parent does not kill the program
    // before there is an entry to find.
    ASSERT_TRUE(runEventLoopUntil([] { return !RecordingIndex::entries().empty(); }));
    std::printf("recording\n");
    // Standard output into a pipe is buffered in full; unflushed, the line would stay here and the
    // parent would not see it.
    std::fflush(stdout);
    // The condition is never met, so this records until the kill, or for 120 seconds if no kill
    // comes, which keeps an orphaned child from running on for ever.
    runEventLoopUntil([] { return false; }, std::chrono::seconds(120));
}

TEST_P(KilledRecordingTest, KeepsAllButItsLastSecondAndPlaysPictureAndSound)
{
    ensureCoreApplication();
    QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child alone, so that its movies and index land in the temporary folder.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
    QProcess child;
    // For the screen parameter the name ends in /screen, as the suffix function at the end of the
    // file builds it.
    const std::optional<QString> failed =
        startTestChild(child,
                       QStringLiteral("ScreenAndCamera/KilledRecordingTest.DISABLED_RecordsUntilKilled/%1")
                           .arg(QString::fromLatin1(GetParam())),
                       environment, "recording");
    ASSERT_FALSE(failed) << failed->toStdString();
    // Five seconds recorded against three demanded below leaves two for what the kill cuts off.
    QThread::sleep(5);
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(30'000));
    // A crash exit shows that the signal ended the child; one that had failed an assertion would
    // have exited normally.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    const QDir recordings(dataHome.path() + QStringLiteral("/Quillmoor/Recordings"));
    const QStringList movies = recordings.entryList({QStringLiteral("*.mov")}, QDir::Files);
    ASSERT_EQ(movies.size(), 1) << movies.join(QLatin1Char(' ')).toStdString();
    const QString movie = recordings.filePath(movies.front());

    const MediaProbe probe = MediaProbe::probe(movie, MediaProbe::Accuracy::precise);
    ASSERT_EQ(probe.videoTracks.size(), 1u);
    ASSERT_EQ(probe.audioTracks.size(), 1u);
    EXPECT_GE(probe.videoTracks[0].duration.seconds(), 3.0);
    FrameGrabber grabber(movie);
    // A track's duration may come from the file's tables alone, so a picture three seconds in is
    // decoded as well.
    EXPECT_FALSE(grabber.imageAt(MediaTime::make(3, 1)).image.isNull());
    // The sound decodes for as long.
    PcmReaderSettings twoChannels;
    twoChannels.sampleRate = 48000;
    twoChannels.channelCount = 2;
    PcmReader sound(movie, twoChannels);
    qint64 frames = 0;
    PcmBuffer buffer;
    while (sound.readNext(buffer))
        frames += buffer.frameCount;
    // Three seconds at 48000 frames each is 144000; a frame holds one sample for both channels, so
    // the channel count does not enter.
    EXPECT_GE(frames, 3 * 48000);

    // Still listed, for the next start to mention.
    const ScopedEnv listedHere("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    // With the variable now pointing at the child's folder, this process reads the index the child
    // wrote.
    const std::vector<RecordingIndex::Entry> listed = RecordingIndex::entries();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].moviePath, movie);
    EXPECT_EQ(listed[0].kind,
              QByteArray(GetParam()) == "screen" ? RecordingIndex::Kind::screen : RecordingIndex::Kind::camera);
    EXPECT_EQ(listed[0].projectID, killTestProjectID);
    EXPECT_EQ(listed[0].projectName, QStringLiteral("Killed"));
}

// The last argument names each case after its parameter. The child is selected by that name, so
// changing the suffix here would leave the parent with a test name that matches nothing.
INSTANTIATE_TEST_SUITE_P(ScreenAndCamera, KilledRecordingTest, ::testing::Values("screen", "camera"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
