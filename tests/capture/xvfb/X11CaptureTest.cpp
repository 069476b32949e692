// Capture of a real X display (run under Xvfb): a snapshot of a window of
// known colours, and a short recording of a moving pattern.

#include "capture/ScreenCaptureSession.h"

#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaProbe.h"
#include "support/EventLoop.h"
#include "support/StderrCapture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Red on the left, blue on the right, and a white square that moves.
class PatternWindow : public QWidget {
public:
    // Without a frame or a window manager nothing shifts or decorates the window, so it covers x
    // 100 to 500 and y 100 to 300 of the screen. The tests read pixels at fixed places and depend
    // on that.
    PatternWindow() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    {
        setFixedSize(400, 200);
        move(100, 100);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Steps through 25 positions, 0 to 192, then starts again. The square reaches at most
            // x 232 and stays between y 80 and 120 in the window.
            m_step = (m_step + 8) % 200;
            update();
        });
        m_timer.start(33);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, 200, 200, QColor(255, 0, 0));
        painter.fillRect(200, 0, 200, 200, QColor(0, 0, 255));
        painter.fillRect(m_step, 80, 40, 40, Qt::white);
    }

private:
    QTimer m_timer;
    int m_step = 0;
};

class X11CaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps references to argc and argv, so they must live as long as it does. It
        // is created before the first fixture, whose window member needs it, and is never deleted.
        static int argc = 1;
        static char name[] = "quillmoor-capture-xvfb";
        static char* argv[] = {name, nullptr};
        static QApplication* application = new QApplication(argc, argv);
        (void)application;
    }
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running too.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "not on an X display";
        window.show();
        // Gives the window time to be mapped and painted before anything is captured.
        runEventLoop(std::chrono::milliseconds(500));
        session.prepare();
        ASSERT_EQ(session.displays().size(), 1u) << session.lastError().value_or(QString()).toStdString();
    }

    static bool near(QRgb pixel, QColor expected)
    {
        // Allows each channel to be off by less than 24, since recorded frames have been through
        // lossy coding: (240, 12, 20) still passes for pure red.
        return std::abs(qRed(pixel) - expected.red()) < 24 && std::abs(qGreen(pixel) - expected.green()) < 24
            && std::abs(qBlue(pixel) - expected.blue()) < 24;
    }
    static void keep(const QImage& picture, const QString& name)
    {
        // Pictures are saved for viewing only if the variable names a folder; otherwise nothing is
        // written, and no check depends on it.
        if (const QString folder = qEnvironmentVariable("QM_UI_SNAPSHOTS"); !folder.isEmpty())
            picture.save(QDir(folder).filePath(name));
    }

    QTemporaryDir home;
    // Stands between the folder whose path it reads and the session, so the variable is set before
    // the session is built.
    ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(home.path())};
    PatternWindow window;
    ScreenCaptureSession session;
};

TEST_F(X11CaptureTest, ASnapshotShowsTheWindowAtTheDisplaysSize)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    EXPECT_EQ(session.displays()[0].name, screen->name());
    QFuture<QString> snapshot = session.takeSnapshot();
    ASSERT_TRUE(runEventLoopUntil([&] { return snapshot.isFinished(); }));
    const QImage picture(snapshot.result());
    keep(picture, QStringLiteral("x11-snapshot.png"));
    ASSERT_EQ(picture.size(), screen->geometry().size());
    // Screen point (150, 150) is (50, 50) in the window, on the red half, and (450, 150) is (350,
    // 50), on the blue one. Both lie above the band in which the square moves.
    EXPECT_TRUE(near(picture.pixel(150, 150), QColor(255, 0, 0))) << std::hex << picture.pixel(150, 150);
    EXPECT_TRUE(near(picture.pixel(450, 150), QColor(0, 0, 255))) << std::hex << picture.pixel(450, 150);
    EXPECT_TRUE(QFileInfo(snapshot.result()).fileName().startsWith(QStringLiteral("Snapshot-")));
}

TEST_F(X11CaptureTest, TwoSecondsOfAMovingPatternAreRecordedAtMost1920Wide)
{
    // Started before the recording and read after it has finished, so the time measured is an
    // upper bound for the movie's length.
    QElapsedTimer wall;
    wall.start();
    QFuture<void> begun = session.beginRecording();
    ASSERT_TRUE(runEventLoopUntil([&] { return begun.isFinished(); }));
    // The future is finished already; waiting on it rethrows an error from the start, which would
    // otherwise go unnoticed.
    begun.waitForFinished();
    runEventLoop(std::chrono::milliseconds(2000));
    QFuture<QString> finished = session.finishRecording();
    ASSERT_TRUE(runEventLoopUntil([&] { return finished.isFinished(); }, std::chrono::seconds(60)));
    const QString movie = finished.result();

    const MediaProbe probe = MediaProbe::probe(movie, MediaProbe::Accuracy::precise);
    ASSERT_EQ(probe.videoTracks.size(), 1u);
    const QSize size = probe.videoTracks[0].naturalSize;
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_LE(size.width(), 1920);
    EXPECT_EQ(size, ScreenCaptureSession::outputSize(screen.width(), screen.height()));
    // The grab runs at the pace of a shared machine: the movie lasts no longer
    // than the recording did, and holds more than a moment of it.
    EXPECT_GT(probe.duration.seconds(), 0.3);
    EXPECT_LE(probe.duration.seconds(), wall.elapsed() / 1000.0);

    // The window is in the picture where it was, scaled with the screen.
    const double scale = double(size.width()) / screen.width();
    FrameGrabber grabber(movie);
    // At 30 a second these are 0.5 s and 1.5 s.
    for (const int at : {15, 45}) {
        const QImage frame = grabber.imageAt(MediaTime::make(at, 30)).image;
        ASSERT_FALSE(frame.isNull());
        keep(frame, QStringLiteral("x11-recording-frame%1.png").arg(at));
        // Row 290 is 190 in the window, well below the moving square. On a screen 2560 wide
        // recorded at 1920 the scale would be 0.75, and (150, 290) would be read at (112, 217).
        EXPECT_TRUE(near(frame.pixel(int(150 * scale), int(290 * scale)), QColor(255, 0, 0)));
        EXPECT_TRUE(near(frame.pixel(int(450 * scale), int(290 * scale)), QColor(0, 0, 255)));
    }
}

} // namespace
