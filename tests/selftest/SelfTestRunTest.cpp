// The self-test run by the real program, one run per suite so that the runs
// go side by side. The groups whose lines read the same after the groups
// before them are checked in the run of every group (or of the export to the
// mask), which they share; those that read differently on a fresh program
// run on their own. Numbers that depend on fonts, rasterisation or the
// window's size are checked by their relations.

#include "LayerContentExpectations.h"
#include "SelfTestProgram.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The lines a sanitizer writes when it finds a fault; the leak check runs
// only when the program leaves through its normal exit.
void expectNoSanitizerReport(const SelfTestOutcome& outcome)
{
    EXPECT_TRUE(outcome.quitWhenAsked) << "the program did not quit on SIGTERM";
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
    EXPECT_EQ(outcome.starting(QStringLiteral("selftest ")).filter(QStringLiteral("no window/point")), QStringList{});
    for (const char* name :
         {"A-move", "C-scale", "D-rotate", "E-cancelled", "B-move-two-keys", "F-path-key", "G-scale-two-keys"}) {
        EXPECT_FALSE(
            outcome.first(QStringLiteral("selftest %1: drag from stage=(").arg(QString::fromUtf8(name))).isEmpty())
            << name;
    }

    const auto move = report(outcome, QStringLiteral("A-move"));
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
        const auto line = report(outcome, QString::fromUtf8(changed));
        ASSERT_TRUE(line) << changed;
        EXPECT_NE(line->first, line->second) << changed;
    }
    // The right click after the sixth of twelve steps cancels the drag,
    // which keeps what it reached: about half of a whole drag's travel.
    const auto cancelled = report(outcome, QStringLiteral("E-cancelled"));
    ASSERT_TRUE(cancelled);
    const auto cancelledBefore = pointIn(cancelled->first);
    const auto cancelledAfter = pointIn(cancelled->second);
    ASSERT_TRUE(cancelledBefore && cancelledAfter) << cancelled->second.toStdString();
    EXPECT_NEAR((cancelledAfter->x - cancelledBefore->x) / (after->x - before->x), 0.5, 0.15);
    const auto twoKeys = report(outcome, QStringLiteral("B-move-two-keys"));
    ASSERT_TRUE(twoKeys);
    EXPECT_TRUE(twoKeys->first.endsWith(QStringLiteral(" keys=2"))) << twoKeys->first.toStdString();

    const QString pathKey = outcome.first(QStringLiteral("selftest F-path-key: key0 before="));
    EXPECT_TRUE(
        pathKey.startsWith(QStringLiteral("selftest F-path-key: key0 before=Optional(Quillmoor.PropertyValue.point(")))
        << pathKey.toStdString();

    static const QRegularExpression compare(
        QStringLiteral(R"(^compare: sprites=(\d+) size=(\d+)x(\d+) pixelsDiffering=(\d+)/(\d+) \((\d+)%\)$)"));
    const QRegularExpressionMatch match = compare.match(outcome.first(QStringLiteral("compare: ")));
    ASSERT_TRUE(match.hasMatch()) << outcome.first(QStringLiteral("compare: ")).toStdString();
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
    const QRegularExpressionMatch match = help.match(outcome.first(QStringLiteral("help: ")));
    EXPECT_TRUE(match.hasMatch()) << outcome.first(QStringLiteral("help: ")).toStdString();
    EXPECT_GT(match.captured(1).toInt(), 0);

    EXPECT_TRUE(outcome.first(QStringLiteral("present: presenting="))
                    .startsWith(QStringLiteral("present: presenting=true playing=true ")))
        << outcome.first(QStringLiteral("present: presenting=")).toStdString();
    EXPECT_EQ(outcome.first(QStringLiteral("present: after Space")),
              QStringLiteral("present: after Space playing=false"));
    EXPECT_EQ(outcome.first(QStringLiteral("present: after Esc")),
              QStringLiteral("present: after Esc presenting=false playing=false"));
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
}

void expectSelection(const SelfTestOutcome& outcome)
{
    EXPECT_TRUE(outcome.first(QStringLiteral("select: window key=")).endsWith(QStringLiteral(" app active=true")))
        << outcome.first(QStringLiteral("select: window key=")).toStdString();
    const QString arrow = QStringLiteral(" → ");
    EXPECT_EQ(
        outcome.first(QStringLiteral("select: click the first shape")),
        QStringLiteral("select: click the first shape (expect Rectangle)") + arrow + QStringLiteral("Rectangle"));
    EXPECT_EQ(outcome.first(QStringLiteral("select: click the second shape")),
              QStringLiteral("select: click the second shape (expect Ellipse)") + arrow + QStringLiteral("Ellipse"));
    EXPECT_EQ(outcome.first(QStringLiteral("select: click bare stage")),
              QStringLiteral("select: click bare stage (expect nothing)") + arrow + QStringLiteral("nothing"));
    EXPECT_EQ(outcome.first(QStringLiteral("select: re-select")),
              QStringLiteral("select: re-select the second shape") + arrow + QStringLiteral("Ellipse"));

    // The two shapes open the layer menu, bare stage the canvas menu; four
    // titles at most.
    const QString selected =
        outcome.first(QStringLiteral("select: menu on the selected object") + arrow).section(arrow, 1);
    const QString other = outcome.first(QStringLiteral("select: menu on the other object") + arrow).section(arrow, 1);
    const QString bare = outcome.first(QStringLiteral("select: menu on bare stage") + arrow).section(arrow, 1);
    for (const QString& titles : {selected, other, bare}) {
        EXPECT_TRUE(titles.startsWith(QStringLiteral("[\"")) && titles.endsWith(QStringLiteral("\"]")))
            << titles.toStdString();
        EXPECT_FALSE(titles.contains(QStringLiteral("<no menu>")) || titles.contains(QStringLiteral("<no window>")))
            << titles.toStdString();
        EXPECT_LE(titles.count(QStringLiteral("\", \"")), 3) << titles.toStdString();
    }
    EXPECT_EQ(selected, other);
    EXPECT_NE(selected, bare);
}

TEST(SelfTestAlwaysRun, DragsCompareHelpAndPresentation)
{
    SelfTestProgram program;
    const SelfTestOutcome outcome = program.run({});
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    EXPECT_TRUE(outcome.first(QStringLiteral("event monitor installed; ")).size() > 0);
    expectStageDrags(outcome);
    expectTail(outcome);
    expectNoSanitizerReport(outcome);
}

TEST(SelfTestSelect, ClicksSelectAndRightClicksOpenTheirMenus)
{
    SelfTestProgram program;
    const SelfTestOutcome outcome = program.run({QStringLiteral("QM_SELFTEST_SELECT")});
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectSelection(outcome);
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    expectNoSanitizerReport(outcome);
}

void expectStageText(const SelfTestOutcome& outcome)
{
    static const QRegularExpression editing(QStringLiteral(
        R"(^stagetext: after double-click editing=Optional\([0-9A-F-]{36}\) cropping=nil \(expect editing, not cropping\)$)"));
    EXPECT_TRUE(editing.match(outcome.first(QStringLiteral("stagetext: after double-click"))).hasMatch())
        << outcome.first(QStringLiteral("stagetext: after double-click")).toStdString();
    // The editor opened with the caret after the layer's text and took the
    // keyboard focus, so the five letters typed into the window follow it.
    static const QRegularExpression typed(
        QStringLiteral(R"re(^stagetext: string is now "([^"]*HELLO)" \(expect the typed characters\)$)re"));
    const QRegularExpressionMatch typedMatch = typed.match(outcome.first(QStringLiteral("stagetext: string is now")));
    EXPECT_TRUE(typedMatch.hasMatch()) << outcome.first(QStringLiteral("stagetext: string is now")).toStdString();
    EXPECT_EQ(outcome.first(QStringLiteral("stagetext: first responder is ")),
              QStringLiteral("stagetext: first responder is Optional(StageTextEditor)"));
    // The window's Paste goes to the field: the words land at the caret,
    // after the typed letters, and the text before them stays.
    EXPECT_EQ(outcome.first(QStringLiteral("stagetext: after ⌘V string is \"")),
              QStringLiteral("stagetext: after ⌘V string is \"%1PASTED FROM OUTSIDE\" (expect the pasted words)")
                  .arg(typedMatch.captured(1)));
}

TEST(SelfTestEveryGroup, ADoubleClickEditsTheTextAndPasteReachesIt)
{
    const SelfTestOutcome& outcome = sharedRun(everyGroupSwitches());
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectStageText(outcome);
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    expectNoSanitizerReport(outcome);
}

// Defined with their own runs at the end of this file.
void expectCropAndMenus(const SelfTestOutcome& outcome);
void expectStatusTips(const SelfTestOutcome& outcome);
void expectSmartGuides(const SelfTestOutcome& outcome);
void expectSmartGuideLines(const SelfTestOutcome& outcome, bool snapped);

// Footage clips (below).
void expectSelectionAfterClipFrames(const SelfTestOutcome& outcome);
void expectFootageSequence(const SelfTestOutcome& outcome);
void expectClipFrames(const SelfTestOutcome& outcome);
void expectFade(const SelfTestOutcome& outcome);

// Every group in one run, each handing its state to the next.
TEST(SelfTestEveryGroup, RunsToTheFinalLine)
{
    const SelfTestOutcome& outcome = sharedRun(everyGroupSwitches());
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectStageDrags(outcome);
    // The sequence groups leave a sequence active, where the selection
    // group's ellipse lands after its rectangle.
    expectSelectionAfterClipFrames(outcome);
    expectSelectionInTheSequence(outcome);
    expectStageText(outcome);
    expectFootageSequence(outcome);
    expectClipFrames(outcome);
    expectFade(outcome);
    // The layer-content groups, on what the groups before them left.
    expectEffectPresetLines(outcome, outcome.starting(QStringLiteral("mask: ")).isEmpty());
    expectSequenceLines(outcome);
    expectTextStylingLines(outcome);
    expectTypeOnLines(outcome);
    expectStatusTips(outcome);
    expectCropAndMenus(outcome);
    // Its two shapes land one after the other on the sequence's track, so
    // the one dragged is not on the stage at the playhead.
    expectSmartGuideLines(outcome, false);
    expectTail(outcome);
    expectNoSanitizerReport(outcome);
}

// ---- Crop handle and menus, status tips, smart guides, screen recording ----

// The number after `label` in `line`, up to the next blank; none when absent.
std::optional<double> numberAfter(const QString& line, const QString& label)
{
    const qsizetype at = line.indexOf(label);
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const double value = line.mid(at + label.size()).section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

void expectCropAndMenus(const SelfTestOutcome& outcome)
{
    EXPECT_TRUE(outcome.first(QStringLiteral("selftest stageui-crop: drag from stage=(")).size() > 0);
    // A fresh rectangle has no crop; 48 points up from its bottom edge's bar
    // raise the bottom inset.
    static const QRegularExpression crop(
        QStringLiteral(R"(^stageui: crop bottom 0\.0 → ([0-9.e+-]+) \(expect a rise\)$)"));
    const QRegularExpressionMatch match = crop.match(outcome.first(QStringLiteral("stageui: crop bottom ")));
    ASSERT_TRUE(match.hasMatch()) << outcome.first(QStringLiteral("stageui: crop bottom ")).toStdString();
    EXPECT_GT(match.captured(1).toDouble(), 0);

    const QString arrow = QStringLiteral(" → ");
    const QString layer = outcome.first(QStringLiteral("stageui: menu over layer") + arrow).section(arrow, 1);
    const QString canvas = outcome.first(QStringLiteral("stageui: menu over canvas") + arrow).section(arrow, 1);
    for (const QString& titles : {layer, canvas}) {
        EXPECT_TRUE(titles.startsWith(QStringLiteral("[\"")) && titles.endsWith(QStringLiteral("\"]")))
            << titles.toStdString();
        EXPECT_FALSE(titles.contains(QStringLiteral("<no menu>")) || titles.contains(QStringLiteral("<no window>")))
            << titles.toStdString();
    }
    EXPECT_NE(layer, canvas);
    // Every title is written, not the first four only.
    EXPECT_GT(layer.count(QStringLiteral("\", \"")), 3) << layer.toStdString();
}

void expectStatusTips(const SelfTestOutcome& outcome)
{
    const QStringList lines = outcome.starting(QStringLiteral("tips: "));
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
    const QString arrow = QStringLiteral(" → ");
    const char* labels[] = {"stage bounding box", "stage scale handle", "inspector row", "library row"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("tips: %1%2").arg(QString::fromUtf8(labels[i]), arrow)))
            << lines[i].toStdString();
        EXPECT_FALSE(lines[i].section(arrow, 1).isEmpty()) << lines[i].toStdString();
    }
    // 140 points down from the top right the inspector's transform rows
    // lie, each with its tip.
    EXPECT_NE(lines[2].section(arrow, 1), QStringLiteral("<none>")) << lines[2].toStdString();
}

// On the rectangle the tips group adds and selects, at the playhead of the
// project's first composition, the stage shows the box's and the handle's
// own tips.
void expectStageTips(const SelfTestOutcome& outcome)
{
    const QString arrow = QStringLiteral(" → ");
    EXPECT_TRUE(outcome.first(QStringLiteral("tips: stage bounding box"))
                    .section(arrow, 1)
                    .startsWith(QStringLiteral("Drag to move")));
    EXPECT_EQ(outcome.first(QStringLiteral("tips: stage scale handle")).section(arrow, 1),
              QStringLiteral("Drag to scale from the anchor point"));
}

// The guides group's lines in their form; with `snapped`, the drag with
// guides on moved the shape onto the anchor's centre line.
void expectSmartGuideLines(const SelfTestOutcome& outcome, bool snapped)
{
    for (const char* name : {"guides-warmup", "guides-on", "guides-off"})
        EXPECT_TRUE(outcome.first(QStringLiteral("selftest %1: drag from stage=(").arg(QString::fromUtf8(name))).size()
                    > 0)
            << name;
    const QString on = outcome.first(QStringLiteral("guides: on → moving.y="));
    const auto movingY = numberAfter(on, QStringLiteral("moving.y="));
    const auto anchorY = numberAfter(on, QStringLiteral("anchor.y="));
    const auto moved = numberAfter(on, QStringLiteral("x moved "));
    ASSERT_TRUE(movingY && anchorY && moved) << on.toStdString();
    EXPECT_TRUE(on.contains(QStringLiteral(" (expect equal), x moved "))) << on.toStdString();
    if (snapped) {
        EXPECT_EQ(*movingY, *anchorY) << "snapped onto the anchor's centre line";
        EXPECT_GT(*moved, 0);
    }
    const QString off = outcome.first(QStringLiteral("guides: off → moving.y="));
    EXPECT_TRUE(off.contains(QStringLiteral(" unchanged=")) && off.endsWith(QStringLiteral(" (expect true)")))
        << off.toStdString();
    if (snapped) {
        EXPECT_TRUE(off.endsWith(QStringLiteral(" unchanged=true (expect true)"))) << off.toStdString();
    }
}

void expectSmartGuides(const SelfTestOutcome& outcome)
{
    expectSmartGuideLines(outcome, true);
}

TEST(SelfTestEveryGroup, TheCropDragRaisesTheBottomInsetAndTheMenusAreWrittenWhole)
{
    const SelfTestOutcome& outcome = sharedRun(everyGroupSwitches());
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectCropAndMenus(outcome);
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    expectNoSanitizerReport(outcome);
}

TEST(SelfTestTips, HoveringShowsEachTargetsTip)
{
    SelfTestProgram program;
    const SelfTestOutcome outcome = program.run({QStringLiteral("QM_SELFTEST_TIPS")});
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectStatusTips(outcome);
    expectStageTips(outcome);
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    expectNoSanitizerReport(outcome);
}

TEST(SelfTestGuides, SnapsWithGuidesOnAndNotWithThemOff)
{
    SelfTestProgram program;
    const SelfTestOutcome outcome = program.run({QStringLiteral("QM_SELFTEST_GUIDES")});
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectSmartGuides(outcome);
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    expectNoSanitizerReport(outcome);
}

// Only where CTest runs it under xvfb-run: offscreen there is no screen.
TEST(SelfTestScreen, RecordsTheDisplayAndImportsTheMovie)
{
    if (qEnvironmentVariable("QM_SELFTEST_PLATFORM") != QLatin1String("xcb"))
        GTEST_SKIP() << "runs on a display of its own (SelfTestScreenOnXvfb)";
    SelfTestProgram program;
    const SelfTestOutcome outcome = program.run({QStringLiteral("QM_SELFTEST_SCREEN")}, true);
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.first(QStringLiteral("screen: prepare ")),
              QStringLiteral("screen: prepare displays=1 lastError=none denied=none preflight=true"));
    EXPECT_EQ(outcome.first(QStringLiteral("screen: recording=")),
              QStringLiteral("screen: recording=true displays=1"));
    // One movie, its file not empty; how many of the three seconds' frames a
    // loaded machine manages to write varies, so its length is only bounded.
    static const QRegularExpression stopped(
        QStringLiteral(R"(^screen: stopped; assets (\d+)->(\d+) added=\["[^"]+ (\d+)B ([0-9.]+)s"\] error=none$)"));
    const QRegularExpressionMatch match = stopped.match(outcome.first(QStringLiteral("screen: stopped")));
    ASSERT_TRUE(match.hasMatch()) << outcome.first(QStringLiteral("screen: stopped")).toStdString();
    EXPECT_EQ(match.captured(2).toInt(), match.captured(1).toInt() + 1);
    EXPECT_GT(match.captured(3).toLongLong(), 0);
    EXPECT_GT(match.captured(4).toDouble(), 0.0);
    EXPECT_LT(match.captured(4).toDouble(), 6.0);
    expectTail(outcome);
    expectNoSanitizerReport(outcome);
}

} // namespace

// ---- Export, packaging, still import, assistant tools and mask feather ----

namespace {

// The run's lines that start with `prefix`, checked against patterns, in order.
void expectLinesMatch(const SelfTestOutcome& outcome, const QString& prefix, const QStringList& patterns)
{
    const QStringList lines = outcome.starting(prefix);
    ASSERT_EQ(lines.size(), patterns.size()) << lines.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(QRegularExpression(QLatin1Char('^') + patterns[i] + QLatin1Char('$')).match(lines[i]).hasMatch())
            << lines[i].toStdString() << "\n  against " << patterns[i].toStdString();
    }
}

void expectExport(const SelfTestOutcome& outcome)
{
    expectLinesMatch(
        outcome, QStringLiteral("export: "),
        {QStringLiteral(R"(export: alpha\.prores ok /.+/qm-alpha-alpha\.prores\.mov [1-9]\d*B)"),
         QStringLiteral(
             R"(export: alpha\.hevc (ok /.+/qm-alpha-alpha\.hevc\.mov [1-9]\d*B|failed .*ProRes 4444.*))")});
}

void expectPackage(const SelfTestOutcome& outcome)
{
    expectLinesMatch(
        outcome, QStringLiteral("package: "),
        {QStringLiteral(
             R"(package: copied=1 missing=0 paths=\["Media/selftest-still\.png"\] readmeLines=[1-9]\d* at /.+/SelfTest Package( \d+)?)"),
         QStringLiteral(R"(package: reopened hasPackagedMedia=true)"),
         QStringLiteral(
             R"(package: resolved paths=\["/.+/SelfTest Package( \d+)?/Media/selftest-still\.png"\] readable=\[true\] bookmarks=\[false\])")});
}

void expectImages(const SelfTestOutcome& outcome)
{
    expectLinesMatch(
        outcome, QStringLiteral("images: "),
        {QStringLiteral(R"(images: imported selftest-alpha\.png size=QMSize\(width: 200\.0, height: 200\.0\))"),
         QStringLiteral(R"(images: imported selftest-circle\.svg size=QMSize\(width: 200\.0, height: 200\.0\))"),
         QStringLiteral(R"(images: frame \d+x\d+ transparent=[1-9]\d* partial=\d+ opaque=[1-9]\d* stills=2)"),
         QStringLiteral(R"(images: PNG red box x=300\.\.\.399 y=\d+\.\.\.\d+ px=20000 \(expect 100×200\) · )"
                        R"(SVG green box x=\d+\.\.\.\d+ y=\d+\.\.\.\d+ px=2[45]\d\d\d \(expect ~25400\))")});
}

void expectAssistantTools(const SelfTestOutcome& outcome)
{
    const QString id = QStringLiteral("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}");
    expectLinesMatch(
        outcome, QStringLiteral("ai: "),
        {QStringLiteral(R"(ai: Updated active composition\.)"), QStringLiteral("ai: Added Ellipse layer ") + id,
         QStringLiteral(R"(ai: Keyframed position at 0\.0s on layer )") + id + QStringLiteral(R"(\.)"),
         QStringLiteral(R"(ai: Keyframed position at 2\.0s on layer )") + id + QStringLiteral(R"(\.)"),
         QStringLiteral(R"(ai: Keyframed opacity at 0\.0s on layer )") + id + QStringLiteral(R"(\.)"),
         QStringLiteral(R"(ai: Keyframed opacity at 1\.0s on layer )") + id + QStringLiteral(R"(\.)"),
         QStringLiteral(R"(ai: Set blend mode screen on layer )") + id + QStringLiteral(R"(\.)"),
         QStringLiteral("ai: Added effect 'Gaussian Blur' \\(") + id + QStringLiteral(R"(\) to layer )") + id
             + QStringLiteral(R"(\.)"),
         QStringLiteral(R"(ai: Updated parameters on effect )") + id + QStringLiteral(R"(\.)"),
         QStringLiteral(
             R"(ai: result posKeys=2 posAt1s=QMPoint\(x: 950\.0, y: 550\.0\) opacityAt0_5=50\.0 blend=screen )"
             R"(radius=Optional\(Quillmoor\.PropertyValue\.double\(40\.0\)\) )"
             R"(spread=Optional\(Quillmoor\.PropertyValue\.bool\(true\)\) transparent=true)"),
         QStringLiteral(
             R"(ai: unknown property → ERROR Unknown property 'wobble'\. Use position, scale, rotation, opacity or anchorPoint\.)"),
         QStringLiteral(R"(ai: context bytes=[1-9]\d*)")});
}

void expectMask(const SelfTestOutcome& outcome)
{
    expectLinesMatch(
        outcome, QStringLiteral("mask: "),
        {QStringLiteral(
             R"(mask: feather=0\.0 alpha across left edge \(mask edge at x=200\): x100=0 x160=0 x180=0 x200=255 x220=255 x240=255 x300=255)"),
         QStringLiteral(
             R"(mask: feather=80\.0 alpha across left edge \(mask edge at x=200\): x100=\d x160=\d+ x180=\d+ x200=1[0-4]\d x220=\d+ x240=\d+ x300=25\d)")});
}

TEST(SelfTestExportToMask, BothAlphaPresetsAreWrittenOrRefused)
{
    const SelfTestOutcome& outcome = sharedRun(exportToMaskSwitches());
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectExport(outcome);
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    expectNoSanitizerReport(outcome);
}

TEST(SelfTestExportToMask, TheStillIsPackagedReopenedAndResolved)
{
    const SelfTestOutcome& outcome = sharedRun(exportToMaskSwitches());
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectPackage(outcome);
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    expectNoSanitizerReport(outcome);
}

TEST(SelfTestExportToMask, ThePngAndTheSvgArriveWithTheirTransparency)
{
    const SelfTestOutcome& outcome = sharedRun(exportToMaskSwitches());
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectImages(outcome);
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    expectNoSanitizerReport(outcome);
}

TEST(SelfTestExportToMask, TenCallsBuildTheAnimatedBall)
{
    const SelfTestOutcome& outcome = sharedRun(exportToMaskSwitches());
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectAssistantTools(outcome);
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    expectNoSanitizerReport(outcome);
}

TEST(SelfTestExportToMask, FeatherSoftensTheLeftEdge)
{
    const SelfTestOutcome& outcome = sharedRun(exportToMaskSwitches());
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectMask(outcome);
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    expectNoSanitizerReport(outcome);
}

// The five chained, each handing its project on to the next.
TEST(SelfTestExportToMask, RunChainedInOrder)
{
    const SelfTestOutcome& outcome = sharedRun(exportToMaskSwitches());
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectExport(outcome);
    expectPackage(outcome);
    expectImages(outcome);
    expectAssistantTools(outcome);
    expectMask(outcome);
    const qsizetype exportAt = outcome.lines.indexOf(outcome.first(QStringLiteral("export: alpha.prores")));
    const qsizetype maskAt = outcome.lines.indexOf(outcome.first(QStringLiteral("mask: feather=80.0")));
    EXPECT_LT(exportAt, outcome.lines.indexOf(outcome.first(QStringLiteral("package: copied="))));
    EXPECT_LT(outcome.lines.indexOf(outcome.first(QStringLiteral("package: resolved"))),
              outcome.lines.indexOf(outcome.first(QStringLiteral("images: imported selftest-alpha"))));
    EXPECT_LT(outcome.lines.indexOf(outcome.first(QStringLiteral("images: PNG red box"))),
              outcome.lines.indexOf(outcome.first(QStringLiteral("ai: context bytes="))));
    EXPECT_LT(outcome.lines.indexOf(outcome.first(QStringLiteral("ai: context bytes="))),
              outcome.lines.indexOf(outcome.first(QStringLiteral("mask: feather=0.0"))));
    EXPECT_LT(exportAt, maskAt);
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    expectNoSanitizerReport(outcome);
}

} // namespace

// ---- Footage clips: the colour movies cut into a sequence, trimmed by a
// drag, crossfaded, exported and read back; the clip frames; the fades. ----
namespace {

double secondsIn(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return value;
}

// The whole line matched, or an empty match (and a failure) naming it.
QRegularExpressionMatch lineMatching(const SelfTestOutcome& outcome, const QString& prefix, const QString& pattern)
{
    const QString line = outcome.first(prefix);
    const QRegularExpressionMatch match =
        QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(line);
    EXPECT_TRUE(match.hasMatch()) << "line: " << line.toStdString() << "\npattern: " << pattern.toStdString();
    return match;
}

constexpr double frame = 1.0 / 30;

void expectFootageSequence(const SelfTestOutcome& outcome)
{
    const QString number = QStringLiteral(R"((-?[0-9]+\.[0-9]+(?:e-?[0-9]+)?))");
    EXPECT_EQ(outcome.first(QStringLiteral("seqfootage: no clip frame")), QString());
    // The press lies 4 points inside the bar's right end.
    const auto drag =
        lineMatching(outcome, QStringLiteral("seqfootage: trimming by drag"),
                     QStringLiteral(R"(seqfootage: trimming by drag from window=\((\d+),(\d+)\) clipFrame=\()")
                         + number + QStringLiteral(", ") + number + QStringLiteral(", ") + number
                         + QStringLiteral(", ") + number + QStringLiteral(R"(\))"));
    if (drag.hasMatch()) {
        const double right = secondsIn(drag.captured(3)) + secondsIn(drag.captured(5));
        EXPECT_GE(drag.captured(1).toInt(), right - 5);
        EXPECT_LE(drag.captured(1).toInt(), right - 4);
    }
    const auto trimmed = lineMatching(outcome, QStringLiteral("seqfootage: after drag-trim"),
                                      QStringLiteral("seqfootage: after drag-trim red=") + number
                                          + QStringLiteral(R"(s isInteracting=false player structuralMatch=\w+ .*)"));
    ASSERT_TRUE(trimmed.hasMatch());
    // 96 points to the left shortens the 2 s clip; the fallback then leaves it.
    const double redEnd = secondsIn(trimmed.captured(1));
    EXPECT_LT(redEnd, 1.9);
    EXPECT_GT(redEnd, 0);
    // The two clips' entries in a list line, in whichever order the
    // composition stores them.
    const QString red = QStringLiteral("st-red");
    const QString green = QStringLiteral("st-green");
    const auto entries = [&](const QString& prefix) {
        const QString line = outcome.first(prefix);
        QStringList found;
        static const QRegularExpression entry(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
        for (auto it = entry.globalMatch(line.mid(prefix.size())); it.hasNext();)
            found.append(it.next().captured(1));
        EXPECT_EQ(found.size(), 2) << line.toStdString();
        found.sort();
        return found.size() == 2 ? std::make_pair(found[1], found[0]) : std::make_pair(QString(), QString());
    };
    const auto entryMatch = [&](const QString& entry, const QString& pattern) {
        const QRegularExpressionMatch match =
            QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(entry);
        EXPECT_TRUE(match.hasMatch()) << entry.toStdString() << " / " << pattern.toStdString();
        return match;
    };

    // The green clip placed right after the trimmed red one.
    const auto [redPlaced, greenPlaced] = entries(QStringLiteral("seqfootage: layers="));
    const auto redOnTrack =
        entryMatch(redPlaced, red + QStringLiteral(" 0\\.0-") + number + QStringLiteral(" track=V1"));
    const auto greenOnTrack = entryMatch(greenPlaced, green + QStringLiteral(" ") + number + QStringLiteral("-")
                                                          + number + QStringLiteral(" track=V1"));
    if (redOnTrack.hasMatch() && greenOnTrack.hasMatch()) {
        EXPECT_NEAR(secondsIn(redOnTrack.captured(1)), redEnd, 1e-9);
        EXPECT_NEAR(secondsIn(greenOnTrack.captured(1)), redEnd, 1e-9);
        EXPECT_NEAR(secondsIn(greenOnTrack.captured(2)), redEnd + 2, 1e-9);
    }

    lineMatching(
        outcome, QStringLiteral("seqfootage: player "),
        QStringLiteral(
            R"(seqfootage: player structuralMatch=\w+ building=\w+ pendingBuild=\w+ item=\w+ planLayers=.* tracks=-?\d+ isInteracting=false)"));
    // Into the crossfade: overlapping by redEnd − 0.6, which the fades take.
    const auto [redFading, greenFading] = entries(QStringLiteral("seqfootage: crossfade → "));
    const auto redOut =
        entryMatch(redFading, red + QStringLiteral(" 0\\.0-") + number + QStringLiteral(" in=0\\.0 out=") + number);
    const auto greenIn =
        entryMatch(greenFading, green + QStringLiteral(" 0\\.6-2\\.6 in=") + number + QStringLiteral(" out=0\\.0"));
    if (redOut.hasMatch() && greenIn.hasMatch()) {
        EXPECT_NEAR(secondsIn(redOut.captured(1)), redEnd, 1e-9);
        EXPECT_NEAR(secondsIn(redOut.captured(2)), redEnd - 0.6, 1e-6);
        EXPECT_NEAR(secondsIn(greenIn.captured(1)), redEnd - 0.6, 1e-6);
    }
    // Pushed too far: the red clip, the shorter, may be overlapped by half
    // its length from each end, which leaves nothing of it; its middle
    // frame still blocks, so the green clip stops at that frame's end.
    const auto pushed = lineMatching(outcome, QStringLiteral("seqfootage: pushed too far"),
                                     QStringLiteral(R"(seqfootage: pushed too far → green start=)") + number
                                         + QStringLiteral(R"( \(expect 0\.5\))"));
    if (pushed.hasMatch()) {
        const double start = secondsIn(pushed.captured(1));
        EXPECT_GE(start, redEnd / 2 - 1e-9);
        EXPECT_LE(start, redEnd / 2 + frame + 1e-9);
    }
    const auto [redApart, greenApart] = entries(QStringLiteral("seqfootage: pulled apart → "));
    entryMatch(redApart, red + QStringLiteral(" in=0\\.0 out=0\\.0"));
    entryMatch(greenApart, green + QStringLiteral(" in=0\\.0 out=0\\.0"));
    // Red alone, the crossfade, green alone, the background.
    const auto frames = lineMatching(
        outcome, QStringLiteral("seqfootage: export"),
        QStringLiteral(
            R"re(seqfootage: export ok; frames: \["0\.3s=red", "0\.8s=(\w+|rgb\(\d+,\d+,\d+\))", "1\.5s=green", "3\.0s=black"\])re"));
    if (frames.hasMatch()) {
        EXPECT_NE(frames.captured(1), QStringLiteral("none"));
    }
}

void expectClipFrames(const SelfTestOutcome& outcome)
{
    // Both ends of the blue clip, at the service's 160 points.
    const auto line = lineMatching(
        outcome, QStringLiteral("clipframes: "),
        QStringLiteral(
            R"(clipframes: head=160x90 rgb\((\d+),(\d+),(\d+)\) tail=160x90 rgb\((\d+),(\d+),(\d+)\) \(expect two blue frames\))"));
    for (int end : {0, 3}) {
        if (!line.hasMatch())
            break;
        EXPECT_LT(line.captured(end + 1).toInt(), 40);
        EXPECT_LT(line.captured(end + 2).toInt(), 40);
        EXPECT_GT(line.captured(end + 3).toInt(), 215);
    }
}

void expectFade(const SelfTestOutcome& outcome)
{
    const QString number = QStringLiteral(R"((-?[0-9]+\.[0-9]+))");
    EXPECT_FALSE(outcome.first(QStringLiteral("selftest fade-handle: drag from stage=(")).isEmpty());
    EXPECT_FALSE(outcome.first(QStringLiteral("selftest fade-trim: drag from stage=(")).isEmpty());
    const auto handle = lineMatching(outcome, QStringLiteral("fade: handle "),
                                     QStringLiteral("fade: handle 0\\.5 → ") + number
                                         + QStringLiteral(R"( \(expect a rise\), start 0\.0 \(expect 0\))"));
    // 60 points to the right at 90 points a second, within a frame.
    if (handle.hasMatch()) {
        EXPECT_NEAR(secondsIn(handle.captured(1)), 0.5 + 60.0 / 90, frame + 1e-9);
    }
    const auto trim =
        lineMatching(outcome, QStringLiteral("fade: trim start "),
                     QStringLiteral("fade: trim start 0\\.0 → ") + number + QStringLiteral(R"( \(expect a rise\))"));
    // 48 points at most; snapping may hold it a little short (at the
    // fade's end, for one).
    if (trim.hasMatch()) {
        EXPECT_GT(secondsIn(trim.captured(1)), 0);
        EXPECT_LE(secondsIn(trim.captured(1)), 48.0 / 90 + frame + 1e-9);
    }
}

// After the clip-frame group the selection group works in the sequence that
// group leaves active: there the ellipse goes on V1 after the rectangle,
// which lasts to the composition's end, so it is not on the stage at the
// playhead and clicks on its place find nothing.
void expectSelectionAfterClipFrames(const SelfTestOutcome& outcome)
{
    const QString arrow = QStringLiteral(" → ");
    EXPECT_EQ(
        outcome.first(QStringLiteral("select: click the first shape")),
        QStringLiteral("select: click the first shape (expect Rectangle)") + arrow + QStringLiteral("Rectangle"));
    EXPECT_EQ(outcome.first(QStringLiteral("select: click bare stage")),
              QStringLiteral("select: click bare stage (expect nothing)") + arrow + QStringLiteral("nothing"));
    for (const char* menu : {"select: menu on the selected object", "select: menu on bare stage"}) {
        const QString titles = outcome.first(QString::fromUtf8(menu) + arrow).section(arrow, 1);
        EXPECT_TRUE(titles.startsWith(QStringLiteral("[\"")) && titles.endsWith(QStringLiteral("\"]")))
            << titles.toStdString();
    }
}

TEST(SelfTestEveryGroup, TrimsByDragCrossfadesAndExportsTheColours)
{
    const SelfTestOutcome& outcome = sharedRun(everyGroupSwitches());
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectFootageSequence(outcome);
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    expectNoSanitizerReport(outcome);
}

TEST(SelfTestEveryGroup, TheClipBarsHeadAndTailFramesAreBlue)
{
    const SelfTestOutcome& outcome = sharedRun(everyGroupSwitches());
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectClipFrames(outcome);
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    expectNoSanitizerReport(outcome);
}

TEST(SelfTestEveryGroup, TheFadeHandleAndTheLeftEdgeFollowTheMouse)
{
    const SelfTestOutcome& outcome = sharedRun(everyGroupSwitches());
    ASSERT_TRUE(outcome.failure.isEmpty()) << outcome.failure.toStdString();
    expectFade(outcome);
    EXPECT_EQ(outcome.last, QStringLiteral("selftest: done; isInteracting=false"));
    expectNoSanitizerReport(outcome);
}

} // namespace
