// The media asset inspector in the panel: one inspector over a sequence of
// selections, the name follower and renaming, the detail rows, and the
// remove, trash and relink actions with an injected confirmer and chooser.

#include "InspectorFixtures.h"

#include "inspector/media/CompactTransport.h"
#include "inspector/media/MediaAssetInspector.h"
#include "inspector/media/MediaInspectorParts.h"
#include "ui/views/MediaPreview.h"
#include "inspector/panel/InspectorPanel.h"
#include "model/project/MediaAsset.h"
#include "platform/text/ByteCountText.h"
#include "platform/thread/BackgroundWork.h"
#include "playback/MediaPreviewPlayer.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SharedControls.h"
#include "ui/state/EditorState.h"

#include "support/NamedChild.h"
#include "support/ButtonLook.h"
#include "support/Snapshot.h"
#include "support/StderrCapture.h"
#include "support/StillFixtures.h"
#include "support/TestMedia.h"
#include "support/VideoFixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>

namespace {

using Confirmation = MediaAssetInspector::Confirmation;

// A project of three assets in a temporary folder: an image and a video
// whose files exist, and an audio asset whose file is missing; the video is
// used by two layers of one composition and one of another.
struct AssetFixture {
    // Declared first because the members below read its path as they are initialised. It is also
    // destroyed last, so the folder outlives the project and the panel.
    QTemporaryDir root;
    // The desktop trash on Linux lies under the data home. Pointing both variables into the
    // temporary folder keeps trashed files there, where the trash test looks for them.
    ScopedEnv home{"HOME", (root.path() + QStringLiteral("/home")).toUtf8()};
    ScopedEnv dataHome{"XDG_DATA_HOME", (root.path() + QStringLiteral("/home/.local/share")).toUtf8()};
    // The assets as they were handed to the project. Edits to the project don't reach these
    // copies, so tests can compare against them to see that an asset is unchanged or restored.
    MediaAsset image, video, audio;
    std::unique_ptr<InspectorFixture> f;
    // Declared after the workspace's fixture and so destroyed before it, since the panel is built
    // on that workspace's context.
    std::unique_ptr<InspectorPanel> panel;
    // The questions put to the confirmer, in order. A test reads them to check the wording and
    // that a question was asked.
    std::vector<Confirmation> asked;
    // Read when a question is asked, not when the confirmer is set, so a test can change the reply
    // between two clicks.
    bool answer = true;

    AssetFixture()
    {
        QDir(root.path()).mkpath(QStringLiteral("home/.local/share"));
        // The fractional size is deliberate input for the Size row, which cuts 640.9 × 360.2 down
        // to 640 × 360.
        image = {.name = QStringLiteral("Poster"),
                 .kind = MediaKind::image,
                 .path = file(QStringLiteral("poster.png")),
                 .duration = QMTime::fromSeconds(5),
                 .naturalSize = QMSize(640.9, 360.2),
                 .fileSizeBytes = 1500};
        // It has a rate of its own, 24000/1001, which wins over the composition's. No file size is
        // given, so its details have no Disk row.
        video = {.name = QStringLiteral("Clip"),
                 .kind = MediaKind::video,
                 .path = file(QStringLiteral("clip01.mov")),
                 .duration = QMTime::fromSeconds(10),
                 .naturalSize = QMSize(1920, 1080),
                 .frameRate = FrameRate(24000, 1001),
                 .hasVideoTrack = true};
        // The path is built without calling file(), so nothing exists there and the asset counts
        // as missing. It has no frame rate either.
        audio = {.name = QStringLiteral("Song"),
                 .kind = MediaKind::audio,
                 .path = root.filePath(QStringLiteral("gone.wav")),
                 .duration = QMTime::fromSeconds(2),
                 .hasAudioTrack = true,
                 .audioChannelCount = 2,
                 .audioSampleRate = 48000};
        Composition first = inspectorComposition();
        // Differs from the video's rate and from the 30 fps used without compositions, so a test
        // can tell which source a frame rate came from.
        first.frameRate = FrameRate::fps25;
        Composition second = inspectorComposition();
        for (Composition* c : {&first, &first, &second}) {
            // A solid layer serves as the template and only its content is swapped for the video.
            // The first composition comes twice in the list, which gives 2 + 1 = 3 layers using
            // the asset.
            Layer layer = LayerFactory::solidLayer(QMColor::white, *c, QMTime::zero);
            layer.content = LayerContent::video(video.id);
            c->layers.push_back(layer);
        }
        // The compositions are copied into the project here, so their layers have to be in place
        // before this point.
        f = std::make_unique<InspectorFixture>(
            QMProject::make({.compositions = {first, second}, .assets = {image, video, audio}}));
        panel = std::make_unique<InspectorPanel>(f->workspace.context);
    }
    // Creates a file holding the single byte "x": enough for checks that a file exists, but
    // nothing that decodes as a picture, video or sound.
    QString file(const QString& name)
    {
        const QString path = root.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write("x");
        return path;
    }
    // Selects the asset through the editor and returns the inspector the panel then shows, or
    // null. The confirmer is set on every call because the panel makes a new inspector once the
    // selection has been cleared in between.
    MediaAssetInspector* select(const MediaAsset& asset)
    {
        f->workspace.editor().selectAsset(asset.id);
        MediaAssetInspector* inspector = panel->assetInspector();
        if (inspector)
            inspector->setConfirmer([this](QWidget*, const Confirmation& c) {
                asked.push_back(c);
                return answer;
            });
        return inspector;
    }
    EditorState& editor() { return f->workspace.editor(); }
    ProjectDocument& document() { return f->workspace.document; }
    UndoManager& undo() { return f->workspace.undo; }
    // Searches from the panel instead of a stored inspector, so it finds the widgets of whichever
    // inspector is there now.
    template <class T>
    T* child(const char* name) const
    {
        return namedChild<T>(*panel, name);
    }
    // No message and an empty message both come back as an empty string.
    QString status() { return editor().statusMessage().value_or(QString()); }
};

// Sets the text and emits the signal directly instead of sending keys, so the field needs neither
// focus nor a visible window.
void typeName(QLineEdit* field, const QString& text)
{
    field->setText(text);
    Q_EMIT field->returnPressed();
}

// The calls to select are compared with the first pointer: going from asset to asset keeps one
// inspector, which must then refresh its draft, notice and buttons.
TEST(MediaAssetInspector, OneInspectorOverASequenceOfSelections)
{
    AssetFixture a;
    MediaAssetInspector* inspector = a.select(a.image);
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->nameDraft(), QStringLiteral("Poster"));
    // The panel is never shown in this test. isVisibleTo asks whether the widget would appear if
    // the inspector did, where isVisible would always be false.
    EXPECT_FALSE(a.child<QWidget>("assetMissingFile")->isVisibleTo(inspector));

    // A typed draft is replaced when another asset comes.
    a.child<QLineEdit>("assetNameField")->setText(QStringLiteral("half typed"));
    // The half-typed text must not be taken over as the new asset's name, nor stay in the field.
    EXPECT_EQ(a.select(a.video), inspector);
    EXPECT_EQ(inspector->nameDraft(), QStringLiteral("Clip"));
    EXPECT_EQ(inspector->frameRate(), FrameRate(24000, 1001));

    EXPECT_EQ(a.select(a.audio), inspector);
    EXPECT_EQ(inspector->nameDraft(), QStringLiteral("Song"));
    EXPECT_TRUE(a.child<QWidget>("assetMissingFile")->isVisibleTo(inspector));
    EXPECT_EQ(inspector->frameRate(), FrameRate::fps25); // the active composition's
    // Showing and trashing need a file on disk, and this one is missing. Removing the asset
    // touches only the project, so it stays possible.
    EXPECT_FALSE(a.child<QPushButton>("revealButton")->isEnabled());
    EXPECT_FALSE(a.child<QPushButton>("trashButton")->isEnabled());
    EXPECT_TRUE(a.child<QPushButton>("removeButton")->isEnabled());
    EXPECT_EQ(a.child<QPushButton>("replaceButton")->text(), QStringLiteral("Relink Media…"));

    EXPECT_EQ(a.select(a.image), inspector);
    EXPECT_FALSE(a.child<QWidget>("assetMissingFile")->isVisibleTo(inspector));
    EXPECT_EQ(a.child<QPushButton>("replaceButton")->text(), QStringLiteral("Replace File…"));

    // Something else shown, then the asset again: a new inspector.
    a.editor().selection().clearAssetSelection();
    EXPECT_EQ(a.panel->assetInspector(), nullptr);
    // A new object may land at the freed one's address, so the pointers are not compared. The
    // fresh draft is what is checked.
    MediaAssetInspector* again = a.select(a.image);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->nameDraft(), QStringLiteral("Poster"));
}

// The cases run in order on one asset: the first renames "Clip" to "Intro", and the others start
// from that name.
TEST(MediaAssetInspector, RenamingRulesAndTheNameFollower)
{
    AssetFixture a;
    MediaAssetInspector* inspector = a.select(a.video);
    auto* field = a.child<QLineEdit>("assetNameField");
    struct Case {
        const char* typed;
        const char* name;  // the asset's name after Return
        const char* field; // the field's text after Return
        bool step;
    };
    // Text is trimmed before it is compared. Blank input keeps the name and puts it back in the
    // field. " Intro " trims to the current name, so nothing is renamed and the field keeps its
    // spaces as typed.
    const Case cases[] = {
        {"  Intro  ", "Intro", "Intro", true},
        {"   ", "Intro", "Intro", false},
        {"", "Intro", "Intro", false},
        {" Intro ", "Intro", " Intro ", false},
    };
    for (const Case& c : cases) {
        const bool couldUndo = a.undo().canUndo();
        // Cleared before each case, so that the message of the first rename can't be taken for one
        // from a later case.
        a.editor().setStatusMessage(std::nullopt);
        typeName(field, QString::fromUtf8(c.typed));
        EXPECT_EQ(a.document().project().asset(a.video.id)->name, QString::fromUtf8(c.name)) << c.typed;
        EXPECT_EQ(field->text(), QString::fromUtf8(c.field)) << c.typed;
        if (c.step) {
            EXPECT_EQ(a.undo().undoActionName(), QStringLiteral("Rename Media"));
            // The message names the file as well, because a rename changes the asset's name in the
            // project and not the file's name on disk.
            EXPECT_EQ(a.status(), QStringLiteral("Renamed to “Intro” (file stays clip01.mov)."));
        } else {
            EXPECT_EQ(a.undo().canUndo(), couldUndo) << c.typed;
            EXPECT_EQ(a.status(), QStringLiteral("")) << c.typed;
        }
    }
    // Undo brings the old name back into the field, over what is typed.
    field->setText(QStringLiteral("typing"));
    // One undo is enough to get from "Intro" back to "Clip", which also shows that the three
    // refused cases left no steps behind.
    a.undo().undo();
    EXPECT_EQ(inspector->nameDraft(), QStringLiteral("Clip"));
    // A new name the draft already holds leaves the draft alone.
    field->setText(QStringLiteral("Same"));
    // Setting a line edit's text moves the cursor to the end, here position 4. A cursor still at 2
    // after the rename shows that the field was not written again.
    field->setCursorPosition(2);
    a.document().renameAsset(a.video.id, QStringLiteral("Same"), a.undo());
    EXPECT_EQ(field->cursorPosition(), 2);
}

TEST(MediaAssetInspector, DetailRows)
{
    AssetFixture a;
    // Collects the visible rows as "Name=value" in the order listed. A row is skipped when the
    // widget around its value is hidden, and fullText is read because the label may show a
    // shortened text.
    auto rows = [&a](MediaAssetInspector* inspector) {
        QStringList shown;
        for (const char* name : {"Type", "Format", "Duration", "Size", "Disk", "UsedBy"}) {
            auto* value = a.child<ElidedLabel>((std::string("assetDetail.") + name).c_str());
            if (value->parentWidget()->isVisibleTo(inspector))
                shown << QString::fromLatin1(name) + QLatin1Char('=') + value->fullText();
        }
        return shown;
    };
    // The image has a duration of 5 s in the project, yet no Duration row. It is the one asset
    // given a file size, so it is the one with a Disk row.
    MediaAssetInspector* inspector = a.select(a.image);
    EXPECT_EQ(rows(inspector),
              (QStringList{QStringLiteral("Type=Image"), QStringLiteral("Format=") + a.image.displaySubtitle(),
                           QStringLiteral("Size=640 × 360"), QStringLiteral("Disk=") + byteCountText(1500),
                           QStringLiteral("UsedBy=No layers")}));
    // Ten seconds at 24000/1001 are 239.76 frames, so 239 whole ones. Counted 24 to the second
    // that is 9 × 24 + 23, hence 00:00:09:23.
    a.select(a.video);
    EXPECT_EQ(rows(inspector),
              (QStringList{QStringLiteral("Type=Video"), QStringLiteral("Format=") + a.video.displaySubtitle(),
                           QStringLiteral("Duration=00:00:09:23"), QStringLiteral("Size=1920 × 1080"),
                           QStringLiteral("UsedBy=3 layers")}));
    // With no rate of its own the sound is counted at the composition's 25 fps, which makes two
    // seconds 00:00:02:00. It has no size, so that row is left out.
    a.select(a.audio);
    EXPECT_EQ(rows(inspector),
              (QStringList{QStringLiteral("Type=Audio"), QStringLiteral("Format=") + a.audio.displaySubtitle(),
                           QStringLiteral("Duration=00:00:02:00"), QStringLiteral("UsedBy=No layers")}));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The width decides whether there is a text: neither NaN nor 0 counts as positive. A bad
    // height alone doesn't suppress it, as the next cases show.
    EXPECT_EQ(MediaAssetInspector::sizeText(QMSize(nan, 5)), std::nullopt);
    EXPECT_EQ(MediaAssetInspector::sizeText(QMSize(0, 5)), std::nullopt);
    // Fractions are cut toward zero, so -2.5 becomes -2 and not -3.
    EXPECT_EQ(MediaAssetInspector::sizeText(QMSize(3, -2.5)), QStringLiteral("3 × -2"));
    EXPECT_EQ(MediaAssetInspector::sizeText(QMSize(inf, nan)), QStringLiteral("— × —"));
    // 1e19 is beyond the largest signed 64-bit integer, about 9.2e18. Such a side shows a dash, as
    // infinity and NaN do, while the other side keeps its number.
    EXPECT_EQ(MediaAssetInspector::sizeText(QMSize(1e19, 1)), QStringLiteral("— × 1"));
    EXPECT_EQ(MediaAssetInspector::usageText(1), QStringLiteral("1 layer"));
    EXPECT_EQ(MediaAssetInspector::usageText(2), QStringLiteral("2 layers"));

    // Without compositions an asset without a rate counts at 30 fps.
    InspectorFixture bare(QMProject::make({.assets = {a.audio}}));
    InspectorPanel barePanel(bare.workspace.context);
    bare.workspace.editor().selectAsset(a.audio.id);
    EXPECT_EQ(barePanel.assetInspector()->frameRate(), FrameRate::fps30);
}

// The texts come from static functions of names and a count, so no project is needed. With a count
// of 0 the sentence about layers is left out entirely.
TEST(MediaAssetInspector, ConfirmationTextsByUsage)
{
    EXPECT_EQ(MediaAssetInspector::removeWarning(QStringLiteral("Clip"), QStringLiteral("clip01.mov"), 0),
              QStringLiteral(
                  "“Clip” will be removed from this project. The file on disk (clip01.mov) will not be deleted."));
    EXPECT_EQ(
        MediaAssetInspector::removeWarning(QStringLiteral("Clip"), QStringLiteral("clip01.mov"), 1),
        QStringLiteral("“Clip” will be removed from this project. The file on disk (clip01.mov) will not be deleted. "
                       "1 layer that use this media will also be removed."));
    // Only the ending is compared, since the part before it was checked in full above. Three
    // layers take the plural.
    EXPECT_TRUE(MediaAssetInspector::removeWarning(QStringLiteral("Clip"), QStringLiteral("clip01.mov"), 3)
                    .endsWith(QStringLiteral("3 layers that use this media will also be removed.")));
    // The trash text takes the file's name and not the asset's, because the file is what moves. It
    // also says that undo won't bring the file back.
    EXPECT_EQ(
        MediaAssetInspector::trashWarning(QStringLiteral("clip01.mov"), 2),
        QStringLiteral(
            "“clip01.mov” will be moved to the Trash. This cannot be undone from Quillmoor. The asset will also be "
            "removed from the project. 2 layers that use this media will be removed."));
    EXPECT_EQ(
        MediaAssetInspector::trashWarning(QStringLiteral("clip01.mov"), 0),
        QStringLiteral(
            "“clip01.mov” will be moved to the Trash. This cannot be undone from Quillmoor. The asset will also be "
            "removed from the project."));
}

// The same button is clicked twice, first refused and then confirmed, so the difference between
// the two outcomes comes from the answer alone.
TEST(MediaAssetInspector, RemoveAsksAndTakesTheLayersInOneStep)
{
    AssetFixture a;
    a.answer = false;
    a.select(a.video);
    a.child<QPushButton>("removeButton")->click();
    ASSERT_EQ(a.asked.size(), 1u);
    EXPECT_EQ(a.asked[0].title, QStringLiteral("Remove from Project?"));
    EXPECT_EQ(a.asked[0].destructiveButton, QStringLiteral("Remove from Project"));
    // A refusal leaves the asset in the project.
    EXPECT_TRUE(a.document().project().asset(a.video.id));

    a.answer = true;
    a.child<QPushButton>("removeButton")->click();
    EXPECT_FALSE(a.document().project().asset(a.video.id));
    EXPECT_EQ(a.document().project().layerCountUsingAsset(a.video.id), 0);
    // Removing from the project leaves the file on disk, which is what sets this button apart from
    // the trash button.
    EXPECT_TRUE(QFile::exists(a.video.path));
    EXPECT_TRUE(a.editor().selection().selectedAssetIDs().isEmpty());
    EXPECT_EQ(a.status(), QStringLiteral("Removed “Clip” from the project."));
    a.undo().undo();
    // A single undo brings all three layers back, so the asset and its layers went in one step,
    // across both compositions.
    EXPECT_EQ(a.document().project().layerCountUsingAsset(a.video.id), 3);
}

TEST(MediaAssetInspector, TrashMovesOnlyTheResolvedFileAndNamesItsPath)
{
    AssetFixture a;
    a.select(a.image);
    a.child<QPushButton>("trashButton")->click();
    ASSERT_EQ(a.asked.size(), 1u);
    EXPECT_EQ(a.asked[0].title, QStringLiteral("Move File to Trash?"));
    // The question carries the full path, so two files of the same name in different folders can
    // be told apart before one is moved.
    EXPECT_EQ(a.asked[0].detail, a.image.path);
    EXPECT_FALSE(QFile::exists(a.image.path));
    EXPECT_FALSE(a.document().project().asset(a.image.id));
    EXPECT_EQ(a.status(), QStringLiteral("Moved poster.png to Trash and removed “Poster” from the project."));
    // The data home set by the fixture plus the trash's files folder. Finding the picture here
    // shows that it was moved and not deleted.
    const QString trashed = a.root.filePath(QStringLiteral("home/.local/share/Trash/files/poster.png"));
    EXPECT_TRUE(QFile::exists(trashed));

    // A folder at the asset's path is never moved; the asset still leaves.
    QFile::remove(a.video.path);
    // The folder takes over the video's exact path, so something still exists there, but it is not
    // a file.
    QDir(a.root.path()).mkdir(QStringLiteral("clip01.mov"));
    a.select(a.video);
    std::optional<QString> error;
    // The click runs inside the stderr capture and the captured lines are dropped. The outcome is
    // read from the editor's error message instead.
    stderrLinesOf([&] { a.child<QPushButton>("trashButton")->click(); });
    error = a.editor().errorMessage();
    EXPECT_TRUE(QFileInfo(a.video.path).isDir());
    // The failed move doesn't stop the removal: the asset leaves the project, the folder stays,
    // and the error reports the part that failed.
    EXPECT_FALSE(a.document().project().asset(a.video.id));
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith(QStringLiteral("Could not trash clip01.mov: "))) << error->toStdString();
}

TEST(MediaAssetInspector, RelinkAndRevealGoThroughTheWindow)
{
    AssetFixture a;
    RecordingWindowServices& services = a.f->workspace.services;
    a.select(a.audio);
    a.child<QPushButton>("replaceButton")->click(); // cancelled
    EXPECT_FALSE(a.undo().canUndo());
    EXPECT_EQ(services.chooserTitles.back(), QStringLiteral("Relink Song"));

    // This file holds one byte and is no sound, yet relinking takes it: the path is set as soon as
    // the click returns, without the wait that replacing needs.
    const QString found = a.file(QStringLiteral("found.wav"));
    services.chosenFile.push_back(QUrl::fromLocalFile(found));
    a.child<QPushButton>("replaceButton")->click();
    EXPECT_EQ(a.document().project().asset(a.audio.id)->path, found);
    EXPECT_EQ(a.undo().undoActionName(), QStringLiteral("Relink Media"));
    EXPECT_EQ(a.status(), QStringLiteral("Relinked media."));
    // The notice and the button's title change without selecting the asset again, so the inspector
    // follows the edit to the document.
    EXPECT_FALSE(a.child<QWidget>("assetMissingFile")->isVisibleTo(a.panel.get()));
    EXPECT_EQ(a.child<QPushButton>("replaceButton")->text(), QStringLiteral("Replace File…"));

    EXPECT_EQ(a.child<QPushButton>("revealButton")->text(), QStringLiteral("Show in Folder"));
    EXPECT_EQ(a.child<QPushButton>("revealButton")->toolTip(), QStringLiteral("Show this file in the file manager"));
    a.child<QPushButton>("revealButton")->click();
    EXPECT_EQ(services.revealed, std::vector<QString>{found});
}

// Replacing asks first, then opens the chooser, then examines the file in the background.
// isReplacing spans that last part, and the button stays disabled meanwhile so that a second run
// can't start.
TEST(MediaAssetInspector, ReplaceProbesOffTheGuiThreadAndKeepsTheName)
{
    AssetFixture a;
    RecordingWindowServices& services = a.f->workspace.services;
    MediaAssetInspector* inspector = a.select(a.video);
    auto* replace = a.child<QPushButton>("replaceButton");

    // Not media: the asset stays as it was and the error says why.
    services.chosenFile.push_back(QUrl::fromLocalFile(a.file(QStringLiteral("notes.txt"))));
    replace->click();
    EXPECT_EQ(a.asked.back().title, QStringLiteral("Replace Media File?"));
    EXPECT_EQ(a.asked.back().message,
              QStringLiteral("Choose another file on disk. The project name “Clip” stays the same. Layers "
                             "that use this media will show the new file."));
    EXPECT_EQ(services.chooserTitles.back(), QStringLiteral("Replace Clip"));
    // Checked right after the click, before the event loop has run. The result can't have been
    // delivered yet, so the busy state is certain to be seen.
    EXPECT_TRUE(inspector->isReplacing());
    EXPECT_FALSE(replace->isEnabled());
    QTRY_VERIFY(!inspector->isReplacing());
    EXPECT_TRUE(replace->isEnabled());
    // Compares the whole asset, so a half-applied replacement of the kind, path or duration would
    // be noticed too.
    EXPECT_EQ(*a.document().project().asset(a.video.id), a.video);
    ASSERT_TRUE(a.editor().errorMessage());
    EXPECT_EQ(*a.editor().errorMessage(), QStringLiteral("notes.txt is not a supported media type."));

    // A sound in place of the video: another kind, the same name and layers.
    const QString tone = a.root.filePath(QStringLiteral("tone.wav"));
    // A real sound file is needed, since the contents are examined: 4800 frames at 48000 per
    // second make a tenth of a second.
    ASSERT_TRUE(testmedia::writeFloatWav(tone, 48000, 1, testmedia::sine(4800, 1, 48000, 440, 0.5)));
    services.chosenFile.push_back(QUrl::fromLocalFile(tone));
    replace->click();
    QTRY_VERIFY(!inspector->isReplacing());
    const MediaAsset replaced = *a.document().project().asset(a.video.id);
    EXPECT_EQ(replaced.name, QStringLiteral("Clip"));
    EXPECT_EQ(replaced.kind, MediaKind::audio);
    EXPECT_EQ(a.document().project().layerCountUsingAsset(a.video.id), 3);
    EXPECT_EQ(a.status(), QStringLiteral("Replaced with tone.wav."));
    // The detail row changes with the document, though the same asset stays selected throughout.
    EXPECT_EQ(a.child<ElidedLabel>("assetDetail.Type")->fullText(), QStringLiteral("Audio"));
    EXPECT_EQ(a.undo().undoActionName(), QStringLiteral("Replace Media"));
    a.undo().undo();
    // Undo has to restore every field the replacement changed, not just the path, so the whole
    // asset is compared again.
    EXPECT_EQ(*a.document().project().asset(a.video.id), a.video);
}

// The preview over a sequence of assets: the picture of an image, a late
// picture for an asset no longer shown dropped, the player's error cleared by
// the next asset, the missing file without transport or preview window.
TEST(MediaAssetInspector, PreviewFollowsTheAssetShown)
{
    AssetFixture a;
    // The fixture's one-byte file is overwritten with a real picture before the asset is selected,
    // because selecting it starts the reading.
    QFile poster(a.image.path);
    ASSERT_TRUE(poster.open(QIODevice::WriteOnly));
    poster.write(stills::encoded(stills::markedPicture(64, 48), "png"));
    // Closing writes out the buffered bytes, so the inspector reads a complete file.
    poster.close();
    auto visible = [&a](const char* name) { return a.child<QWidget>(name)->isVisibleTo(a.panel.get()); };
    MediaAssetInspector* inspector = a.select(a.image);
    auto* box = a.child<MediaPreview>("previewBox");
    auto* message = a.child<QLabel>("previewBoxMessage");
    EXPECT_EQ(box->content(), MediaPreview::Content::still);
    // An image goes to the box as a still and the preview player gets nothing to load.
    EXPECT_FALSE(inspector->preview().hasItem());
    // The picture is decoded in the background, so the test runs the event loop until it arrives.
    QTRY_COMPARE(inspector->stillImage().size(), QSize(64, 48));
    EXPECT_EQ(box->still().size(), QSize(64, 48));
    EXPECT_FALSE(visible("previewBoxSpinner"));
    EXPECT_FALSE(visible("compactTransport"));
    EXPECT_TRUE(a.child<QPushButton>("openPreviewButton")->isEnabled());
    a.child<QPushButton>("openPreviewButton")->click();
    ASSERT_EQ(a.f->workspace.services.previewed.size(), 1u);
    EXPECT_EQ(a.f->workspace.services.previewed[0].id, a.image.id);

    // The video's file is no media: the player's error over the box, no
    // transport; its picture went with the image.
    a.select(a.video);
    // Checked with no event loop in between: the old picture is dropped as part of the selection
    // and not when the next content is ready.
    EXPECT_TRUE(inspector->stillImage().isNull());
    EXPECT_EQ(box->content(), MediaPreview::Content::video);
    // The one-byte file fails to load only after some work, so the error too is waited for.
    QTRY_VERIFY(inspector->preview().loadError());
    EXPECT_TRUE(visible("previewBoxMessage"));
    EXPECT_EQ(message->text(), *inspector->preview().loadError());
    EXPECT_FALSE(visible("compactTransport"));

    // The image again, left for the sound before its picture comes: the late
    // picture is dropped, and the video's error is gone.
    a.select(a.image);
    EXPECT_FALSE(visible("previewBoxMessage"));
    // The spinner shows that the picture is still on its way, which is the state the next
    // selection has to interrupt.
    EXPECT_TRUE(visible("previewBoxSpinner"));
    a.select(a.audio);
    // Both pools are drained and then the events are processed, so the late picture has had its
    // chance to arrive. Without these waits the checks below could pass simply because decoding
    // had not finished.
    QThreadPool::globalInstance()->waitForDone();
    BackgroundWork::pool().waitForDone();
    QApplication::processEvents();
    EXPECT_TRUE(inspector->stillImage().isNull());
    EXPECT_TRUE(box->still().isNull());
    EXPECT_EQ(box->content(), MediaPreview::Content::audio);
    // The sound's file is missing, so the player is given nothing, and there is no load error of
    // its own to show.
    EXPECT_FALSE(inspector->preview().hasItem());
    EXPECT_FALSE(inspector->preview().loadError());
    EXPECT_FALSE(visible("compactTransport"));
    EXPECT_FALSE(a.child<QPushButton>("openPreviewButton")->isEnabled());

    // Going away lets go of the media.
    a.editor().selection().clearAssetSelection();
    QApplication::processEvents();
    EXPECT_EQ(a.panel->assetInspector(), nullptr);
}

// The compact transport over a real sound file: the length once known, a
// slider position seeking the player exactly, play and pause on its button.
TEST(MediaAssetInspector, CompactTransportDrivesThePreviewPlayer)
{
    AssetFixture a;
    // Written to the path that the fixture leaves missing, and before the selection, so the asset
    // is found: 48000 × 2 frames are two seconds.
    ASSERT_TRUE(testmedia::writeFloatWav(a.audio.path, 48000, 1, testmedia::sine(48000 * 2, 1, 48000, 440, 0.5)));
    MediaAssetInspector* inspector = a.select(a.audio);
    MediaPreviewPlayer& player = inspector->preview();
    // The length is known only once the file has been opened, and the labels and the slider's
    // range depend on it.
    QTRY_VERIFY(player.duration() > QMTime::zero);
    auto* transport = a.child<QWidget>("compactTransport");
    EXPECT_TRUE(transport->isVisibleTo(a.panel.get()));
    // The active composition's 25 fps: two seconds.
    EXPECT_EQ(a.child<QLabel>("compactDuration")->text(), QStringLiteral("00:02:00"));
    auto* slider = a.child<QSlider>("compactScrubber");
    // The slider counts in milliseconds, so two seconds give 2000.
    EXPECT_EQ(slider->maximum(), 2000);

    slider->setValue(1250);
    // 1250 ms are 1.25 s, and 1.25 × 600000 = 750000. The position is exact and not rounded to a
    // frame.
    EXPECT_EQ(player.currentTime(), QMTime(750000, 600000));
    EXPECT_EQ(player.currentTime().timescale, 600000);
    // At 25 fps, 1.25 s is 31.25 frames. The 31 whole ones are one second and 6 frames, hence
    // 00:01:06, though the player itself stands between two frames.
    EXPECT_EQ(a.child<QLabel>("compactCurrentTime")->text(), QStringLiteral("00:01:06"));

    auto* play = a.child<IconButton>("compactPlayButton");
    EXPECT_EQ(play->systemImage(), QStringLiteral("play.fill"));
    play->click();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(play->systemImage(), QStringLiteral("pause.fill"));
    play->click();
    EXPECT_FALSE(player.isPlaying());
}

// A still is read no larger than the box shows it, in the screen's device
// pixels, and never enlarged; a file that cannot be read gives nothing.
TEST(MediaPreviewStill, StillsAreReadAtTheSizeShown)
{
    QTemporaryDir root;
    const QString wide = root.filePath(QStringLiteral("wide.png"));
    const QString small = root.filePath(QStringLiteral("small.png"));
    const QString photo = root.filePath(QStringLiteral("photo.jpg"));
    const QString drawing = root.filePath(QStringLiteral("drawing.svg"));
    ASSERT_TRUE(stills::markedPicture(4096, 100).save(wide));
    ASSERT_TRUE(stills::markedPicture(64, 48).save(small));
    ASSERT_TRUE(stills::markedPicture(3000, 2000).save(photo, "jpeg"));
    QFile svg(drawing);
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    // A drawing has no pixels of its own, so unlike the small picture it may be rendered larger
    // than its stated 100 × 50.
    svg.write(
        "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
        "<rect width='100' height='50' fill='red'/></svg>");
    svg.close();
    struct Case {
        QString path;
        qreal ratio;
        QSize shown; // empty: nothing read
    };
    // The results fit a height of 160 times the ratio: the photo gives 240 × 160 at 1 and 360 ×
    // 240 at 1.5, the drawing 320 × 160. The small picture is lower than that and keeps its size.
    // The wide one is low enough too, but its width is halved to 2048 at ratio 1.
    const Case cases[] = {
        {wide, 1, QSize(2048, 50)},    {wide, 2, QSize(4096, 100)},
        {small, 1, QSize(64, 48)},     {small, 2, QSize(64, 48)},
        {photo, 1, QSize(240, 160)},   {photo, 1.5, QSize(360, 240)},
        {drawing, 1, QSize(320, 160)}, {root.filePath(QStringLiteral("none.png")), 1, QSize()},
    };
    for (const Case& c : cases) {
        // Asking for the result waits for the decoding to end, so no event loop is needed here.
        const QImage still = mediaparts::decodePreviewStill(c.path, c.ratio).result();
        EXPECT_EQ(still.isNull(), c.shown.isEmpty()) << qPrintable(c.path) << " at " << c.ratio;
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(still.size(), c.shown) << qPrintable(c.path) << " at " << c.ratio;
        }
    }
}

TEST(CompactTransport, SliderRangeNeverEmpty)
{
    struct Case {
        QMTime duration;
        double upper;
    };
    // Durations below a millisecond, zero and negative ones all give 0.001 s, one step of a slider
    // that counts milliseconds. 15/2 s is above that and stays 7.5.
    for (const Case& c : {Case{QMTime::zero, 0.001}, Case{QMTime(1, 600000), 0.001}, Case{QMTime(-5, 1), 0.001},
                          Case{QMTime(15, 2), 7.5}})
        EXPECT_EQ(CompactTransport::upperBound(c.duration), c.upper)
            << c.duration.value << "/" << c.duration.timescale;
    // The argument is in milliseconds: 12.5 s × 600000 = 7500000.
    EXPECT_EQ(CompactTransport::timeAt(12500), QMTime(7500000, 600000));
}

// The real question box: its destructive button reads as written, the "&"
// shown rather than taken as a shortcut mark; Cancel keeps the file.
TEST(MediaAssetInspector, TheTrashQuestionShowsItsButtonAsWritten)
{
    AssetFixture a;
    a.panel->resize(300, 900);
    a.panel->show();
    MediaAssetInspector* inspector = a.select(a.image);
    // Has to come after select, which installs the fixture's recording confirmer. This one opens
    // the real box.
    inspector->setConfirmer(&MediaAssetInspector::askInMessageBox);
    QString shown;
    QKeySequence shortcut;
    // The click on the trash button doesn't return while the question is open, so the test can
    // reach the box only from a timer that fires in the box's own event loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = inspector->findChild<QMessageBox*>();
        // Early ticks may come before the box exists or is on screen; they do nothing and the next
        // one tries again.
        if (!box || !box->isVisible())
            return;
        // Stopped before anything else, so that events handled while the picture is taken can't
        // start this a second time.
        poll.stop();
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) != QMessageBox::DestructiveRole)
                continue;
            shown = button->text();
            shortcut = button->shortcut();
        }
        saveSnapshot(*box, QStringLiteral("inspector-asset-trash-question"));
        // Closes the box, which lets the click that opened it return.
        box->button(QMessageBox::Cancel)->click();
    });
    // Started before the click, because nothing after the click runs until the box is closed.
    poll.start(10);
    a.child<QPushButton>("trashButton")->click();
    // In Qt's button texts "&&" stands for one visible ampersand. A single one would vanish and
    // turn the character after it into a shortcut.
    EXPECT_EQ(shown.toStdString(), "Move to Trash && Remove");
    EXPECT_TRUE(shortcut.isEmpty()) << shortcut.toString().toStdString();
    EXPECT_TRUE(QFile::exists(a.image.path));
    EXPECT_TRUE(a.document().project().asset(a.image.id));
}

TEST(MediaAssetInspector, PushButtonsTakeTheProgramsDarkLook)
{
    AssetFixture a;
    a.panel->resize(300, 900);
    a.panel->show();
    a.select(a.audio);
    QCoreApplication::processEvents();
    const QList<QPushButton*> buttons = a.panel->findChildren<QPushButton*>();
    int checked = 0;
    for (QPushButton* button : buttons) {
        // The link-look buttons have no face of their own.
        if (!button->isVisible() || button->isFlat())
            continue;
        // The median is little affected by the light letters of the title, so it stands for the
        // button's face.
        EXPECT_LT(medianGrey(*button), 90) << button->objectName().toStdString();
        ++checked;
    }
    // Guards against a loop that skipped every button and so checked nothing.
    EXPECT_GE(checked, 3);
}

// No picture is compared with an expected one here; the test saves two for a person to look at.
TEST(MediaAssetInspector, Snapshots)
{
    AssetFixture a;
    a.panel->resize(300, 900);
    a.panel->show();
    // Without ffmpeg the video stays the fixture's one-byte file, and the picture then shows the
    // load error instead of a frame.
    if (testmedia::haveFfmpeg()) {
        const QString said =
            testmedia::numberedClip(a.video.path + QStringLiteral(".mp4"), QStringLiteral("24"), 2, 12);
        // An empty message means the clip was made. QFile::rename doesn't overwrite, so the
        // one-byte file is removed first, and only once there is a clip to take its place.
        if (said.isEmpty() && QFile::remove(a.video.path))
            QFile::rename(a.video.path + QStringLiteral(".mp4"), a.video.path);
        else
            QFile::remove(a.video.path + QStringLiteral(".mp4"));
    }
    MediaAssetInspector* inspector = a.select(a.video);
    // Either a frame or an error ends the wait, so the test works with and without a real clip.
    QTRY_VERIFY(!inspector->preview().currentFrame().isNull() || inspector->preview().loadError());
    QApplication::processEvents();
    saveSnapshot(*a.panel, QStringLiteral("inspector-asset-video"));
    a.select(a.audio);
    QApplication::processEvents();
    saveSnapshot(*a.panel, QStringLiteral("inspector-asset-missing"));
}

} // namespace
