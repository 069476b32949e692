// The first whole road through the real program, as a person takes it: a
// project from a preset in the welcome window, layers from the Layer menu,
// a clip through the import command, a second clip through the media tab
// (into a folder, previewed, marked in and out and added), that clip moved
// and turned on the stage, a second of playing, an H.264 export through the
// export sheet, the first clip dropped onto the timeline and a click that
// moves the playhead, save, quit, start again and open the file.

#include "RunningProgram.h"

#include "assistant/FakeProviderServer.h"
#include "document/ProjectDocument.h"
#include "export/ExportFixtures.h"
#include "support/EventLoop.h"
#include "support/TestMedia.h"
#include "timeline/graph/GraphCanvasLayout.h"
#include "ui/keyframes/GraphCurve.h"
#include "ui/state/TimelineMetrics.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointF>
#include <QRegularExpression>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

bool hasWindow(const QJsonArray& windows, const QString& className)
{
    for (const QJsonValue& value : windows) {
        if (value.toObject().value(QStringLiteral("class")).toString() == className)
            return true;
    }
    return false;
}

// The newest step the Edit menu offers to undo ("Undo …"), or empty.
QString lastEdit(RunningProgram& program)
{
    const QJsonArray items =
        program.send({{"cmd", "items"}, {"window", "WorkspaceWindow"}, {"path", QJsonArray{"Edit"}}})
            .value("items")
            .toArray();
    return items.isEmpty() ? QString() : items.first().toObject().value("title").toString();
}

// Starts the program and makes a new 480p project from the welcome window,
// which the document window then replaces; of the timeline kind `kind`
// ("layers" or "sequence") when one is given.
testing::AssertionResult startWithNewProject(RunningProgram& program, const QString& kind = {})
{
    if (!program.start())
        return testing::AssertionFailure() << program.failure().toStdString();
    if (!program.waitForWindow("WelcomeWindow"))
        return testing::AssertionFailure() << program.lastWindows().toStdString();
    if (!kind.isEmpty()
        && !program.ok({{"cmd", "click"}, {"window", "WelcomeWindow"}, {"name", QStringLiteral("kindCard.") + kind}}))
        return testing::AssertionFailure() << "the welcome window has no " << kind.toStdString() << " card";
    const QJsonObject card{{"cmd", "click"}, {"window", "WelcomeWindow"}, {"name", "sizeCard.sd.480"}};
    if (!program.ok(card)) {
        if (!program.ok({{"cmd", "click"}, {"window", "WelcomeWindow"}, {"name", "groupTab.General"}}))
            return testing::AssertionFailure() << "the welcome window has no General group";
        if (!program.waitUntil("the size card shows", [&] { return program.ok(card); }))
            return testing::AssertionFailure() << "the General group has no 480p size";
    }
    if (!program.waitForWindows("the document window replaces the welcome window", [](const QJsonArray& w) {
            return hasWindow(w, "WorkspaceWindow") && !hasWindow(w, "WelcomeWindow");
        }))
        return testing::AssertionFailure() << program.lastWindows().toStdString();
    return testing::AssertionSuccess();
}

QJsonObject menu(std::initializer_list<const char*> path)
{
    QJsonArray titles;
    for (const char* title : path)
        titles.append(QString::fromUtf8(title));
    return {{"cmd", "action"}, {"path", titles}};
}

QString eventText(const QJsonArray& events)
{
    return QString::fromUtf8(QJsonDocument(events).toJson(QJsonDocument::Compact));
}

// What the program wrote to stderr beyond the expected.
QString unexpectedOutput(const QString& output)
{
    QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The offscreen platform's notes about what it cannot do, and the sound
    // server a test machine need not run.
    lines.removeIf([](const QString& line) {
        return line.startsWith(QLatin1String("This plugin does not support"))
            || line.startsWith(QLatin1String("PulseAudioService: pa_context_connect() failed"));
    });
    return lines.join(QLatin1Char('\n'));
}

std::unique_ptr<ProjectDocument> readProject(const QString& path)
{
    return ProjectDocument::openFile(path);
}

class RoadTest : public testing::Test {
protected:
    TestHome home;
    // Longer than the longest single wait below, which CI's parallel runs
    // can stretch; a real hang still ends well before ctest's own limit.
    Watchdog watchdog{std::chrono::seconds(240)};
};

TEST_F(RoadTest, FromTheWelcomeWindowToAnExportedMovieAndBack)
{
    ASSERT_TRUE(testmedia::haveFfmpeg());
    // A clip with sound, as a person would have one on disk.
    const QString clip = home.work("clip.mp4");
    const QString made = testmedia::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=2", "-f",
                                            "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v", "libx264",
                                            "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip});
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    // A second clip, for the media tab.
    const QString second = home.work("clip-b.mp4");
    const QString madeSecond = testmedia::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=2",
                                                  "-c:v", "libx264", "-pix_fmt", "yuv420p", second});
    ASSERT_TRUE(madeSecond.isEmpty()) << madeSecond.toStdString();
    const QString saved = home.work("Road.quillmoor");
    const QString movie = home.work("Road.mp4");
    qint64 playedFrames = 0;
    double stageScale = 1;
    {
        RunningProgram program(home, watchdog);
        ASSERT_TRUE(program.start()) << program.failure().toStdString();
        ASSERT_TRUE(program.waitForWindow("WelcomeWindow")) << program.lastWindows().toStdString();

        // A project from a preset of the welcome window.
        const QJsonObject card{{"cmd", "click"}, {"window", "WelcomeWindow"}, {"name", "sizeCard.sd.480"}};
        if (!program.ok(card)) {
            ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "WelcomeWindow"}, {"name", "groupTab.General"}}))
                << program.lastWindows().toStdString();
            ASSERT_TRUE(program.waitUntil("the size card shows", [&] { return program.ok(card); }));
        }
        ASSERT_TRUE(program.waitForWindows("the document window replaces the welcome window", [](const QJsonArray& w) {
            return hasWindow(w, "WorkspaceWindow") && !hasWindow(w, "WelcomeWindow");
        })) << program.lastWindows().toStdString();

        // Layers from the Layer menu, then the clip through the import command.
        ASSERT_TRUE(program.ok(menu({"Layer", "New Text Layer"})));
        ASSERT_TRUE(program.ok({{"cmd", "key"}, {"keys", "Esc"}}));
        ASSERT_TRUE(program.ok(menu({"Layer", "New Solid Layer"})));
        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", clip}}));
        ASSERT_TRUE(program.ok(menu({"Layer", "Import Footage…"})));
        // An edit is done when it is the last one, as the Edit menu shows.
        const auto lastEditIs = [&](const QString& undo) {
            return program.waitUntil(undo, [&] { return lastEdit(program) == undo; });
        };
        ASSERT_TRUE(lastEditIs("Undo Add clip"));

        // The media tab: the second clip through its "+" menu, a folder,
        // the clip moved into it from its row's menu and opened in the
        // preview window from there; marked in at a quarter and out at three
        // quarters with I and O, and the selection added with Return.
        const QJsonObject addMenu{{"cmd", "click"}, {"window", "WorkspaceWindow"}, {"name", "mediaAddButton"}};
        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", second}}));
        ASSERT_TRUE(program.ok(addMenu));
        ASSERT_TRUE(program.waitUntil("the + menu opens", [&] {
            return program.ok({{"cmd", "menu"}, {"path", QJsonArray{"Import Media…"}}});
        }));
        ASSERT_TRUE(lastEditIs("Undo Import Media"));
        ASSERT_TRUE(program.ok(addMenu));
        ASSERT_TRUE(program.waitUntil("the + menu opens again", [&] {
            return program.ok({{"cmd", "menu"}, {"path", QJsonArray{"New Folder"}}});
        }));
        ASSERT_TRUE(lastEditIs("Undo New Folder"));
        const QJsonObject rowMenu{
            {"cmd", "contextMenu"}, {"window", "WorkspaceWindow"}, {"name", "mediaList"}, {"item", "clip-b"}};
        ASSERT_TRUE(program.ok(rowMenu));
        ASSERT_TRUE(program.waitUntil("the row's menu opens", [&] {
            return program.ok({{"cmd", "menu"}, {"path", QJsonArray{"Move to Folder", "Untitled Folder"}}});
        }));
        ASSERT_TRUE(lastEditIs("Undo Move to Folder"));
        ASSERT_TRUE(program.ok(rowMenu)) << "the clip's row shows inside its open folder";
        ASSERT_TRUE(program.waitUntil("the row's menu opens again", [&] {
            return program.ok({{"cmd", "menu"}, {"path", QJsonArray{"Preview…"}}});
        }));
        ASSERT_TRUE(program.waitForWindow("MediaPreviewWindow")) << program.lastWindows().toStdString();
        ASSERT_TRUE(program.waitUntil("the clip is ready in the preview", [&] {
            return program.send({{"cmd", "text"}, {"window", "MediaPreviewWindow"}, {"name", "previewDuration"}})
                       .value("text")
                       .toString()
                == "00:00:02:00";
        }));
        const auto scrubTo = [&](double fraction) {
            return program.ok({{"cmd", "click"},
                               {"window", "MediaPreviewWindow"},
                               {"name", "selectionScrubber"},
                               {"fraction", QJsonArray{fraction, 0.5}}});
        };
        const auto previewTime = [&] {
            return program.send({{"cmd", "text"}, {"window", "MediaPreviewWindow"}, {"name", "previewTime"}})
                .value("text")
                .toString();
        };
        ASSERT_TRUE(scrubTo(0.25));
        ASSERT_TRUE(program.waitUntil("the preview is at 0.5 s", [&] { return previewTime() == "00:00:00:15"; }));
        ASSERT_TRUE(program.ok({{"cmd", "key"}, {"window", "MediaPreviewWindow"}, {"keys", "I"}}));
        ASSERT_TRUE(scrubTo(0.75));
        ASSERT_TRUE(program.waitUntil("the preview is at 1.5 s", [&] { return previewTime() == "00:00:01:15"; }));
        ASSERT_TRUE(program.ok({{"cmd", "key"}, {"window", "MediaPreviewWindow"}, {"keys", "O"}}));
        ASSERT_TRUE(program.waitUntil("the marks show", [&] {
            return program.send({{"cmd", "text"}, {"window", "MediaPreviewWindow"}, {"name", "previewMarks"}})
                       .value("text")
                       .toString()
                == "In 00:00:15 → Out 00:01:15";
        }));
        ASSERT_TRUE(program.ok({{"cmd", "key"}, {"window", "MediaPreviewWindow"}, {"keys", "Return"}}));
        ASSERT_TRUE(lastEditIs("Undo Add clip-b"));
        ASSERT_TRUE(program.ok({{"cmd", "key"}, {"window", "MediaPreviewWindow"}, {"keys", "Esc"}}));
        ASSERT_TRUE(program.waitForWindows("the preview closes", [](const QJsonArray& w) {
            return !hasWindow(w, "MediaPreviewWindow");
        })) << program.lastWindows().toStdString();

        // On the stage, zoomed out so that empty stage surrounds the canvas:
        // a click there clears the selection, a click at the canvas's centre
        // selects the clip (the topmost layer there), a drag of its body
        // moves it and a drag of its rotation handle turns it a quarter
        // turn; each drag is one step. Smart guides are switched off so that
        // the drags land where they are aimed.
        ASSERT_TRUE(program.ok(menu({"View", "Guides & Overlays", "Smart Guides"})));
        for (int step = 0; step < 3; ++step)
            ASSERT_TRUE(program.ok(menu({"View", "Zoom Out"})));
        runEventLoop(200ms);
        const QJsonObject stage{{"window", "WorkspaceWindow"}, {"name", "transformOverlay"}};
        QJsonObject sizeRequest = stage;
        sizeRequest.insert("cmd", "size");
        const QJsonObject size = program.send(sizeRequest);
        const double width = size.value("width").toDouble();
        const double height = size.value("height").toDouble();
        ASSERT_GT(width, 100) << QJsonDocument(size).toJson().toStdString();
        stageScale = std::min(width / 854, height / 480) * 0.8 * 0.8 * 0.8;
        const QPointF centre(width / 2, height / 2);
        const auto stageCommand = [&](const char* command, const QJsonArray& points) {
            QJsonObject request = stage;
            request.insert("cmd", command);
            if (QString::fromLatin1(command) == "click")
                request.insert("at", points.first());
            else
                request.insert("points", points);
            const QJsonObject reply = program.send(request);
            EXPECT_TRUE(reply.value("ok").toBool()) << QJsonDocument(reply).toJson().toStdString();
            return reply.value("ok").toBool();
        };
        const auto pair = [](const QPointF& p) { return QJsonArray{p.x(), p.y()}; };
        const auto lastStep = [&] { return lastEdit(program); };
        ASSERT_TRUE(stageCommand("click", QJsonArray{pair(QPointF(3, 3))}));
        runEventLoop(200ms);
        ASSERT_TRUE(stageCommand("click", QJsonArray{pair(centre)}));
        runEventLoop(200ms);
        const QPointF moved = centre + QPointF(30, 20);
        ASSERT_TRUE(stageCommand(
            "drag", {pair(centre), pair(centre + QPointF(10, 5)), pair(centre + QPointF(20, 12)), pair(moved)}));
        ASSERT_TRUE(program.waitUntil("the move is one step", [&] { return lastStep() == "Undo Move Layer"; }))
            << lastStep().toStdString();
        // The handle sits 26 points above the middle of the clip's top edge.
        const double reach = 120 * stageScale + 26;
        QJsonArray turn;
        for (int degrees = 0; degrees <= 90; degrees += 15) {
            const double a = degrees * M_PI / 180;
            // Counter-clockwise on screen, onto the line to the anchor's left.
            turn.append(pair(moved + QPointF(-reach * std::sin(a), -reach * std::cos(a))));
        }
        ASSERT_TRUE(stageCommand("drag", turn));
        ASSERT_TRUE(program.waitUntil("the turn is one step", [&] { return lastStep() == "Undo Rotate Layer"; }))
            << lastStep().toStdString();

        // About a second from the transport, then pause. The second is
        // counted from the first frame shown: on a loaded machine getting
        // the clip's decoders going can take longer than the second itself.
        const QJsonObject play{{"cmd", "click"}, {"window", "WorkspaceWindow"}, {"name", "play"}};
        const auto shownTimecode = [&] {
            return program.send({{"cmd", "text"}, {"window", "WorkspaceWindow"}, {"name", "timecode"}})
                .value("text")
                .toString();
        };
        ASSERT_TRUE(program.ok(play));
        ASSERT_TRUE(program.waitUntil("playing has begun", [&] { return shownTimecode() != "00:00:00:00"; }));
        runEventLoop(1000ms);
        ASSERT_TRUE(program.ok(play));
        runEventLoop(300ms);
        const QString timecode = shownTimecode();
        // "HH:MM:SS:FF" at 30 fps; a loaded machine may play less than the second.
        const QStringList fields = timecode.split(QLatin1Char(':'));
        ASSERT_EQ(fields.size(), 4) << timecode.toStdString();
        playedFrames = ((fields[0].toLongLong() * 60 + fields[1].toLongLong()) * 60 + fields[2].toLongLong()) * 30
                     + fields[3].toLongLong();
        ASSERT_GT(playedFrames, 1) << timecode.toStdString();
        // The work area ends where playing stopped: the export is that second.
        ASSERT_TRUE(program.ok(menu({"Playback", "Set Work Area End"})));

        // H.264 at the composition's size through the export sheet.
        ASSERT_TRUE(program.ok(menu({"File", "Export..."})));
        ASSERT_TRUE(program.waitForWindow("ExportSheet")) << program.lastWindows().toStdString();
        ASSERT_TRUE(program.ok({{"cmd", "select"},
                                {"window", "exportSheet"},
                                {"name", "presetPicker"},
                                {"item", "High Quality Master"}}));
        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", movie}}));
        ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "exportSheet"}, {"text", "Export..."}}));
        ASSERT_TRUE(program.waitUntil(
            "the movie is written",
            [&] {
                const exportfixtures::Probe probe = exportfixtures::probe(movie);
                return !probe.video.isEmpty() && !probe.audio.isEmpty();
            },
            180s));
        ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "exportSheet"}, {"text", "Close"}}));
        ASSERT_TRUE(program.waitForWindows("the sheet closes", [](const QJsonArray& w) {
            return !hasWindow(w, "ExportSheet");
        })) << program.lastWindows().toStdString();

        // The timeline: the clip file dropped at 3 s on the top row, then a
        // click on the ruler at 2 s (90 points a second).
        ASSERT_TRUE(program.ok({{"cmd", "drop"},
                                {"window", "WorkspaceWindow"},
                                {"name", "timelineTrackViewport"},
                                {"x", 270},
                                {"y", 10},
                                {"path", clip}}));
        ASSERT_TRUE(program.waitUntil("the dropped clip's layer is added", [&] {
            const QJsonArray items =
                program.send({{"cmd", "items"}, {"window", "WorkspaceWindow"}, {"path", QJsonArray{"Edit"}}})
                    .value("items")
                    .toArray();
            return !items.isEmpty() && items.first().toObject().value("title").toString() == "Undo Add clip";
        }));
        // The rows now hold five clip bars, which take their own clicks: the
        // playhead is moved from the ruler's scrub, above its work-area bar.
        ASSERT_TRUE(program.ok(
            {{"cmd", "click"}, {"window", "WorkspaceWindow"}, {"name", "timelineRuler"}, {"x", 180}, {"y", 4}}));
        ASSERT_TRUE(program.waitUntil("the player stands at the clicked frame", [&] {
            return program.send({{"cmd", "text"}, {"window", "WorkspaceWindow"}, {"name", "timecode"}})
                       .value("text")
                       .toString()
                == "00:00:02:00";
        }));

        // Save, answering the save dialog; then quit.
        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
        ASSERT_TRUE(program.ok(menu({"File", "Save"})));
        ASSERT_TRUE(program.waitUntil("the project is saved", [&] { return QFile::exists(saved); }));
        const QJsonArray events = program.events();
        EXPECT_FALSE(eventText(events).contains("\"error\"")) << eventText(events).toStdString();
        ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
        const std::optional<int> exit = program.waitForExit();
        ASSERT_TRUE(exit.has_value()) << program.lastWindows().toStdString();
        EXPECT_EQ(*exit, 0);
        EXPECT_EQ(unexpectedOutput(program.standardError()).toStdString(), "");
    }

    const std::unique_ptr<ProjectDocument> first = readProject(saved);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->project().compositions.size(), 1u);
    const Composition composition = first->project().compositions[0];
    EXPECT_EQ(composition.size.width, 854);
    ASSERT_EQ(composition.layers.size(), 5u);
    ASSERT_EQ(first->project().assets.size(), 2u);
    // The dropped clip on top, from the dropped frame, showing the clip
    // already in the library.
    EXPECT_EQ(composition.layers[0].timeRange.start, QMTime(90, 30));
    EXPECT_EQ(composition.layers[0].content.assetID(), std::optional<QUuid>(first->project().assets[0].id));
    // The media tab's clip: in its folder, and its marked second at the playhead.
    const MediaAsset* clipB = nullptr;
    for (const MediaAsset& asset : first->project().assets) {
        if (asset.name == "clip-b")
            clipB = &asset;
    }
    ASSERT_TRUE(clipB);
    ASSERT_EQ(first->project().mediaFolders.size(), 1u);
    EXPECT_EQ(clipB->folderID, std::optional(first->project().mediaFolders[0].id));
    const Layer* marked = nullptr;
    for (const Layer& layer : composition.layers) {
        if (layer.content.assetID() == clipB->id)
            marked = &layer;
    }
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->sourceStart, QMTime::fromSeconds(0.5));
    EXPECT_EQ(marked->timeRange.duration, QMTime::fromSeconds(1));
    EXPECT_EQ(marked->timeRange.start, QMTime::zero);
    // That clip, the topmost layer at the canvas's centre, where the stage's
    // drags left it: 30 points right and 20 down from the centre, turned a
    // quarter counter-clockwise.
    const QPointF position = marked->transform.position.pointValueAt(QMTime::zero).toPointF();
    EXPECT_NEAR(position.x(), 427 + 30 / stageScale, 0.5);
    EXPECT_NEAR(position.y(), 240 - 20 / stageScale, 0.5);
    EXPECT_NEAR(marked->transform.rotation.doubleValueAt(QMTime::zero), 90, 1);

    // The movie: H.264 and AAC, the stretch that was played, and pictures
    // the compositor draws for the saved project.
    const exportfixtures::Probe probe = exportfixtures::probe(movie);
    EXPECT_EQ(exportfixtures::text(probe.video, "codec_name"), "h264");
    EXPECT_EQ(exportfixtures::text(probe.audio, "codec_name"), "aac");
    EXPECT_EQ(exportfixtures::number(probe.video, "width"), 854);
    EXPECT_EQ(exportfixtures::number(probe.video, "height"), 480);
    const double seconds = exportfixtures::number(probe.format, "duration");
    EXPECT_NEAR(seconds, double(playedFrames) / 30, 0.1);
    const std::vector<QImage> frames = exportfixtures::decodedFrames(movie, 854, 480);
    ASSERT_GE(qint64(frames.size()), playedFrames - 1);
    const size_t middle = frames.size() / 2;
    const exportfixtures::ExpectedFrames expected(composition, first->project());
    EXPECT_LT(exportfixtures::meanDifference(frames[middle], expected.at(QMTime(qint64(middle), 30))), 6.0);
    // ...and a picture with something in it, which a blank frame would not match.
    QImage blank(854, 480, QImage::Format_ARGB32);
    blank.fill(Qt::black);
    EXPECT_GT(exportfixtures::meanDifference(frames[middle], blank), 12.0);

    {
        RunningProgram program(home, watchdog);
        ASSERT_TRUE(program.start()) << program.failure().toStdString();
        ASSERT_TRUE(program.waitForWindow("WelcomeWindow")) << program.lastWindows().toStdString();
        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
        ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "WelcomeWindow"}, {"text", "Open…"}}))
            << program.lastWindows().toStdString();
        ASSERT_TRUE(program.waitForWindow("WorkspaceWindow")) << program.lastWindows().toStdString();
        // A clean quit leaves nothing to recover.
        const QJsonArray events = program.events();
        EXPECT_FALSE(eventText(events).contains("recovery")) << eventText(events).toStdString();

        // The project as it came back, written out again.
        const QString copy = home.work("Road copy.quillmoor");
        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", copy}}));
        ASSERT_TRUE(program.ok(menu({"File", "Save As…"})));
        ASSERT_TRUE(program.waitUntil("the copy is saved", [&] { return QFile::exists(copy); }));
        const std::unique_ptr<ProjectDocument> reopened = readProject(copy);
        ASSERT_TRUE(reopened);
        // Every save stamps its own time; the rest is what was saved.
        QMProject expectedProject = first->project();
        expectedProject.modifiedAt = reopened->project().modifiedAt;
        EXPECT_TRUE(reopened->project() == expectedProject)
            << ProjectDocument::fileContents(first->project()).toStdString() << "\n----\n"
            << ProjectDocument::fileContents(reopened->project()).toStdString();

        ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
        EXPECT_EQ(program.waitForExit(), std::optional<int>(0));
        EXPECT_EQ(unexpectedOutput(program.standardError()).toStdString(), "");
    }
}

// ---- The library's project, Files and behaviours tabs. ----

TEST_F(RoadTest, TheLibraryTabsBringAFileInNestACompositionAndApplyABehaviour)
{
    ASSERT_TRUE(testmedia::haveFfmpeg());
    // A clip inside a folder of its own, which the Files tab is given.
    const QString folder = home.work("Shoot");
    ASSERT_TRUE(QDir().mkpath(folder + "/Clips"));
    const QString clip = folder + "/Clips/clip-c.mp4";
    const QString made = testmedia::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=2", "-c:v",
                                            "libx264", "-pix_fmt", "yuv420p", clip});
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    const QString saved = home.work("Library.quillmoor");
    {
        RunningProgram program(home, watchdog);
        ASSERT_TRUE(startWithNewProject(program));
        const auto lastEditIs = [&](const QString& undo) {
            return program.waitUntil(undo, [&] { return lastEdit(program) == undo; });
        };
        const auto tab = [&](const char* name) {
            return program.ok({{"cmd", "click"}, {"window", "WorkspaceWindow"}, {"name", name}});
        };

        // Files: the folder through the chooser, its sub-folder opened by
        // its chevron, and the clip imported onto the timeline from its menu.
        ASSERT_TRUE(tab("libraryTab-browser"));
        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", folder}}));
        ASSERT_TRUE(program.waitUntil("the Files tab shows", [&] {
            return program.ok({{"cmd", "click"}, {"window", "WorkspaceWindow"}, {"name", "filesAddFolderButton"}});
        }));
        ASSERT_TRUE(lastEditIs("Undo Add Folder"));
        const QJsonObject chevron{
            {"cmd", "click"}, {"window", "WorkspaceWindow"}, {"name", "filesTree"}, {"item", "Clips"}, {"x", 29}};
        ASSERT_TRUE(program.waitUntil("the sub-folder is listed", [&] { return program.ok(chevron); }));
        const QJsonObject clipMenu{
            {"cmd", "contextMenu"}, {"window", "WorkspaceWindow"}, {"name", "filesTree"}, {"item", "clip-c.mp4"}};
        ASSERT_TRUE(program.waitUntil("the clip is listed", [&] { return program.ok(clipMenu); }));
        ASSERT_TRUE(program.waitUntil("the clip's menu opens", [&] {
            return program.ok({{"cmd", "menu"}, {"path", QJsonArray{"Import & Add to Timeline"}}});
        }));
        ASSERT_TRUE(lastEditIs("Undo Add clip-c"));

        // Project: a second composition from the header's +, the first one
        // nested into it from its menu, then the first opened by a click.
        ASSERT_TRUE(tab("libraryTab-project"));
        ASSERT_TRUE(program.waitUntil("the project tab shows", [&] {
            return program.ok({{"cmd", "click"}, {"window", "WorkspaceWindow"}, {"name", "projectTreeAddButton"}});
        }));
        ASSERT_TRUE(program.waitForWindow("NewCompositionSheet")) << program.lastWindows().toStdString();
        ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "newCompositionSheet"}, {"text", "Create"}}));
        ASSERT_TRUE(lastEditIs("Undo New Composition"));
        const QJsonObject firstMenu{
            {"cmd", "contextMenu"}, {"window", "WorkspaceWindow"}, {"name", "projectTree"}, {"item", "Composition 1"}};
        ASSERT_TRUE(program.ok(firstMenu));
        ASSERT_TRUE(program.waitUntil("the composition's menu opens", [&] {
            return program.ok({{"cmd", "menu"}, {"path", QJsonArray{"Add to Timeline"}}});
        }));
        ASSERT_TRUE(lastEditIs("Undo Add Composition 1"));
        ASSERT_TRUE(program.ok(
            {{"cmd", "click"}, {"window", "WorkspaceWindow"}, {"name", "projectTree"}, {"item", "Composition 1"}}));
        ASSERT_TRUE(lastEditIs("Undo Switch Composition"));
        // The clip's layer, selected from its row under the opened composition.
        ASSERT_TRUE(program.ok({{"cmd", "click"},
                                {"window", "WorkspaceWindow"},
                                {"name", "projectTree"},
                                {"item", "Composition 1"},
                                {"x", 29}}));
        ASSERT_TRUE(program.waitUntil("the layer's row shows", [&] {
            return program.ok(
                {{"cmd", "click"}, {"window", "WorkspaceWindow"}, {"name", "projectTree"}, {"item", "clip-c"}});
        }));

        // Behaviours: Fade In on the selected layer from its row's menu.
        ASSERT_TRUE(tab("libraryTab-behaviors"));
        const QJsonObject fadeMenu{
            {"cmd", "contextMenu"}, {"window", "WorkspaceWindow"}, {"name", "behaviorsList"}, {"item", "Fade In"}};
        ASSERT_TRUE(program.waitUntil("the behaviours tab shows", [&] { return program.ok(fadeMenu); }));
        ASSERT_TRUE(program.waitUntil("the behaviour's menu opens", [&] {
            return program.ok({{"cmd", "menu"}, {"path", QJsonArray{"Apply to Selection"}}});
        }));
        ASSERT_TRUE(lastEditIs("Undo Apply Fade In"));

        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
        ASSERT_TRUE(program.ok(menu({"File", "Save"})));
        ASSERT_TRUE(program.waitUntil("the project is saved", [&] { return QFile::exists(saved); }));
        const QJsonArray events = program.events();
        EXPECT_FALSE(eventText(events).contains("\"error\"")) << eventText(events).toStdString();
        ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
        EXPECT_EQ(program.waitForExit(), std::optional<int>(0));
        EXPECT_EQ(unexpectedOutput(program.standardError()).toStdString(), "");
    }

    const std::unique_ptr<ProjectDocument> document = readProject(saved);
    ASSERT_TRUE(document);
    const QMProject& project = document->project();
    ASSERT_EQ(project.assets.size(), 1u);
    EXPECT_EQ(project.assets[0].path, clip);
    ASSERT_EQ(project.browseFolders.size(), 1u);
    EXPECT_EQ(project.browseFolders[0].path, folder);
    ASSERT_EQ(project.compositions.size(), 2u);
    const Composition& first = project.compositions[0];
    const Composition& second = project.compositions[1];
    EXPECT_EQ(project.activeCompositionID, std::optional(first.id));
    ASSERT_EQ(first.layers.size(), 1u);
    EXPECT_EQ(first.layers[0].content.assetID(), std::optional(project.assets[0].id));
    EXPECT_TRUE(first.layers[0].transform.opacity.isAnimated()) << "Fade In stamped its keyframes";
    ASSERT_EQ(second.layers.size(), 1u);
    EXPECT_EQ(second.layers[0].content.kind(), LayerKind::precomposition);
}

// A behaviour dragged from its row in the behaviours tab and dropped on a
// clip bar with the pointer: the drag runs in the platform's own drag and
// drop, which the offscreen platform has none of, so this road needs the
// program on an X display of its own. One "Apply Fade In" step, and the
// saved project holds the fade's keyframes on that layer.
TEST_F(RoadTest, OnADisplayABehaviourDroppedOnAClipIsApplied)
{
    if (qEnvironmentVariable("QM_E2E_PLATFORM") != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the program on an X display of its own";
    const QString saved = home.work("Dropped.quillmoor");
    {
        RunningProgram program(home, watchdog);
        ASSERT_TRUE(startWithNewProject(program));
        const auto lastEditIs = [&](const QString& undo) {
            return program.waitUntil(undo, [&] { return lastEdit(program) == undo; });
        };
        ASSERT_TRUE(program.ok(menu({"Layer", "New Solid Layer"})));
        ASSERT_TRUE(lastEditIs("Undo Add Solid Layer"));
        ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "WorkspaceWindow"}, {"name", "libraryTab-behaviors"}}));

        // From the row's body onto the first row's bar, 60 points in, below
        // its fade handles.
        const QJsonObject drag{
            {"cmd", "pointer"},
            {"window", "WorkspaceWindow"},
            {"points", QJsonArray{QJsonObject{{"name", "behaviorsList"}, {"item", "Fade In"}},
                                  QJsonObject{{"name", "timelineTrackViewport"}, {"x", 60}, {"y", 24}}}}};
        ASSERT_TRUE(program.waitUntil("the behaviours tab shows", [&] { return program.ok(drag); }));
        ASSERT_TRUE(lastEditIs("Undo Apply Fade In"));

        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
        ASSERT_TRUE(program.ok(menu({"File", "Save"})));
        ASSERT_TRUE(program.waitUntil("the project is saved", [&] { return QFile::exists(saved); }));
        ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
        EXPECT_EQ(program.waitForExit(), std::optional<int>(0));
        EXPECT_EQ(unexpectedOutput(program.standardError()).toStdString(), "");
    }
    const std::unique_ptr<ProjectDocument> document = readProject(saved);
    ASSERT_TRUE(document);
    const Composition& composition = document->project().compositions.at(0);
    ASSERT_EQ(composition.layers.size(), 1u);
    EXPECT_TRUE(composition.layers[0].transform.opacity.isAnimated()) << "Fade In stamped its keyframes";
}

} // namespace

// ---- Recording: the record sheets and the snapshot on a machine without a
// camera and without a display to capture (CI's offscreen road). ----

namespace {

class RecordingRoadTest : public testing::Test {
protected:
    // A program with a new project's window open.
    bool openProject(RunningProgram& program)
    {
        if (!program.start() || !program.waitForWindow("WelcomeWindow"))
            return false;
        const QJsonObject card{{"cmd", "click"}, {"window", "WelcomeWindow"}, {"name", "sizeCard.sd.480"}};
        if (!program.ok(card)) {
            program.ok({{"cmd", "click"}, {"window", "WelcomeWindow"}, {"name", "groupTab.General"}});
            if (!program.waitUntil("the size card shows", [&] { return program.ok(card); }))
                return false;
        }
        return program.waitForWindows("the document window", [](const QJsonArray& w) {
            return hasWindow(w, "WorkspaceWindow") && !hasWindow(w, "WelcomeWindow");
        });
    }

    static QString firstEditItem(RunningProgram& program)
    {
        const QJsonArray items =
            program.send({{"cmd", "items"}, {"window", "WorkspaceWindow"}, {"path", QJsonArray{"Edit"}}})
                .value("items")
                .toArray();
        return items.isEmpty() ? QString() : items.first().toObject().value("title").toString();
    }

    TestHome home;
    Watchdog watchdog{std::chrono::seconds(120)};
};

TEST_F(RecordingRoadTest, WithoutCameraOrDisplayTheSheetsAndTheSnapshotSaySo)
{
    RunningProgram program(home, watchdog);
    ASSERT_TRUE(openProject(program)) << program.failure().toStdString() << program.lastWindows().toStdString();
    const QString untouched = firstEditItem(program);

    // File › Record › Camera…: the sheet says there is no camera and offers
    // no Record; Escape closes it.
    ASSERT_TRUE(program.ok(menu({"File", "Record", "Camera…"})));
    ASSERT_TRUE(program.waitForWindow("CameraRecordSheet")) << program.lastWindows().toStdString();
    const auto cardText = [&] {
        return program.send({{"cmd", "text"}, {"window", "CameraRecordSheet"}, {"name", "cameraMessageCard"}})
            .value("text")
            .toString();
    };
    ASSERT_TRUE(program.waitUntil("the card says why", [&] { return cardText() == "No camera is available."; }))
        << cardText().toStdString();
    const QJsonObject record =
        program.send({{"cmd", "text"}, {"window", "CameraRecordSheet"}, {"name", "recordButton"}});
    EXPECT_EQ(record.value("text").toString(), "Record");
    EXPECT_FALSE(record.value("enabled").toBool(true));
    ASSERT_TRUE(program.ok({{"cmd", "key"}, {"window", "CameraRecordSheet"}, {"keys", "Esc"}}));
    ASSERT_TRUE(program.waitForWindows("the sheet closes",
                                       [](const QJsonArray& w) { return !hasWindow(w, "CameraRecordSheet"); }));

    // File › Record › Screen Snapshot: the window's alert says there is no
    // display, and the project has not changed.
    ASSERT_TRUE(program.ok(menu({"File", "Record", "Screen Snapshot"})));
    ASSERT_TRUE(program.waitForWindow("QMessageBox")) << program.lastWindows().toStdString();
    const QString alert =
        program.send({{"cmd", "text"}, {"window", "QMessageBox"}, {"name", "qt_msgbox_informativelabel"}})
            .value("text")
            .toString();
    EXPECT_EQ(alert, "No display is available to capture.");
    EXPECT_EQ(firstEditItem(program), untouched);
}

// The same commands with a display to capture: the program on an X server
// of its own (run under xvfb-run with QM_E2E_PLATFORM=xcb).
TEST_F(RecordingRoadTest, OnADisplayTheSnapshotAndARecordingLandInTheProject)
{
    if (qEnvironmentVariable("QM_E2E_PLATFORM") != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the program on an X display of its own";
    RunningProgram program(home, watchdog);
    ASSERT_TRUE(openProject(program)) << program.failure().toStdString() << program.lastWindows().toStdString();

    // File › Record › Screen Snapshot: an image layer named after the file.
    ASSERT_TRUE(program.ok(menu({"File", "Record", "Screen Snapshot"})));
    ASSERT_TRUE(program.waitUntil("the snapshot's layer is added",
                                  [&] { return firstEditItem(program).startsWith("Undo Add Snapshot-"); }))
        << firstEditItem(program).toStdString() << program.lastWindows().toStdString();

    // File › Record › Screen…, Record, about two seconds, then Playback ›
    // Stop Screen Recording.
    ASSERT_TRUE(program.ok(menu({"File", "Record", "Screen…"})));
    ASSERT_TRUE(program.waitForWindow("ScreenRecordSheet")) << program.lastWindows().toStdString();
    ASSERT_TRUE(program.waitUntil("a display is listed", [&] {
        return program.send({{"cmd", "text"}, {"window", "ScreenRecordSheet"}, {"name", "recordButton"}})
            .value("enabled")
            .toBool();
    }));
    ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "ScreenRecordSheet"}, {"name", "recordButton"}}));
    const QJsonObject stop{
        {"cmd", "action"}, {"window", "WorkspaceWindow"}, {"path", QJsonArray{"Playback", "Stop Screen Recording"}}};
    const auto stopOffered = [&] {
        const QJsonArray items =
            program.send({{"cmd", "items"}, {"window", "WorkspaceWindow"}, {"path", QJsonArray{"Playback"}}})
                .value("items")
                .toArray();
        for (const QJsonValue& item : items) {
            if (item.toObject().value("title").toString() == "Stop Screen Recording")
                return item.toObject().value("enabled").toBool();
        }
        return false;
    };
    ASSERT_TRUE(program.waitUntil("the recording runs", stopOffered)) << program.lastWindows().toStdString();
    const auto events = program.events();
    ASSERT_FALSE(eventText(events).contains("\"error\"")) << eventText(events).toStdString();
    QElapsedTimer running;
    running.start();
    ASSERT_TRUE(program.waitUntil("two seconds of recording", [&] { return running.elapsed() >= 2000; }));
    ASSERT_TRUE(program.ok(stop));

    const auto statusText = [&] {
        return program.send({{"cmd", "text"}, {"window", "WorkspaceWindow"}, {"name", "statusBar"}})
            .value("text")
            .toString();
    };
    // A loaded machine may drop pictures; the status then counts them
    // before " — added ".
    static const QRegularExpression added(
        QStringLiteral("^Screen recording( \\([0-9]+ frames? dropped\\))? — added "));
    QString status;
    ASSERT_TRUE(program.waitUntil("the movie is added",
                                  [&] {
                                      status = statusText();
                                      return added.match(status).hasMatch();
                                  }))
        << status.toStdString() << firstEditItem(program).toStdString();
    EXPECT_TRUE(status.endsWith(" to the timeline.")) << status.toStdString();
    EXPECT_TRUE(firstEditItem(program).startsWith("Undo Add Screen-")) << firstEditItem(program).toStdString();
}

// ---- The stage's editing overlays ----
// A solid cropped by its left bar after a double-click, a mask added with
// the window's command and one of its corners dragged, the solid's position
// keyed at two times and its second keyframe dragged on its motion path, and
// a text layer's text typed on the stage after a double-click; each change
// is one step, and the saved project holds them all.

TEST_F(RoadTest, EditingOverlaysCropMaskMotionPathAndText)
{
    const QString saved = home.work("Overlays.quillmoor");
    double scale = 1;
    {
        RunningProgram program(home, watchdog);
        ASSERT_TRUE(startWithNewProject(program));
        const auto lastStep = [&] { return lastEdit(program); };
        const auto stepIs = [&](const QString& undo) {
            return program.waitUntil(undo, [&] { return lastStep() == undo; });
        };
        const auto pair = [](const QPointF& p) { return QJsonArray{p.x(), p.y()}; };
        const auto on = [&](const char* overlay, const char* command, const QJsonValue& where) {
            QJsonObject request{{"cmd", command}, {"window", "WorkspaceWindow"}, {"name", overlay}};
            request.insert(QString::fromLatin1(command) == "drag" ? "points" : "at", where);
            const QJsonObject reply = program.send(request);
            EXPECT_TRUE(reply.value("ok").toBool()) << QJsonDocument(reply).toJson().toStdString();
            runEventLoop(200ms);
            return reply.value("ok").toBool();
        };
        const auto trail = [&](const QPointF& from, const QPointF& to) {
            QJsonArray points;
            for (int i = 0; i <= 4; ++i)
                points.append(pair(from + (to - from) * (i / 4.0)));
            return points;
        };

        ASSERT_TRUE(program.ok(menu({"Layer", "New Solid Layer"})));
        ASSERT_TRUE(stepIs("Undo Add Solid Layer")) << lastStep().toStdString();
        runEventLoop(200ms);
        const QJsonObject size =
            program.send({{"cmd", "size"}, {"window", "WorkspaceWindow"}, {"name", "transformOverlay"}});
        const double width = size.value("width").toDouble();
        const double height = size.value("height").toDouble();
        ASSERT_GT(width, 100) << QJsonDocument(size).toJson().toStdString();
        // At the fit scale the 854 × 480 canvas is centred; the solid fills it.
        scale = std::min(width / 854, height / 480);
        const QPointF centre(width / 2, height / 2);
        const double left = centre.x() - 427 * scale;
        const double bottom = centre.y() + 240 * scale;

        // Crop: a click selects the solid, a double-click on its body
        // begins cropping, its left bar is dragged 40 points in, Esc ends.
        ASSERT_TRUE(on("transformOverlay", "click", pair(centre)));
        ASSERT_TRUE(on("transformOverlay", "doubleClick", pair(centre)));
        ASSERT_TRUE(on("cropOverlay", "drag", trail({left, centre.y()}, {left + 40, centre.y()})));
        ASSERT_TRUE(stepIs("Undo Crop Layer")) << lastStep().toStdString();
        ASSERT_TRUE(program.ok({{"cmd", "key"}, {"window", "WorkspaceWindow"}, {"keys", "Esc"}}));
        runEventLoop(200ms);

        // A mask; its first corner (the solid's bottom-left) dragged in.
        ASSERT_TRUE(program.ok(menu({"Layer", "Add Mask", "Rectangle"})));
        ASSERT_TRUE(stepIs("Undo Add Mask")) << lastStep().toStdString();
        runEventLoop(200ms);
        ASSERT_TRUE(on("maskOverlay", "drag", trail({left, bottom}, {left + 30, bottom - 20})));
        ASSERT_TRUE(stepIs("Undo Edit Mask")) << lastStep().toStdString();

        // The position keyed at 0 s and at 1 s by two moves in animation
        // mode, then the second keyframe dragged down on the motion path.
        ASSERT_TRUE(program.ok(menu({"View", "Toggle Animation Mode"})));
        ASSERT_TRUE(on("transformOverlay", "drag", trail(centre, centre + QPointF(40, 0))));
        ASSERT_TRUE(stepIs("Undo Move Layer")) << lastStep().toStdString();
        ASSERT_TRUE(program.ok({{"cmd", "click"},
                                {"window", "WorkspaceWindow"},
                                {"name", "timelineTrackViewport"},
                                {"x", 90},
                                {"y", 150}}));
        ASSERT_TRUE(program.waitUntil("the player stands at 1 s", [&] {
            return program.send({{"cmd", "text"}, {"window", "WorkspaceWindow"}, {"name", "timecode"}})
                       .value("text")
                       .toString()
                == "00:00:01:00";
        }));
        // The click in the timeline cleared the selection: the solid again.
        ASSERT_TRUE(on("transformOverlay", "click", pair(centre + QPointF(40, 0))));
        ASSERT_TRUE(on("transformOverlay", "drag", trail(centre + QPointF(40, 0), centre + QPointF(40, -40))));
        ASSERT_TRUE(stepIs("Undo Move Layer")) << lastStep().toStdString();
        ASSERT_TRUE(program.ok(menu({"View", "Toggle Animation Mode"})));
        ASSERT_TRUE(on("motionPathOverlay", "drag", trail(centre + QPointF(40, -40), centre + QPointF(40, -10))));
        ASSERT_TRUE(stepIs("Undo Move Keyframe")) << lastStep().toStdString();

        // A text layer (its editing begins at once and Esc ends it), then a
        // click and a double-click on it and a new text typed in the box.
        ASSERT_TRUE(program.ok(menu({"Layer", "New Text Layer"})));
        runEventLoop(300ms);
        ASSERT_TRUE(program.ok({{"cmd", "key"}, {"window", "WorkspaceWindow"}, {"keys", "Esc"}}));
        runEventLoop(200ms);
        ASSERT_TRUE(on("transformOverlay", "click", pair(centre)));
        ASSERT_TRUE(on("transformOverlay", "doubleClick", pair(centre)));
        runEventLoop(300ms);
        ASSERT_TRUE(program.ok({{"cmd", "key"}, {"window", "WorkspaceWindow"}, {"keys", "Ctrl+A"}}));
        ASSERT_TRUE(program.ok({{"cmd", "type"}, {"text", "Quill"}}));
        runEventLoop(200ms);
        ASSERT_TRUE(program.ok({{"cmd", "key"}, {"window", "WorkspaceWindow"}, {"keys", "Esc"}}));
        ASSERT_TRUE(stepIs("Undo Edit Text")) << lastStep().toStdString();

        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
        ASSERT_TRUE(program.ok(menu({"File", "Save"})));
        ASSERT_TRUE(program.waitUntil("the project is saved", [&] { return QFile::exists(saved); }));
        ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
        EXPECT_EQ(program.waitForExit(), std::optional<int>(0));
    }

    const std::unique_ptr<ProjectDocument> document = readProject(saved);
    ASSERT_TRUE(document);
    const Composition composition = document->project().compositions[0];
    const Layer* solid = nullptr;
    const Layer* text = nullptr;
    for (const Layer& layer : composition.layers) {
        if (layer.kind() == LayerKind::solid)
            solid = &layer;
        if (layer.kind() == LayerKind::text)
            text = &layer;
    }
    ASSERT_TRUE(solid && text);
    EXPECT_NEAR(solid->crop.left.doubleValueAt(QMTime::zero), 40 / scale, 1);
    ASSERT_EQ(solid->masks.size(), 1u);
    const QMPoint corner = solid->masks.front().pathValueAt(QMTime::zero).vertices.front().point;
    EXPECT_NEAR(corner.x, 30 / scale, 1);
    EXPECT_NEAR(corner.y, 20 / scale, 1);
    ASSERT_EQ(solid->transform.position.keyframes.size(), 2u);
    const QMPoint second = *solid->transform.position.keyframes[1].value.pointValue();
    EXPECT_NEAR(second.x, 427 + 40 / scale, 1);
    EXPECT_NEAR(second.y, 240 + 10 / scale, 1);
    EXPECT_EQ(text->content.textContent()->string, QStringLiteral("Quill"));
}

// ---- The inspector step ----
// A layer selected and read in the Layer tab's header; then, in the
// Composition tab, a new size and frame rate typed and picked, the
// background set through the colour wheel's hex field, and Apply: the saved
// project holds the new settings, and they were one undo step.
TEST_F(RoadTest, InspectorShowsTheLayerAndAppliesCompositionSettings)
{
    const QString saved = home.work("Inspector.quillmoor");
    RunningProgram program(home, watchdog);
    ASSERT_TRUE(program.start()) << program.failure().toStdString();
    ASSERT_TRUE(program.waitForWindow("WelcomeWindow")) << program.lastWindows().toStdString();
    const QJsonObject card{{"cmd", "click"}, {"window", "WelcomeWindow"}, {"name", "sizeCard.sd.480"}};
    if (!program.ok(card)) {
        ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "WelcomeWindow"}, {"name", "groupTab.General"}}));
        ASSERT_TRUE(program.waitUntil("the size card shows", [&] { return program.ok(card); }));
    }
    ASSERT_TRUE(program.waitForWindow("WorkspaceWindow")) << program.lastWindows().toStdString();
    const auto lastStep = [&] { return lastEdit(program); };
    const auto text = [&](const char* window, const char* name) {
        return program.send({{"cmd", "text"}, {"window", window}, {"name", name}}).value("text").toString();
    };
    const auto click = [&](const char* window, const char* name) {
        return program.ok({{"cmd", "click"}, {"window", window}, {"name", name}});
    };

    // The new layer is selected: the Layer tab's header names it.
    ASSERT_TRUE(program.ok(menu({"Layer", "New Solid Layer"})));
    ASSERT_TRUE(click("WorkspaceWindow", "inspectorTab.Layer"));
    ASSERT_TRUE(program.waitUntil("the header shows the layer", [&] {
        return text("WorkspaceWindow", "layerHeaderSummary").startsWith("Solid - 00:00:00:00 to ");
    })) << text("WorkspaceWindow", "layerHeaderSummary").toStdString();
    EXPECT_FALSE(text("WorkspaceWindow", "layerHeaderName").isEmpty());
    const QString stepBefore = lastStep();

    // The Composition tab: a size typed into its fields, a frame rate picked.
    ASSERT_TRUE(click("WorkspaceWindow", "inspectorTab.Composition"));
    ASSERT_TRUE(program.waitUntil("the settings show", [&] {
        return program.ok({{"cmd", "size"}, {"window", "WorkspaceWindow"}, {"name", "compositionWidth"}});
    }));
    const auto typeInto = [&](const char* window, const char* name, const char* value) {
        EXPECT_TRUE(click(window, name));
        runEventLoop(100ms);
        EXPECT_TRUE(program.ok({{"cmd", "key"}, {"window", window}, {"keys", "Ctrl+A"}}));
        EXPECT_TRUE(program.ok({{"cmd", "type"}, {"window", window}, {"text", value}}));
        EXPECT_TRUE(program.ok({{"cmd", "key"}, {"window", window}, {"keys", "Return"}}));
        runEventLoop(100ms);
    };
    typeInto("WorkspaceWindow", "compositionWidth/numericFieldEditBox", "640");
    typeInto("WorkspaceWindow", "compositionHeight/numericFieldEditBox", "360");
    ASSERT_TRUE(
        program.ok({{"cmd", "select"}, {"window", "WorkspaceWindow"}, {"name", "frameRate"}, {"item", "25 fps"}}));

    // The background through the colour wheel's hex field.
    ASSERT_TRUE(click("WorkspaceWindow", "compositionBackground"));
    ASSERT_TRUE(program.waitForWindows("the colour wheel opens", [](const QJsonArray& windows) {
        return std::any_of(windows.begin(), windows.end(), [](const QJsonValue& w) {
            return w.toObject().value(QStringLiteral("name")).toString() == "colorWheelPopup";
        });
    })) << program.lastWindows().toStdString();
    // The popup hands the keyboard to its hex field.
    ASSERT_TRUE(program.ok({{"cmd", "key"}, {"window", "colorWheelPopup"}, {"keys", "Ctrl+A"}}));
    ASSERT_TRUE(program.ok({{"cmd", "type"}, {"window", "colorWheelPopup"}, {"text", "336699"}}));
    ASSERT_TRUE(program.ok({{"cmd", "key"}, {"window", "colorWheelPopup"}, {"keys", "Return"}}));
    ASSERT_TRUE(program.waitUntil("the hex entry is taken", [&] {
        return text("colorWheelPopup", "hexField") == "336699";
    })) << text("colorWheelPopup", "hexField").toStdString();
    ASSERT_TRUE(program.ok({{"cmd", "key"}, {"window", "colorWheelPopup"}, {"keys", "Esc"}}));
    runEventLoop(100ms);

    ASSERT_TRUE(click("WorkspaceWindow", "applySettings"));
    ASSERT_TRUE(program.waitUntil("the settings are one step", [&] {
        return lastStep() == "Undo Composition Settings";
    })) << lastStep().toStdString();
    ASSERT_TRUE(program.ok(menu({"Edit", "Undo Composition Settings"})));
    ASSERT_TRUE(program.waitUntil("one undo takes them all back", [&] { return lastStep() == stepBefore; }))
        << lastStep().toStdString();
    ASSERT_TRUE(program.ok(menu({"Edit", "Redo Composition Settings"})));
    ASSERT_TRUE(program.waitUntil("redone", [&] { return lastStep() == "Undo Composition Settings"; }));

    ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
    ASSERT_TRUE(program.ok(menu({"File", "Save"})));
    ASSERT_TRUE(program.waitUntil("the project is saved", [&] { return QFile::exists(saved); }));
    ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0));

    const std::unique_ptr<ProjectDocument> document = readProject(saved);
    ASSERT_TRUE(document);
    const Composition& composition = document->project().compositions.at(0);
    EXPECT_EQ(composition.size.width, 640);
    EXPECT_EQ(composition.size.height, 360);
    EXPECT_EQ(composition.frameRate, FrameRate::fps25);
    EXPECT_EQ(composition.backgroundColor, QMColor(0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0, 1));
}

// ---- The ruler and the toolbar ----
//
// A project from a preset (10 s, its work area the whole of it), the work
// area's end bracket dragged on the ruler to 4 s, a solid layer from the
// toolbar's "+" menu, and an export of the work area: the movie lasts the
// 4 s of the work area.
TEST_F(RoadTest, TheRulersWorkAreaBoundsTheExport)
{
    ASSERT_TRUE(testmedia::haveFfmpeg());
    const QString movie = home.work("Ruler.mp4");
    const QString saved = home.work("Ruler.quillmoor");
    RunningProgram program(home, watchdog);
    ASSERT_TRUE(startWithNewProject(program));
    const auto lastStep = [&] { return lastEdit(program); };

    // Zoomed out from 90 points a second until the composition's end, where
    // the end bracket stands, is in view.
    const QJsonObject ruler{{"window", "WorkspaceWindow"}, {"name", "timelineRuler"}};
    QJsonObject sizeRequest = ruler;
    sizeRequest.insert("cmd", "size");
    const double width = program.send(sizeRequest).value("width").toDouble();
    ASSERT_GT(width, 100);
    double zoom = 90;
    while (10 * zoom + 12 > width) {
        ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "WorkspaceWindow"}, {"name", "timelineZoomOut"}}));
        zoom /= 1.4;
    }
    runEventLoop(200ms);
    // The end bracket, dragged to 4 s; one "Set Work Area" step.
    QJsonArray trail;
    // The last point at or just after 4 s, within its frame.
    for (double seconds : {10.0, 9.0, 7.0, 5.0})
        trail.append(QJsonArray{std::round(seconds * zoom), 24});
    trail.append(QJsonArray{std::ceil(4 * zoom), 24});
    QJsonObject drag = ruler;
    drag.insert("cmd", "drag");
    drag.insert("points", trail);
    ASSERT_TRUE(program.ok(drag));
    ASSERT_TRUE(program.waitUntil("the work area is set", [&] { return lastStep() == "Undo Set Work Area"; }))
        << lastStep().toStdString();

    // A solid layer from the "+" menu.
    ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "WorkspaceWindow"}, {"name", "timelineAddLayerButton"}}));
    ASSERT_TRUE(program.waitUntil("the solid is added", [&] {
        program.ok({{"cmd", "menu"}, {"path", QJsonArray{"Solid Layer"}}});
        return lastStep() == "Undo Add Solid Layer";
    })) << lastStep().toStdString();

    // The work area exported.
    ASSERT_TRUE(program.ok(menu({"File", "Export..."})));
    ASSERT_TRUE(program.waitForWindow("ExportSheet")) << program.lastWindows().toStdString();
    ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "exportSheet"}, {"text", "Work Area"}}));
    ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", movie}}));
    ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "exportSheet"}, {"text", "Export..."}}));
    ASSERT_TRUE(program.waitUntil(
        "the movie is written", [&] { return !exportfixtures::probe(movie).video.isEmpty(); }, 180s));
    ASSERT_TRUE(program.ok({{"cmd", "click"}, {"window", "exportSheet"}, {"text", "Close"}}));
    ASSERT_TRUE(program.waitForWindows("the sheet closes", [](const QJsonArray& w) {
        return !hasWindow(w, "ExportSheet");
    })) << program.lastWindows().toStdString();
    const exportfixtures::Probe probe = exportfixtures::probe(movie);
    EXPECT_NEAR(exportfixtures::number(probe.format, "duration"), 4.0, 0.1);

    ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
    ASSERT_TRUE(program.ok(menu({"File", "Save"})));
    ASSERT_TRUE(program.waitUntil("the project is saved", [&] { return QFile::exists(saved); }));
    ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0));
    EXPECT_EQ(unexpectedOutput(program.standardError()).toStdString(), "");
    const std::unique_ptr<ProjectDocument> written = readProject(saved);
    ASSERT_TRUE(written);
    const Composition& composition = written->project().compositions.at(0);
    EXPECT_EQ(composition.workArea, QMTimeRange(QMTime::zero, QMTime::fromSeconds(4)));
    ASSERT_EQ(composition.layers.size(), 1u);
    EXPECT_EQ(composition.layers[0].kind(), LayerKind::solid);
}

// ---- The layer list ----
// Three layers from the Layer menu, then, in the timeline's left column:
// the top block dragged two rows down, the new top layer hidden with its
// eye, the second renamed in place from its menu, and after a stage drag in
// animation mode has given it position keyframes, its property rows opened
// by a click and its first keyframe dragged half a second later. Each is
// one undo step, and the saved project holds all four.
TEST_F(RoadTest, TheLayerListRestacksHidesRenamesAndRetimes)
{
    const QString saved = home.work("Layers.quillmoor");
    RunningProgram program(home, watchdog);
    ASSERT_TRUE(startWithNewProject(program));
    const auto lastEditIs = [&](const QString& undo) {
        return program.waitUntil(undo, [&] { return lastEdit(program) == undo; });
    };
    const auto in = [](QJsonObject request) {
        request.insert("window", "WorkspaceWindow");
        return request;
    };
    ASSERT_TRUE(program.ok(menu({"Layer", "New Solid Layer"})));
    ASSERT_TRUE(program.ok(menu({"Layer", "New Solid Layer"})));
    ASSERT_TRUE(program.ok(menu({"Layer", "New Text Layer"})));
    ASSERT_TRUE(program.ok({{"cmd", "key"}, {"keys", "Esc"}}));
    runEventLoop(300ms);
    ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
    ASSERT_TRUE(program.ok(menu({"File", "Save"})));
    ASSERT_TRUE(program.waitUntil("the project is saved", [&] { return QFile::exists(saved); }));
    const std::unique_ptr<ProjectDocument> before = readProject(saved);
    ASSERT_TRUE(before);
    const std::vector<Layer> start(before->project().compositions[0].layers.begin(),
                                   before->project().compositions[0].layers.end());
    ASSERT_EQ(start.size(), 3u);

    // The top block, dragged a row and a half down, lands two rows lower.
    ASSERT_TRUE(program.ok(in({{"cmd", "drag"},
                               {"name", "layerBlock.1"},
                               {"points", QJsonArray{QJsonArray{200, 10}, QJsonArray{200, 61}}}})));
    ASSERT_TRUE(lastEditIs("Undo Reorder Layers"));
    // The new top layer hidden with its eye.
    ASSERT_TRUE(program.ok(in({{"cmd", "click"}, {"name", "layerSwitch.visibility.1"}})));
    ASSERT_TRUE(lastEditIs("Undo Toggle Visibility"));
    // The second renamed in place from its menu.
    ASSERT_TRUE(program.ok(in({{"cmd", "contextMenu"}, {"name", "layerRow.2"}})));
    ASSERT_TRUE(program.waitUntil("the row's menu opens", [&] {
        return program.ok({{"cmd", "menu"}, {"path", QJsonArray{"Rename"}}});
    }));
    runEventLoop(200ms);
    ASSERT_TRUE(program.ok({{"cmd", "type"}, {"text", "Backdrop"}}));
    ASSERT_TRUE(program.ok(in({{"cmd", "key"}, {"keys", "Return"}})));
    ASSERT_TRUE(lastEditIs("Undo Rename Layer"));

    // Position keyframes from a stage drag of that layer in animation mode.
    ASSERT_TRUE(program.ok(in({{"cmd", "click"}, {"name", "layerRow.2"}, {"x", 200}, {"y", 10}})));
    runEventLoop(200ms);
    ASSERT_TRUE(program.ok(menu({"View", "Guides & Overlays", "Smart Guides"})));
    ASSERT_TRUE(program.ok(menu({"View", "Toggle Animation Mode"})));
    const QJsonObject size = program.send(in({{"cmd", "size"}, {"name", "transformOverlay"}}));
    const QPointF centre(size.value("width").toDouble() / 2, size.value("height").toDouble() / 2);
    ASSERT_TRUE(program.ok(
        in({{"cmd", "drag"},
            {"name", "transformOverlay"},
            {"points", QJsonArray{QJsonArray{centre.x(), centre.y()}, QJsonArray{centre.x() + 10, centre.y()},
                                  QJsonArray{centre.x() + 20, centre.y()}}}})));
    ASSERT_TRUE(lastEditIs("Undo Move Layer"));
    ASSERT_TRUE(program.ok(menu({"View", "Toggle Animation Mode"})));
    // A click on its row opens its property rows; the first is Position X,
    // right under the row; its keyframe at 0 s is dragged 45 points.
    ASSERT_TRUE(program.ok(in({{"cmd", "click"}, {"name", "layerRow.2"}, {"x", 200}, {"y", 10}})));
    runEventLoop(200ms);
    ASSERT_TRUE(program.ok(in({{"cmd", "drag"},
                               {"name", "timelineTrackViewport"},
                               {"points", QJsonArray{QJsonArray{1, 79}, QJsonArray{4, 79}, QJsonArray{46, 79}}}})));
    ASSERT_TRUE(lastEditIs("Undo Move Keyframe"));

    ASSERT_TRUE(program.ok(menu({"File", "Save"})));
    runEventLoop(500ms);
    ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0));

    const std::unique_ptr<ProjectDocument> after = readProject(saved);
    ASSERT_TRUE(after);
    const Composition& composition = after->project().compositions[0];
    ASSERT_EQ(composition.layers.size(), 3u);
    EXPECT_EQ(composition.layers[0].id, start[1].id);
    EXPECT_EQ(composition.layers[1].id, start[2].id);
    EXPECT_EQ(composition.layers[2].id, start[0].id);
    EXPECT_FALSE(composition.layers[0].isEnabled);
    EXPECT_TRUE(composition.layers[1].isEnabled);
    EXPECT_EQ(composition.layers[1].name, QStringLiteral("Backdrop"));
    const std::vector<Keyframe>& keys = composition.layers[1].transform.position.keyframes;
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front().time, QMTime(15, 30));
}

// ---- The graph editor ----
// A solid with two position keyframes from stage drags in animation mode
// (at 0 s and at 2 s), then, with the graph editor shown: a click on the
// Position X row of its curve list selects both keyframes, the toolbar's
// easing bar makes them Bézier, the first keyframe's marker is dragged later
// and higher and the knob of its segment's out control is dragged. Where the
// markers and knobs stand is laid out from the saved project as the canvas
// lays it out. Each edit is one undo step; the saved project holds the new
// time, value and handles.

// The graph canvas's layout for the project saved at `path`: its one layer's
// curves at the default zoom, unscrolled, in a canvas of `canvasSize`.
struct SavedGraph {
    std::unique_ptr<ProjectDocument> document;
    std::vector<GraphCurve> curves;
    GraphCanvasLayout layout;

    SavedGraph(const QString& path, const QSizeF& canvasSize, const QSet<QUuid>& selected)
        : document(readProject(path))
    {
        if (!document)
            return;
        const Composition& composition = document->project().compositions.at(0);
        curves = GraphCurve::curves(composition.layers.at(0));
        const QMTime duration = std::max(composition.duration, composition.contentEnd(), QMTime::ExactLess());
        const TimelineMetrics metrics{TimelineMetrics::defaultZoom, duration, composition.frameRate,
                                      std::max(TimelineMetrics::defaultMinimumWidth, canvasSize.width())};
        GraphCanvasInputs inputs;
        inputs.curves = curves;
        inputs.pixelsPerSecond = metrics.pixelsPerSecond;
        inputs.plotRange = QMTimeRange(QMTime::zero, duration);
        inputs.width = metrics.contentWidth();
        inputs.height = std::max(canvasSize.height(), 120.0);
        layout = GraphCanvasLayout::make(inputs, selected, std::nullopt, QRectF(QPointF(), canvasSize));
    }
    const std::vector<Keyframe>& keyframes() const
    {
        return document->project().compositions.at(0).layers.at(0).transform.position.keyframes;
    }
    // The marker of a keyframe on the first curve (Position X).
    std::optional<QPointF> marker(const QUuid& keyframe) const
    {
        for (const GraphCanvasLayout::Marker& shown : layout.markers) {
            if (shown.curve == 0 && shown.keyframe.id == keyframe)
                return shown.centre;
        }
        return std::nullopt;
    }
};

TEST_F(RoadTest, TheGraphEditorRetimesRevaluesAndShapesAKeyframe)
{
    const QString saved = home.work("Graph.quillmoor");
    RunningProgram program(home, watchdog);
    ASSERT_TRUE(startWithNewProject(program));
    const auto lastEditIs = [&](const QString& undo) {
        return program.waitUntil(undo, [&] { return lastEdit(program) == undo; });
    };
    const auto in = [](QJsonObject request) {
        request.insert("window", "WorkspaceWindow");
        return request;
    };
    const auto save = [&] {
        QFile::remove(saved);
        return program.ok(menu({"File", "Save"}))
            && program.waitUntil("the project is saved", [&] { return QFile::exists(saved); });
    };
    const auto dragOn = [&](const char* name, const QPointF& from, const QPointF& by) {
        QJsonArray points;
        for (double step : {0.0, 0.25, 0.5, 0.75, 1.0})
            points.append(QJsonArray{from.x() + by.x() * step, from.y() + by.y() * step});
        return program.ok(in({{"cmd", "drag"}, {"name", name}, {"points", points}}));
    };

    // A solid with position keyframes at 0 s and 2 s.
    ASSERT_TRUE(program.ok(menu({"Layer", "New Solid Layer"})));
    ASSERT_TRUE(program.ok(in({{"cmd", "click"}, {"name", "layerRow.1"}, {"x", 200}, {"y", 10}})));
    runEventLoop(200ms);
    ASSERT_TRUE(program.ok(menu({"View", "Guides & Overlays", "Smart Guides"})));
    ASSERT_TRUE(program.ok(menu({"View", "Toggle Animation Mode"})));
    const QJsonObject overlay = program.send(in({{"cmd", "size"}, {"name", "transformOverlay"}}));
    const QPointF centre(overlay.value("width").toDouble() / 2, overlay.value("height").toDouble() / 2);
    ASSERT_TRUE(dragOn("transformOverlay", centre, QPointF(20, 0)));
    ASSERT_TRUE(lastEditIs("Undo Move Layer"));
    ASSERT_TRUE(program.ok(in({{"cmd", "click"}, {"name", "timelineRuler"}, {"x", 180}, {"y", 4}})));
    ASSERT_TRUE(program.waitUntil("the playhead stands at 2 s", [&] {
        return program.send(in({{"cmd", "text"}, {"name", "timecode"}})).value("text").toString() == "00:00:02:00";
    }));
    ASSERT_TRUE(dragOn("transformOverlay", centre + QPointF(20, 0), QPointF(30, 0)));
    ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
    ASSERT_TRUE(program.waitUntil("the second keyframe is set",
                                  [&] { return save() && SavedGraph(saved, {}, {}).keyframes().size() == 2; }));
    ASSERT_TRUE(program.ok(menu({"View", "Toggle Animation Mode"})));

    // The graph editor; the Position X row selects both keyframes, which
    // the easing bar makes Bézier.
    ASSERT_TRUE(program.ok(in({{"cmd", "click"}, {"name", "timelineGraphEditorToggle"}})));
    ASSERT_TRUE(program.waitUntil("the graph editor shows", [&] {
        return program.ok(in({{"cmd", "size"}, {"name", "graphEditorCanvas"}}));
    }));
    const QJsonObject canvas = program.send(in({{"cmd", "size"}, {"name", "graphEditorCanvas"}}));
    const QSizeF canvasSize(canvas.value("width").toDouble(), canvas.value("height").toDouble());
    ASSERT_TRUE(program.ok(in({{"cmd", "click"}, {"name", "graphEditorPropertyList"}, {"x", 120}, {"y", 13}})));
    runEventLoop(200ms);
    ASSERT_TRUE(program.ok(in({{"cmd", "click"}, {"name", "easing.easyEase"}})));
    ASSERT_TRUE(lastEditIs("Undo Set Easing"));

    // The first keyframe, dragged half a second later and 20 points higher.
    ASSERT_TRUE(save());
    const SavedGraph eased(saved, canvasSize, {});
    ASSERT_EQ(eased.keyframes().size(), 2u);
    const Keyframe first = eased.keyframes()[0];
    const Keyframe second = eased.keyframes()[1];
    EXPECT_EQ(first.mode, InterpolationMode::bezier);
    ASSERT_FALSE(eased.curves.empty());
    EXPECT_EQ(eased.curves[0].component, GraphComponent::x);
    const std::optional<double> startValue = eased.curves[0].keyframeValue(first);
    ASSERT_TRUE(startValue);
    const std::optional<QPointF> marker = eased.marker(first.id);
    ASSERT_TRUE(marker);
    // Pressed just inside the canvas, on the marker.
    const QPointF press(std::max(marker->x(), 2.0), marker->y());
    const GraphCanvasLayout::Marker* hit = eased.layout.markerAt(press);
    ASSERT_TRUE(hit && hit->curve == 0 && hit->keyframe.id == first.id);
    ASSERT_TRUE(dragOn("graphEditorCanvas", press, QPointF(45, -20)));
    ASSERT_TRUE(lastEditIs("Undo Edit Keyframe"));

    // The dragged keyframe is the one selected: its segment's out knob,
    // dragged right and up.
    ASSERT_TRUE(save());
    const SavedGraph moved(saved, canvasSize, {first.id});
    ASSERT_FALSE(moved.layout.handles.empty());
    const GraphEasingHandles& handles = moved.layout.handles[0];
    EXPECT_EQ(handles.segment().from.id, first.id);
    const std::optional<QPointF> knob = handles.knobPosition(GraphEasingHandles::Knob::out);
    ASSERT_TRUE(knob);
    ASSERT_TRUE(moved.layout.knobAt(*knob)) << "a marker lies over the knob";
    ASSERT_TRUE(dragOn("graphEditorCanvas", *knob, QPointF(8, -12)));
    ASSERT_TRUE(lastEditIs("Undo Adjust Easing"));

    ASSERT_TRUE(save());
    ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0));

    const SavedGraph after(saved, canvasSize, {});
    ASSERT_TRUE(after.document);
    ASSERT_EQ(after.keyframes().size(), 2u);
    const Keyframe& retimed = after.keyframes()[0];
    EXPECT_EQ(retimed.id, first.id);
    EXPECT_NEAR(retimed.time.seconds(), 0.5, 0.04);
    const std::optional<double> value = after.curves[0].keyframeValue(retimed);
    ASSERT_TRUE(value);
    EXPECT_GT(*value, *startValue);
    EXPECT_EQ(after.keyframes()[1].time, second.time);
    ASSERT_TRUE(retimed.handles);
    EXPECT_GT(retimed.handles->outControl.x, BezierHandles::smooth.outControl.x);
    EXPECT_GT(retimed.handles->outControl.y, BezierHandles::smooth.outControl.y);
    EXPECT_EQ(retimed.handles->inControl, BezierHandles::smooth.inControl);
}

// ---- The assistant ----
// File › "AI Assistant…", "AI Settings" pointed at an OpenAI-compatible
// service of the test's own on the loopback address with a key kept in the
// keyring, and a request sent with Return: the service calls add_text_layer,
// then answers in words. The transcript shows the tool line and the reply,
// the edit is one "AI Edit" undo step and the saved project holds the layer.
// The key needs a Secret Service: only the run that starts a keyring of its
// own (QM_E2E_KEYRING, see CMakeLists.txt) takes this road, so that no test
// writes to a desktop's own keyring.

// An OpenAI-compatible reply holding `message`.
QByteArray chatCompletion(const QJsonObject& message, const char* finish)
{
    const QJsonObject choice{{"index", 0}, {"message", message}, {"finish_reason", finish}};
    return QJsonDocument(QJsonObject{{"choices", QJsonArray{choice}}}).toJson(QJsonDocument::Compact);
}

class AssistantRoadTest : public RoadTest {};

TEST_F(AssistantRoadTest, ARequestSentWithReturnAddsATextLayerAsOneAIEdit)
{
    if (qEnvironmentVariableIsEmpty("QM_E2E_KEYRING"))
        GTEST_SKIP() << "needs a keyring of its own";
    FakeProviderServer server;
    const QString address = server.url(QStringLiteral("/v1")).toString();
    const QString saved = home.work("Assistant.quillmoor");
    RunningProgram program(home, watchdog);
    ASSERT_TRUE(startWithNewProject(program));
    const auto chat = [](QJsonObject request) {
        request.insert("window", "AIChatWindow");
        return request;
    };
    const auto sheet = [](QJsonObject request) {
        request.insert("window", "aiSettingsSheet");
        return request;
    };
    const auto textOf = [&](const QJsonObject& request) { return program.send(request).value("text").toString(); };
    const auto hasWindowNamed = [](const QString& name) {
        return [name](const QJsonArray& windows) {
            return std::any_of(windows.begin(), windows.end(), [&](const QJsonValue& window) {
                return window.toObject().value("name").toString() == name;
            });
        };
    };
    // Replaces the text of a field with `text`, as typed.
    const auto fill = [&](const QJsonObject& field, const QString& text) -> testing::AssertionResult {
        QJsonObject focus = field;
        focus.insert("cmd", "focus");
        QJsonObject selectAll = field;
        selectAll.insert("cmd", "key");
        selectAll.insert("keys", "Ctrl+A");
        QJsonObject typing = field;
        typing.insert("cmd", "type");
        typing.insert("text", text);
        QJsonObject read = field;
        read.insert("cmd", "text");
        if (!program.ok(focus) || !program.ok(selectAll) || !program.ok(typing))
            return testing::AssertionFailure() << "the field takes no typing";
        if (!program.waitUntil(
                text, [&] { return textOf(read) == text; }, 20s))
            return testing::AssertionFailure() << "the field reads \"" << textOf(read).toStdString() << '"';
        return testing::AssertionSuccess();
    };

    QJsonObject open = menu({"File", "AI Assistant…"});
    open.insert("window", "WorkspaceWindow");
    ASSERT_TRUE(program.ok(open));
    ASSERT_TRUE(program.waitForWindows("the assistant window opens", hasWindowNamed("AIChatWindow")));

    // "AI Settings": the custom provider at the service's address, a key, Save.
    ASSERT_TRUE(program.ok(chat({{"cmd", "click"}, {"name", "settings"}})));
    ASSERT_TRUE(program.waitForWindows("the settings sheet opens", hasWindowNamed("aiSettingsSheet")));
    ASSERT_TRUE(program.ok(sheet({{"cmd", "select"}, {"name", "provider"}, {"item", "Custom (OpenAI-compatible)"}})));
    ASSERT_TRUE(program.waitUntil("the Base URL row shows", [&] {
        return program.ok(sheet({{"cmd", "text"}, {"name", "baseURL"}}));
    }));
    ASSERT_TRUE(fill(sheet({{"name", "baseURL"}}), address));
    ASSERT_TRUE(fill(sheet({{"name", "apiKey"}}), "sk-road"));
    ASSERT_TRUE(program.ok(sheet({{"cmd", "click"}, {"name", "save"}})));
    ASSERT_TRUE(program.waitForWindows(
        "the sheet closes", [&](const QJsonArray& windows) { return !hasWindowNamed("aiSettingsSheet")(windows); }));
    EXPECT_TRUE(textOf(chat({{"cmd", "text"}, {"name", "statusLabel"}})).startsWith("Custom (OpenAI-compatible)"));

    // A request typed and sent with Return; the service answers it with a
    // tool call and then with words.
    const QJsonObject call{
        {"id", "call-1"},
        {"type", "function"},
        {"function", QJsonObject{{"name", "add_text_layer"},
                                 {"arguments", QString::fromUtf8(QJsonDocument(QJsonObject{{"text", "Welcome"}})
                                                                     .toJson(QJsonDocument::Compact))}}}};
    server.script(FakeProviderServer::Reply::json(
        chatCompletion(QJsonObject{{"role", "assistant"}, {"tool_calls", QJsonArray{call}}}, "tool_calls")));
    server.script(FakeProviderServer::Reply::json(
        chatCompletion(QJsonObject{{"role", "assistant"}, {"content", "Added a title saying Welcome."}}, "stop")));
    const qsizetype earlierRequests = server.requests().size();
    ASSERT_TRUE(fill(chat({{"name", "prompt"}}), "Add a title saying Welcome"));
    ASSERT_TRUE(program.ok(chat({{"cmd", "key"}, {"keys", "Return"}})));
    QStringList transcript;
    ASSERT_TRUE(program.waitUntil("the reply shows", [&] {
        transcript.clear();
        for (const QJsonValue& text :
             program.send(chat({{"cmd", "texts"}, {"name", "bubble"}})).value("texts").toArray())
            transcript << text.toString();
        return transcript.contains("Added a title saying Welcome.");
    })) << transcript.join('\n').toStdString();
    // The request, the tool line and its outcome, the reply last (progress
    // lines may stand between them).
    const QString lines = transcript.join('\n');
    EXPECT_EQ(transcript.first(), "Add a title saying Welcome") << lines.toStdString();
    const qsizetype toolLine = transcript.indexOf("→ add_text_layer");
    const qsizetype added = std::find_if(transcript.begin(), transcript.end(),
                                         [](const QString& line) { return line.startsWith("✓ Added text layer "); })
                          - transcript.begin();
    EXPECT_TRUE(0 < toolLine && toolLine < added) << lines.toStdString();
    EXPECT_EQ(transcript.last(), "Added a title saying Welcome.") << lines.toStdString();
    EXPECT_EQ(lastEdit(program), "Undo AI Edit");
    // Both requests went to the service with the key from the keyring.
    ASSERT_EQ(server.requests().size(), earlierRequests + 2);
    for (qsizetype i = earlierRequests; i < server.requests().size(); ++i) {
        EXPECT_EQ(server.requests()[i].target, "/v1/chat/completions");
        EXPECT_EQ(server.requests()[i].headers.value("authorization"), "Bearer sk-road");
    }

    ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
    QJsonObject save = menu({"File", "Save"});
    save.insert("window", "WorkspaceWindow");
    ASSERT_TRUE(program.ok(save));
    ASSERT_TRUE(program.waitUntil("the project is saved", [&] { return QFile::exists(saved); }));
    runEventLoop(500ms);
    QJsonObject quit = menu({"File", "Quit"});
    quit.insert("window", "WorkspaceWindow");
    ASSERT_TRUE(program.ok(quit));
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0));

    const std::unique_ptr<ProjectDocument> project = readProject(saved);
    ASSERT_TRUE(project);
    const auto& layers = project->project().compositions[0].layers;
    EXPECT_TRUE(std::any_of(layers.begin(), layers.end(), [](const Layer& layer) {
        const TextContent* text = layer.content.textContent();
        return text && text->string == QStringLiteral("Welcome");
    }));
}

// ---- The clip bars ----
//
// A solid layer's bar, with the timeline zoomed out until its end is in
// view: the end trimmed two seconds back by its edge, the fade-in handle
// dragged half a second in, and the bar split at the playhead (4 s) from its
// context menu. Each is one undo step, and the saved project holds the two
// halves with the trimmed end and the fade.
TEST_F(RoadTest, TheClipBarTrimsFadesAndSplitsALayer)
{
    const QString saved = home.work("Clips.quillmoor");
    RunningProgram program(home, watchdog);
    ASSERT_TRUE(startWithNewProject(program));
    const auto lastEditIs = [&](const QString& undo) {
        return program.waitUntil(undo, [&] { return lastEdit(program) == undo; });
    };
    const auto in = [](QJsonObject request) {
        request.insert("window", "WorkspaceWindow");
        return request;
    };
    const auto dragAcross = [&](std::initializer_list<QPointF> points) {
        QJsonArray trail;
        for (const QPointF& point : points)
            trail.append(QJsonArray{point.x(), point.y()});
        return program.ok(in({{"cmd", "drag"}, {"name", "timelineTrackViewport"}, {"points", trail}}));
    };
    ASSERT_TRUE(program.ok(menu({"Layer", "New Solid Layer"})));
    ASSERT_TRUE(lastEditIs("Undo Add Solid Layer"));
    ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
    ASSERT_TRUE(program.ok(menu({"File", "Save"})));
    ASSERT_TRUE(program.waitUntil("the project is saved", [&] { return QFile::exists(saved); }));
    const std::unique_ptr<ProjectDocument> before = readProject(saved);
    ASSERT_TRUE(before);
    ASSERT_EQ(before->project().compositions[0].layers.size(), 1u);
    const QMTimeRange span = before->project().compositions[0].layers[0].timeRange;
    ASSERT_EQ(span.start, QMTime::zero);
    ASSERT_GT(span.duration.seconds(), 6.0);

    // Zoomed out from 90 points a second until the bar's end is in view.
    const QJsonObject viewport = program.send(in({{"cmd", "size"}, {"name", "timelineTrackViewport"}}));
    const double width = viewport.value("width").toDouble();
    const double height = viewport.value("height").toDouble();
    ASSERT_GT(width, 100);
    double zoom = 90;
    while (span.duration.seconds() * zoom + 12 > width) {
        ASSERT_TRUE(program.ok(in({{"cmd", "click"}, {"name", "timelineZoomOut"}})));
        zoom /= 1.4;
    }
    runEventLoop(200ms);
    // The first row's bar spans 3.5 … 30.5 points; its fade handles sit on
    // its top edge, so body and edges are taken lower down.
    const double end = span.duration.seconds() * zoom;
    const double low = 24;
    ASSERT_TRUE(program.ok(in({{"cmd", "click"}, {"name", "timelineTrackViewport"}, {"x", end / 2}, {"y", low}})));
    runEventLoop(200ms);

    // The end, trimmed two seconds back by its edge.
    ASSERT_TRUE(dragAcross({{end - 4, low}, {end - 10, low}, {end - 4 - 2 * zoom, low}}));
    ASSERT_TRUE(lastEditIs("Undo Trim Layer"));
    // The fade-in handle, at the bar's start on its top edge, dragged half a
    // second in.
    ASSERT_TRUE(dragAcross({{3, 8}, {8, 8}, {3 + zoom / 2, 8}}));
    ASSERT_TRUE(lastEditIs("Undo Set Fade In"));

    // The playhead to 4 s from the ruler, then the bar split there from its
    // context menu.
    ASSERT_TRUE(program.ok(in({{"cmd", "click"}, {"name", "timelineRuler"}, {"x", 4 * zoom + 1}, {"y", 4}})));
    ASSERT_TRUE(program.waitUntil("the playhead stands at 4 s", [&] {
        return program.send(in({{"cmd", "text"}, {"name", "timecode"}})).value("text").toString() == "00:00:04:00";
    }));
    ASSERT_TRUE(program.ok(in({{"cmd", "contextMenu"},
                               {"name", "timelineTrackViewport"},
                               {"fraction", QJsonArray{2 * zoom / width, low / height}}})));
    ASSERT_TRUE(program.waitUntil("the clip's menu opens", [&] {
        return program.ok({{"cmd", "menu"}, {"path", QJsonArray{"Split at Playhead"}}});
    }));
    ASSERT_TRUE(lastEditIs("Undo Split Layer"));

    ASSERT_TRUE(program.ok(menu({"File", "Save"})));
    runEventLoop(500ms);
    ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0));

    const std::unique_ptr<ProjectDocument> after = readProject(saved);
    ASSERT_TRUE(after);
    std::vector<Layer> pieces(after->project().compositions[0].layers.begin(),
                              after->project().compositions[0].layers.end());
    ASSERT_EQ(pieces.size(), 2u);
    std::sort(pieces.begin(), pieces.end(),
              [](const Layer& a, const Layer& b) { return a.timeRange.start < b.timeRange.start; });
    const double frame = 1.0 / 30;
    EXPECT_EQ(pieces[0].timeRange.start, QMTime::zero);
    EXPECT_NEAR(pieces[0].timeRange.end().seconds(), 4.0, frame / 2);
    EXPECT_NEAR(pieces[0].fadeIn.seconds(), 0.5, 2 * frame);
    EXPECT_NEAR(pieces[1].timeRange.start.seconds(), 4.0, frame / 2);
    EXPECT_NEAR(pieces[1].timeRange.end().seconds(), span.duration.seconds() - 2, 2 * frame);
}

// A new sequence, a solid on its tracks, a video track added with the
// header column's "Add Track" button (on top of the others) and the clip
// dragged straight up onto it: one "Add Track" and one "Move Layer" step,
// and the saved sequence has the clip on the new track at the same time.
TEST_F(RoadTest, ASequenceTrackAddedFromTheHeadersTakesADraggedClip)
{
    const QString saved = home.work("Tracks.quillmoor");
    RunningProgram program(home, watchdog);
    ASSERT_TRUE(startWithNewProject(program, "sequence"));
    const auto lastEditIs = [&](const QString& undo) {
        return program.waitUntil(undo, [&] { return lastEdit(program) == undo; });
    };
    const auto in = [](QJsonObject request) {
        request.insert("window", "WorkspaceWindow");
        return request;
    };
    ASSERT_TRUE(program.ok(menu({"Layer", "New Solid Layer"})));
    ASSERT_TRUE(lastEditIs("Undo Add Solid Layer"));
    ASSERT_TRUE(program.ok(in({{"cmd", "click"}, {"name", "addTrackButton"}})));
    ASSERT_TRUE(lastEditIs("Undo Add Track"));
    ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
    ASSERT_TRUE(program.ok(menu({"File", "Save"})));
    ASSERT_TRUE(program.waitUntil("the project is saved", [&] { return QFile::exists(saved); }));
    const std::unique_ptr<ProjectDocument> before = readProject(saved);
    ASSERT_TRUE(before);
    const Composition& sequence = before->project().compositions[0];
    ASSERT_TRUE(sequence.isSequence());
    ASSERT_EQ(sequence.layers.size(), 1u);
    const Layer clip = sequence.layers[0];
    ASSERT_TRUE(clip.trackID);
    const std::optional<size_t> row = sequence.trackIndexOf(*clip.trackID);
    ASSERT_TRUE(row);
    ASSERT_GT(*row, 0u);
    const QUuid newTrack = sequence.tracks[0].id;
    EXPECT_EQ(sequence.tracks[0].name,
              QStringLiteral("V%1").arg(std::count_if(sequence.tracks.begin(), sequence.tracks.end(),
                                                      [](const SequenceTrack& t) { return !t.isAudio(); })));

    // Rows of 34 points, one per track from the top; the clip taken 40
    // points in from its start at the middle of its row and dragged up.
    const double x = clip.timeRange.start.seconds() * 90 + 40;
    const double y = double(*row) * 34 + 17;
    QJsonArray trail{QJsonArray{x, y}, QJsonArray{x, y - 6}, QJsonArray{x, y - 20}, QJsonArray{x, 17}};
    ASSERT_TRUE(program.ok(in({{"cmd", "drag"}, {"name", "timelineTrackViewport"}, {"points", trail}})));
    ASSERT_TRUE(lastEditIs("Undo Move Layer"));

    ASSERT_TRUE(program.ok(menu({"File", "Save"})));
    runEventLoop(500ms);
    ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0));

    const std::unique_ptr<ProjectDocument> after = readProject(saved);
    ASSERT_TRUE(after);
    const Composition& moved = after->project().compositions[0];
    ASSERT_EQ(moved.layers.size(), 1u);
    EXPECT_EQ(moved.layers[0].trackID, std::optional<QUuid>(newTrack));
    EXPECT_EQ(moved.layers[0].timeRange, clip.timeRange);
    EXPECT_EQ(moved.tracks.size(), sequence.tracks.size());
}

} // namespace

// ---- The layer sections and the Effects tab ----
// With the imported clip selected: its opacity typed and its blend mode
// picked in the Layer tab, its audio normalised; two effects added in the
// Effects tab, the first moved below the second with its card button and a
// preset applied. The saved project holds every change.
TEST_F(RoadTest, LayerSectionsAndEffectsEditTheSelectedLayer)
{
    ASSERT_TRUE(testmedia::haveFfmpeg());
    const QString clip = home.work("tone.mp4");
    const QString made = testmedia::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=2", "-f",
                                            "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v", "libx264",
                                            "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip});
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    const QString saved = home.work("Sections.quillmoor");
    RunningProgram program(home, watchdog);
    ASSERT_TRUE(startWithNewProject(program));
    const auto lastEditIs = [&](const QString& undo) {
        return program.waitUntil(undo, [&] { return lastEdit(program) == undo; });
    };
    const auto click = [&](const char* name) {
        return program.ok({{"cmd", "click"}, {"window", "WorkspaceWindow"}, {"name", name}});
    };

    ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", clip}}));
    ASSERT_TRUE(program.ok(menu({"Layer", "Import Footage…"})));
    ASSERT_TRUE(lastEditIs("Undo Add tone"));
    ASSERT_TRUE(click("inspectorTab.Layer"));
    ASSERT_TRUE(program.waitUntil("the transform section shows", [&] {
        return program.ok({{"cmd", "size"}, {"window", "WorkspaceWindow"}, {"name", "transform.opacity"}});
    }));

    ASSERT_TRUE(click("transform.opacity/numericFieldEditBox"));
    runEventLoop(100ms);
    ASSERT_TRUE(program.ok({{"cmd", "key"}, {"window", "WorkspaceWindow"}, {"keys", "Ctrl+A"}}));
    ASSERT_TRUE(program.ok({{"cmd", "type"}, {"window", "WorkspaceWindow"}, {"text", "40"}}));
    ASSERT_TRUE(program.ok({{"cmd", "key"}, {"window", "WorkspaceWindow"}, {"keys", "Return"}}));
    ASSERT_TRUE(lastEditIs("Undo Set Opacity"));
    ASSERT_TRUE(
        program.ok({{"cmd", "select"}, {"window", "WorkspaceWindow"}, {"name", "blendMode"}, {"item", "Screen"}}));
    ASSERT_TRUE(lastEditIs("Undo Set Blend Mode"));
    ASSERT_TRUE(click("normalizeButton"));
    ASSERT_TRUE(lastEditIs("Undo Normalize Audio"));

    ASSERT_TRUE(click("inspectorTab.Effects"));
    for (const auto& [category, effect] :
         {std::pair{"Blur & Sharpen", "Gaussian Blur"}, {"Colour Correction", "Brightness"}}) {
        ASSERT_TRUE(program.waitUntil("the add menu shows", [&] { return click("addEffect"); }));
        ASSERT_TRUE(program.waitUntil("the add menu opens", [&] {
            return program.ok({{"cmd", "menu"}, {"path", QJsonArray{category, effect}}});
        }));
        ASSERT_TRUE(lastEditIs(QStringLiteral("Undo Add ") + QString::fromUtf8(effect)));
    }
    // The first card (the blur) one place down, then its Soft preset.
    ASSERT_TRUE(click("effectCard/effectDown"));
    ASSERT_TRUE(lastEditIs("Undo Reorder Effects"));
    ASSERT_TRUE(program.waitUntil("the preset shows", [&] { return click("preset.Soft"); }));
    ASSERT_TRUE(lastEditIs("Undo Apply Soft Preset"));

    ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
    ASSERT_TRUE(program.ok(menu({"File", "Save"})));
    ASSERT_TRUE(program.waitUntil("the project is saved", [&] { return QFile::exists(saved); }));
    ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0));

    const std::unique_ptr<ProjectDocument> document = readProject(saved);
    ASSERT_TRUE(document);
    const Composition& composition = document->project().compositions.at(0);
    const Layer* layer = nullptr;
    for (const Layer& l : composition.layers)
        if (l.kind() == LayerKind::video)
            layer = &l;
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->transform.opacity.baseValue, PropertyValue::fromDouble(40));
    EXPECT_EQ(layer->blendMode, QMBlendMode::screen);
    EXPECT_GT(layer->audio.normalizeGain, 1.001);
    ASSERT_EQ(layer->effects.size(), 2u);
    EXPECT_EQ(layer->effects[0].effectID, "color.brightness");
    EXPECT_EQ(layer->effects[1].effectID, "blur.gaussian");
    EXPECT_EQ(layer->effects[1].parameters.at(QStringLiteral("radius")).baseValue, PropertyValue::fromDouble(6));
}

// ---- Inspector content: the text layer's Text section, the asset
// inspector's preview and rename, and the file inspector's add to the
// timeline, each read back from the saved project. ----

TEST_F(RoadTest, InspectorContentEditsTextRenamesAnAssetAndAddsAFile)
{
    ASSERT_TRUE(testmedia::haveFfmpeg());
    const QString folder = home.work("Footage");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString clip = folder + "/clip-a.mp4";
    const QString made = testmedia::ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30:duration=2", "-c:v",
                                            "libx264", "-pix_fmt", "yuv420p", clip});
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    const QString still = folder + "/still-b.png";
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(still));
    const QString saved = home.work("Content.quillmoor");
    {
        RunningProgram program(home, watchdog);
        ASSERT_TRUE(startWithNewProject(program));
        const auto lastEditIs = [&](const QString& undo) {
            return program.waitUntil(undo, [&] { return lastEdit(program) == undo; });
        };
        const auto click = [&](const char* name, const QString& item = {}) {
            QJsonObject request{{"cmd", "click"}, {"window", "WorkspaceWindow"}, {"name", name}};
            if (!item.isEmpty())
                request.insert("item", item);
            return program.ok(request);
        };
        const auto key = [&](const char* keys) {
            return program.ok({{"cmd", "key"}, {"window", "WorkspaceWindow"}, {"keys", keys}});
        };

        // Text: the box, the size field and the alignment of the Text section.
        ASSERT_TRUE(program.ok(menu({"Layer", "New Text Layer"})));
        runEventLoop(300ms);
        ASSERT_TRUE(key("Esc"));
        ASSERT_TRUE(click("inspectorTab.Layer"));
        ASSERT_TRUE(program.waitUntil("the text box shows", [&] {
            return program.ok({{"cmd", "focus"}, {"window", "WorkspaceWindow"}, {"name", "textBox"}});
        }));
        ASSERT_TRUE(key("Ctrl+A"));
        ASSERT_TRUE(program.ok({{"cmd", "type"}, {"window", "WorkspaceWindow"}, {"text", "Quill"}}));
        ASSERT_TRUE(lastEditIs("Undo Edit Text"));
        ASSERT_TRUE(click("textSize/numericFieldEditBox"));
        runEventLoop(100ms);
        ASSERT_TRUE(key("Ctrl+A"));
        ASSERT_TRUE(program.ok({{"cmd", "type"}, {"window", "WorkspaceWindow"}, {"text", "72"}}));
        ASSERT_TRUE(key("Return"));
        ASSERT_TRUE(click("textAlignment.right"));
        runEventLoop(200ms);

        // Media: the imported clip picked in the media tab, previewed with
        // its transport, and renamed in the asset inspector.
        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", clip}}));
        ASSERT_TRUE(program.ok(menu({"Layer", "Import Footage…"})));
        ASSERT_TRUE(lastEditIs("Undo Add clip-a"));
        ASSERT_TRUE(click("libraryTab-media"));
        ASSERT_TRUE(program.waitUntil("the clip is listed", [&] { return click("mediaList", "clip-a"); }));
        ASSERT_TRUE(program.waitUntil("the clip's preview is ready", [&] {
            return program.ok({{"cmd", "size"}, {"window", "WorkspaceWindow"}, {"name", "compactTransport"}});
        }));
        ASSERT_TRUE(program.ok({{"cmd", "focus"}, {"window", "WorkspaceWindow"}, {"name", "assetNameField"}}));
        ASSERT_TRUE(key("Ctrl+A"));
        ASSERT_TRUE(program.ok({{"cmd", "type"}, {"window", "WorkspaceWindow"}, {"text", "Hero Shot"}}));
        ASSERT_TRUE(key("Return"));
        ASSERT_TRUE(lastEditIs("Undo Rename Media"));

        // Files: the folder through the chooser, the still picked, and added
        // to the timeline from the file inspector.
        ASSERT_TRUE(click("libraryTab-browser"));
        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", folder}}));
        ASSERT_TRUE(program.waitUntil("the Files tab shows", [&] { return click("filesAddFolderButton"); }));
        ASSERT_TRUE(lastEditIs("Undo Add Folder"));
        ASSERT_TRUE(program.waitUntil("the still is listed", [&] { return click("filesTree", "still-b.png"); }));
        ASSERT_TRUE(program.waitUntil("the file inspector shows", [&] { return click("addToTimelineButton"); }));
        ASSERT_TRUE(lastEditIs("Undo Add still-b"));

        ASSERT_TRUE(program.ok({{"cmd", "answer"}, {"path", saved}}));
        ASSERT_TRUE(program.ok(menu({"File", "Save"})));
        ASSERT_TRUE(program.waitUntil("the project is saved", [&] { return QFile::exists(saved); }));
        const QJsonArray events = program.events();
        EXPECT_FALSE(eventText(events).contains("\"error\"")) << eventText(events).toStdString();
        ASSERT_TRUE(program.ok(menu({"File", "Quit"})));
        EXPECT_EQ(program.waitForExit(), std::optional<int>(0));
    }

    const std::unique_ptr<ProjectDocument> document = readProject(saved);
    ASSERT_TRUE(document);
    const QMProject& project = document->project();
    const Composition& composition = project.compositions.at(0);
    const Layer* text = nullptr;
    for (const Layer& layer : composition.layers)
        if (layer.kind() == LayerKind::text)
            text = &layer;
    ASSERT_TRUE(text);
    const TextContent* content = text->content.textContent();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->string, "Quill");
    EXPECT_EQ(content->fontSize, 72);
    EXPECT_EQ(content->alignment, TextContent::Alignment::right);

    const MediaAsset* renamed = project.assetWithPath(clip);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->name, "Hero Shot");
    const MediaAsset* added = project.assetWithPath(still);
    ASSERT_TRUE(added);
    EXPECT_EQ(project.layerCountUsingAsset(added->id), 1);
}
