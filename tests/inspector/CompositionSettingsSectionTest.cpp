// The Composition tab: drafts and their change rules, templates, Apply and
// Revert, Fit, the overlap and motion-blur switches and the shutter field.

#include "InspectorFixtures.h"

#include "inspector/composition/CompositionSettingsSection.h"
#include "inspector/panel/InspectorPanel.h"
#include "ui/controls/NumericField.h"
#include "ui/controls/SwitchControl.h"
#include "ui/controls/color/ColorWheelPanel.h"
#include "ui/controls/color/ColorWheelPicker.h"
#include "ui/state/EditorState.h"

#include "support/NamedChild.h"
#include "support/Snapshot.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Draft = CompositionSettingsSection::Draft;

// What the user sees of the change rules. The tests compare it with hasChanges() or check it after
// a refresh, so the button and the rules can't drift apart.
bool applyEnabled(const CompositionSettingsSection& section)
{
    return namedChild<QPushButton>(section, "applySettings")->isEnabled();
}

TEST(CompositionSettingsSection, OpensInStepWithTheComposition)
{
    InspectorFixture f;
    CompositionSettingsSection section(f.workspace.context, f.composition());
    EXPECT_FALSE(applyEnabled(section));
    EXPECT_FALSE(namedChild<QPushButton>(section, "revertSettings")->isEnabled());
    // 10 seconds at 30 fps.
    EXPECT_EQ(namedChild<QLabel>(section, "frameCount")->text(), QStringLiteral("300"));
    EXPECT_EQ(namedChild<QLabel>(section, "templateTitle")->text(), QStringLiteral("YouTube 1080p"));
    EXPECT_EQ(namedChild<QLabel>(section, "timelineSummary")->text(),
              QStringLiteral("Composition — one row per layer"));
    // Uses findChild() because the switch is expected to be absent: this composition is made of
    // layers, and the switch is checked in the sequence test.
    EXPECT_EQ(section.findChild<QWidget*>(QStringLiteral("overlapsSwitch")), nullptr);
    EXPECT_EQ(namedChild<QComboBox>(section, "frameRate")->currentText(), QStringLiteral("30 fps"));
}

TEST(CompositionSettingsSection, ChangeRulesForWholeNumbersAndTolerance)
{
    InspectorFixture f;
    CompositionSettingsSection section(f.workspace.context, f.composition());
    // Each case edits a fresh copy of this draft, so one case's change never carries over into the
    // next.
    const Draft base = section.draft();
    struct Case {
        const char* what;
        std::function<void(Draft&)> edit;
        bool changed;
    };
    // Sizes are compared by their whole part: 1920.6 still counts as 1920, but 1919.6 counts as
    // 1919 and so as a change. Durations have a tolerance that lies between 0.0005 and 0.002 s. A
    // rate of 60/2 counts as changed although it runs at the same speed as 30 fps, and a trailing
    // space in the name counts too.
    const std::vector<Case> cases{
        {"width 1920.6", [](Draft& d) { d.width = 1920.6; }, false},
        {"width 1919.6", [](Draft& d) { d.width = 1919.6; }, true},
        {"duration +0.0005", [](Draft& d) { d.seconds += 0.0005; }, false},
        {"duration +0.002", [](Draft& d) { d.seconds += 0.002; }, true},
        {"rate 60/2", [](Draft& d) { d.frameRate = FrameRate(60, 2); }, true},
        {"name with a space", [](Draft& d) { d.name += QLatin1Char(' '); }, true},
        {"background", [](Draft& d) { d.background.blue = 1e-9; }, true},
        {"transparent", [](Draft& d) { d.transparent = true; }, true},
    };
    for (const Case& c : cases) {
        Draft draft = base;
        c.edit(draft);
        section.setDraft(draft);
        EXPECT_EQ(section.hasChanges(), c.changed) << c.what;
        EXPECT_EQ(applyEnabled(section), c.changed) << c.what;
    }
}

TEST(CompositionSettingsSection, ApplyRoundsWritesOneStepAndShowsTheMessage)
{
    InspectorFixture f;
    CompositionSettingsSection section(f.workspace.context, f.composition());
    Draft draft = section.draft();
    // Apply rounds to the nearest whole number, unlike the change rule, which drops the fraction:
    // 1280.5 is stored as 1281 and 719.6 as 720.
    draft.width = 1280.5;
    draft.height = 719.6;
    draft.frameRate = FrameRate::fps25;
    draft.name = QStringLiteral("Main ");
    section.setDraft(draft);
    section.apply();
    const Composition& stored = f.composition();
    EXPECT_EQ(stored.size.width, 1281);
    EXPECT_EQ(stored.size.height, 720);
    EXPECT_EQ(stored.frameRate, FrameRate::fps25);
    EXPECT_EQ(stored.name, QStringLiteral("Main"));
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Composition Settings"));
    EXPECT_EQ(f.workspace.editor().statusMessage(), QStringLiteral("Composition settings updated."));
    // Handing back the same composition refreshes the section but keeps the drafts, so the name is
    // still "Main " with its space while the document holds "Main".
    section.setComposition(stored);
    // The trimmed name keeps the draft out of step.
    EXPECT_TRUE(applyEnabled(section));

    // An undo from elsewhere leaves the drafts; Revert takes the stored values.
    f.workspace.undo.undo();
    section.setComposition(f.composition());
    // The draft still has its fraction: neither Apply, which stored 1281, nor the undo wrote back
    // into it.
    EXPECT_EQ(section.draft().width, 1280.5);
    namedChild<QPushButton>(section, "revertSettings")->click();
    EXPECT_EQ(section.draft().width, 1920);
    EXPECT_FALSE(applyEnabled(section));

    // Rounded to the stored value: no step, the message all the same.
    f.workspace.editor().setStatusMessage(std::nullopt);
    draft = section.draft();
    // Counts as a change because its whole part is 1919, yet it rounds to the stored 1920, so
    // Apply has nothing to write.
    draft.width = 1919.6;
    section.setDraft(draft);
    // The earlier undo has already altered the history, so the test compares the state before and
    // after and doesn't assume that it is empty.
    const bool couldUndo = f.workspace.undo.canUndo();
    section.apply();
    EXPECT_EQ(f.workspace.undo.canUndo(), couldUndo);
    EXPECT_EQ(f.workspace.editor().statusMessage(), QStringLiteral("Composition settings updated."));
}

// Clicks into the field, types over its text and presses Return.
void typeInto(NumericField* field, const QString& text)
{
    // Works on the inner line edit with real mouse and key events, so focus and commit take the
    // same path as for a user.
    QLineEdit* box = field->editBox();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    // Selects the old text so that typing replaces it. Otherwise the digits would be inserted into
    // the existing number.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Uses the whole panel and never calls setComposition() itself, so the panel has to pass each
// document change on to the section without losing typed values.
TEST(CompositionSettingsSection, TypedDraftsStayInTheirFieldsThroughApply)
{
    InspectorFixture f;
    // The tab is chosen before the panel is built, so the composition fields are there when they
    // are looked up.
    f.workspace.editor().inspectorView().setInspectorTab(InspectorViewState::InspectorTab::composition);
    InspectorPanel panel(f.workspace.context);
    panel.resize(300, 900);
    panel.show();
    panel.activateWindow();
    // Key input depends on focus, which needs an active window. The test stops here if the window
    // doesn't become active, since the typing below would then prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    auto* width = namedChild<NumericField>(panel, "compositionWidth");
    auto* duration = namedChild<NumericField>(panel, "compositionDuration");

    typeInto(width, QStringLiteral("800"));
    EXPECT_EQ(width->text(), QStringLiteral("800"));
    typeInto(duration, QStringLiteral("20"));
    EXPECT_EQ(duration->text(), QStringLiteral("20.00"));
    // Committing the duration must not put the width back to its stored value, since both are
    // still drafts.
    EXPECT_EQ(width->text(), QStringLiteral("800"));
    // No template is 800 × 1080, so the title changes before anything is applied.
    EXPECT_EQ(namedChild<QLabel>(panel, "templateTitle")->text(), QStringLiteral("Custom"));

    QTest::mouseClick(namedChild<QPushButton>(panel, "applySettings"), Qt::LeftButton);
    EXPECT_EQ(f.composition().size, QMSize(800, 1080));
    EXPECT_EQ(f.composition().duration.seconds(), 20);
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Composition Settings"));
    // 20 seconds at 30 fps make 600 frames, which shows that the label follows the applied
    // duration.
    EXPECT_EQ(namedChild<QLabel>(panel, "frameCount")->text(), QStringLiteral("600"));
    EXPECT_EQ(width->text(), QStringLiteral("800"));
    EXPECT_EQ(duration->text(), QStringLiteral("20.00"));
    // After Apply the stored values equal the drafts, so there is nothing left to apply.
    EXPECT_FALSE(namedChild<QPushButton>(panel, "applySettings")->isEnabled());
    saveSnapshot(panel, QStringLiteral("inspector-composition-applied"));

    // A drag shows each value it gives the draft.
    const QPoint start(width->width() - 4, width->height() / 2);
    QTest::mousePress(width, Qt::LeftButton, {}, start);
    // Ten pixels to the right add ten to the value, from 800 to 810. The text is checked as well
    // as the value, so the field must redraw what the drag wrote.
    QTest::mouseMove(width, start + QPoint(10, 0));
    QTest::mouseRelease(width, Qt::LeftButton, {}, start + QPoint(10, 0));
    EXPECT_EQ(width->text(), QStringLiteral("810"));
    EXPECT_EQ(width->value(), 810);
}

TEST(CompositionSettingsSection, TemplatesFillSizeAndRateOnly)
{
    InspectorFixture f;
    CompositionSettingsSection section(f.workspace.context, f.composition());
    Draft draft = section.draft();
    draft.name = QStringLiteral("Kept");
    // Name and duration are set to values of their own first, so a template that overwrote them
    // would be noticed.
    draft.seconds = 4;
    section.setDraft(draft);
    const CompositionPreset& shorts = CompositionPreset::youTubeShorts();
    auto* menu = namedChild<QToolButton>(section, "templateMenu")->menu();
    // Triggers the menu entry by its name, "template." and the preset's id, without opening the
    // menu. The temporary byte array lives until the end of the whole statement, so the pointer
    // stays valid during the lookup.
    namedChild<QAction>(*menu, QString(QStringLiteral("template.") + shorts.id).toUtf8().constData())->trigger();
    EXPECT_EQ(section.draft().width, shorts.size.width);
    EXPECT_EQ(section.draft().height, shorts.size.height);
    EXPECT_EQ(section.draft().name, QStringLiteral("Kept"));
    EXPECT_EQ(section.draft().seconds, 4);
    EXPECT_EQ(namedChild<QLabel>(section, "templateTitle")->text(), shorts.name);
    // A template fills the drafts and leaves the document at 1920 until Apply.
    EXPECT_EQ(f.composition().size.width, 1920);

    draft = section.draft();
    draft.width = 800;
    draft.height = 600;
    section.setDraft(draft);
    EXPECT_EQ(section.templateMenuTitle(), QStringLiteral("Custom"));
}

TEST(CompositionSettingsSection, BackgroundThroughTheWheelAndTransparency)
{
    InspectorFixture f;
    CompositionSettingsSection section(f.workspace.context, f.composition());
    auto* swatch = namedChild<ColorWheelPicker>(section, "compositionBackground");
    // The wheel offers no opacity here, as transparency has its own switch.
    EXPECT_FALSE(swatch->supportsOpacity());
    swatch->togglePresented();
    // The panel is there once the picker has been opened. The test stops if it isn't, because the
    // steps below use its pointer.
    ASSERT_TRUE(swatch->panel());
    EXPECT_FALSE(section.hasChanges()); // opening writes nothing
    auto* hex = namedChild<QLineEdit>(*swatch->popup(), "hexField");
    hex->setText(QStringLiteral("336699"));
    // setText() on a line edit doesn't act as the user finishing an edit, so the hex value has to
    // be applied explicitly.
    swatch->panel()->applyHex();
    swatch->dismiss();
    EXPECT_TRUE(section.hasChanges());
    // The middle pair of 336699 is 66 in hexadecimal, so green is 102 / 255 = 0.4. The exact
    // comparison holds when the colour is worked out by the same division.
    EXPECT_EQ(section.draft().background.green, 0x66 / 255.0);

    namedChild<SwitchControl>(section, "compositionTransparent")->click();
    // Transparency locks the swatch but doesn't discard the colour: Apply below stores both the
    // flag and the new green.
    EXPECT_FALSE(swatch->isEnabled());
    section.apply();
    EXPECT_TRUE(f.composition().isTransparent);
    EXPECT_EQ(f.composition().backgroundColor.green, 0x66 / 255.0);
}

TEST(CompositionSettingsSection, SequenceRowsFitAndOtherCompositions)
{
    Composition sequence = inspectorComposition(EditingMode::sequence);
    // Cuts the sequence down to one track, so the count in the summary is known whatever the
    // fixture starts with.
    if (sequence.tracks.size() > 1)
        sequence.tracks.erase(sequence.tracks.begin() + 1, sequence.tracks.end());
    InspectorFixture f(sequence);
    CompositionSettingsSection section(f.workspace.context, f.composition());
    EXPECT_EQ(namedChild<QLabel>(section, "timelineSummary")->text(),
              QStringLiteral("Sequence — 1 tracks, clips end to end"));
    auto* overlaps = namedChild<SwitchControl>(section, "overlapsSwitch");
    EXPECT_TRUE(overlaps->isChecked());
    // The switch writes to the document at once, with its own undo step, and needs no Apply. The
    // note is read after the section has been given the changed composition.
    overlaps->click();
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Disable Crossfades"));
    section.setComposition(f.composition());
    EXPECT_EQ(namedChild<QLabel>(section, "overlapsNote")->text(),
              QStringLiteral("Clips never overlap; cuts are hard."));

    Draft draft = section.draft();
    draft.name = QStringLiteral("Unapplied");
    section.setDraft(draft);
    // Fit brings the drafts back in step with the document: the unapplied name is dropped and the
    // duration is the stored one, without a setComposition() call from the test.
    namedChild<QPushButton>(section, "fitDuration")->click();
    EXPECT_EQ(section.draft().name, f.composition().name);
    EXPECT_EQ(section.draft().seconds, f.composition().duration.seconds());

    // Another composition replaces the drafts.
    section.setDraft(draft);
    // The draft with the unapplied name is in place again at this point. A refresh of the same
    // composition would keep it, but a different composition must replace it.
    Composition other = Composition::make({});
    other.name = QStringLiteral("Other");
    section.setComposition(other);
    EXPECT_EQ(section.draft().name, QStringLiteral("Other"));
}

TEST(CompositionSettingsSection, MotionBlurSwitchAndShutterSteps)
{
    InspectorFixture f;
    CompositionSettingsSection section(f.workspace.context, f.composition());
    // The same pointer is used before and after setComposition(), so a refresh has to update this
    // field and not build a new one.
    auto* shutter = namedChild<NumericField>(section, "shutterAngle");
    EXPECT_FALSE(shutter->isEnabled());
    namedChild<SwitchControl>(section, "motionBlurSwitch")->click();
    EXPECT_TRUE(f.composition().motionBlurEnabled);
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Motion Blur"));
    section.setComposition(f.composition());
    EXPECT_TRUE(shutter->isEnabled());

    // 400 lies above the largest angle and is stored as 360.
    commitTyped(shutter, QStringLiteral("400"));
    EXPECT_EQ(f.composition().motionBlurShutterAngle, 360);
    EXPECT_EQ(f.workspace.undo.undoActionName(), QStringLiteral("Motion Blur"));
    // The switch and the angle share an undo name but are separate steps: one undo takes the angle
    // from 360 back to 180 and leaves motion blur on.
    f.workspace.undo.undo();
    EXPECT_EQ(f.composition().motionBlurShutterAngle, 180);
    EXPECT_TRUE(f.composition().motionBlurEnabled);
}

} // namespace
