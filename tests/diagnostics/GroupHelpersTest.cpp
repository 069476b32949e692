/*
 * Checks small helpers of several groups without running a group: the pixel comparison of two
 * pictures, the mapping from composition to stage points, the summary of a help page and the text
 * form of property values. Each test feeds fixed input and expects exact numbers or text.
 */
#include "diagnostics/ModelText.h"
#include "diagnostics/SelectionGroup.h"
#include "diagnostics/StageDragGroup.h"
#include "diagnostics/TailGroups.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

TEST(SpriteSceneComparison, ColoursDifferFromASumOf61AndAlphaDoesNotCount)
{
    const auto frame = [](int w, int h, QRgb fill) {
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(fill);
        return image;
    };
    const QImage grey = frame(640, 360, qRgba(100, 100, 100, 255));
    EXPECT_EQ(StageDiagnostics::differingPixels(grey, grey), 0);

    const struct {
        QRgb other;
        qint64 differing;
    } cases[] = {
        {qRgba(120, 120, 120, 255), 0}, // 20 + 20 + 20 = 60: equal
        {qRgba(121, 120, 120, 255), 1}, // 61
        {qRgba(100, 100, 161, 255), 1}, // blue alone
        {qRgba(100, 100, 100, 0), 0},   // alpha alone, bytes kept as they are
    };
    for (const auto& c : cases) {
        QImage a = frame(2, 3, qRgba(100, 100, 100, 255));
        // Shares the pixels of a until the writable scanLine() below detaches it, so a keeps its
        // grey.
        QImage b = a;
        // Written as raw words, so that premultiplication changes nothing.
        reinterpret_cast<QRgb*>(b.scanLine(1))[1] = c.other;
        EXPECT_EQ(StageDiagnostics::differingPixels(a, b), c.differing) << std::hex << c.other;
    }
}

TEST(SelectionGroupMapping, CompositionPointsLandOnTheOverlayFittedToItsHeight)
{
    const QRectF frame(40, 30, 960, 540); // half scale
    // The scale is 540 / 1080 = 0.5 and y is turned over: 980 becomes (1080 − 980) * 0.5 = 50. The
    // frame's own origin of (40, 30) does not enter the result.
    EXPECT_EQ(StageDiagnostics::stagePoint(QPointF(960, 540), frame), QPointF(480, 270));
    EXPECT_EQ(StageDiagnostics::stagePoint(QPointF(520, 540), frame), QPointF(260, 270));
    EXPECT_EQ(StageDiagnostics::stagePoint(QPointF(960, 980), frame), QPointF(480, 50)) << "y up in the composition";
    const QRectF wide(0, 0, 1200, 540); // pillars beside the picture
    // At half scale the picture is 960 wide, which leaves (1200 − 960) / 2 = 120 on each side:
    // 1400 * 0.5 + 120 = 820.
    EXPECT_EQ(StageDiagnostics::stagePoint(QPointF(1400, 540), wide), QPointF(820, 270));
}

TEST(HelpCheck, PageTextIsTheTitleAndTheNumberOfSections)
{
    QTextDocument page;
    page.setHtml(
        QStringLiteral("<html><head><title>Quillmoor Help</title></head><body><h1>Help</h1><h2>One</h2><p>x</p>"
                       "<h2>Two &amp; more</h2><h3>not a section</h3></body></html>"));
    // Only the h2 headings count as sections; the h1 and the h3 do not.
    EXPECT_EQ(StageDiagnostics::helpPageText(page), QStringLiteral("Quillmoor Help | sections=2"));
    EXPECT_EQ(StageDiagnostics::helpPageText(QTextDocument()), QStringLiteral(" | sections=0"));
}

TEST(ModelText, PropertyValuesShowTheirKindAndQualifiedPayload)
{
    EXPECT_EQ(LogText::propertyValue(PropertyValue::fromPoint(QMPoint(960, 540.5))),
              QStringLiteral("point(Quillmoor.QMPoint(x: 960.0, y: 540.5))"));
    EXPECT_EQ(LogText::propertyValue(PropertyValue::fromDouble(0)), QStringLiteral("double(0.0)"));
    EXPECT_EQ(LogText::propertyValue(PropertyValue::fromText(QStringLiteral("a \"b\""))),
              QStringLiteral("text(\"a \\\"b\\\"\")"));
    // The optional form puts the qualified type before the kind, while the plain form starts at
    // the kind.
    EXPECT_EQ(LogText::optionalPropertyValue(PropertyValue::fromDouble(-45)),
              QStringLiteral("Optional(Quillmoor.PropertyValue.double(-45.0))"));
    EXPECT_EQ(LogText::optionalPropertyValue(std::nullopt), QStringLiteral("nil"));
}

} // namespace
