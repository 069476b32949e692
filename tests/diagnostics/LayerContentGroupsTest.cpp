// The text styling, type-on and effect preset groups on a window's context
// without a window: with the player following the document, as the window
// makes it, or with no plan at all.

#include "diagnostics/EffectPresetGroup.h"
#include "diagnostics/TextStyleGroup.h"
#include "diagnostics/TypeOnGroup.h"

#include "DiagnosticsTestSupport.h"
#include "support/Snapshot.h"
#include "support/StderrCapture.h"
#include "support/TestClocks.h"
#include "support/TestWorkspace.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using StageDiagnostics::GroupEnd;
using StageDiagnostics::SelfTestRun;

// The clock moves only when told to and there is no audio output, so frames depend on the
// requested time and not on how fast the test runs.
std::unique_ptr<Player> silentPlayer()
{
    return std::make_unique<Player>(std::make_unique<ManualClock>(), std::unique_ptr<AudioOutput>());
}

// Runs a group on a workspace whose player either follows the document or is left without a plan.
// Tests that call followDocument can measure frames; the others show what the groups write when
// there is nothing to render.
class LayerContentGroups : public testing::Test {
protected:
    // The player takes every new revision, as the window hands it over.
    void followDocument(TestWorkspace& workspace)
    {
        const auto hand = [&workspace] {
            // Without an active composition there is nothing to hand over, and the player keeps
            // what it had. The copies keep the update independent of the document, which may
            // change again.
            if (const Composition* active = workspace.document.activeComposition()) {
                const Composition composition = *active;
                const QMProject project = workspace.document.project();
                workspace.playback().update(project, composition);
            }
        };
        // The document is also the context object, so the connection ends with it and the captured
        // workspace reference is not used after that.
        QObject::connect(&workspace.document, &ProjectDocument::revisionChanged, &workspace.document, hand);
        // The signal only reports later revisions, so the state at this moment has to be handed
        // over by hand.
        hand();
    }

    // Checks the ending here, so that a test only deals with the lines. These are everything
    // written to stderr, so a test whose player also writes must filter by the group's prefix.
    template <class Group>
    QStringList run(TestWorkspace& workspace, Group group, GroupEnd expectedEnd = GroupEnd::goOn)
    {
        SelfTestRun run;
        run.context = &workspace.context;
        std::optional<GroupEnd> end;
        const QStringList lines = stderrLinesOf([&] { end = diagnostics_test::resultOf(group(run)); });
        EXPECT_EQ(end, expectedEnd);
        return lines;
    }

    ScopedEnv selfTest{"QM_STAGE_SELFTEST", QByteArray("1")};
};

// Before the player has built anything every count is −1 and every line
// is still written; the font, colour and stroke texts do not depend on it.
TEST_F(LayerContentGroups, TextStylingWithoutAPlanWritesEveryLineWithNoCount)
{
    StageDiagnostics::setWaitsCutShort(true);
    TestWorkspace workspace(QMProject::starter(), silentPlayer());
    UndoManager& none = UndoManager::discarding();
    // A layer for the group to clear away: only the text layer may be left at the end.
    workspace.document.addShapeLayer(ShapeContent::ShapeType::rectangle, QMTime::zero, none);
    const QStringList lines = run(workspace, &StageDiagnostics::runTextStyleGroup);
    // Put back before the first assertion, since an ASSERT that fails leaves the test at once and
    // the switch is shared by the whole process.
    StageDiagnostics::setWaitsCutShort(false);

    const QString white = QStringLiteral("QMColor(red: 1.0, green: 1.0, blue: 1.0, alpha: 1.0)");
    const QString arrow = QStringLiteral(" → ");
    // Made with the same helper and the same numbers as the group's pale green, so the expected
    // texts carry no rounding of their own.
    const QMColor green = StageDiagnostics::colorFromHsb(0.33, 0.2, 0.95);
    const QStringList expected = {
        "text: font=Helvetica-Bold size=86.4 color=" + white + " light=-1",
        "text: wheel white" + arrow + "Optional((1.0, 1.0, 1.0, 1.0))",
        "text: after Helvetica-Bold light=-1 nsfont=Optional(\"NimbusSans-Bold\")",
        "text: Color roundtrip white" + arrow + white,
        "text: pale green " + StageDiagnostics::colorText(green) + " light=-1 cg=Optional("
            + StageDiagnostics::drawingColorText(green.toQColor()) + ")",
        "text: font NimbusSans-BoldItalic light=-1",
        "text: hasStroke=false strokeWidth=0.0 strokeColor=QMColor(red: 0.0, green: 0.0, blue: 0.0, alpha: 1.0) "
        "bg=QMColor(red: 0.0, green: 0.0, blue: 0.0, alpha: 0.0)",
    };
    EXPECT_EQ(lines, expected);

    // One text layer is left, in the family's face and the pale green.
    const Composition& composition = *workspace.document.activeComposition();
    ASSERT_EQ(composition.layers.size(), 1u);
    const TextContent* text = composition.layers[0].content.textContent();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->fontName, "NimbusSans-BoldItalic");
    EXPECT_EQ(text->color, green);
    // The group's edits must not fill the user's undo history.
    EXPECT_FALSE(workspace.undo.canUndo());
}

// "Helvetica" and "Nimbus Sans" must end at the same face, the last of the family. An unknown
// family gives no value rather than some default font, which Qt would otherwise substitute.
TEST_F(LayerContentGroups, AFamilyReachesItsStandInAndAnUnknownOneNothing)
{
    EXPECT_EQ(StageDiagnostics::lastFaceOfFamily("Helvetica"), "NimbusSans-BoldItalic");
    EXPECT_EQ(StageDiagnostics::lastFaceOfFamily("Nimbus Sans"), "NimbusSans-BoldItalic");
    EXPECT_EQ(StageDiagnostics::lastFaceOfFamily("No Such Family Here"), std::nullopt);
}

// A frame that cannot be made counts as -1, not 0, so it differs from a black frame. The edges
// line says "no frame" in the same case.
TEST_F(LayerContentGroups, TypeOnWithoutAPlanWritesNoFrame)
{
    StageDiagnostics::setWaitsCutShort(true);
    TestWorkspace workspace(QMProject::starter(), silentPlayer());
    const QStringList lines = run(workspace, &StageDiagnostics::runTypeOnGroup);
    StageDiagnostics::setWaitsCutShort(false);
    EXPECT_EQ(lines, (QStringList{"typeon: lit pixels 0.35s=-1 0.7s=-1 1.4s=-1 (expect rising)",
                                  "typeon: left edge 0.35s no frame · 1.4s no frame (expect the same start)"}));
    // The composition was made opaque black around one text layer.
    const Composition& composition = *workspace.document.activeComposition();
    EXPECT_FALSE(composition.isTransparent);
    EXPECT_EQ(composition.backgroundColor, QMColor::black);
    ASSERT_EQ(composition.layers.size(), 1u);
    EXPECT_EQ(composition.layers[0].content.textContent()->string, "TYPEWRITER TEST");
}

// The reveal on a followed player: the three frames show more and more of
// the line from the same left edge. The frames are saved for a person to
// look at (QM_UI_SNAPSHOTS).
TEST_F(LayerContentGroups, TypeOnRevealsTheLineFromItsLeftEdge)
{
    // Starts transparent with a coloured background, the opposite of the opaque black the group
    // sets up. Lit pixels are only a measure of the text if nothing else in the frame is lit.
    Composition transparent = CompositionPreset::defaultPreset().makeComposition("Clear");
    transparent.isTransparent = true;
    transparent.backgroundColor = QMColor(0.2, 0.3, 0.4);
    TestWorkspace workspace(QMProject::make({.compositions = {transparent}}), silentPlayer());
    followDocument(workspace);
    // The player notes its refreshes too.
    const QStringList lines =
        run(workspace, &StageDiagnostics::runTypeOnGroup).filter(QRegularExpression("^typeon: "));
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();

    std::optional<StageDiagnostics::LitPixels> measured[3];
    const double times[3] = {0.35, 0.7, 1.4};
    for (int i = 0; i < 3; ++i) {
        // Measures the same three moments again after the run. The group's composition is still in
        // the player, so the helpers must give the very lines that the group wrote.
        measured[i] = StageDiagnostics::litPixelsAt(workspace.playback(), times[i]);
        ASSERT_TRUE(measured[i]) << times[i];
        const std::optional<QImage> frame =
            StageDiagnostics::currentPlanFrame(workspace.playback(), QMTime::fromSeconds(times[i]));
        saveSnapshot(*frame, QStringLiteral("typeon-%1s").arg(times[i]));
    }
    EXPECT_EQ(lines[0], StageDiagnostics::typeOnCountsLine(measured));
    EXPECT_EQ(lines[1], StageDiagnostics::typeOnEdgesLine(measured));
    // Something must already be lit in the first frame; otherwise the comparisons that follow
    // could pass with an empty start.
    EXPECT_GT(measured[0]->lit, 0);
    EXPECT_LT(measured[0]->lit, measured[1]->lit);
    EXPECT_LT(measured[1]->lit, measured[2]->lit);
    // The same first column shows that the text stays in place while it is revealed: only the last
    // column moves to the right. Centring the visible part anew for each frame would shift both.
    EXPECT_EQ(measured[0]->firstColumn, measured[2]->firstColumn);
    EXPECT_LT(measured[0]->lastColumn, measured[1]->lastColumn);
    EXPECT_LT(measured[1]->lastColumn, measured[2]->lastColumn);
}

TEST_F(LayerContentGroups, EffectPresetsOnTheFirstShapeLayerAndNothingWithoutOne)
{
    TestWorkspace workspace(QMProject::starter(), silentPlayer());
    // The starter project has no shape layer, and the group then passes without writing even its
    // catalog line.
    EXPECT_EQ(run(workspace, &StageDiagnostics::runEffectPresetGroup), QStringList{}) << "no shape layer";

    UndoManager& none = UndoManager::discarding();
    workspace.document.addShapeLayer(ShapeContent::ShapeType::rectangle, QMTime::zero, none);
    const QStringList lines = run(workspace, &StageDiagnostics::runEffectPresetGroup);
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    // The counts are compared with the catalog's own text, so adding a preset elsewhere does not
    // break this line. Only the number for color.hue is fixed below.
    EXPECT_EQ(lines[0], StageDiagnostics::catalogCountsLine());
    EXPECT_TRUE(lines[0].contains(" color.hue:5 ")) << lines[0].toStdString();

    static const QRegularExpression shape(
        QStringLiteral(R"(^presets: shape source \(([0-9.]+), ([0-9.]+)\) → (.*)$)"));
    const QRegularExpressionMatch match = shape.match(lines[1]);
    ASSERT_TRUE(match.hasMatch()) << lines[1].toStdString();
    EXPECT_EQ(match.captured(1), "160.0") << "the source is reduced to 160 wide";
    // Entries are separated by single blanks, so neither a name nor a size may contain one.
    const QStringList entries = match.captured(3).split(' ');
    ASSERT_EQ(entries.size(), 5);
    QStringList hashes;
    for (const QString& entry : entries)
        hashes.append(entry.section('#', 1));
    // Only the part after '#' is compared. Whole entries would differ by their names alone,
    // whereas five distinct hashes show that each preset changes the picture in its own way.
    hashes.removeDuplicates();
    EXPECT_EQ(hashes.size(), 5) << match.captured(3).toStdString();
    // The hash is the same in every run: the same project gives the same line.
    EXPECT_EQ(run(workspace, &StageDiagnostics::runEffectPresetGroup), lines);
    EXPECT_FALSE(workspace.undo.canUndo());
}

TEST_F(LayerContentGroups, PresetEntriesNameTheirSizeAndHashOrNil)
{
    // 4 × 2 pixels give "4.0x2.0" in the entry. The hash is taken over the TIFF bytes, not the raw
    // pixels, so a change of encoding changes it as well.
    QImage picture(4, 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    const std::optional<QByteArray> tiff = StageDiagnostics::tiffBytes(picture);
    ASSERT_TRUE(tiff);
    // Either byte order is a valid start of a TIFF: "II" is little-endian, "MM" big-endian.
    EXPECT_TRUE(tiff->startsWith("II*") || tiff->startsWith("MM")) << "a TIFF header";
    EXPECT_EQ(StageDiagnostics::presetEntry("60°", picture),
              QStringLiteral("60°=4.0x2.0#%1").arg(StageDiagnostics::shortHash(StageDiagnostics::fnv1a64(*tiff))));
    // A null image has nothing to encode and is written as nil, with neither size nor hash.
    EXPECT_EQ(StageDiagnostics::presetEntry("120°", QImage()), "120°=nil");
}

} // namespace
