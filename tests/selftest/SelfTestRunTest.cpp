// The self-test run by the real program, one group per suite so that the
// runs go side by side. Numbers that depend on fonts, rasterisation or the
// window's size are checked by their relations.

#include "LayerContentExpectations.h"
#include "SelfTestProgram.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The lines a sanitizer writes when it finds a fault.
void expectNoSanitizerReport(const SelfTestOutcome& outcome)
{
    for (const QString& line : outcome.lines) {
        EXPECT_FALSE(line.contains(QLatin1String("Sanitizer")) || line.contains(QLatin1String("runtime error:")))
            << line.toStdString();
    }
}

// The x and y of the position in a drag's report: "point(Quillmoor.QMPoint(x: 1.0, y: 2.0)) keys=0".
struct PointText {
    double x = 0;
    double y = 0;
    int keys = -1;
};

std::optional<PointText> pointIn(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^point\(Quillmoor\.QMPoint\(x: (-?[0-9.e+-]+), y: (-?[0-9.e+-]+)\)\) keys=(\d+)$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return PointText{match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toInt()};
}

// "selftest NAME: before=B after=A isInteracting=false" as (B, A).
std::optional<std::pair<QString, QString>> report(const SelfTestOutcome& outcome, const QString& name)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^selftest [^:]+: before=(.*) after=(.*) isInteracting=false$)"));
    const QRegularExpressionMatch match = form.match(outcome.first(QStringLiteral("selftest %1: before=").arg(name)));
    if (!match.hasMatch())
        return std::nullopt;
    return std::make_pair(match.captured(1), match.captured(2));
}

void expectStageDrags(const SelfTestOutcome& outcome)
{
    // Every drag found its start point on the stage.
    EXPECT_EQ(outcome.starting("selftest ").filter(QStringLiteral("no window/point")), QStringList{});
    for (const char* name :
         {"A-move", "C-scale", "D-rotate", "E-cancelled", "B-move-two-keys", "F-path-key", "G-scale-two-keys"}) {
        EXPECT_FALSE(outcome.first(QStringLiteral("selftest %1: drag from stage=(").arg(name)).isEmpty()) << name;
    }

    const auto move = report(outcome, "A-move");
    ASSERT_TRUE(move);
    const auto before = pointIn(move->first);
    const auto after = pointIn(move->second);
    ASSERT_TRUE(before && after) << move->first.toStdString() << " / " << move->second.toStdString();
    // 72 points right and 48 down on the screen: right and down in the
    // composition too (its y grows upwards), in about that proportion
    // (smart guides may pull the layer a little).
    EXPECT_GT(after->x - before->x, 0);
    EXPECT_LT(after->y - before->y, 0);
    EXPECT_NEAR((after->x - before->x) / (before->y - after->y), 1.5, 0.25);
    EXPECT_EQ(after->keys, 0);

    for (const char* changed : {"C-scale", "D-rotate", "B-move-two-keys", "G-scale-two-keys"}) {
        const auto line = report(outcome, changed);
        ASSERT_TRUE(line) << changed;
        EXPECT_NE(line->first, line->second) << changed;
    }
    const auto cancelled = report(outcome, "E-cancelled");
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->first, cancelled->second) << "a right click cancels the drag";
    const auto twoKeys = report(outcome, "B-move-two-keys");
    ASSERT_TRUE(twoKeys);
    EXPECT_TRUE(twoKeys->first.endsWith(" keys=2")) << twoKeys->first.toStdString();

    const QString pathKey = outcome.first("selftest F-path-key: key0 before=");
    EXPECT_TRUE(pathKey.startsWith("selftest F-path-key: key0 before=Optional(Quillmoor.PropertyValue.point("))
        << pathKey.toStdString();

    static const QRegularExpression compare(
        QStringLiteral(R"(^compare: sprites=(\d+) size=(\d+)x(\d+) pixelsDiffering=(\d+)/(\d+) \((\d+)%\)$)"));
    const QRegularExpressionMatch match = compare.match(outcome.first("compare: "));
    ASSERT_TRUE(match.hasMatch()) << outcome.first("compare: ").toStdString();
    EXPECT_EQ(match.captured(1).toInt(), 1);
    const qint64 compared = match.captured(5).toLongLong();
    EXPECT_EQ(compared, match.captured(2).toLongLong() * match.captured(3).toLongLong());
    EXPECT_EQ(match.captured(6).toLongLong(), match.captured(4).toLongLong() * 100 / compared);
    EXPECT_LE(match.captured(6).toInt(), 2) << "the sprites draw what the renderer draws";
}

void expectTail(const SelfTestOutcome& outcome)
{
    static const QRegularExpression help(
        QStringLiteral(R"(^help: window=true Quillmoor Help \| sections=(\d+) frame=\((\d+)\.0, (\d+)\.0\)$)"));
    const QRegularExpressionMatch match = help.match(outcome.first("help: "));
    EXPECT_TRUE(match.hasMatch()) << outcome.first("help: ").toStdString();
    EXPECT_GT(match.captured(1).toInt(), 0);

    EXPECT_TRUE(outcome.first("present: presenting=").startsWith("present: presenting=true playing=true "))
        << outcome.first("present: presenting=").toStdString();
    EXPECT_EQ(outcome.first("present: after Space"), "present: after Space playing=false");
    EXPECT_EQ(outcome.first("present: after Esc"), "present: after Esc presenting=false playing=false");
    EXPECT_EQ(outcome.last, "selftest: done; isInteracting=false");
}

void expectSelection(const SelfTestOutcome& outcome)
{
    EXPECT_TRUE(outcome.first("select: window key=").endsWith(" app active=true"))
        << outcome.first("select: window key=").toStdString();
    const QString arrow = QStringLiteral(" → ");
    EXPECT_EQ(outcome.first("select: click the first shape"),
              "select: click the first shape (expect Rectangle)" + arrow + "Rectangle");
    EXPECT_EQ(outcome.first("select: click the second shape"),
              "select: click the second shape (expect Ellipse)" + arrow + "Ellipse");
    EXPECT_EQ(outcome.first("select: click bare stage"),
              "select: click bare stage (expect nothing)" + arrow + "nothing");
    EXPECT_EQ(outcome.first("select: re-select"), "select: re-select the second shape" + arrow + "Ellipse");

    // The two shapes open the layer menu, bare stage the canvas menu; four
    // titles at most.
    const QString selected = outcome.first("select: menu on the selected object" + arrow).section(arrow, 1);
    const QString other = outcome.first("select: menu on the other object" + arrow).section(arrow, 1);
    const QString bare = outcome.first("select: menu on bare stage" + arrow).section(arrow, 1);
    for (const QString& titles : {selected, other, bare}) {
        EXPECT_TRUE(titles.startsWith("[\"") && titles.endsWith("\"]")) << titles.toStdString();
        EXPECT_FALSE(titles.contains("<no menu>") || titles.contains("<no window>")) << titles.toStdString();
        EXPECT_LE(titles.count("\", \""), 3) << titles.toStdString();
    }
    EXPECT_EQ(selected, other);
    EXPECT_NE(selected, bare);
}

TEST(SelfTestAlwaysRun, DragsCompareHelpAndPresentation)
{
    SelfTestProgram program;
    const SelfTestOutcome outcome = program.run({});
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    EXPECT_TRUE(outcome.first("event monitor installed; macOS ").size() > 0);
    expectStageDrags(outcome);
    expectTail(outcome);
    expectNoSanitizerReport(outcome);
}

TEST(SelfTestSelect, ClicksSelectAndRightClicksOpenTheirMenus)
{
    SelfTestProgram program;
    const SelfTestOutcome outcome = program.run({"QM_SELFTEST_SELECT"});
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectSelection(outcome);
    EXPECT_EQ(outcome.last, "selftest: done; isInteracting=false");
    expectNoSanitizerReport(outcome);
}

void expectStageText(const SelfTestOutcome& outcome)
{
    static const QRegularExpression editing(QStringLiteral(
        R"(^stagetext: after double-click editing=Optional\([0-9A-F-]{36}\) cropping=nil \(expect editing, not cropping\)$)"));
    EXPECT_TRUE(editing.match(outcome.first("stagetext: after double-click")).hasMatch())
        << outcome.first("stagetext: after double-click").toStdString();
    static const QRegularExpression typed(
        QStringLiteral(R"(^stagetext: string is now ".*" \(expect the typed characters\)$)"));
    EXPECT_TRUE(typed.match(outcome.first("stagetext: string is now")).hasMatch())
        << outcome.first("stagetext: string is now").toStdString();
    EXPECT_TRUE(outcome.first("stagetext: first responder is ").startsWith("stagetext: first responder is Optional("));
    const QString pasted = outcome.first(QStringLiteral("stagetext: after ⌘V string is \""));
    EXPECT_TRUE(pasted.contains("PASTED FROM OUTSIDE") && pasted.endsWith("\" (expect the pasted words)"))
        << pasted.toStdString();
}

TEST(SelfTestStageText, ADoubleClickEditsTheTextAndPasteReachesIt)
{
    SelfTestProgram program;
    const SelfTestOutcome outcome = program.run({"QM_SELFTEST_STAGETEXT"});
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectStageText(outcome);
    EXPECT_EQ(outcome.last, "selftest: done; isInteracting=false");
    expectNoSanitizerReport(outcome);
}

// Every group in one run, each handing its state to the next.
TEST(SelfTestEveryGroup, RunsToTheFinalLine)
{
    QStringList every;
    for (const char* name :
         {"QM_SELFTEST_EXPORT", "QM_SELFTEST_PACKAGE", "QM_SELFTEST_IMAGES", "QM_SELFTEST_AI", "QM_SELFTEST_MASK",
          "QM_SELFTEST_PRESETS", "QM_SELFTEST_SEQUENCE", "QM_SELFTEST_TEXT", "QM_SELFTEST_SEQFOOTAGE",
          "QM_SELFTEST_CLIPFRAMES", "QM_SELFTEST_SELECT", "QM_SELFTEST_STAGETEXT", "QM_SELFTEST_TYPEON",
          "QM_SELFTEST_FADE", "QM_SELFTEST_TIPS", "QM_SELFTEST_STAGEUI", "QM_SELFTEST_GUIDES"})
        every.append(QString::fromLatin1(name));
    SelfTestProgram program;
    const SelfTestOutcome outcome = program.run(every);
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectStageDrags(outcome);
    // The sequence group leaves its sequence composition active for the
    // groups after it.
    expectSelectionInTheSequence(outcome);
    expectStageText(outcome);
    // The layer-content groups, on what the groups before them left.
    expectEffectPresetLines(outcome, outcome.starting("mask: ").isEmpty());
    expectSequenceLines(outcome);
    expectTextStylingLines(outcome);
    expectTypeOnLines(outcome);
    expectTail(outcome);
    expectNoSanitizerReport(outcome);
}

} // namespace
