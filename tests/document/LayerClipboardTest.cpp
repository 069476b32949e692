/*
 * Exercises copying, cutting and pasting layers between project documents by way of the clipboard.
 * The fixture builds a 30 fps source project over a real sound file; a test copies or cuts from
 * it, or writes a hand-made payload, then pastes into a document and checks the layers, assets,
 * returned identifiers and undo steps. The clipboard is shared state, so what one copy leaves
 * there is what the next paste reads. One undo manager serves the documents of a test, so its
 * steps can come from more than one of them.
 */
#include "document/ProjectDocument.h"

#include "ClipboardFixtures.h"
#include "InvariantWatch.h"
#include "model/project/ClipFixtures.h"
#include "model/project/ProjectDefaults.h"
#include "platform/undo/UndoManager.h"
#include "support/TestFiles.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <limits>

#include <sys/stat.h>

namespace {

// The start is composition time and the length is in seconds. With the default of 3 s, the
// fixture's Video runs from 31/30 s to 121/30 s.
Layer layerOf(const QString& name, LayerContent content, const QMTime& start, double duration = 3)
{
    return Layer(name, std::move(content), QMTimeRange(start, sec(duration)));
}

// Keeps the order of the input, so comparing the result with a list of names checks stack order as
// well as membership.
std::vector<QString> namesOf(const std::vector<Layer>& layers)
{
    std::vector<QString> names;
    for (const Layer& l : layers)
        names.push_back(l.name);
    return names;
}

// Gives each test a fresh source whose stack is Title, Video, Sound, Solid at indices 0 to 3.
// Tests use these indices directly, so adding or moving a layer in the fixture changes what they
// refer to.
class LayerClipboardTest : public testing::Test {
protected:
    // The order of steps matters: the sound file must exist before its canonical path is taken,
    // and the path must be set before measured() reads it. A failed ASSERT leaves SetUp early, and
    // GoogleTest then skips the test body, so no test runs with a null source.
    void SetUp() override
    {
        // A known text on the clipboard lets a test prove that a refused copy or cut wrote
        // nothing: the text is still there afterwards.
        putTextOnClipboard(QStringLiteral("before"));
        ASSERT_TRUE(folder.isValid());
        // One second of mono sound at 8 kHz: a real media file, whose facts
        // a paste measures.
        ASSERT_TRUE(testmedia::writeFloatWav(folder.filePath(QStringLiteral("clip.wav")), 8000, 1,
                                             testmedia::sine(8000, 1, 8000, 440, 0.5)));
        // canonicalFilePath returns an empty string for a file that does not exist, so this has to
        // follow the write. The canonical form is needed because pasted assets are compared by
        // path, and a temporary folder may itself lie behind a symbolic link.
        mediaPath = QFileInfo(folder.filePath(QStringLiteral("clip.wav"))).canonicalFilePath();

        // A 30 fps composition, top first: a title parented to the video,
        // the video, its sound (same asset) and a solid. Starts are whole
        // frames of 30 fps that are not frames of 25 fps.
        media = measured(QStringLiteral("clip"));
        // The earliest of the three layers that the distance tests copy: Sound starts exactly 1 s
        // later and Title 64/30 s later.
        Layer video = layerOf(QStringLiteral("Video"), LayerContent::video(media.id), QMTime(31, 30));
        // 15 frames, or 0.5 s, after the layer's start. Keyframe times count from the start of the
        // composition, not of the layer, so a paste has to shift them together with the layer.
        video.transform.opacity.keyframes = {Keyframe(QMTime(46, 30), PropertyValue::fromDouble(40))};
        // A track identifier that names no track of the target, so a paste into a layer-mode
        // composition is expected to drop it.
        video.trackID = QUuid::createUuid();
        Layer title = layerOf(QStringLiteral("Title"), LayerContent::text(TextContent()), QMTime(95, 30));
        // The link is by identifier, and pasted layers get new identifiers, so a paste has to
        // rewrite it to the pasted Video or drop it.
        title.parentLayerID = video.id;
        Layer sound = layerOf(QStringLiteral("Sound"), LayerContent::audio(media.id), QMTime(61, 30));
        // Uses no media, which makes it the case for a payload without assets. It starts before
        // the other layers, so the tests that measure distances leave it out.
        Layer solid = layerOf(QStringLiteral("Solid"), LayerContent::solid(SolidContent(QMSize{10, 10})), sec(0.5));
        Composition composition = Composition::make({.frameRate = FrameRate::fps30});
        composition.layers = CowVector<Layer>{title, video, sound, solid};
        // The second asset names the same file but no layer refers to it. A copy that took the
        // whole library instead of the media in use would show it.
        source = std::make_unique<ProjectDocument>(
            QMProject::make({.compositions = CowVector<Composition>{composition},
                             .assets = {media, MediaAsset{.name = QStringLiteral("unused"), .path = mediaPath}}}));
        watchInvariants(*source);
    }

    // An asset of the media file with the facts the file holds.
    MediaAsset measured(const QString& name) const
    {
        // The figures follow from the sound written in SetUp: 8000 samples at 8000 Hz make 1 s, in
        // one channel, so they must change together with that call. The size is read from disk
        // because it includes the file's headers. Two calls give assets with different
        // identifiers.
        return MediaAsset{.name = name,
                          .path = mediaPath,
                          .duration = sec(1),
                          .hasAudioTrack = true,
                          .audioChannelCount = 1,
                          .audioSampleRate = 8000,
                          .fileSizeBytes = QFileInfo(mediaPath).size()};
    }

    // Index 0 is the top of the stack. The reference leads into the document's current
    // composition, so read it before the next edit.
    const Layer& sourceLayer(int index) const { return source->activeComposition()->layers[index]; }
    // Searches the composition as it is now and returns the first match, or a null identifier when
    // no layer has the name. After a cut the same call no longer finds the layer.
    QUuid sourceID(const QString& name) const
    {
        for (const Layer& l : source->activeComposition()->layers) {
            if (l.name == name)
                return l.id;
        }
        return {};
    }

    // A 25 fps target project with one layer of its own.
    static std::unique_ptr<ProjectDocument> target(EditingMode mode = EditingMode::layers)
    {
        Composition composition =
            Composition::make({.frameRate = FrameRate::fps25, .editingMode = mode, .overlapsCrossfade = false});
        // The video refers to an asset the project does not hold, so the asset list starts empty
        // and whatever is found there later came with a paste. Its span of 0 to 5 s is the
        // obstacle in the sequence test.
        composition.layers.push_back(
            layerOf(QStringLiteral("Existing"), LayerContent::video(QUuid::createUuid()), QMTime::zero, 5));
        // The layer went straight into the list with no track set. The composition is put in order
        // before the document takes it over, and the sequence test then finds this clip on V1.
        composition.normalizeSequenceOrder();
        auto document =
            std::make_unique<ProjectDocument>(QMProject::make({.compositions = CowVector<Composition>{composition}}));
        watchInvariants(*document);
        return document;
    }

    // Declared first so that it is destroyed last: QTemporaryDir deletes the folder and the sound
    // file in it, which should happen after the document is gone.
    QTemporaryDir folder;
    QString mediaPath;
    MediaAsset media;
    std::unique_ptr<ProjectDocument> source;
    UndoManager undo;
};

// The selection is out of order, names Sound twice and includes an identifier of no layer. The
// payload still holds each chosen layer once, top first, and the unknown identifier is passed
// over.
TEST_F(LayerClipboardTest, CopyTakesLayersInStackOrderWithTheMediaTheyUse)
{
    source->copyLayers({sourceID(QStringLiteral("Sound")), sourceID(QStringLiteral("Video")), QUuid::createUuid(),
                        sourceID(QStringLiteral("Title")), sourceID(QStringLiteral("Sound"))});
    // Copying is no edit, so the revision stays at its starting value.
    EXPECT_EQ(source->revision(), 0);

    const auto payload = QMClipboard::layers();
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->layers, (std::vector<Layer>{sourceLayer(0), sourceLayer(1), sourceLayer(2)}));
    // Video and Sound refer to the same asset, which travels once.
    EXPECT_EQ(payload->assets, std::vector<MediaAsset>{media});
    // The origin is the earliest start among the copied layers: 31/30 s, before 61/30 s and 95/30
    // s.
    EXPECT_EQ(payload->origin, QMTime(31, 30));

    source->copyLayers({sourceID(QStringLiteral("Solid"))});
    ASSERT_TRUE(QMClipboard::layers());
    EXPECT_TRUE(QMClipboard::layers()->assets.empty());
}

// A copy that finds nothing must not cost the user what was on the clipboard. That covers an empty
// selection, an unknown identifier and a project made without compositions.
TEST_F(LayerClipboardTest, CopyOfNothingLeavesTheClipboardAlone)
{
    const std::vector<std::vector<QUuid>> selections = {{}, {QUuid::createUuid()}};
    for (const auto& ids : selections)
        source->copyLayers(ids);
    ProjectDocument empty(QMProject::make({}));
    InvariantWatch emptyInvariants{empty};
    empty.copyLayers({sourceID(QStringLiteral("Video"))});
    EXPECT_EQ(testClipboard()->text(), QStringLiteral("before"));
}

// The copied group moves as one block. The shift is the paste time, taken back to its frame, minus
// the payload's origin: 10 s − 31/30 s, added to each start and keyframe time.
TEST_F(LayerClipboardTest, PasteStacksCopiesOnTopKeepingTheirDistances)
{
    source->copyLayers(
        {sourceID(QStringLiteral("Title")), sourceID(QStringLiteral("Video")), sourceID(QStringLiteral("Sound"))});
    auto document = target();

    // 10.01 s lies in the 25 fps frame that starts at 10 s.
    const std::vector<QUuid> ids = document->paste(sec(10.01), {}, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Paste Layers"));
    const Composition& pasted = *document->activeComposition();
    EXPECT_EQ(layerNames(pasted), (std::vector<QString>{QStringLiteral("Title"), QStringLiteral("Video"),
                                                        QStringLiteral("Sound"), QStringLiteral("Existing")}));
    ASSERT_EQ(ids.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The identifiers come back in stack order, top first, and are new ones, so a paste can go
        // into the very composition the layers were copied from.
        EXPECT_EQ(pasted.layers[i].id, ids[i]);
        EXPECT_NE(pasted.layers[i].id, sourceLayer(int(i)).id);
    }

    const Layer& title = pasted.layers[0];
    const Layer& video = pasted.layers[1];
    EXPECT_EQ(video.timeRange.start, sec(10));
    // 95/30 − 31/30 = 64/30 s after the video. That is 53.33 frames at 25 fps, so only the group's
    // origin is brought to a frame and the distances stay exact.
    EXPECT_EQ(title.timeRange.start, sec(10) + QMTime(64, 30));
    EXPECT_EQ(pasted.layers[2].timeRange.start, sec(11));
    EXPECT_EQ(video.transform.opacity.keyframes[0].time, sec(10.5));
    EXPECT_EQ(title.parentLayerID, video.id);
    EXPECT_FALSE(video.trackID);

    // The media came along once; pasting again adds none and new identities.
    EXPECT_EQ(document->project().assets, std::vector<MediaAsset>{media});
    const std::vector<QUuid> again = document->paste(sec(0), {}, undo);
    EXPECT_EQ(document->project().assets.size(), 1u);
    EXPECT_EQ(layerNames(*document->activeComposition()),
              (std::vector<QString>{QStringLiteral("Title"), QStringLiteral("Video"), QStringLiteral("Sound"),
                                    QStringLiteral("Title"), QStringLiteral("Video"), QStringLiteral("Sound"),
                                    QStringLiteral("Existing")}));
    for (const QUuid& id : again)
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0);

    // Each paste is one step covering both its layers and its assets, so two undos also empty the
    // asset list again.
    undo.undo();
    undo.undo();
    EXPECT_EQ(layerNames(*document->activeComposition()), std::vector<QString>{QStringLiteral("Existing")});
    EXPECT_TRUE(document->project().assets.empty());
}

// Video would land at −1 s and is held at 0, and its keyframe moves along to 15/30 s. Title needs
// no holding, as −1 s + 64/30 s = 34/30 s is already past zero. The distance between the two
// therefore shrinks from 64/30 s to 34/30 s.
TEST_F(LayerClipboardTest, PasteBeforeZeroStopsAtZeroWithItsKeyframes)
{
    source->copyLayers({sourceID(QStringLiteral("Video")), sourceID(QStringLiteral("Title"))});
    auto document = target();
    const std::vector<QUuid> ids = document->paste(sec(-1), {}, undo);
    ASSERT_EQ(ids.size(), 2u);

    // Title comes first although Video was selected first: the identifiers follow the stack, not
    // the selection.
    const Layer& title = *document->activeComposition()->layer(ids[0]);
    const Layer& video = *document->activeComposition()->layer(ids[1]);
    EXPECT_EQ(video.timeRange.start, QMTime::zero);
    EXPECT_EQ(video.transform.opacity.keyframes[0].time, QMTime(15, 30));
    EXPECT_EQ(title.timeRange.start, QMTime(64, 30) - sec(1));
}

// The paste goes into the composition that still holds the original Video, yet the copy does not
// attach to it. A parent link survives only when the parent is in the same payload.
TEST_F(LayerClipboardTest, AChildPastedWithoutItsParentHasNone)
{
    source->copyLayers({sourceID(QStringLiteral("Title"))});
    const std::vector<QUuid> ids = source->paste(sec(0), {}, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Paste Layer"));
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_FALSE(source->activeComposition()->layer(ids[0])->parentLayerID);
}

TEST_F(LayerClipboardTest, ANestedCompositionIsNotPastedIntoItself)
{
    // The host holds a layer showing the inner composition; copied inside
    // the inner one, that layer would make it contain itself.
    Composition inner = Composition::make({.name = QStringLiteral("Inner")});
    Composition host = Composition::make({.name = QStringLiteral("Host")});
    const Layer nested = layerOf(QStringLiteral("Inner"), LayerContent::precomposition(inner.id), sec(0));
    const Layer solid = layerOf(QStringLiteral("Solid"), LayerContent::solid(SolidContent(QMSize{10, 10})), sec(0));
    host.layers = CowVector<Layer>{nested, solid};
    // The first composition listed is the active one, so the copy below reads from Host.
    ProjectDocument document(QMProject::make({.compositions = CowVector<Composition>{host, inner}}));
    InvariantWatch documentInvariants{document};
    document.copyLayers({nested.id});

    // Switching the active composition must leave no undo step, or the canUndo check below would
    // say nothing about the paste.
    document.performWithoutUndo([&](QMProject& p) { p.activeCompositionID = inner.id; });
    // With its only layer refused, the paste changes nothing and records no empty step.
    EXPECT_TRUE(document.paste(sec(0), {}, undo).empty());
    EXPECT_TRUE(document.activeComposition()->layers.empty());
    EXPECT_FALSE(undo.canUndo());

    // Together with a layer that can be pasted, only that one arrives.
    document.performWithoutUndo([&](QMProject& p) { p.activeCompositionID = host.id; });
    document.copyLayers({nested.id, solid.id});
    document.performWithoutUndo([&](QMProject& p) { p.activeCompositionID = inner.id; });
    const std::vector<QUuid> ids = document.paste(sec(0), {}, undo);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(document.activeComposition()->layer(ids[0])->name, QStringLiteral("Solid"));

    // Elsewhere the nested layer pastes as usual.
    document.performWithoutUndo([&](QMProject& p) { p.activeCompositionID = host.id; });
    // Host may show Inner a second time: what is refused is containment in itself, not repeated
    // use.
    document.copyLayers({nested.id});
    EXPECT_EQ(document.paste(sec(0), {}, undo).size(), 1u);
}

// Each asset of the payload is judged separately. Those without usable media are left out, the
// good one is added, and a refused asset does not stop the paste.
TEST_F(LayerClipboardTest, PastedMediaMustBeAnExistingFileAndBringsNoBookmark)
{
    auto document = target();
    MediaAsset accepted = media;
    accepted.bookmark = QByteArray("foreign");
    const auto assetAt = [](const QString& path) { return MediaAsset{.name = QStringLiteral("x"), .path = path}; };
    // Beside paths that name no regular file: a file that holds no media,
    // a named pipe (which would block a reader) and a link to a device.
    const QString notes = folder.filePath(QStringLiteral("notes.wav"));
    writeFile(notes, "not sound");
    const QString pipe = folder.filePath(QStringLiteral("pipe.wav"));
    // Opening a named pipe for reading waits until a writer appears, so a paste has to find out
    // the file's type before opening it, or this test would hang.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const QString device = folder.filePath(QStringLiteral("device.wav"));
    // Reads from this device never end. The link's target has to be looked at, as its own name
    // ends in .wav like a sound file.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    // And a file whose headers claim a length no project file could hold.
    const QString far = folder.filePath(QStringLiteral("far.mov"));
    // Without ffmpeg this one case is left out and the others still run.
    const bool madeFar = testmedia::haveFfmpeg() && testmedia::writeSoundClaimingLength(far, 4'000'000'000u);
    // The first entry has the name of a real file but no folder: a relative path is not looked up
    // beside the other media.
    std::vector<MediaAsset> refused = {assetAt(QStringLiteral("clip.wav")),
                                       assetAt(folder.filePath(QStringLiteral("missing.mov"))),
                                       assetAt(folder.path()),
                                       assetAt(QString()),
                                       assetAt(notes),
                                       assetAt(pipe),
                                       assetAt(device)};
    if (madeFar)
        refused.push_back(assetAt(far));
    std::vector<MediaAsset> payloadAssets = refused;
    payloadAssets.push_back(accepted);
    std::vector<Layer> layers;
    // One layer per asset, so the final count shows that no layer is lost with its asset: 7
    // refused and 1 accepted make 8, or 9 with far.mov, plus the target's own layer.
    for (const MediaAsset& asset : payloadAssets)
        layers.push_back(layerOf(QStringLiteral("Footage"), LayerContent::video(asset.id), sec(0)));
    QMClipboard::write(QMClipboard::LayerPayload(layers, payloadAssets, sec(0)));

    document->paste(sec(0), {}, undo);
    MediaAsset expected = media;
    expected.bookmark.reset();
    EXPECT_EQ(document->project().assets, std::vector<MediaAsset>{expected});
    // The layers stay, pointing at media the project does not have.
    for (const MediaAsset& asset : refused) {
        EXPECT_FALSE(document->project().asset(asset.id)) << asset.path.toStdString();
    }
    EXPECT_EQ(document->activeComposition()->layers.size(), payloadAssets.size() + 1);
}

TEST_F(LayerClipboardTest, PastedMediaIsMeasuredFromItsFileByItsCanonicalPath)
{
    // The payload's facts are made up, and its paths reach the file
    // through a link and through "..": the file's own facts and its
    // canonical path are what the project gets. Identity, name, kind and
    // library place stay the payload's.
    const QString linked = folder.filePath(QStringLiteral("linked.wav"));
    ASSERT_TRUE(QFile::link(mediaPath, linked));
    // The folder has to exist, because the file system resolves "sub/.." step by step and fails
    // when sub is missing.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    const QString image = folder.filePath(QStringLiteral("still.png"));
    QImage(7, 5, QImage::Format_RGB32).save(image);

    // The facts contradict the sound file, for example 999 s against 1 s and 6 channels against 1,
    // so a value taken over from the payload cannot pass as measured.
    const auto madeUp = [](MediaAsset asset) {
        asset.duration = sec(999);
        asset.naturalSize = QMSize{4000, 3000};
        asset.frameRate = FrameRate::fps60;
        asset.hasVideoTrack = true;
        asset.hasAudioTrack = false;
        asset.audioChannelCount = 6;
        asset.audioSampleRate = 96000;
        asset.fileSizeBytes = 1;
        asset.folderID = QUuid::createUuid();
        return asset;
    };
    MediaAsset viaLink = madeUp(MediaAsset{.name = QStringLiteral("linked"), .path = linked});
    MediaAsset viaDots = madeUp(MediaAsset{.name = QStringLiteral("dots"),
                                           .kind = MediaKind::audio,
                                           .path = folder.filePath(QStringLiteral("sub/../clip.wav"))});
    MediaAsset still = madeUp(MediaAsset{
        .name = QStringLiteral("still"), .kind = MediaKind::image, .path = QFileInfo(image).canonicalFilePath()});
    QMClipboard::write(QMClipboard::LayerPayload({}, {viaLink, viaDots, still}, sec(0)));
    auto document = target();
    document->paste(sec(0), {}, undo);

    // Starts from the measured facts and takes over just the fields the payload decides, dateAdded
    // among them.
    const auto expectedOf = [&](const MediaAsset& pasted, MediaAsset expected) {
        expected.id = pasted.id;
        expected.name = pasted.name;
        expected.kind = pasted.kind;
        expected.folderID = pasted.folderID;
        expected.dateAdded = pasted.dateAdded;
        return expected;
    };
    const MediaAsset* linkedAsset = document->project().asset(viaLink.id);
    const MediaAsset* dotsAsset = document->project().asset(viaDots.id);
    const MediaAsset* stillAsset = document->project().asset(still.id);
    ASSERT_TRUE(linkedAsset && dotsAsset && stillAsset);
    EXPECT_EQ(*linkedAsset, expectedOf(viaLink, measured(QString())));
    EXPECT_EQ(*dotsAsset, expectedOf(viaDots, measured(QString())));
    // An image has no length of its own, so the default for stills replaces the made-up 999 s.
    EXPECT_EQ(*stillAsset, expectedOf(still, MediaAsset{.path = still.path,
                                                        .duration = ProjectDefaults::stillDuration(),
                                                        .naturalSize = QMSize{7, 5},
                                                        .fileSizeBytes = QFileInfo(image).size()}));
}

TEST_F(LayerClipboardTest, ParentLoopsInAPayloadAreCut)
{
    // A → B → C → A, D its own parent, and E hanging from the loop.
    std::vector<Layer> layers;
    for (const char* name : {"A", "B", "C", "D", "E"})
        layers.push_back(layerOf(QString::fromLatin1(name), LayerContent::text(TextContent()), sec(0)));
    // The arguments are positions in layers, so parentOf(0, 1) hangs A from B.
    const auto parentOf = [&](int child, int parent) {
        layers[size_t(child)].parentLayerID = layers[size_t(parent)].id;
    };
    parentOf(0, 1);
    parentOf(1, 2);
    parentOf(2, 0);
    parentOf(3, 3);
    parentOf(4, 0);
    QMClipboard::write(QMClipboard::LayerPayload(layers, {}, sec(0)));
    auto document = target();
    const std::vector<QUuid> ids = document->paste(sec(0), {}, undo);
    ASSERT_EQ(ids.size(), 5u);

    const Composition& pasted = *document->activeComposition();
    // Which link of the loop goes is left open. D and E are checked by name below, so a total of 2
    // means that exactly one of A, B and C lost its parent.
    int unparented = 0;
    for (const QUuid& id : ids) {
        for (const Layer& ancestor : pasted.parentChain(id))
            EXPECT_NE(ancestor.id, id) << pasted.layer(id)->name.toStdString();
        const std::optional<QUuid>& parent = pasted.layer(id)->parentLayerID;
        unparented += parent ? 0 : 1;
        // A kept link names one of the new layers, never the payload's own identifier.
        if (parent) {
            EXPECT_NE(std::find(ids.begin(), ids.end(), *parent), ids.end());
        }
    }
    // One link of the loop and D's own are cut; E keeps its parent.
    EXPECT_EQ(unparented, 2);
    EXPECT_FALSE(pasted.layer(ids[3])->parentLayerID);
    EXPECT_EQ(pasted.layer(ids[4])->parentLayerID, ids[0]);
}

TEST_F(LayerClipboardTest, PresentAssetsAreLeftAsTheyAre)
{
    // Same identifier, different path: the identifier alone decides that the asset is present, and
    // the project's own entry wins.
    MediaAsset elsewhere = media;
    elsewhere.path = folder.filePath(QStringLiteral("other.mov"));
    writeFile(elsewhere.path, "other");
    // An asset already present by identifier is not replaced; a payload
    // with no layers still adds the media it brings, as one step.
    MediaAsset extra = measured(QStringLiteral("extra"));
    QMClipboard::write(QMClipboard::LayerPayload({}, {elsewhere, extra}, sec(0)));
    // An empty result means that no layer arrived, not that nothing changed: the extra asset is
    // added and a step is recorded.
    EXPECT_TRUE(source->paste(sec(0), {}, undo).empty());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Paste Layers"));
    ASSERT_EQ(source->project().assets.size(), 3u);
    EXPECT_EQ(source->project().assets[0], media);
    EXPECT_EQ(source->project().assets[2], extra);
}

// Each clip is fitted on its own track. Video moves to 5 s, where the existing clip ends, while
// Sound stays at 2 s + 1 s = 3 s because A1 is free there. Their distance of 1 s is not kept in a
// sequence.
TEST_F(LayerClipboardTest, SequencePasteFitsClipsOnTheirDefaultTracks)
{
    source->copyLayers({sourceID(QStringLiteral("Video")), sourceID(QStringLiteral("Sound"))});
    auto document = target(EditingMode::sequence);
    const Composition& before = *document->activeComposition();
    const QUuid v1 = trackNamed(before, QStringLiteral("V1"));
    const QUuid a1 = trackNamed(before, QStringLiteral("A1"));
    ASSERT_EQ(before.layers[0].trackID, v1);

    // The video would start at 2 s, on the existing clip (0–5 s) of V1.
    const std::vector<QUuid> ids = document->paste(sec(2), {}, undo);
    ASSERT_EQ(ids.size(), 2u);
    const Layer& video = *document->activeComposition()->layer(ids[0]);
    const Layer& sound = *document->activeComposition()->layer(ids[1]);
    EXPECT_EQ(video.trackID, v1);
    EXPECT_EQ(video.timeRange.start, sec(5));
    EXPECT_EQ(sound.trackID, a1);
    EXPECT_EQ(sound.timeRange.start, sec(3));
}

TEST_F(LayerClipboardTest, CutRecordsTheDeletion)
{
    struct Case {
        std::vector<QString> names;
        const char* step;
    };
    // The names stand in stack order because the payload's layers are compared with them directly.
    // The cases build on each other: Solid is already gone when the second one runs.
    const Case cases[] = {{{QStringLiteral("Solid")}, "Delete Layer"},
                          {{QStringLiteral("Title"), QStringLiteral("Sound")}, "Delete Layers"}};
    for (const Case& c : cases) {
        std::vector<QUuid> ids;
        for (const QString& name : c.names)
            ids.push_back(sourceID(name));
        EXPECT_TRUE(source->cutLayers(ids, undo));
        EXPECT_EQ(undo.undoActionName(), QString::fromUtf8(c.step));
        EXPECT_EQ(namesOf(QMClipboard::layers()->layers), c.names);
        for (const QUuid& id : ids)
            EXPECT_FALSE(source->activeComposition()->layer(id));
    }
    // Takes back the second cut alone. sourceID looks Title up anew, so the check passes only if
    // the layer is really back.
    undo.undo();
    EXPECT_TRUE(source->activeComposition()->layer(sourceID(QStringLiteral("Title"))));
}

// False means there was nothing to cut: no selection, or no composition to cut from. In each case
// here the clipboard keeps its text.
TEST_F(LayerClipboardTest, CutOfNothingReturnsFalse)
{
    const QMProject before = source->project();
    EXPECT_FALSE(source->cutLayers({}, undo));
    ProjectDocument empty(QMProject::make({}));
    InvariantWatch emptyInvariants{empty};
    EXPECT_FALSE(empty.cutLayers({sourceID(QStringLiteral("Video"))}, undo));
    // Identifiers that name no layer: carried out, with nothing to record.
    EXPECT_TRUE(source->cutLayers({QUuid::createUuid()}, undo));
    EXPECT_EQ(source->project(), before);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(testClipboard()->text(), QStringLiteral("before"));
}

TEST_F(LayerClipboardTest, CutThatCannotBeWrittenDeletesNothing)
{
    QMProject project = source->project();
    // An infinite rotation on Solid, at index 3, makes the payload impossible to write. The change
    // is made to a copy of the project, so source stays as it was.
    project.updateActiveComposition([](Composition& c) {
        c.layers.mutableAt(3).transform.rotation.baseValue =
            PropertyValue::fromDouble(std::numeric_limits<double>::infinity());
    });
    ProjectDocument broken(project);
    InvariantWatch brokenInvariants{broken};
    const QUuid solid = broken.activeComposition()->layers[3].id;

    // A copy fails silently; a cut tells the user.
    EXPECT_NO_THROW(broken.copyLayers({solid}));
    try {
        // The clipboard has to be written before the layer is deleted. In the opposite order a
        // failed write would leave the layer gone with no copy of it.
        broken.cutLayers({solid}, undo);
        FAIL() << "the cut went through";
    } catch (const ClipboardError& error) {
        EXPECT_FALSE(error.description().isEmpty());
    }
    EXPECT_TRUE(broken.activeComposition()->layer(solid));
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(testClipboard()->text(), QStringLiteral("before"));
}

TEST_F(LayerClipboardTest, NothingToPasteReturnsNoLayers)
{
    auto document = target();
    const QMProject before = document->project();
    putTextOnClipboard(QStringLiteral("just text"));
    // Plain text is no layer payload, so nothing is pasted even when the second argument names an
    // existing layer.
    EXPECT_TRUE(document->paste(sec(1), {document->activeComposition()->layers[0].id}, undo).empty());

    source->copyLayers({sourceID(QStringLiteral("Video"))});
    // Now the clipboard does hold a layer, but this project has no composition to receive it.
    ProjectDocument empty(QMProject::make({}));
    InvariantWatch emptyInvariants{empty};
    EXPECT_TRUE(empty.paste(sec(1), {}, undo).empty());
    EXPECT_EQ(document->project(), before);
    EXPECT_FALSE(undo.canUndo());
}

} // namespace
