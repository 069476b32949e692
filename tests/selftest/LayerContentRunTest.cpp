// The layer-content groups of the self-test (effect presets, sequence
// tracks, text styling, type-on), each run by the real program on its own,
// one suite per group. Pixel counts depend on the fonts and the frame size,
// so they are checked by their relations.

#include "LayerContentExpectations.h"
#include "SelfTestProgram.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString contentArrow = QStringLiteral(" → ");

void expectCleanEnd(const SelfTestOutcome& outcome)
{
    EXPECT_EQ(outcome.last, "selftest: done; isInteracting=false");
    for (const QString& line : outcome.lines) {
        EXPECT_FALSE(line.contains(QLatin1String("Sanitizer")) || line.contains(QLatin1String("runtime error:")))
            << line.toStdString();
    }
}

} // namespace

void expectSequenceLines(const SelfTestOutcome& outcome)
{
    const auto layout = [](const QString& v2, const QString& v1) {
        return "V3:[] V2:[" + v2 + "] V1:[" + v1 + "] A1:[]";
    };
    // One frame after 6 s and after 4 s at 30 frames a second, as doubles.
    const QStringList expected = {
        "sequence: mode=sequence after add ×2" + contentArrow + layout("", "Rectangle 0.0-10.0, Ellipse 10.0-20.0"),
        "sequence: after split A@2s" + contentArrow
            + layout("", "Rectangle 0.0-2.0, Rectangle 2.0-10.0, Ellipse 10.0-20.0") + " layers=3",
        "sequence: after move B→V2" + contentArrow
            + layout("Ellipse 10.0-20.0", "Rectangle 0.0-2.0, Rectangle 2.0-10.0"),
        "sequence: B dragged to 1s on V2 (free)" + contentArrow
            + layout("Ellipse 1.0-11.0", "Rectangle 0.0-2.0, Rectangle 2.0-10.0"),
        "sequence: B back to V1 (must not overlap)" + contentArrow
            + layout("", "Rectangle 0.0-2.0, Rectangle 2.0-10.0, Ellipse 6.033333333333333-16.033333333333335"),
        "sequence: ripple delete A head" + contentArrow
            + layout("", "Rectangle 0.0-8.0, Ellipse 4.033333333333333-14.033333333333333"),
        "sequence: roundtrip mode=sequence tracks=4 trackIDsKept=true",
    };
    EXPECT_EQ(outcome.starting("sequence: "), expected);
}

namespace {

TEST(SelfTestSequence, EditsATrackedCompositionAndReadsItBack)
{
    SelfTestProgram program;
    const SelfTestOutcome outcome = program.run({"QM_SELFTEST_SEQUENCE"});
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectSequenceLines(outcome);
    expectCleanEnd(outcome);
}

} // namespace
