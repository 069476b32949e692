#include "diagnostics/PixelReading.h"

#include "HandFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using StageDiagnostics::FrameBytes;

TEST(PixelClassing, AlphaClassesAndColourThresholds)
{
    const struct {
        int b, g, r, a;
        int transparent, partial, opaque, red, green;
    } cases[] = {
        {0, 0, 255, 0, 1, 0, 0, 0, 0},     // alpha 0 is transparent whatever its colour
        {0, 0, 255, 200, 0, 1, 0, 0, 0},   // 200 is partial and not looked at for colour
        {0, 0, 255, 201, 0, 1, 0, 1, 0},   // 201 is
        {59, 59, 201, 255, 0, 0, 1, 1, 0}, // red just inside its bounds
        {59, 60, 201, 255, 0, 0, 1, 0, 0}, // green 60 is too much
        {60, 59, 201, 255, 0, 0, 1, 0, 0}, // blue 60 too
        {0, 201, 59, 255, 0, 0, 1, 0, 1},  // green
        {0, 200, 0, 255, 0, 0, 1, 0, 0},   // not green enough
        {1, 1, 1, 1, 0, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        HandFrame hand(1, 1, 4);
        hand.set(0, 0, c.b, c.g, c.r, c.a);
        const StageDiagnostics::AlphaClasses classes = StageDiagnostics::classPixels(hand.frame);
        SCOPED_TRACE(testing::Message() << c.b << "," << c.g << "," << c.r << "," << c.a);
        EXPECT_EQ(classes.transparent, c.transparent);
        EXPECT_EQ(classes.partial, c.partial);
        EXPECT_EQ(classes.opaque, c.opaque);
        EXPECT_EQ(classes.red.count, c.red);
        EXPECT_EQ(classes.green.count, c.green);
    }
}

TEST(PixelClassing, ExtentsSpanTheMatchesAndReadOnlyInsideTheRows)
{
    // Three pixels a row in rows of 20 bytes: the red padding is never read.
    HandFrame hand(3, 4, 20);
    hand.set(1, 1, 0, 0, 255, 255);
    hand.set(2, 3, 0, 0, 230, 255);
    hand.set(0, 2, 0, 255, 0, 255);
    const StageDiagnostics::AlphaClasses classes = StageDiagnostics::classPixels(hand.frame);
    EXPECT_EQ(classes.transparent, 9);
    EXPECT_EQ(classes.opaque, 3);
    EXPECT_EQ(classes.red.text(), QStringLiteral("x=1...2 y=1...3 px=2"));
    EXPECT_EQ(classes.green.text(), QStringLiteral("x=0...0 y=2...2 px=1"));

    EXPECT_EQ(StageDiagnostics::PixelExtent().text(),
              QStringLiteral("x=9223372036854775807...-1 y=9223372036854775807...-1 px=0"));
}

TEST(PixelClassing, AlphaOutsideTheFrameIsAQuestionMark)
{
    HandFrame hand(2, 2, 12);
    hand.set(1, 1, 0, 0, 0, 77);
    EXPECT_EQ(StageDiagnostics::alphaText(hand.frame, 1, 1), QStringLiteral("77"));
    for (const auto& [x, y] : std::vector<std::pair<qint64, qint64>>{{2, 0}, {-1, 0}, {0, 2}, {0, -1}})
        EXPECT_EQ(StageDiagnostics::alphaText(hand.frame, x, y), QStringLiteral("?")) << x << "," << y;
    // A buffer shorter than its rows say is read only as far as it goes.
    FrameBytes cut = hand.frame;
    cut.bytes = cut.bytes.first(12 + 4);
    EXPECT_EQ(StageDiagnostics::alphaText(cut, 1, 1), QStringLiteral("?"));
    EXPECT_EQ(StageDiagnostics::alphaText(cut, 0, 1), QStringLiteral("0"));
}

TEST(FrameBytesOfAnImage, OnlyTheWorkingFormatIsRead)
{
    QImage working(3, 2, QImage::Format_ARGB32_Premultiplied);
    working.fill(qRgba(0, 0, 0, 0));
    const FrameBytes bytes = FrameBytes::of(working);
    EXPECT_EQ(bytes.width, 3);
    EXPECT_EQ(bytes.height, 2);
    EXPECT_GE(bytes.bytesPerRow, 12);
    EXPECT_TRUE(FrameBytes::of(QImage()).isEmpty());
    EXPECT_TRUE(FrameBytes::of(QImage(3, 2, QImage::Format_RGB888)).isEmpty());
}

} // namespace
