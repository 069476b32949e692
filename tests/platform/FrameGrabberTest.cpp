/*
 * Checks grabbed stills against frames decoded by ffmpeg from short generated clips, so both the
 * picture and the reported time have an independent reference. Each test writes its clips into the
 * fixture's temporary directory, decodes a reference, then asks a grabber for one moment and
 * compares size, content or time. One test varies the stored rotation, the other the tolerances
 * around the requested time.
 */
#include "platform/media/FrameGrabber.h"

#include "../support/TestMedia.h"
#include "../support/VideoFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

MediaTime grabTime(double s)
{
    // The cast truncates, so adding 0.5 first rounds to the nearest millisecond; this holds for
    // times that are not negative. 1.4 becomes 1400/1000.
    return MediaTime::make(qint64(s * 1000 + 0.5), 1000);
}

class FrameGrabberTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a directory to write to.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(FrameGrabberTest, TurnsThePictureUprightAndFitsItIntoTheMaximumSize)
{
    QM_REQUIRE_FFMPEG();
    const QString source = path(QStringLiteral("source.mp4"));
    ASSERT_EQ(testmedia::numberedClip(source, QStringLiteral("25"), 1, 10), QString());
    const struct {
        int rotate;
        QSize upright;
        QSize fitted; // into 24 × 24
    } cases[] = {
        {0, {64, 48}, {24, 18}},
        {90, {48, 64}, {18, 24}},
        {180, {64, 48}, {24, 18}},
        {270, {48, 64}, {18, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotate);
        const QString turned = path(QStringLiteral("turned%1.mp4").arg(c.rotate));
        // Copying the stream leaves the coded 64 × 48 pictures as they are; only the rotation tag
        // differs between cases.
        ASSERT_EQ(
            testmedia::ffmpeg({QStringLiteral("-i"), source, QStringLiteral("-c"), QStringLiteral("copy"),
                               QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=%1").arg(c.rotate), turned}),
            QString());
        // The command turns the frames upright as it decodes them.
        const testmedia::ReferenceFrames upright = testmedia::referenceFrames(
            turned, c.upright.width(), c.upright.height(), path(QStringLiteral("turned%1.raw").arg(c.rotate)));
        ASSERT_EQ(upright.frames.size(), 25u);

        FrameGrabber grabber(turned);
        const GrabbedFrame grabbed = grabber.imageAt(grabTime(0.2));
        EXPECT_EQ(grabbed.image.size(), c.upright);
        // At 25 fps, 0.2 s is frame 5.
        EXPECT_LT(testmedia::difference(grabbed.image, upright, 5), 3.0);
        EXPECT_NEAR(grabbed.time.seconds(), 0.2, 1e-9);

        FrameGrabberSettings small;
        small.maximumSize = QSize(24, 24);
        // The longer side sets the scale: 24 / 64 = 0.375, and 48 × 0.375 = 18.
        EXPECT_EQ(FrameGrabber(turned, small).imageAt(grabTime(0.2)).image.size(), c.fitted);

        FrameGrabberSettings stored;
        stored.appliesPreferredTransform = false;
        // Without the transform the stored size comes back, even at 90 and 270 degrees.
        EXPECT_EQ(FrameGrabber(turned, stored).imageAt(grabTime(0.2)).image.size(), QSize(64, 48));
    }
}

TEST_F(FrameGrabberTest, ATolerancePrefersTheKeyframeInReach)
{
    QM_REQUIRE_FFMPEG();
    // 25 fps, a keyframe each second.
    const QString file = path(QStringLiteral("clip.mp4"));
    ASSERT_EQ(testmedia::numberedClip(file, QStringLiteral("25"), 3, 25), QString());
    const testmedia::ReferenceFrames reference =
        testmedia::referenceFrames(file, 64, 48, path(QStringLiteral("clip.raw")));
    const struct {
        double before;
        double after;
        int frame;
    } cases[] = {
        {0, 0, 35},     // exactly the frame at 1.4 s
        {0.5, 0, 25},   // the keyframe at 1.0 s
        {0, 0.7, 50},   // the keyframe at 2.0 s
        {0.2, 0.2, 35}, // no keyframe in reach: the exact frame
    };
    // The reach runs from 1.4 minus `before` to 1.4 plus `after`: 0.9 to 1.4 s holds the keyframe
    // at 1.0, while 1.2 to 1.6 s holds none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        FrameGrabberSettings settings;
        settings.toleranceBefore = grabTime(c.before);
        settings.toleranceAfter = grabTime(c.after);
        FrameGrabber grabber(file, settings);
        const GrabbedFrame grabbed = grabber.imageAt(grabTime(1.4));
        // The reported time is that of the frame delivered, not the one requested: frame 50 gives
        // 2.0 s.
        EXPECT_NEAR(grabbed.time.seconds(), c.frame / 25.0, 1e-9);
        EXPECT_LT(testmedia::difference(grabbed.image, reference, size_t(c.frame)), 3.0);
    }
}

} // namespace
