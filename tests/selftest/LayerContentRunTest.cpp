// The layer-content groups of the self-test (effect presets, sequence
// tracks, text styling, type-on), run by the real program: the effect
// presets on their own, the others in the run of every group, whose lines
// they read. Pixel counts depend on the fonts and the frame size, so they
// are checked by their relations.

#include "LayerContentExpectations.h"
#include "SelfTestProgram.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Separates a step's label from its result in the printed lines. They are compared as whole
// strings, so the spaces count.
const QString contentArrow = QStringLiteral(" → ");

void expectCleanEnd(const SelfTestOutcome& outcome)
{
    // A run that crashed or stopped halfway would end on some other line.
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    // Memory and undefined-behaviour checkers write their reports among the output, and the
    // program may carry on after one, so the last line alone does not prove a clean run.
    for (const QString& line : outcome.lines) {
        EXPECT_FALSE(line.contains(QLatin1String("Sanitizer")) || line.contains(QLatin1String("runtime error:")))
            << line.toStdString();
    }
}

qint64 capturedNumber(const QRegularExpressionMatch& match, int group)
{
    // The conversion gives 0 for a missing or unreadable group, so callers assert the match first.
    // Otherwise a changed line would look like a count of zero.
    return match.captured(group).toLongLong();
}

} // namespace

// Has external linkage, like the other functions declared in the header, so that the run with
// every switch can call it as well.
void expectSequenceLines(const SelfTestOutcome& outcome)
{
    // Takes the upper track first, as the program prints it. V3 and A1 are fixed as empty, so a
    // clip landing there by mistake fails the comparison.
    const auto layout = [](const QString& v2, const QString& v1) {
        return QStringLiteral("V3:[] V2:[") + v2 + QStringLiteral("] V1:[") + v1 + QStringLiteral("] A1:[]");
    };
    // One frame after 6 s and after 4 s at 30 frames a second, as doubles.
    const QStringList expected = {
        QStringLiteral("sequence: mode=sequence after add ×2") + contentArrow
            + layout(QStringLiteral(""), QStringLiteral("Rectangle 0.0-10.0, Ellipse 10.0-20.0")),
        QStringLiteral("sequence: after split A@2s") + contentArrow
            + layout(QStringLiteral(""), QStringLiteral("Rectangle 0.0-2.0, Rectangle 2.0-10.0, Ellipse 10.0-20.0"))
            + QStringLiteral(" layers=3"),
        QStringLiteral("sequence: after move B→V2") + contentArrow
            + layout(QStringLiteral("Ellipse 10.0-20.0"), QStringLiteral("Rectangle 0.0-2.0, Rectangle 2.0-10.0")),
        QStringLiteral("sequence: B dragged to 1s on V2 (free)") + contentArrow
            + layout(QStringLiteral("Ellipse 1.0-11.0"), QStringLiteral("Rectangle 0.0-2.0, Rectangle 2.0-10.0")),
        QStringLiteral("sequence: B back to V1 (must not overlap)") + contentArrow
            + layout(
                QStringLiteral(""),
                QStringLiteral("Rectangle 0.0-2.0, Rectangle 2.0-10.0, Ellipse 6.033333333333333-16.033333333333335")),
        QStringLiteral("sequence: ripple delete A head") + contentArrow
            + layout(QStringLiteral(""),
                     QStringLiteral("Rectangle 0.0-8.0, Ellipse 4.033333333333333-14.033333333333333")),
        QStringLiteral("sequence: roundtrip mode=sequence tracks=4 trackIDsKept=true"),
    };
    // The whole list is compared, so a missing, extra or reordered line fails too. Each step
    // builds on the one before: the split at 2 s leaves two pieces named Rectangle, and the ripple
    // delete of the first moves the rest of V1 2 s earlier, from 2.0-10.0 to 0.0-8.0 and from 6.03
    // to 4.03. Times are compared as text, so even another rounding in the last digit shows.
    EXPECT_EQ(outcome.starting(QStringLiteral("sequence: ")), expected);
}

void expectTextStylingLines(const SelfTestOutcome& outcome)
{
    const QStringList lines = outcome.starting(QStringLiteral("text: "));
    // The lines are indexed from 0 to 6 below, so the count has to stop the function first. A
    // failed assertion leaves only this helper; the calling test goes on to its next check.
    ASSERT_EQ(lines.size(), 7) << lines.join(QLatin1Char('\n')).toStdString();
    const QString white = QStringLiteral("QMColor(red: 1.0, green: 1.0, blue: 1.0, alpha: 1.0)");

    // A new text layer on a 1080-pixel-high composition: 0.08 × 1080.
    static const QRegularExpression first(
        QStringLiteral(R"(^text: font=Helvetica-Bold size=86\.4 color=(.*) light=(-?\d+)$)"));
    const QRegularExpressionMatch added = first.match(lines[0]);
    ASSERT_TRUE(added.hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(added.captured(1), white);
    // The baseline for the later counts: the same face must repeat it exactly, the other colour
    // and the italic face within a tenth.
    const qint64 whiteLight = capturedNumber(added, 2);
    EXPECT_GT(whiteLight, 0) << "the player has a plan after the pause, and the text is drawn";

    EXPECT_EQ(lines[1],
              QStringLiteral("text: wheel white") + contentArrow + QStringLiteral("Optional((1.0, 1.0, 1.0, 1.0))"));
    // The bold face is the default already: the same picture, counted again.
    EXPECT_EQ(
        lines[2],
        QStringLiteral("text: after Helvetica-Bold light=%1 nsfont=Optional(\"NimbusSans-Bold\")").arg(whiteLight));
    EXPECT_EQ(lines[3], QStringLiteral("text: Color roundtrip white") + contentArrow + white);

    // The last part allows 0.94 as well as 0.95 because QColor keeps 16 bits a channel: 0.95
    // becomes 62258 / 65535 = 0.949996.
    static const QRegularExpression green(QStringLiteral(
        R"(^text: pale green QMColor\(red: 0\.763\d*, green: 0\.95, blue: 0\.76, alpha: 1\.0\) light=(\d+) cg=Optional\(QColor\(ARGB 1, 0\.76\d*, 0\.9[45]\d*, 0\.76\d*\)\)$)"));
    const QRegularExpressionMatch pale = green.match(lines[4]);
    ASSERT_TRUE(pale.hasMatch()) << lines[4].toStdString();
    // Every channel of the pale green is above 128: the same glyphs light
    // about as many pixels as in white.
    EXPECT_NEAR(double(capturedNumber(pale, 1)), double(whiteLight), 0.1 * double(whiteLight));

    static const QRegularExpression family(QStringLiteral(R"(^text: font NimbusSans-BoldItalic light=(\d+)$)"));
    const QRegularExpressionMatch italic = family.match(lines[5]);
    ASSERT_TRUE(italic.hasMatch()) << lines[5].toStdString();
    // The bold italic face covers about as much as the bold one.
    EXPECT_NEAR(double(capturedNumber(italic, 1)), double(whiteLight), 0.1 * double(whiteLight));

    // None of the steps before touched stroke or background, so these are still the defaults: no
    // stroke, and a background whose alpha of 0 makes it invisible.
    EXPECT_EQ(lines[6], QStringLiteral("text: hasStroke=false strokeWidth=0.0 "
                                       "strokeColor=QMColor(red: 0.0, green: 0.0, blue: 0.0, alpha: 1.0) "
                                       "bg=QMColor(red: 0.0, green: 0.0, blue: 0.0, alpha: 0.0)"));
}

void expectTypeOnLines(const SelfTestOutcome& outcome)
{
    const QStringList lines = outcome.starting(QStringLiteral("typeon: "));
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    static const QRegularExpression counts(
        QStringLiteral(R"(^typeon: lit pixels 0\.35s=(\d+) 0\.7s=(\d+) 1\.4s=(\d+) \(expect rising\)$)"));
    const QRegularExpressionMatch lit = counts.match(lines[0]);
    ASSERT_TRUE(lit.hasMatch()) << lines[0].toStdString();
    // The first count must be above zero, or a reveal that had not begun by 0.35 s would still
    // pass as rising.
    EXPECT_GT(capturedNumber(lit, 1), 0);
    EXPECT_GT(capturedNumber(lit, 2), capturedNumber(lit, 1));
    EXPECT_GT(capturedNumber(lit, 3), capturedNumber(lit, 2));

    static const QRegularExpression edges(QStringLiteral(
        R"(^typeon: left edge 0\.35s x=(\d+)\.\.\.(\d+) · 1\.4s x=(\d+)\.\.\.(\d+) \(expect the same start\)$)"));
    const QRegularExpressionMatch box = edges.match(lines[1]);
    ASSERT_TRUE(box.hasMatch()) << lines[1].toStdString();
    // The line has to be laid out whole and then uncovered. If only the visible letters were
    // centred, a 200-pixel line in a 1000-pixel frame would start at 400 when complete, but its
    // first 100 pixels at 450.
    EXPECT_EQ(box.captured(1), box.captured(3)) << "the reveal starts at the left of the whole centred line";
    // The right edge has to move, so the equal start cannot come from two identical pictures.
    EXPECT_GT(capturedNumber(box, 4), capturedNumber(box, 2));
}

void expectEffectPresetLines(const SelfTestOutcome& outcome, bool shapeLayerLeft)
{
    const QStringList lines = outcome.starting(QStringLiteral("presets: "));
    // Without a shape layer the group prints nothing, so any line is an error and there is nothing
    // further to read.
    if (!shapeLayerLeft) {
        EXPECT_EQ(lines, QStringList{}) << "no shape layer: no line at all";
        return;
    }
    // The set-up's rectangle and no media: the counts and the shape line.
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("presets: catalog counts="))) << lines[0].toStdString();
    // The space in front keeps a longer name with the same ending from matching, and the space or
    // line end behind keeps 5 from matching 50.
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" color.hue:5 "))
                || lines[0].endsWith(QStringLiteral(" color.hue:5")))
        << lines[0].toStdString();

    static const QRegularExpression shape(QStringLiteral(R"(^presets: shape source \((\d+)\.0, (\d+)\.0\) → (.*)$)"));
    const QRegularExpressionMatch source = shape.match(lines[1]);
    ASSERT_TRUE(source.hasMatch()) << lines[1].toStdString();
    // The source is a reduced picture: its width may not exceed 160 pixels.
    EXPECT_LE(source.captured(1).toInt(), 160);
    // Rebuilds the size in the form the entries use: a source of (160.0, 90.0) becomes 160.0x90.0.
    const QString size = source.captured(1) + QStringLiteral(".0x") + source.captured(2) + QStringLiteral(".0");
    const QStringList entries = source.captured(3).split(QLatin1Char(' '));
    ASSERT_EQ(entries.size(), 5) << source.captured(3).toStdString();
    QStringList hashes;
    for (const QString& entry : entries) {
        // An entry reads angle, size, then a signed number of up to five digits that stands for
        // the picture. Being static, the pattern is compiled once and not on each pass.
        static const QRegularExpression form(QStringLiteral(R"(^(\d+)°=([0-9.x]+)#(-?\d{1,5})$)"));
        const QRegularExpressionMatch match = form.match(entry);
        ASSERT_TRUE(match.hasMatch()) << entry.toStdString();
        EXPECT_EQ(match.captured(2), size) << "a preview is as large as its source";
        hashes.append(match.captured(3));
    }
    // Only the first and the last angle are checked. Five equal steps between them would be 60°
    // each, stopping short of 360°, which would give the unturned picture again.
    EXPECT_EQ(entries[0].section(QLatin1Char('='), 0, 0), QStringLiteral("60°"));
    EXPECT_EQ(entries[4].section(QLatin1Char('='), 0, 0), QStringLiteral("300°"));
    // Equal numbers collapse here, so two turns that drew the same picture would leave fewer than
    // five.
    hashes.removeDuplicates();
    EXPECT_EQ(hashes.size(), 5) << "five hue turns give five different pictures";
}

void expectSelectionInTheSequence(const SelfTestOutcome& outcome)
{
    // The selection group's ellipse lands after the rectangle on V1, so at
    // 0 s only the rectangle is on the stage to be clicked.
    EXPECT_EQ(outcome.first(QStringLiteral("select: click the first shape")),
              QStringLiteral("select: click the first shape (expect Rectangle)") + contentArrow
                  + QStringLiteral("Rectangle"));
    // The printed label still names Ellipse, since it is the same text wherever the group runs. In
    // this composition the ellipse starts later than 0 s, so the click finds nothing, and that is
    // the right result here.
    EXPECT_EQ(
        outcome.first(QStringLiteral("select: click the second shape")),
        QStringLiteral("select: click the second shape (expect Ellipse)") + contentArrow + QStringLiteral("nothing"));
    EXPECT_EQ(outcome.first(QStringLiteral("select: click bare stage")),
              QStringLiteral("select: click bare stage (expect nothing)") + contentArrow + QStringLiteral("nothing"));
}

namespace {

TEST(SelfTestEveryGroup, EditsATrackedCompositionAndReadsItBack)
{
    // The three tests of this suite ask for the same switches and read one shared outcome, each
    // picking its own lines by their prefix. None of them may change it.
    const SelfTestOutcome& outcome = sharedRun(everyGroupSwitches());
    // Checked first, because without a completed run the missing lines would only add misleading
    // failures.
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectSequenceLines(outcome);
    expectCleanEnd(outcome);
}

TEST(SelfTestEveryGroup, RestylesATextAndCountsItsLightPixels)
{
    const SelfTestOutcome& outcome = sharedRun(everyGroupSwitches());
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectTextStylingLines(outcome);
    expectCleanEnd(outcome);
}

TEST(SelfTestEveryGroup, TheTypewriterRevealsFromTheLeft)
{
    const SelfTestOutcome& outcome = sharedRun(everyGroupSwitches());
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectTypeOnLines(outcome);
    expectCleanEnd(outcome);
}

TEST(SelfTestEffectPresets, CountsPresetsAndDrawsTheHueTurnsOnTheShape)
{
    SelfTestProgram program;
    // Run with this switch alone, no earlier group can replace the set-up's rectangle, which is
    // why a shape layer is expected below.
    const SelfTestOutcome outcome = program.run({QStringLiteral("QM_SELFTEST_PRESETS")});
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectEffectPresetLines(outcome, true);
    expectCleanEnd(outcome);
}

} // namespace
