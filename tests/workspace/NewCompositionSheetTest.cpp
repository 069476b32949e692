// The new-composition sheet: its presets, the rules for the name, the
// validation of the form, the summary and the composition it creates.

#include "workspace/sheets/NewCompositionSheet.h"

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "support/EventLoop.h"
#include "support/NamedChild.h"
#include "support/Snapshot.h"
#include "support/TestWorkspace.h"
#include "ui/state/EditorState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Every test gets its own fixture, so compositions and undo steps made by one test do not reach
// the next. The tests drive real widgets found by object name and then read the sheet's getters,
// which checks that the widgets and the stored values agree.
class NewCompositionSheetTest : public testing::Test {
protected:
    // The default locale is global to the process and decides texts such as "1,920", so it is
    // fixed before a sheet is built.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Undoes the German default that one test sets, which would otherwise carry over to later
    // tests in the same process.
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // A sheet as the window presents it: on screen, the name filled in.
    std::unique_ptr<NewCompositionSheet> present()
    {
        auto sheet = std::make_unique<NewCompositionSheet>(workspace.context);
        sheet->show();
        // Key and focus events are only dependable in an active window, and the number fields
        // rewrite their text on a change of focus.
        QApplication::setActiveWindow(sheet.get());
        // An EXPECT, because ASSERT macros need a function returning void; after a failure the
        // sheet is still returned and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
        return sheet;
    }

    // Replaces the text by editing steps, because QLineEdit::setText does not emit textEdited.
    // With an empty `text` no key is sent, and del() alone makes the edit.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        field->del();
        QTest::keyClicks(field, text);
    }

    static QLineEdit* field(const NewCompositionSheet& sheet, const char* name)
    {
        return namedChild<QLineEdit>(sheet, name);
    }
    // The object name is built from the mode's raw value, so a change to either side makes the
    // lookup miss.
    static QAbstractButton* modeButton(const NewCompositionSheet& sheet, EditingMode mode)
    {
        return namedChild<QAbstractButton>(sheet, QStringLiteral("mode.") + rawValue(mode));
    }
    static QAbstractButton* presetRow(const NewCompositionSheet& sheet, const char* presetID)
    {
        return namedChild<QAbstractButton>(sheet, QStringLiteral("presetRow.") + QString::fromUtf8(presetID));
    }

    // Presses 3 pixels inside the right edge at half height, (197, 15) on a button of 200 by 30,
    // so a button has to react out to its edge and not just on its text. A null button fails here
    // but ends only this helper, not the calling test.
    static void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 3, button->height() / 2));
    }

    TestWorkspace workspace; // its document holds "Composition 1"
    // This and the members below refer into `workspace`, which must stay declared first because
    // members are initialised in the order of their declaration.
    ProjectDocument* document = &workspace.document;
    EditorState& editor = workspace.editor();
    UndoManager& undo = workspace.undo;
};

TEST_F(NewCompositionSheetTest, OpensOnTheDefaultPresetWithTheSuggestedName)
{
    auto sheet = present();
    EXPECT_EQ(sheet->selectedPresetID(), QStringLiteral("hd.1080"));
    EXPECT_EQ(sheet->width(), 1920);
    EXPECT_EQ(sheet->height(), 1080);
    EXPECT_EQ(sheet->frameRate(), FrameRate::fps30);
    EXPECT_EQ(sheet->seconds(), 10);
    EXPECT_EQ(sheet->editingMode(), EditingMode::layers);
    // "Composition 1" is already taken by the workspace's document.
    EXPECT_EQ(sheet->name(), QStringLiteral("Composition 2"));
    EXPECT_EQ(field(*sheet, "nameField")->text(), QStringLiteral("Composition 2"));
    EXPECT_FALSE(sheet->nameIsUserSupplied());
    EXPECT_EQ(field(*sheet, "widthField")->text(), QStringLiteral("1,920"));
    EXPECT_EQ(namedChild<QComboBox>(*sheet, "frameRatePicker")->currentText(), QStringLiteral("30 fps"));
    // 10 seconds at 30 fps make 300 frames. The summary writes the sides without the digit
    // grouping that the width field uses.
    EXPECT_EQ(namedChild<QLabel>(*sheet, "summaryLabel")->text(), QStringLiteral("1920 x 1080 - 30 fps - 300 frames"));
    EXPECT_TRUE(namedChild<QPushButton>(*sheet, "createButton")->isEnabled());
    // isVisibleTo asks about the label's own hidden state relative to the sheet, so the answer
    // does not depend on the sheet being on screen.
    EXPECT_FALSE(namedChild<QLabel>(*sheet, "refusalLabel")->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->size(), QSize(660, 420));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    saveSnapshot(*sheet, QStringLiteral("new-composition-sheet"));
}

TEST_F(NewCompositionSheetTest, SuggestedNameFollowsTheModeUntilTheUserChoosesOne)
{
    // Leaves a gap in the numbering: with 1 and 3 taken the suggestion must be the free number 2,
    // where counting the compositions and adding one would give 3.
    document->createComposition(CompositionPreset::hd720(), QStringLiteral("Composition 3"), EditingMode::layers,
                                undo);
    auto sheet = present();
    EXPECT_EQ(sheet->name(), QStringLiteral("Composition 2"));
    click(modeButton(*sheet, EditingMode::sequence));
    EXPECT_EQ(sheet->editingMode(), EditingMode::sequence);
    // Numbers are counted separately for each mode's word, and no "Sequence" exists yet.
    EXPECT_EQ(sheet->name(), QStringLiteral("Sequence 1"));
    click(modeButton(*sheet, EditingMode::layers));
    EXPECT_EQ(sheet->name(), QStringLiteral("Composition 2"));

    // A typed name stays.
    typeInto(field(*sheet, "nameField"), QStringLiteral("Intro"));
    EXPECT_TRUE(sheet->nameIsUserSupplied());
    click(modeButton(*sheet, EditingMode::sequence));
    EXPECT_EQ(sheet->name(), QStringLiteral("Intro"));

    // A cleared field takes the suggestion again.
    typeInto(field(*sheet, "nameField"), QString());
    EXPECT_FALSE(sheet->nameIsUserSupplied());
    // Clearing gives up the user's claim to the name, and this change of mode then writes the
    // suggestion. A preset clicked at this point would write its own name instead, as the next
    // test shows.
    click(modeButton(*sheet, EditingMode::layers));
    EXPECT_EQ(sheet->name(), QStringLiteral("Composition 2"));

    // A name typed to equal the suggestion is still the suggestion.
    typeInto(field(*sheet, "nameField"), QStringLiteral("Composition 2"));
    EXPECT_FALSE(sheet->nameIsUserSupplied());
    click(modeButton(*sheet, EditingMode::sequence));
    EXPECT_EQ(sheet->name(), QStringLiteral("Sequence 1"));
    EXPECT_EQ(field(*sheet, "nameField")->text(), QStringLiteral("Sequence 1"));
}

// A preset always fills in size, rate and duration, but it takes over the name only when that is
// blank or is exactly the name of a preset.
TEST_F(NewCompositionSheetTest, PresetClickFillsTheFormAndReplacesOnlyUnchosenNames)
{
    struct Case {
        const char* name;
        const char* expected; // after a click on "Cinema 1080p 24"
    };
    // Three spaces count as blank. "YouTube 4K" is a preset's name and gives way, but the
    // comparison respects case and spaces, so "youtube 4k" and " YouTube 4K" are kept as the
    // user's own. The untouched suggestion is neither blank nor a preset's name, so it stays too.
    const Case cases[] = {
        {nullptr, "Composition 2"}, // the suggestion stays
        {"", "Cinema 1080p 24"},      {"   ", "Cinema 1080p 24"},     {"YouTube 4K", "Cinema 1080p 24"},
        {"youtube 4k", "youtube 4k"}, {" YouTube 4K", " YouTube 4K"}, {"Intro", "Intro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(suggested)");
        // No sheet in this loop is accepted, so the document keeps its one composition and the
        // suggestion is the same for each case.
        auto sheet = present();
        // Null leaves the field untouched while "" clears it, and the two end with different
        // names.
        if (c.name)
            typeInto(field(*sheet, "nameField"), QString::fromUtf8(c.name));
        click(presetRow(*sheet, "cinema.1080p24"));
        EXPECT_EQ(sheet->selectedPresetID(), QStringLiteral("cinema.1080p24"));
        EXPECT_EQ(sheet->width(), 1920);
        EXPECT_EQ(sheet->height(), 1080);
        EXPECT_EQ(sheet->frameRate(), FrameRate::fps24);
        EXPECT_EQ(sheet->seconds(), 10);
        EXPECT_EQ(namedChild<QComboBox>(*sheet, "frameRatePicker")->currentText(), QStringLiteral("24 fps"));
        EXPECT_EQ(sheet->name(), QString::fromUtf8(c.expected));
    }
}

TEST_F(NewCompositionSheetTest, PresetNameIsReplacedByTheNextPresetButSurvivesAModeChange)
{
    auto sheet = present();
    // Without this the suggested name would stay and the preset would not bring its own.
    typeInto(field(*sheet, "nameField"), QString());
    click(presetRow(*sheet, "tiktok"));
    EXPECT_EQ(sheet->name(), QStringLiteral("TikTok"));
    // A name taken from a preset counts as supplied, which is why the change of mode below leaves
    // it alone; the next preset still replaces it because it matches a preset's name.
    EXPECT_TRUE(sheet->nameIsUserSupplied());
    EXPECT_EQ(sheet->width(), 1080);
    EXPECT_EQ(sheet->height(), 1920);
    EXPECT_EQ(sheet->seconds(), 30);
    click(modeButton(*sheet, EditingMode::sequence));
    EXPECT_EQ(sheet->name(), QStringLiteral("TikTok"));
    click(presetRow(*sheet, "sd.480"));
    EXPECT_EQ(sheet->name(), QStringLiteral("SD 480p"));
    EXPECT_EQ(sheet->editingMode(), EditingMode::sequence);

    // Editing a field afterwards leaves the preset's row selected.
    typeInto(field(*sheet, "widthField"), QStringLiteral("800"));
    EXPECT_EQ(sheet->width(), 800);
    EXPECT_EQ(sheet->selectedPresetID(), QStringLiteral("sd.480"));
}

// Two outcomes are checked apart: whether Create is enabled, and whether a message explains the
// refusal. An entry can be invalid without any message.
TEST_F(NewCompositionSheetTest, CreateIsEnabledOnlyForValidEntries)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double width;
        double height;
        double seconds;
        const char* name;
        bool valid;
        bool refused; // with a message
    };
    // The limits 16 and 16384 are themselves valid. A side above zero but under 16, or a blank
    // name, only disables Create; zero, negative, non-finite and oversized numbers also bring a
    // message. The unrounded value is compared, so 15.6 fails although it rounds to 16, and
    // 16384.5 is already too large. 1e15 seconds is finite and still refused.
    const Case cases[] = {
        {"smallest", 16, 16, 0.01, "A", true, false},
        {"width under 16", 15.6, 1080, 10, "A", false, false},
        {"height under 16", 1920, 15, 10, "A", false, false},
        {"zero duration", 1920, 1080, 0, "A", false, true},
        {"negative duration", 1920, 1080, -2, "A", false, true},
        {"blank name", 1920, 1080, 10, "   ", false, false},
        {"largest side", 16384, 16384, 10, "A", true, false},
        {"wider than the largest side", 16384.5, 1080, 10, "A", false, true},
        {"higher than the largest side", 1920, 1e9, 10, "A", false, true},
        {"zero width", 0, 1080, 10, "A", false, true},
        {"not a number", nan, 1080, 10, "A", false, true},
        {"infinite duration", 1920, 1080, infinity, "A", false, true},
        {"duration beyond any time", 1920, 1080, 1e15, "A", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sheet = present();
        // The setters take the numbers directly, so no parsing of text stands between the table
        // and the checks.
        sheet->setWidth(c.width);
        sheet->setHeight(c.height);
        sheet->setSeconds(c.seconds);
        sheet->setName(QString::fromUtf8(c.name));
        EXPECT_EQ(sheet->isValid(), c.valid);
        EXPECT_EQ(namedChild<QPushButton>(*sheet, "createButton")->isEnabled(), c.valid);
        EXPECT_EQ(sheet->refusal().has_value(), c.refused);
        EXPECT_EQ(namedChild<QLabel>(*sheet, "refusalLabel")->isVisibleTo(sheet.get()), c.refused);
        // The summary stays readable whatever the numbers are.
        EXPECT_TRUE(namedChild<QLabel>(*sheet, "summaryLabel")->text().endsWith(QStringLiteral(" frames")));
        // QByteArray compares the characters; two plain C strings would be compared by address.
        if (QByteArray(c.what) == "zero width") {
            // Changed after the checks, so it affects only the picture.
            sheet->setEditingMode(EditingMode::sequence);
            saveSnapshot(*sheet, QStringLiteral("new-composition-sheet-refused"));
        }
    }
}

// Typing stores the number at once, while leaving a field rewrites its text from the stored number
// in the default locale. The shown text can therefore be rounder than the value.
TEST_F(NewCompositionSheetTest, NumberFieldsReadAndWriteTheUsersLocale)
{
    auto sheet = present();
    typeInto(field(*sheet, "widthField"), QStringLiteral("15.6"));
    EXPECT_DOUBLE_EQ(sheet->width(), 15.6);
    QTest::keyClick(field(*sheet, "heightField"), Qt::Key_Tab); // focus leaves the width field
    field(*sheet, "heightField")->setFocus();
    EXPECT_EQ(field(*sheet, "widthField")->text(), QStringLiteral("16"));
    EXPECT_FALSE(namedChild<QPushButton>(*sheet, "createButton")->isEnabled()); // the stored 15.6, not the shown 16

    // Durations are shown with at most two decimals and without trailing zeros: 2.456 becomes
    // "2.46" and 2.5 stays "2.5".
    typeInto(field(*sheet, "durationField"), QStringLiteral("2.456"));
    field(*sheet, "widthField")->setFocus();
    EXPECT_EQ(field(*sheet, "durationField")->text(), QStringLiteral("2.46"));
    typeInto(field(*sheet, "durationField"), QStringLiteral("2.5"));
    field(*sheet, "widthField")->setFocus();
    EXPECT_EQ(field(*sheet, "durationField")->text(), QStringLiteral("2.5"));

    // Text that is not a number leaves the value as it was.
    typeInto(field(*sheet, "heightField"), QStringLiteral("tall"));
    EXPECT_EQ(sheet->height(), 1080);
    field(*sheet, "widthField")->setFocus();
    EXPECT_EQ(field(*sheet, "heightField")->text(), QStringLiteral("1,080"));

    // A new sheet is presented after the switch, so it is built under the new default. In German
    // the point groups digits and the comma marks decimals, so "1.350" is 1350 and "7,5" is seven
    // and a half.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto german = present();
    EXPECT_EQ(field(*german, "widthField")->text(), QStringLiteral("1.920"));
    typeInto(field(*german, "heightField"), QStringLiteral("1.350"));
    EXPECT_EQ(german->height(), 1350);
    typeInto(field(*german, "durationField"), QStringLiteral("7,5"));
    EXPECT_EQ(german->seconds(), 7.5);
}

TEST_F(NewCompositionSheetTest, SummaryRoundsSidesAndCountsFrames)
{
    struct Case {
        double width;
        double height;
        FrameRate rate;
        double seconds;
        const char* summary;
    };
    // Sides and frames are rounded to the nearest whole number, halves away from zero: 2.5 s at 25
    // fps is 62.5 frames, shown as 63, and 10 s at 23.976 fps is 239.76, shown as 240. A negative
    // duration is not clamped, and large sides get no grouping.
    const Case cases[] = {
        {1920, 1080, FrameRate::fps30, 10, "1920 x 1080 - 30 fps - 300 frames"},
        {1919.5, 1080.4, FrameRate::fps25, 2.5, "1920 x 1080 - 25 fps - 63 frames"},
        {1920, 1080, FrameRate::fps23_976, 10, "1920 x 1080 - 23.976 fps - 240 frames"},
        {1280, 720, FrameRate::fps30, -10, "1280 x 720 - 30 fps - -300 frames"},
        {12345678, 720, FrameRate::fps60, 1, "12345678 x 720 - 60 fps - 60 frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        auto sheet = present();
        sheet->setWidth(c.width);
        sheet->setHeight(c.height);
        sheet->setFrameRate(c.rate);
        sheet->setSeconds(c.seconds);
        EXPECT_EQ(sheet->summary(), QString::fromUtf8(c.summary));
        // The label must follow the setters by itself, since nothing here asks it to refresh.
        EXPECT_EQ(namedChild<QLabel>(*sheet, "summaryLabel")->text(), QString::fromUtf8(c.summary));
    }
}

TEST_F(NewCompositionSheetTest, CreateAddsTheActiveCompositionAsOneUndoStep)
{
    // A made-up ID is enough, because the test only needs a selection that creating the
    // composition has to clear.
    const QUuid someLayer = QUuid::createUuid();
    editor.selection().selectLayer(someLayer);
    // A copy, so its count stays that of the project before the change.
    const QMProject before = document->project();

    auto sheet = present();
    typeInto(field(*sheet, "nameField"), QStringLiteral("  Title card  "));
    click(modeButton(*sheet, EditingMode::sequence));
    // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so the
    // signal is sent by hand below. Index 2 is the 25 fps entry checked further down.
    namedChild<QComboBox>(*sheet, "frameRatePicker")->setCurrentIndex(2);
    Q_EMIT namedChild<QComboBox>(*sheet, "frameRatePicker")->activated(2); // as a choice in the pop-up
    typeInto(field(*sheet, "widthField"), QStringLiteral("1919.5"));
    typeInto(field(*sheet, "heightField"), QStringLiteral("1080"));
    typeInto(field(*sheet, "durationField"), QStringLiteral("2.5"));
    click(namedChild<QPushButton>(*sheet, "createButton"));

    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_FALSE(sheet->isVisible());
    // Points into the document, so it is read only before the undo below takes the composition
    // away.
    const Composition* created = document->activeComposition();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(document->project().compositions.size(), before.compositions.size() + 1);
    // The surrounding spaces typed above are trimmed, and the width of 1919.5 is stored as 1920.
    EXPECT_EQ(created->name, QStringLiteral("Title card"));
    EXPECT_EQ(created->size.width, 1920);
    EXPECT_EQ(created->size.height, 1080);
    EXPECT_EQ(created->frameRate, FrameRate::fps25);
    // The duration is not snapped to whole frames, although 2.5 s at 25 fps is 62.5 of them.
    EXPECT_EQ(created->duration, QMTime::fromSeconds(2.5));
    EXPECT_EQ(created->editingMode, EditingMode::sequence);
    EXPECT_FALSE(created->tracks.empty());
    EXPECT_TRUE(editor.selection().selectedLayerIDs().isEmpty());
    EXPECT_EQ(editor.statusMessage(), QStringLiteral("Created \"Title card\"."));

    EXPECT_EQ(undo.undoActionName(), QStringLiteral("New Composition"));
    undo.undo();
    EXPECT_EQ(document->project().compositions.size(), before.compositions.size());
    // With nothing left to undo, creating was a single step and filling in the form recorded none.
    EXPECT_FALSE(undo.canUndo());
}

// Each block has its own sheet, destroyed at the end of the scope before the next one is
// presented.
TEST_F(NewCompositionSheetTest, EscapeCancelsAndReturnCreatesOnlyWhenValid)
{
    const qsizetype compositions = document->project().compositions.size();
    {
        auto sheet = present();
        QTest::keyClick(sheet.get(), Qt::Key_Escape);
        EXPECT_EQ(sheet->result(), QDialog::Rejected);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(document->project().compositions.size(), compositions);
    }
    {
        auto sheet = present();
        typeInto(field(*sheet, "nameField"), QStringLiteral("  "));
        // Return is sent to the field, as when typing, and with a blank name it must neither close
        // the sheet nor touch the document.
        QTest::keyClick(field(*sheet, "nameField"), Qt::Key_Return);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(document->project().compositions.size(), compositions);
        EXPECT_FALSE(undo.canUndo());

        // The same sheet is used again, so a refused Return must leave it working.
        typeInto(field(*sheet, "nameField"), QStringLiteral("Outro"));
        QTest::keyClick(field(*sheet, "nameField"), Qt::Key_Return);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(document->project().compositions.size(), compositions + 1);
        EXPECT_EQ(document->activeComposition()->name, QStringLiteral("Outro"));
    }
    {
        auto sheet = present();
        click(namedChild<QPushButton>(*sheet, "cancelButton"));
        EXPECT_EQ(sheet->result(), QDialog::Rejected);
        // The extra one is "Outro" from the block before; cancelling added nothing.
        EXPECT_EQ(document->project().compositions.size(), compositions + 1);
    }
}

} // namespace
