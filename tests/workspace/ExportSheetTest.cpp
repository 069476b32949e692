/*
 * Drives the export sheet as a user would, by clicking, typing and choosing presets in its child
 * widgets, and checks the outcome in the sheet's settings, the editor's messages, the preset store
 * and the export queue. A shared fixture owns the sheet together with the document, editor state
 * and scripted queue handed to it, and replaces the save dialog with a callback that records each
 * request. Most tests open a sheet for a small composition, act on widgets looked up by object
 * name, then compare resolved settings with label texts. Jobs advance only when a test tells the
 * scripted queue to, so waiting, rendering and completed states can be checked one at a time.
 */
#include "workspace/sheets/ExportSheet.h"

#include "document/ProjectDocument.h"
#include "export/UserExportPresetStore.h"
#include "SheetFixtures.h"
#include "support/NamedChild.h"
#include "support/Snapshot.h"
#include "ui/controls/NumericField.h"
#include "ui/controls/SheetWidgets.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "workspace/sheets/ExportQueueList.h"
#include "workspace/sheets/ExportStatusBanner.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace sheetfixtures;

namespace {

// Holds what a sheet needs to live and records what it asks for. One sheet exists per fixture at a
// time; opening another destroys the previous one, so a reference returned earlier must not be
// used after that.
class ExportSheetTest : public ::testing::Test {
protected:
    // A sheet for `c`, shown (so that it has appeared) unless told otherwise.
    ExportSheet& open(const Composition& c, bool show = true)
    {
        // The new sheet is built before the assignment destroys the old one, so both briefly share
        // the same document, editor and queue.
        m_sheet = std::make_unique<ExportSheet>(m_document, m_editor, m_queued.queue, c);
        // The request is recorded before the answer is given, so a cancelled export still shows up
        // in m_requests. The lambda captures the fixture and reads m_destination at call time,
        // which lets a test change the answer between two exports.
        m_sheet->setDestinationChooser([this](QWidget*, const ExportSheet::SaveRequest& request) {
            m_requests.push_back(request);
            return m_destination;
        });
        // Showing is what makes the sheet pick its recommended preset and fill in its settings.
        // Tests that dereference settings() rely on it, since the optional is empty before then.
        if (show)
            m_sheet->show();
        return *m_sheet;
    }

    // Types `text` into a number field and confirms it.
    static void type(NumericField* field, const QString& text)
    {
        // Setting the text alone is not a confirmation, so the commit that Return would cause is
        // called explicitly. The value reaches the sheet's settings in that step.
        field->editBox()->setText(text);
        field->commitText();
    }

    // Lists the items in order, section titles included, because a title is an ordinary item that
    // merely cannot be selected.
    static QStringList pickerTexts(QComboBox* picker)
    {
        QStringList texts;
        for (int i = 0; i < picker->count(); ++i)
            texts << picker->itemText(i);
        return texts;
    }

    // Members are destroyed in reverse order, so the sheet goes before the queue, editor and
    // document it was given. The settings come first so that they are in place before anything
    // that might read stored presets, and outlast it. Keep this order when adding members.
    ScratchSettings m_settings;
    ProjectDocument m_document;
    EditorState m_editor;
    ScriptedQueue m_queued;
    std::unique_ptr<ExportSheet> m_sheet;
    // Empty means the user cancelled the save dialog, which is the default for each test; a path
    // means that destination was chosen.
    std::optional<QString> m_destination;
    // Grows with each request and is not cleared when another sheet is opened, so counts cover the
    // whole test.
    std::vector<ExportSheet::SaveRequest> m_requests;
};

} // namespace

TEST_F(ExportSheetTest, StartsFromTheInitialStateAndAppearsOnTheRecommendedPreset)
{
    // Left hidden, so the state before the first appearance can be checked. The padded name with
    // its newline shows later that the proposed file name is trimmed.
    ExportSheet& sheet = open(composition(QStringLiteral("  Launch Teaser \n")), false);
    EXPECT_EQ(sheet.presetID(), QLatin1String("match"));
    EXPECT_FALSE(sheet.settings().has_value());
    EXPECT_TRUE(sheet.useWorkArea());
    EXPECT_TRUE(sheet.fileName().isEmpty());
    // Without explicit settings the preset's own are shown.
    EXPECT_EQ(sheet.resolvedSettings().size, QMSize(1280, 720));
    EXPECT_EQ(sheet.size(), QSize(ExportSheet::sheetWidth, 620));

    // The first appearance moves the selection from the match preset to YouTube 1080p, makes the
    // settings explicit and takes the file name from the composition. The size therefore goes from
    // the composition's 1280 x 720 to the preset's 1920 x 1080.
    sheet.show();
    EXPECT_EQ(sheet.presetID(), QLatin1String("youtube.1080"));
    ASSERT_TRUE(sheet.settings().has_value());
    EXPECT_EQ(sheet.settings()->size, QMSize(1920, 1080));
    EXPECT_EQ(sheet.fileName(), QLatin1String("Launch Teaser"));
    EXPECT_EQ(namedChild<QComboBox>(sheet, "presetPicker")->currentText(), QLatin1String("YouTube 1080p"));
    EXPECT_EQ(namedChild<QLabel>(sheet, "presetDetailLabel")->text(), ExportPreset::youTube1080().detail);
    EXPECT_FALSE(namedChild<sheetwidgets::LinkButton>(sheet, "deletePresetButton")->isVisible());
    EXPECT_TRUE(namedChild<sheetwidgets::LinkButton>(sheet, "saveAsPresetButton")->isVisible());
    EXPECT_EQ(namedChild<QLineEdit>(sheet, "fileNameField")->text(), QLatin1String("Launch Teaser"));

    // The built-in section alone, its title not selectable.
    QStringList expected{QStringLiteral("Built-in")};
    // Built from the preset list itself, so adding a built-in preset needs no change here. The
    // store is empty, so no section of saved presets may follow.
    for (const ExportPreset& p : ExportPreset::all())
        expected << p.name;
    EXPECT_EQ(pickerTexts(namedChild<QComboBox>(sheet, "presetPicker")), expected);
    auto* model = qobject_cast<QStandardItemModel*>(namedChild<QComboBox>(sheet, "presetPicker")->model());
    // Stops the test here if the picker uses another model type, as the next line would
    // dereference null.
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(0)->flags().testFlag(Qt::ItemIsSelectable));

    // Nothing queued: no queue list, no banner, no running note.
    EXPECT_FALSE(namedChild<ExportQueueList>(sheet, "queueList")->isVisible());
    EXPECT_FALSE(namedChild<ExportStatusBanner>(sheet, "statusBanner")->isVisible());
    EXPECT_FALSE(namedChild<QLabel>(sheet, "runningNote")->isVisible());
}

TEST_F(ExportSheetTest, ChoosingAPresetReplacesPaneChangesButChoosingTheSameOneKeepsThem)
{
    ExportSheet& sheet = open(composition(QStringLiteral("A")));
    // A value that differs from the preset's own serves as a marker: if it survives, the preset
    // was not applied again.
    type(namedChild<NumericField>(sheet, "videoBitrateField"), QStringLiteral("7.5"));
    EXPECT_EQ(sheet.settings()->videoBitrateMbps, 7.5);

    // The picker's own signal, as a click on an item sends it.
    const int same = namedChild<QComboBox>(sheet, "presetPicker")->findData(QStringLiteral("youtube.1080"));
    // Qt sends activated when the user picks an item, even the current one, but not when code
    // changes the index. Emitting it is therefore the way to reproduce choosing the same preset
    // twice.
    Q_EMIT namedChild<QComboBox>(sheet, "presetPicker")->activated(same);
    EXPECT_EQ(sheet.settings()->videoBitrateMbps, 7.5);

    const int master = namedChild<QComboBox>(sheet, "presetPicker")->findData(QStringLiteral("master"));
    Q_EMIT namedChild<QComboBox>(sheet, "presetPicker")->activated(master);
    EXPECT_EQ(sheet.presetID(), QLatin1String("master"));
    EXPECT_EQ(sheet.settings()->videoBitrateMbps, 60);
    // This preset takes its size from the composition, so the 1920 x 1080 left by YouTube 1080p
    // must give way to 1280 x 720, along with the edited bitrate.
    EXPECT_EQ(sheet.settings()->size, QMSize(1280, 720));
    EXPECT_EQ(namedChild<NumericField>(sheet, "videoBitrateField")->value(), 60);

    // An identifier that names no preset: the match preset's detail; the
    // settings stay as they were.
    sheet.setPresetID(QStringLiteral("user.") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    EXPECT_EQ(sheet.preset().id, QLatin1String("match"));
    EXPECT_EQ(namedChild<QLabel>(sheet, "presetDetailLabel")->text(), ExportPreset::matchComposition().detail);
    // The identifier is still recognised as that of a saved preset by its form, a prefix followed
    // by a UUID, although no such preset is stored. A value here is therefore no proof that the
    // preset exists.
    EXPECT_TRUE(sheet.selectedUserPresetID().has_value());
}

// Walks through the work area being set, absent or too long, each with the range control in a
// given position, and checks that the time range, its label, the hint and the frame count agree.
TEST_F(ExportSheetTest, TheRangeFollowsOnlyTheWorkAreaChoice)
{
    Composition withArea = composition(QStringLiteral("A"));
    // The second argument is a duration, not an end: starting at 2 s and lasting 3 s, the area
    // ends at 5 s, as the expected label says.
    withArea.workArea = QMTimeRange(QMTime::fromSeconds(2), QMTime::fromSeconds(3));
    const Composition without = composition(QStringLiteral("B"));
    // A work area reaching past the end is exported up to the end only.
    Composition pastEnd = composition(QStringLiteral("C"));
    // From 8 s for 6 s would end at 14 s, but the composition ends at 10 s, so 2 s remain to be
    // exported.
    pastEnd.workArea = QMTimeRange(QMTime::fromSeconds(8), QMTime::fromSeconds(6));
    const struct {
        const Composition* composition;
        bool useWorkArea;
        double start, duration;
        const char* line;
        const char* hint;
    } cases[] = {
        {&withArea, true, 2, 3, "00:00:02:00 to 00:00:05:00", "Adjust the yellow bar"},
        {&withArea, false, 0, 10, "00:00:00:00 to 00:00:10:00", "Adjust the yellow bar"},
        {&without, true, 0, 10, "00:00:00:00 to 00:00:10:00", "No work area set"},
        {&without, false, 0, 10, "00:00:00:00 to 00:00:10:00", "No work area set"},
        {&pastEnd, true, 8, 2, "00:00:08:00 to 00:00:10:00", "Adjust the yellow bar"},
    };
    // Each round opens a new sheet, so the range choice of one case cannot carry over to the next.
    for (const auto& c : cases) {
        ExportSheet& sheet = open(*c.composition);
        // The range stored in the settings is never used.
        sheet.setWidth(640);
        // The work area is the initial choice, so only the other cases need a click; the second
        // segment selects the whole composition.
        if (!c.useWorkArea)
            namedChild<sheetwidgets::SegmentedPicker>(sheet, "rangePicker")->segment(1)->click();
        EXPECT_EQ(sheet.useWorkArea(), c.useWorkArea);
        const ExportSettings resolved = sheet.resolvedSettings();
        EXPECT_EQ(resolved.range, QMTimeRange(QMTime::fromSeconds(c.start), QMTime::fromSeconds(c.duration)));
        EXPECT_EQ(namedChild<QLabel>(sheet, "rangeLabel")->text(), QLatin1String(c.line));
        // The hint depends on whether the composition has a work area, not on whether it is being
        // used: the second case exports everything and still points to the yellow bar.
        EXPECT_TRUE(namedChild<QLabel>(sheet, "rangeHint")->text().startsWith(QLatin1String(c.hint))) << c.line;
        // At 30 frames a second the first case gives 3 x 30 = 90 frames, the second 10 x 30 = 300
        // and the last, cut to the end, 2 x 30 = 60.
        EXPECT_EQ(namedChild<QLabel>(sheet, "framesLabel")->text(), QString::number(qint64(c.duration * 30)));
        EXPECT_EQ(sheet.frameCount(), qint64(c.duration * 30));
    }
}

TEST_F(ExportSheetTest, FieldsStoreOnlyWhatTheExportAccepts)
{
    ExportSheet& sheet = open(composition(QStringLiteral("A")));
    // Motion blur comes first because the shutter angle's row is shown only while it is on, and
    // the table below types into that field.
    namedChild<QCheckBox>(sheet, "motionBlurSwitch")->click();
    ASSERT_TRUE(sheet.settings()->enableMotionBlur);
    const struct {
        NumericField* field;
        const char* typed;
        // Pointer to the setting a field writes, so one loop can check several fields. Null stands
        // for the width, which is nested in the size and cannot be named by such a pointer.
        double ExportSettings::*stored;
        double expected;
    } cases[] = {
        {namedChild<NumericField>(sheet, "widthField"), "0", nullptr, 1},
        {namedChild<NumericField>(sheet, "widthField"), "250000", nullptr, 16384},
        {namedChild<NumericField>(sheet, "widthField"), "abc", nullptr, 16384}, // not a number: nothing changes
        {namedChild<NumericField>(sheet, "videoBitrateField"), "0.3", &ExportSettings::videoBitrateMbps, 1},
        {namedChild<NumericField>(sheet, "videoBitrateField"), "250000", &ExportSettings::videoBitrateMbps, 100000},
        {namedChild<NumericField>(sheet, "audioBitrateField"), "10", &ExportSettings::audioBitrateKbps, 32},
        {namedChild<NumericField>(sheet, "shutterAngleField"), "720", &ExportSettings::motionBlurShutterAngle, 360},
        {namedChild<NumericField>(sheet, "shutterAngleField"), "0", &ExportSettings::motionBlurShutterAngle, 1},
    };
    // The cases share one sheet and must run in this order. The text that is no number expects
    // 16384 because the case before it left the width there. Out-of-range numbers are moved to the
    // nearest limit: 0.3 Mbps becomes 1, an audio bitrate of 10 becomes 32 and an angle of 720
    // becomes 360.
    for (const auto& c : cases) {
        type(c.field, QString::fromLatin1(c.typed));
        const double stored = c.stored ? (*sheet.settings()).*c.stored : sheet.settings()->size.width;
        EXPECT_EQ(stored, c.expected) << c.typed;
        // The field must show the corrected number too; otherwise it would display 250000 while
        // 16384 is exported.
        EXPECT_EQ(c.field->value(), c.expected) << c.typed;
    }
    type(namedChild<NumericField>(sheet, "heightField"), QStringLiteral("99999"));
    // The height has the same upper limit as the width but needs its own check, since the table's
    // null pointer reads the width only.
    EXPECT_EQ(sheet.settings()->size.height, 16384);

    // The rows' status tips are their titles; the sides' fields say where
    // they stop, and why, under the pointer.
    EXPECT_EQ(namedChild<QWidget>(sheet, "shutterAngleRow")->toolTip(), QLatin1String("Shutter Angle"));
    EXPECT_EQ(namedChild<QWidget>(sheet, "videoBitrateRow")->toolTip(), QLatin1String("Bitrate"));
    // Pointer moves are simulated on the real window, so it has to be on screen before they can
    // reach the fields.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    for (const auto& [name, tip] :
         {std::pair{"widthField", "Width in pixels, at most 16384 \u2014 no encoder here writes wider frames"},
          std::pair{"heightField", "Height in pixels, at most 16384 \u2014 no encoder here writes taller frames"}}) {
        QWidget* box = namedChild<NumericField>(sheet, name)->editBox();
        // The pointer is first parked in the sheet's corner, so that the next move enters the box
        // afresh instead of possibly starting inside it.
        QTest::mouseMove(&sheet, QPoint(1, 1));
        QTest::mouseMove(box, box->rect().center());
        EXPECT_EQ(StatusTipController::forWidget(box)->tip(), QString::fromUtf8(tip)) << name;
        EXPECT_EQ(namedChild<NumericField>(sheet, name)->toolTip(), QString::fromUtf8(tip)) << name;
    }

    // Turning motion blur off hides the angle but keeps it.
    namedChild<QCheckBox>(sheet, "motionBlurSwitch")->click();
    EXPECT_FALSE(namedChild<QWidget>(sheet, "shutterAngleRow")->isVisible());
    // The angle is still 1 from the last case of the table, not reset to a default, so switching
    // blur back on would restore the user's choice.
    EXPECT_EQ(sheet.settings()->motionBlurShutterAngle, 1);
}

// Opens a silent and then an audible composition and checks which panes, rows and notes are
// visible as channels and codec change.
TEST_F(ExportSheetTest, PanesShowWhatTheResolvedSettingsInclude)
{
    // Silent composition, video only (the match preset drops the audio).
    ExportSheet& silent = open(composition(QStringLiteral("A")));
    EXPECT_EQ(silent.settings()->channels, ExportMediaChannels::videoOnly);
    EXPECT_TRUE(namedChild<QLabel>(silent, "noAudioNote")->isVisible());
    // For a silent composition the audio pane stays visible to carry its explanatory note,
    // although the channels are video only. With an audible composition the same channel choice
    // hides the pane, as checked further down.
    EXPECT_TRUE(namedChild<QWidget>(silent, "audioPane")->isVisible());
    EXPECT_TRUE(namedChild<QLabel>(silent, "noAudioTrackNote")->isVisible());
    // Segments count from 0: the second is video only and the third audio only.
    EXPECT_EQ(namedChild<sheetwidgets::SegmentedPicker>(silent, "channelPicker")->current(), 1);
    EXPECT_EQ(namedChild<QLabel>(silent, "channelDetailLabel")->text(),
              QLatin1String("Silent video (no audio track)"));

    const struct {
        ExportCodec codec;
        bool bitrateRow, transparencyNote;
        const char* extension;
    } codecs[] = {
        {ExportCodec::h264, true, false, ".mp4"},
        {ExportCodec::proRes4444, false, true, ".mov"},
        {ExportCodec::hevcWithAlpha, true, true, ".mov"},
    };
    // The bitrate row and the transparency note vary independently: ProRes 4444 has the note but
    // no bitrate, H.264 the reverse, and HEVC with alpha has both. The extension follows the codec
    // without a new preset being chosen.
    for (const auto& c : codecs) {
        silent.setCodec(c.codec);
        EXPECT_EQ(namedChild<QWidget>(silent, "videoBitrateRow")->isVisible(), c.bitrateRow) << c.extension;
        EXPECT_EQ(namedChild<QLabel>(silent, "transparencyNote")->isVisible(), c.transparencyNote) << c.extension;
        EXPECT_EQ(namedChild<QLabel>(silent, "fileExtensionLabel")->text(), QLatin1String(c.extension));
        EXPECT_EQ(namedChild<QComboBox>(silent, "codecPicker")->currentText(), displayName(c.codec));
    }

    // Audible composition: video only hides the audio pane; audio only hides
    // the video pane and counts no frames.
    ExportSheet& audible = open(composition(QStringLiteral("B"), QMSize(1280, 720), true));
    // Opening this sheet destroyed the one `silent` refers to, so that reference must not be used
    // from here on.
    EXPECT_FALSE(namedChild<QLabel>(audible, "noAudioNote")->isVisible());
    EXPECT_EQ(namedChild<QLabel>(audible, "audioCodecLabel")->text(), QLatin1String("AAC in MP4"));
    namedChild<sheetwidgets::SegmentedPicker>(audible, "channelPicker")->segment(1)->click();
    EXPECT_FALSE(namedChild<QWidget>(audible, "audioPane")->isVisible());
    EXPECT_TRUE(namedChild<QWidget>(audible, "videoPane")->isVisible());
    // Switching straight from video only to audio only has to swap the panes, showing the one just
    // hidden. Without a picture the codec text and the file extension also change from MP4 to M4A.
    namedChild<sheetwidgets::SegmentedPicker>(audible, "channelPicker")->segment(2)->click();
    EXPECT_EQ(audible.settings()->channels, ExportMediaChannels::audioOnly);
    EXPECT_FALSE(namedChild<QWidget>(audible, "videoPane")->isVisible());
    EXPECT_TRUE(namedChild<QWidget>(audible, "audioPane")->isVisible());
    EXPECT_EQ(namedChild<QLabel>(audible, "audioCodecLabel")->text(), QStringLiteral("AAC · M4A"));
    // A dash rather than 0, since a frame count has no meaning for sound alone.
    EXPECT_EQ(namedChild<QLabel>(audible, "framesLabel")->text(), QStringLiteral("—"));
    EXPECT_EQ(namedChild<QLabel>(audible, "fileExtensionLabel")->text(), QLatin1String(".m4a"));
    EXPECT_EQ(audible.proposedFileName(), QLatin1String("B.m4a"));
    EXPECT_EQ(namedChild<QLabel>(audible, "estimatedSizeLabel")->text(),
              ExportSheet::byteCountText(audible.resolvedSettings().estimatedByteCount()));
}

// Follows a preset from the name prompt through the store to the picker, then checks when a saved
// preset fixes its size and when it leaves the size to the composition.
TEST_F(ExportSheetTest, SavingAPresetStoresItSelectsItAndReportsIt)
{
    ExportSheet& sheet = open(composition(QStringLiteral("A")));
    namedChild<sheetwidgets::LinkButton>(sheet, "saveAsPresetButton")->click();
    ASSERT_TRUE(sheet.isShowingSavePresetAlert());
    // The suggested number is the count of saved presets plus one, so an empty store gives 1.
    EXPECT_EQ(sheet.newPresetName(), QLatin1String("Custom 1"));
    QDialog* alert = shownPresetAlert(sheet);
    auto* nameField = namedChild<QLineEdit>(*alert, "presetNameField");
    EXPECT_EQ(nameField->text(), QLatin1String("Custom 1"));
    EXPECT_EQ(nameField->placeholderText(), QLatin1String("Preset name"));

    // A blank name saves nothing and says nothing; the alert closes.
    nameField->clear();
    // The name is set on the sheet directly, so that blanks and a newline reach the saving step
    // whatever the line edit would do with them.
    sheet.setNewPresetName(QStringLiteral("  \n"));
    namedChild<QPushButton>(*alert, "savePresetButton")->click();
    EXPECT_FALSE(sheet.isShowingSavePresetAlert());
    EXPECT_TRUE(UserExportPresetStore::load().empty());
    // Saving does report to the editor, so an absent message shows that the blank name was dropped
    // before that point.
    EXPECT_FALSE(m_editor.statusMessage().has_value());

    // From YouTube 1080p (a preset with a size of its own) the size is kept.
    sheet.setAudioBitrateKbps(256);
    sheet.openSavePresetAlert();
    sheet.setNewPresetName(QStringLiteral("  Promo  "));
    // The alert is looked up again because the earlier one has been closed; its pointer should not
    // be reused.
    namedChild<QPushButton>(*shownPresetAlert(sheet), "savePresetButton")->click();
    std::vector<UserExportPreset> stored = UserExportPresetStore::load();
    // Fatal on failure, because the lines after it index the first element.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, QLatin1String("Promo"));
    EXPECT_EQ(stored[0].size(), QMSize(1920, 1080));
    EXPECT_EQ(stored[0].audioBitrateKbps, 256);
    // A saved preset has two forms of identifier. The picker and presetID() use the one from
    // asBuiltIn(), while selectedUserPresetID() gives the stored one.
    EXPECT_EQ(sheet.presetID(), stored[0].asBuiltIn().id);
    EXPECT_EQ(sheet.selectedUserPresetID(), stored[0].id);
    EXPECT_EQ(m_editor.statusMessage(), QStringLiteral("Saved export preset “Promo”"));
    EXPECT_TRUE(namedChild<sheetwidgets::LinkButton>(sheet, "deletePresetButton")->isVisible());
    EXPECT_EQ(namedChild<QComboBox>(sheet, "presetPicker")->currentText(), QLatin1String("Promo"));
    EXPECT_TRUE(pickerTexts(namedChild<QComboBox>(sheet, "presetPicker")).contains(QStringLiteral("Saved")));

    // Whether the size follows the composition.
    const struct {
        const char* presetID;
        std::optional<double> width;
        std::optional<ExportMediaChannels> channels;
        bool followsComposition;
    } cases[] = {
        {"match", std::nullopt, std::nullopt, true},
        {"match", 1280.4, std::nullopt, true},
        {"match", 1280.5, std::nullopt, false},
        {"youtube.4k", std::nullopt, std::nullopt, false},
        {"youtube.4k", std::nullopt, ExportMediaChannels::audioOnly, true},
    };
    // A fixed size is stored only if it differs from the composition's in whole pixels: a width of
    // 1280.4 still counts as 1280, while 1280.5 does not. An audio-only preset stores no size even
    // when it is based on YouTube 4K.
    for (const auto& c : cases) {
        // Each save selects the preset just stored, so every case has to choose its starting
        // preset again before making its changes.
        sheet.setPresetID(QString::fromLatin1(c.presetID));
        if (c.width)
            sheet.setWidth(*c.width);
        if (c.channels)
            sheet.setChannels(*c.channels);
        sheet.openSavePresetAlert();
        // One preset is already stored when the loop starts, so the suggested names run from
        // Custom 2 to Custom 6.
        EXPECT_EQ(sheet.newPresetName(), QStringLiteral("Custom %1").arg(sheet.userPresets().size() + 1));
        sheet.saveCurrentAsPreset();
        // Saving was called directly instead of through the alert's button, so the alert is
        // dismissed by hand before the next round opens it again. By then the preset is already
        // stored, and rejecting does not undo that.
        shownPresetAlert(sheet)->reject();
        stored = UserExportPresetStore::load();
        // A stored preset without a size is one that follows the composition. The newest is last
        // in the list.
        EXPECT_EQ(!stored.back().size().has_value(), c.followsComposition) << c.presetID;
    }
    // One preset from the alert plus one for each of the five cases.
    EXPECT_EQ(sheet.userPresets().size(), 6u);
}

// Deleting has to update four places together: the store, the picker's items, the selection and
// the current settings.
TEST_F(ExportSheetTest, DeletingTheSelectedSavedPresetFallsBackToMatchComposition)
{
    const UserExportPreset kept(QStringLiteral("Kept"), std::nullopt, 8, 128, ExportMediaChannels::videoAndAudio);
    const UserExportPreset gone(QStringLiteral("Gone"), QMSize(640, 360), 4, 96, ExportMediaChannels::videoAndAudio);
    // Both presets are stored before the sheet is opened, so it has to find them by loading. Two
    // are used so that the test can tell deleting one from clearing the list.
    ASSERT_TRUE(UserExportPresetStore::add(kept));
    ASSERT_TRUE(UserExportPresetStore::add(gone));
    ExportSheet& sheet = open(composition(QStringLiteral("A")));
    EXPECT_EQ(sheet.userPresets().size(), 2u);
    QStringList texts = pickerTexts(namedChild<QComboBox>(sheet, "presetPicker"));
    // The tail of the list, from the title on: saved presets follow the built-in ones in the order
    // they were added.
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("Saved"))),
              QStringList({QStringLiteral("Saved"), QStringLiteral("Kept"), QStringLiteral("Gone")}));

    const int index = namedChild<QComboBox>(sheet, "presetPicker")->findData(gone.asBuiltIn().id);
    Q_EMIT namedChild<QComboBox>(sheet, "presetPicker")->activated(index);
    // These values differ from both YouTube 1080p and the composition, so they can only come from
    // the preset about to be deleted.
    EXPECT_EQ(sheet.settings()->size, QMSize(640, 360));
    EXPECT_EQ(sheet.settings()->videoBitrateMbps, 4);
    ASSERT_TRUE(namedChild<sheetwidgets::LinkButton>(sheet, "deletePresetButton")->isVisible());

    namedChild<sheetwidgets::LinkButton>(sheet, "deletePresetButton")->click();
    EXPECT_EQ(sheet.presetID(), QLatin1String("match"));
    // The settings are replaced as well as the selection; otherwise the 640 x 360 of the deleted
    // preset would remain under the match preset's name.
    EXPECT_EQ(sheet.settings(), ExportPreset::matchComposition().settingsFor(sheet.composition()));
    EXPECT_FALSE(namedChild<sheetwidgets::LinkButton>(sheet, "deletePresetButton")->isVisible());
    ASSERT_EQ(UserExportPresetStore::load().size(), 1u);
    EXPECT_EQ(UserExportPresetStore::load()[0].id, kept.id);
    texts = pickerTexts(namedChild<QComboBox>(sheet, "presetPicker"));
    EXPECT_FALSE(texts.contains(QStringLiteral("Gone")));
    EXPECT_EQ(namedChild<QComboBox>(sheet, "presetPicker")->currentText(), QLatin1String("Match Composition"));
}

TEST_F(ExportSheetTest, TheProposedFileNameIsOneSafeComponent)
{
    const struct {
        QString name;
        const char* expected;
    } cases[] = {
        {QStringLiteral("  Intro  "), "Intro"},
        {QStringLiteral(""), "Composition"},
        {QStringLiteral(" \t\n"), "Composition"},
        {QStringLiteral("Intro/Outro"), "Intro-Outro"},
        {QStringLiteral("../../etc/passwd"), "-..-etc-passwd"},
        {QStringLiteral(".hidden"), "hidden"},
        {QStringLiteral(".."), "Composition"},
        {QStringLiteral("Bell\aand\x1b[31mred"), "Belland[31mred"},
        {QStringLiteral("Caf\u00e9 \u2014 d\u00e9mo"), "Caf\u00e9 \u2014 d\u00e9mo"},
    };
    // Slashes become hyphens, control characters are dropped, and leading dots and surrounding
    // blanks are removed. For example "../../etc/passwd" first turns into "..-..-etc-passwd" and
    // then loses its leading dots; the inner ones stay. If nothing is left, as with "..", the name
    // is "Composition". Only the escape character itself goes, so the "[31m" after it remains as
    // text.
    for (const auto& c : cases) {
        ExportSheet& sheet = open(composition(c.name));
        EXPECT_EQ(sheet.fileName(), QString::fromUtf8(c.expected)) << c.name.toStdString();
        EXPECT_EQ(sheet.proposedFileName(), QString::fromUtf8(c.expected) + QStringLiteral(".mp4"));
    }

    ExportSheet& sheet = open(composition(QStringLiteral("A")));
    // What the user types is made safe the same way; a blank name proposes "Composition".
    namedChild<QLineEdit>(sheet, "fileNameField")->setText(QStringLiteral("   "));
    // QLineEdit sends textEdited for typing but not for setText, so the signal is emitted by hand
    // to let the sheet know of the change.
    Q_EMIT namedChild<QLineEdit>(sheet, "fileNameField")->textEdited(QStringLiteral("   "));
    EXPECT_EQ(sheet.proposedFileName(), QLatin1String("Composition.mp4"));
    sheet.setFileName(QStringLiteral("a/b"));
    EXPECT_EQ(sheet.proposedFileName(), QLatin1String("a-b.mp4"));

    // Long names are cut to fit a file name, a whole character at a time.
    const QString longName = QString(300, QChar(0x00e9));
    // The limit is counted in UTF-8 bytes, not characters. This letter takes 2 bytes, so 300 of
    // them are 600 bytes and the first 100 fill the 200 allowed.
    const QString cut = ExportSheet::safeFileNameComponent(longName);
    EXPECT_LE(cut.toUtf8().size(), 200);
    EXPECT_EQ(cut, QString(100, QChar(0x00e9)));
    // This character takes 4 bytes in UTF-8 and two units in a QString, so 50 of the 80 fit into
    // 200 bytes. A cut between the two units would leave half a character.
    const QString emoji = QString::fromUtf8("\xf0\x9f\x8e\xac").repeated(80);
    EXPECT_EQ(ExportSheet::safeFileNameComponent(emoji), QString::fromUtf8("\xf0\x9f\x8e\xac").repeated(50));
}

TEST_F(ExportSheetTest, ExportAsksForTheDestinationAndQueuesTheResolvedSettings)
{
    Composition c = composition(QStringLiteral("Intro"));
    c.workArea = QMTimeRange(QMTime::fromSeconds(1), QMTime::fromSeconds(2));
    ExportSheet& sheet = open(c);
    sheet.setPresetID(QStringLiteral("alpha.prores"));
    // Switches to the whole composition although a work area from 1 s to 3 s is set, so the queued
    // range must be 0 s to 10 s.
    namedChild<sheetwidgets::SegmentedPicker>(sheet, "rangePicker")->segment(1)->click();

    // Cancelled: nothing queued, nothing said.
    namedChild<QPushButton>(sheet, "exportButton")->click();
    // One request despite the cancel, because the chooser was asked and returned no path.
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests[0].title, QLatin1String("Export Composition"));
    EXPECT_EQ(m_requests[0].proposedName, QLatin1String("Intro.mov"));
    EXPECT_EQ(m_requests[0].fileExtension, QLatin1String("mov"));
    EXPECT_EQ(m_requests[0].contentType, QLatin1String("video/quicktime"));
    EXPECT_EQ(m_requests[0].nameFilter, QLatin1String("QuickTime Movie (*.mov)"));
    EXPECT_TRUE(m_queued.queue.jobs().empty());
    EXPECT_FALSE(m_editor.statusMessage().has_value());

    m_destination = QStringLiteral("/tmp/exports/Intro final.mov");
    namedChild<QPushButton>(sheet, "exportButton")->click();
    ASSERT_EQ(m_queued.queue.jobs().size(), 1u);
    const ExportJob& job = m_queued.queue.jobs()[0];
    EXPECT_EQ(job.outputURL, QUrl::fromLocalFile(*m_destination));
    // The job must carry the resolved settings: they include the range chosen on the sheet, which
    // the stored settings do not decide.
    EXPECT_EQ(job.settings, sheet.resolvedSettings());
    EXPECT_EQ(job.settings.codec, ExportCodec::proRes4444);
    EXPECT_EQ(job.settings.range, QMTimeRange(QMTime::zero, QMTime::fromSeconds(10)));
    EXPECT_EQ(job.compositionName, QLatin1String("Intro"));
    // The message names the file the user chose, not the "Intro.mov" that was proposed.
    EXPECT_EQ(m_editor.statusMessage(), QStringLiteral("Export queued: Intro final.mov"));

    // The sheet stays open and shows the job; a second one waits behind it.
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(namedChild<ExportQueueList>(sheet, "queueList")->isVisible());
    EXPECT_TRUE(namedChild<ExportStatusBanner>(sheet, "statusBanner")->isVisible());
    // The only export is running: nothing waits behind it.
    EXPECT_FALSE(namedChild<QLabel>(sheet, "runningNote")->isVisible());
    m_destination = QStringLiteral("/tmp/exports/second.mov");
    sheet.chooseDestinationAndQueue();
    ASSERT_EQ(m_queued.queue.jobs().size(), 2u);
    // The queue renders one job at a time, and the first has not been completed yet, so the second
    // has to wait.
    EXPECT_EQ(m_queued.queue.jobs()[1].state, ExportJob::State::waiting());
    EXPECT_EQ(namedChild<ExportQueueList>(sheet, "queueList")->cards().size(), 2u);
    // The note depends on a job waiting behind the running one, not merely on an export being
    // active; that is why it was hidden with a single job.
    EXPECT_TRUE(namedChild<QLabel>(sheet, "runningNote")->isVisible());
    m_queued.exports.complete(QStringLiteral("Intro final.mov"));
    // Both changes are awaited before the note is checked. Between the first job's completion and
    // the second one's start the note's state would not be settled.
    ASSERT_TRUE(m_queued.waitFor(QStringLiteral("Intro final.mov"), ExportJob::State::Kind::completed));
    ASSERT_TRUE(m_queued.waitFor(QStringLiteral("second.mov"), ExportJob::State::Kind::rendering));
    EXPECT_FALSE(namedChild<QLabel>(sheet, "runningNote")->isVisible());

    m_queued.exports.complete(QStringLiteral("second.mov"));
    ASSERT_TRUE(m_queued.waitFor(QStringLiteral("second.mov"), ExportJob::State::Kind::completed));
    EXPECT_FALSE(namedChild<QLabel>(sheet, "runningNote")->isVisible());
    // The banner outlasts the work: it still shows the outcome once no job is running.
    EXPECT_TRUE(namedChild<ExportStatusBanner>(sheet, "statusBanner")->isVisible());
}

TEST_F(ExportSheetTest, ACompositionWithoutLayersCannotBeExported)
{
    Composition empty = Composition::make({.name = QStringLiteral("Empty")});
    ExportSheet& sheet = open(empty);
    EXPECT_FALSE(namedChild<QPushButton>(sheet, "exportButton")->isEnabled());
    // A destination is supplied so that an empty queue below cannot be explained by a cancelled
    // dialog.
    m_destination = QStringLiteral("/tmp/empty.mp4");
    // Called directly, which bypasses the disabled button: the method has to refuse by itself, and
    // before it asks for a destination.
    sheet.chooseDestinationAndQueue();
    EXPECT_TRUE(m_requests.empty());
    EXPECT_TRUE(m_queued.queue.jobs().empty());
}

TEST(ExportSheetTextTest, ByteCountsReadAsFileSizes)
{
    // No fixture is used here, so the application object is requested explicitly.
    ensureCoreApplication();
    // Fixes the decimal separator to a point for the expected texts; the last line of the test
    // sets the default back to the system's locale for the tests that follow.
    QLocale::setDefault(QLocale::c());
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {999, "999 bytes"},
        {1000, "1 KB"},
        {12'345, "12 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},
        {1'500'000, "1.5 MB"},
        {2'000'000, "2 MB"},
        {2'345'678'901, "2.35 GB"},
        {7'100'000'000'000, "7.1 TB"},
    };
    // Units are steps of 1000, not 1024. Rounding comes before the choice of unit: 999,499 bytes
    // round to 999 KB, while 999,500 would round to 1000 KB and so read 1 MB. Kilobytes have no
    // decimals, 2,345,678,901 bytes keep two as 2.35 GB, and trailing zeros are dropped.
    for (const auto& c : cases)
        EXPECT_EQ(ExportSheet::byteCountText(c.bytes), QLatin1String(c.text)) << c.bytes;
    QLocale::setDefault(QLocale::system());
}

TEST_F(ExportSheetTest, ReturnExportsAgainAndEscapeCloses)
{
    ExportSheet& sheet = open(composition(QStringLiteral("Loop")));
    m_destination = QStringLiteral("/tmp/loop-1.mp4");
    // Return presses the sheet's default button. Queuing must not close the sheet or take the
    // default away, or the second press would export nothing.
    QTest::keyClick(&sheet, Qt::Key_Return);
    m_destination = QStringLiteral("/tmp/loop-2.mp4");
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(m_requests.size(), 2u);
    EXPECT_EQ(m_queued.queue.jobs().size(), 2u);
    EXPECT_TRUE(sheet.isVisible());

    QTest::keyClick(&sheet, Qt::Key_Escape);
    // Closing only hides the sheet; the fixture still owns it, so its result can be read
    // afterwards.
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    // The jobs run on in the queue.
    EXPECT_EQ(m_queued.queue.jobs().size(), 2u);
}

TEST_F(ExportSheetTest, DraggingTheWidthFieldWritesEveryStep)
{
    ExportSheet& sheet = open(composition(QStringLiteral("A")));
    // Match Composition gives a starting width of 1280, on which the expected numbers below are
    // based.
    sheet.setPresetID(QStringLiteral("match"));
    NumericField* field = namedChild<NumericField>(sheet, "widthField");
    // Builds mouse events by Qt's convention: a move names no button as its cause but lists the
    // held one in `buttons`, and a release no longer lists the released button. With no held
    // button listed, a move would not look like a drag.
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, field->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(field, &event);
    };
    const QPointF start(field->width() / 2.0, field->height() / 2.0);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(10, 0), Qt::LeftButton);
    // One pixel of travel adds one to the width, 1280 + 10 = 1290, and it is stored while the
    // button is still down. The next move lies 25 pixels from the press and gives 1305.
    EXPECT_EQ(sheet.settings()->size.width, 1290);
    send(QEvent::MouseMove, start + QPointF(25, 0), Qt::LeftButton);
    EXPECT_EQ(sheet.settings()->size.width, 1305);
    send(QEvent::MouseButtonRelease, start + QPointF(25, 0), Qt::NoButton);
    // The release happens where the last move ended, so it must not add another step.
    EXPECT_EQ(sheet.settings()->size.width, 1305);
    // Width and height are independent: changing one does not keep the aspect ratio.
    EXPECT_EQ(sheet.settings()->size.height, 720);
}

TEST_F(ExportSheetTest, APresetTheStoreCannotKeepIsReportedNotSelected)
{
    // A stored value that is no list of presets is never overwritten.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"), QStringLiteral("Quillmoor"))
        .setValue(QLatin1String(UserExportPresetStore::settingsKey), QStringLiteral("{not a list"));
    // Opened once the unreadable value is in place, so both loading and saving have to cope with
    // it.
    ExportSheet& sheet = open(composition(QStringLiteral("A")));
    sheet.setNewPresetName(QStringLiteral("Kept?"));
    // Saves without opening the alert, since only the outcome of the failed store matters here.
    sheet.saveCurrentAsPreset();
    // The selection must stay where it was, because selecting the new preset would point to
    // something that was never stored.
    EXPECT_EQ(sheet.presetID(), QLatin1String("youtube.1080"));
    EXPECT_TRUE(sheet.userPresets().empty());
    EXPECT_FALSE(m_editor.statusMessage().has_value());
    EXPECT_EQ(m_editor.errorMessage(), UserExportPresetStore::unreadableMessage());
}

TEST_F(ExportSheetTest, ReturnInANumberFieldCommitsItAndExportsNothing)
{
    ExportSheet& sheet = open(composition(QStringLiteral("Field")));
    sheet.setPresetID(QStringLiteral("match"));
    NumericField* field = namedChild<NumericField>(sheet, "widthField");
    QLineEdit* box = field->editBox();
    box->setFocus();
    // With the old number selected, the typed digits replace it instead of being added to it.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("1000"));
    // With a destination ready, a Return that slipped through to the default button would queue a
    // job and be noticed.
    m_destination = QStringLiteral("/tmp/field.mp4");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(sheet.settings()->size.width, 1000);
    // The keypad's Enter is a separate key code in Qt and needs its own check. The value is
    // already committed by now, so the key must be kept from the default button even when there is
    // nothing new to store.
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_TRUE(m_requests.empty()) << "Return in the field only commits it";
    EXPECT_TRUE(m_queued.queue.jobs().empty());
    EXPECT_TRUE(sheet.isVisible());

    // Elsewhere in the sheet Return still presses the default button.
    QTest::keyClick(&sheet, Qt::Key_Return);
    // Exactly one request, so neither of the two earlier key presses was merely delayed.
    EXPECT_EQ(m_requests.size(), 1u);
}

// Every pane at its fullest (sound and picture, a codec with its note,
// motion blur with its shutter), an export running: on a desktop's screen
// and on a laptop's, all of it shows without scrolling, with room for a
// title bar. A smaller screen keeps the sheet on it and scrolls. Wherever
// it stood, it is moved up onto the screen.
TEST_F(ExportSheetTest, EverythingShowsWithoutScrollingOnADesktopOrALaptopScreen)
{
    ExportSheet& sheet = open(composition(QStringLiteral("Intro"), QMSize(1920, 1080), true));
    sheet.setChannels(ExportMediaChannels::videoAndAudio);
    sheet.setCodec(ExportCodec::proRes4444);
    sheet.setMotionBlurEnabled(true);
    ASSERT_TRUE(namedChild<QWidget>(sheet, "audioPane")->isVisible());
    ASSERT_TRUE(namedChild<QWidget>(sheet, "videoPane")->isVisible());
    m_queued.enqueue(QStringLiteral("first.mov"));
    m_queued.exports.progress(QStringLiteral("first.mov"), 0.3);
    // The banner is checked only after the progress has arrived, so it is measured in its running
    // state.
    ASSERT_TRUE(m_queued.waitForProgress(QStringLiteral("first.mov"), 0.3));
    ASSERT_TRUE(namedChild<ExportStatusBanner>(sheet, "statusBanner")->isVisible());
    // Height kept free for the window's title bar, which the sheet's own height does not include.
    constexpr int titleBar = 32;

    auto* scroll = namedChild<QScrollArea>(sheet, "exportSettings");
    // The screens less a desktop's top panel.
    const struct {
        const char* screen;
        QRect available;
        bool scrolls;
    } cases[] = {
        {"1920 x 1080", QRect(0, 32, 1920, 1048), false},
        {"1280 x 800", QRect(0, 32, 1280, 768), false},
        {"1024 x 600", QRect(0, 32, 1024, 568), true},
    };
    // The same sheet goes through the screens from large to small, so every step has to work from
    // the size the previous one left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // Puts the top edge about 200 pixels above the bottom of the area, so most of the sheet
        // hangs below it and has to be moved up. On the largest screen the area ends at 1079, so
        // the sheet starts at 879.
        sheet.move(c.available.left(), c.available.bottom() - 200);
        sheet.fitToArea(c.available);
        // Lets pending layout work finish, as the scroll bar's range is read below.
        QCoreApplication::processEvents();
        EXPECT_LE(sheet.width(), c.available.width());
        // On the laptop screen the sheet may take at most 768 - 32 = 736 pixels. Where scrolling
        // is expected it may fill the whole 568, so no title bar is added.
        EXPECT_LE(sheet.height() + (c.scrolls ? 0 : titleBar), c.available.height());
        // A maximum above 0 means the content is taller than the visible part, so the scroll area
        // has something to scroll.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, c.scrolls) << scroll->verticalScrollBar()->maximum();
        EXPECT_TRUE(c.available.contains(sheet.frameGeometry()));
        if (!c.scrolls) {
            // Nothing cut either: the last setting lies inside the sheet.
            const QWidget* last = namedChild<QWidget>(sheet, "estimatedSizeLabel");
            EXPECT_LE(last->mapTo(&sheet, QPoint(0, last->height())).y(), scroll->geometry().bottom());
        }
    }
    // The loop ends with the smallest screen, so the sheet still has that size; this picture must
    // be taken before the sheet is fitted again.
    saveSnapshot(sheet, QStringLiteral("export-sheet-small-screen"));
    // Growing back to the laptop's area also exercises the opposite direction, since the loop only
    // went from large to small.
    sheet.fitToArea(cases[1].available);
    QCoreApplication::processEvents();
    saveSnapshot(sheet, QStringLiteral("export-sheet-1280x800"));
}
