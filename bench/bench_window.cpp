// The document window as a user meets it: the real window with its
// built-in services (settings, autosave and caches in a scratch home),
// offscreen, in real time; the player on its monotonic clock without sound.
//
// Idle: a project open, nothing playing and nobody touching it, for 10 s
// (QM_IDLE_SECONDS sets another length; a tiny run, one second): the
// processor time the whole process used meanwhile ("cpuPercent", of one
// core), with 20, 500 and 2,000 layers. Baseline: Qt at rest, a plain
// QMainWindow of the same size holding a splitter of three empty panes, idle
// for as long. Aim: below 1 % of a core. The time of a run is its processor
// seconds per second.
//
// Editing while playing: the seven-layer composition of the playback
// benchmark (its footage a 1920 × 1080, 30 fps H.264 clip) playing at Full
// for five seconds of the wall clock (150 frames due) while one thing is
// dragged back and forth through the window's own widgets (a press, a move
// every 10 ms, the release at the end): the title's Opacity slider in the
// inspector, the title's clip bar on the timeline, the title and the
// footage moved on the stage, the title scaled by a corner handle, the
// star's left crop edge and a vertex of the star's mask; and a work area
// of two seconds played over and over, untouched and with the title moved
// on the stage (every loop is a seek while playing). The stage keeps
// its overlays while playing (clean playback off), else there is nothing to
// drag there. Each reports the frames shown, those dropped (due and not
// shown: the two add up to 150), how far the playhead went, the moves and
// the edits they made, the share of the time the interface thread was at
// work, the compositor's mean drawing time and the one-minute load
// average. Baseline: the same five seconds with nobody touching anything.
// Aim: at least 147 of 150 frames shown on all cores, whatever is dragged.
// The time of a run is the mean drawing time per frame.
//
// Each runs on all cores and with the whole process pinned to one core.

#include "CopyTiming.h"
#include "FootageClip.h"
#include "LoopWaits.h"
#include "RatioReporter.h"
#include "ScratchHome.h"
#include "TinyRun.h"
#include "SevenLayerScene.h"
#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackClock.h"
#include "playback/PlaybackController.h"
#include "playback/Player.h"
#include "stage/PlaybackAppearance.h"
#include "stage/overlays/CropOverlay.h"
#include "stage/overlays/MaskOverlay.h"
#include "stage/overlays/ViewerTransformOverlay.h"
#include "timeline/TimelinePanelParts.h"
#include "ui/state/EditorState.h"
#include "workspace/WorkspaceWindow.h"

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include <sys/resource.h>
#include <time.h>

using namespace benchsupport;

namespace {

constexpr int playedFrames = 150;

// Processor time of the whole process so far, in seconds.
double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double idleSeconds()
{
    bool ok = false;
    const double asked = qEnvironmentVariable("QM_IDLE_SECONDS").toDouble(&ok);
    return ok && asked > 0 ? asked : sized(10.0, 1.0);
}

// A window with the document open, as the program opens one.
struct OpenWindow {
    UndoManager undo;
    std::unique_ptr<ProjectDocument> document;
    std::unique_ptr<WorkspaceWindow> window;

    explicit OpenWindow(QMProject project) : document(std::make_unique<ProjectDocument>(std::move(project)))
    {
        WorkspaceWindowOptions options;
        options.player = std::make_unique<Player>(std::make_unique<MonotonicClock>(), nullptr);
        window = std::make_unique<WorkspaceWindow>(*document, undo, std::move(options));
        window->resize(WorkspaceWindow::defaultWidth, WorkspaceWindow::defaultHeight);
        window->show();
    }
    ~OpenWindow() { window.reset(); }

    PlaybackController& playback() const { return window->playback(); }
    bool built() const { return !playback().isBuilding() && playback().player().currentItem(); }
};

// Solids and titles, every third with its opacity keyframed.
QMProject layeredProject(int layers)
{
    Composition composition = Composition::make({.name = QStringLiteral("Main")});
    std::vector<Layer> stack;
    stack.reserve(size_t(layers));
    for (int i = 0; i < layers; ++i) {
        const QPointF centre(200 + (i * 37) % 1500, 150 + (i * 53) % 800);
        Layer layer =
            i % 2 ? layerOf(QStringLiteral("Title %1").arg(i), LayerContent::text(title()), centre)
                  : layerOf(QStringLiteral("Solid %1").arg(i),
                            LayerContent::solid(SolidContent(QMColor(0.2, 0.4, 0.8, 1), QMSize(300, 200))), centre);
        if (i % 3 == 0) {
            layer.transform.opacity.setValue(PropertyValue::fromDouble(100), QMTime::zero, true);
            layer.transform.opacity.setValue(PropertyValue::fromDouble(0), QMTime::fromSeconds(2), true);
        }
        stack.push_back(std::move(layer));
    }
    composition.layers = CowVector<Layer>(std::move(stack));
    return QMProject::make({.compositions = {composition}});
}

// Processor time per second of wall time over `seconds` of nothing happening.
double idleShare(double seconds)
{
    const double before = processSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(std::chrono::milliseconds(qRound64(seconds * 1000)));
    return (processSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9);
}

void reportIdle(benchmark::State& state, double share)
{
    state.SetIterationTime(std::max(1e-9, share));
    state.counters["cpuPercent"] = 100 * share;
}

void BM_IdleWindow(benchmark::State& state, Cores cores)
{
    const int layers = int(state.range(0));
    const CoreLimit limit(cores);
    for (auto _ : state) {
        OpenWindow open(layeredProject(layers));
        // The start, the first build and the thumbnails come first.
        if (!runUntil([&] { return open.built(); }, std::chrono::seconds(60))) {
            state.SkipWithError("the player item was never built");
            return;
        }
        runFor(std::chrono::milliseconds(1500));
        reportIdle(state, idleShare(idleSeconds()));
    }
    state.counters["layers"] = layers;
}

void BM_IdleWindow_PlainQtWindow_Baseline(benchmark::State& state, Cores cores)
{
    const CoreLimit limit(cores);
    for (auto _ : state) {
        QMainWindow window;
        auto* splitter = new QSplitter(&window);
        for (int i = 0; i < 3; ++i)
            splitter->addWidget(new QWidget);
        window.setCentralWidget(splitter);
        window.resize(WorkspaceWindow::defaultWidth, WorkspaceWindow::defaultHeight);
        window.show();
        runFor(std::chrono::milliseconds(1500));
        reportIdle(state, idleShare(idleSeconds()));
    }
}

struct Footage {
    QTemporaryDir folder;
    QString clipPath, stillPath;
    bool ok = false;
};

const Footage& footage()
{
    static const Footage* made = [] {
        auto* f = new Footage;
        f->clipPath = testClip(QSize(frameWidth, frameHeight));
        f->stillPath = f->folder.filePath(QStringLiteral("still.png"));
        f->ok = !f->clipPath.isEmpty() && stillPicture().save(f->stillPath);
        return f;
    }();
    return *made;
}

// Sends a mouse event of `type` to `widget` at `local`, as the window
// system would with the left button involved.
void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& local)
{
    const QPointF global = widget->mapToGlobal(local);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget->window()->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// What is dragged while the composition plays.
// The looped ones play a two-second work area over and over.
enum class Edit {
    none,
    opacitySlider,
    timelineClip,
    stageMove,
    stageMoveFootage,
    stageScale,
    crop,
    mask,
    loopedNone,
    loopedStageMove
};

bool loops(Edit edit)
{
    return edit == Edit::loopedNone || edit == Edit::loopedStageMove;
}

const char* editName(Edit edit)
{
    switch (edit) {
    case Edit::none:
        return "untouched";
    case Edit::opacitySlider:
        return "opacitySlider";
    case Edit::timelineClip:
        return "timelineClip";
    case Edit::stageMove:
        return "stageMove";
    case Edit::stageMoveFootage:
        return "stageMoveFootage";
    case Edit::stageScale:
        return "stageScale";
    case Edit::crop:
        return "crop";
    case Edit::mask:
        return "mask";
    case Edit::loopedNone:
        return "loopedUntouched";
    case Edit::loopedStageMove:
        return "loopedStageMove";
    }
    return "";
}

const char* editWords(Edit edit)
{
    switch (edit) {
    case Edit::none:
        return "nothing touched";
    case Edit::opacitySlider:
        return "the title's Opacity slider dragged in the inspector";
    case Edit::timelineClip:
        return "the title's clip bar dragged on the timeline";
    case Edit::stageMove:
        return "the title moved on the stage";
    case Edit::stageMoveFootage:
        return "the footage moved on the stage";
    case Edit::stageScale:
        return "the title's corner handle dragged on the stage";
    case Edit::crop:
        return "the star's crop edge dragged on the stage";
    case Edit::mask:
        return "a vertex of the star's mask dragged on the stage";
    case Edit::loopedNone:
        return "a work area of 2 s looped, nothing touched";
    case Edit::loopedStageMove:
        return "a work area of 2 s looped, the title moved on the stage";
    }
    return "";
}

// A drag through one widget: pressed at `press`, then moved to `at(phase)`
// for a phase going from 0 to 1 and back, again and again; never back at
// the press, so that the release leaves an edit.
struct DragPath {
    QWidget* widget = nullptr;
    QPointF press;
    std::function<QPointF(double)> at;
};

QPointF unit(const QPointF& v)
{
    const double length = std::hypot(v.x(), v.y());
    return length > 0 ? v / length : QPointF(1, 0);
}

// Sets the window up for `edit` and finds where its drag goes; none when a
// widget it needs is not there.
std::optional<DragPath> dragPath(Edit edit, OpenWindow& open, const SevenLayers& scene)
{
    const Composition& composition = scene.composition;
    QUuid titleID, starID;
    int titleRow = -1;
    for (size_t i = 0; i < composition.layers.size(); ++i) {
        const Layer& layer = composition.layers[i];
        if (layer.content.textContent()) {
            titleID = layer.id;
            titleRow = int(i);
        }
        if (!layer.masks.empty())
            starID = layer.id;
    }
    EditorState& editor = open.window->editor();
    const auto settle = [] { runFor(std::chrono::milliseconds(300)); };
    switch (edit) {
    case Edit::none:
    case Edit::loopedNone:
        return DragPath{};
    case Edit::opacitySlider: {
        editor.selection().selectLayer(titleID);
        settle();
        QWidget* row = open.window->findChild<QWidget*>(QStringLiteral("transform.opacity"));
        QWidget* slider = row ? row->findChild<QWidget*>(QStringLiteral("propertySlider")) : nullptr;
        if (!slider)
            return std::nullopt;
        const double y = slider->height() / 2.0, width = slider->width();
        return DragPath{
            slider, {width * 0.9, y}, [=](double phase) { return QPointF(width * (0.1 + 0.8 * phase), y); }};
    }
    case Edit::timelineClip: {
        editor.selection().selectLayer(titleID);
        settle();
        auto* area = open.window->findChild<QAbstractScrollArea*>(QLatin1String(TimelinePartNames::trackArea));
        if (!area)
            return std::nullopt;
        const double rowHeight = editor.timelineView().timelineRowHeight();
        const double pixelsPerSecond = editor.timelineView().pixelsPerSecond();
        const QPointF press(2 * pixelsPerSecond, (titleRow + 0.5) * rowHeight);
        return DragPath{area->viewport(), press, [=](double phase) { return press + QPointF(10 + 60 * phase, 0); }};
    }
    case Edit::stageMove:
    case Edit::loopedStageMove:
    case Edit::stageMoveFootage:
    case Edit::stageScale: {
        editor.selection().selectLayer(edit == Edit::stageMoveFootage ? scene.clipLayer : titleID);
        settle();
        auto* overlay = open.window->findChild<ViewerTransformOverlay*>(QStringLiteral("transformOverlay"));
        const std::vector<SelectionBox> boxes = overlay ? overlay->boxes() : std::vector<SelectionBox>{};
        if (boxes.size() != 1)
            return std::nullopt;
        const SelectionBox box = boxes.front();
        if (edit != Edit::stageScale) {
            const QPointF press = box.anchor();
            return DragPath{overlay, press, [=](double phase) { return press + QPointF(20 + 100 * phase, 0); }};
        }
        const QPointF corner = box.corners()[2];
        const QPointF outwards = unit(corner - box.anchor());
        return DragPath{overlay, corner, [=](double phase) { return corner + outwards * (10 + 40 * phase); }};
    }
    case Edit::crop: {
        editor.selection().selectLayer(starID);
        editor.beginCropping(starID);
        settle();
        auto* overlay = open.window->findChild<CropOverlay*>(QStringLiteral("cropOverlay"));
        const std::optional<CropOverlay::Layout> layout = overlay ? overlay->layout() : std::nullopt;
        if (!layout)
            return std::nullopt;
        // The left edge bar, dragged inwards and back along the layer's own x.
        const QPointF press = (layout->cropQuad[0] + layout->cropQuad[3]) / 2;
        const QPointF inwards = unit(layout->cropQuad[1] - layout->cropQuad[0]);
        return DragPath{overlay, press, [=](double phase) { return press + inwards * (10 + 50 * phase); }};
    }
    case Edit::mask: {
        editor.selection().selectLayer(starID);
        settle();
        auto* overlay = open.window->findChild<MaskOverlay*>(QStringLiteral("maskOverlay"));
        const std::vector<MaskOverlay::Item> items =
            overlay ? overlay->editableMasks() : std::vector<MaskOverlay::Item>{};
        if (items.empty())
            return std::nullopt;
        const QPointF press = overlay->discPoint(items.front(), MaskDrag::Kind::vertex, 0);
        return DragPath{overlay, press, [=](double phase) { return press + QPointF(10 + 40 * phase, 0); }};
    }
    }
    return std::nullopt;
}

// Processor time of the calling thread so far, in seconds.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void BM_PlayingWhileEditing(benchmark::State& state, Edit edit, Cores cores)
{
    const Footage& media = footage();
    if (!media.ok) {
        state.SkipWithError("no footage clip (ffmpeg missing or failed)");
        return;
    }
    // With the facts an import gives, so that the stage can measure them.
    MediaAsset clip = clipAsset(media.clipPath);
    clip.naturalSize = QMSize(frameWidth, frameHeight);
    clip.duration = QMTime::fromSeconds(seconds);
    clip.frameRate = FrameRate::fps30;
    MediaAsset still = stillAsset(media.stillPath);
    still.naturalSize = QMSize(800, 600);
    SevenLayers scene = sevenLayerComposition(clip.id, still.id);
    if (loops(edit))
        scene.composition.workArea = QMTimeRange(QMTime::fromSeconds(1), QMTime::fromSeconds(2));
    // The stage keeps its overlays while playing, so that they can be used.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"), QStringLiteral("Quillmoor"))
        .setValue(PlaybackAppearance::cleanPreferenceKey(), false);
    const CoreLimit limit(cores);
    for (auto _ : state) {
        OpenWindow open(QMProject::make({.compositions = {scene.composition}, .assets = {clip, still}}));
        if (!runUntil([&] { return open.built(); }, std::chrono::seconds(60))) {
            state.SkipWithError("the player item was never built");
            return;
        }
        const std::optional<DragPath> path = dragPath(edit, open, scene);
        if (!path) {
            state.SkipWithError("the widget to drag is not there");
            return;
        }
        runFor(std::chrono::milliseconds(200));
        Player& player = open.playback().player();
        open.playback().setLooping(loops(edit));
        open.playback().play();
        if (!runUntil([&] { return !player.isWaitingForFirstFrames(); }, std::chrono::seconds(20))) {
            state.SkipWithError("playing never started");
            return;
        }
        if (path->widget && !path->widget->isVisible()) {
            state.SkipWithError("the widget to drag is hidden while playing");
            return;
        }
        const double loadBefore = oneMinuteLoad();
        const QMTime start = player.currentTime();
        const Player::FrameCounts before = player.frameCounts();
        QElapsedTimer wall;
        wall.start();
        const double interfaceBefore = threadSeconds();
        int writes = 0;
        const QMetaObject::Connection counting =
            QObject::connect(open.document.get(), &ProjectDocument::revisionChanged, [&] { ++writes; });

        QTimer mover;
        mover.setTimerType(Qt::PreciseTimer);
        mover.setInterval(10);
        int step = 0;
        if (path->widget) {
            sendMouse(path->widget, QEvent::MouseButtonPress, path->press);
            // There and back over 0.6 s.
            QObject::connect(&mover, &QTimer::timeout, path->widget, [&] {
                const double phase = 1 - std::abs(std::fmod(++step / 30.0, 2.0) - 1);
                sendMouse(path->widget, QEvent::MouseMove, path->at(phase));
            });
            mover.start();
        }
        // Five seconds as the person at the window lives them: the frames due
        // are those of the clock on the wall.
        runUntil([&] { return wall.elapsed() >= playedFrames * 1000 / 30 || !player.isPlaying(); },
                 std::chrono::seconds(30));
        // The frame that fell due as the five seconds ended is still on its
        // way: its period decides whether it was shown or dropped, so that
        // every frame due is counted once.
        runUntil(
            [&] {
                const Player::FrameCounts now = player.frameCounts();
                return now.shown + now.dropped - before.shown - before.dropped >= playedFrames || !player.isPlaying();
            },
            std::chrono::milliseconds(200));
        const Player::FrameCounts after = player.frameCounts();
        const QMTime reached = player.currentTime();
        const double interfaceBusy = (threadSeconds() - interfaceBefore) / (double(wall.nsecsElapsed()) / 1e9);
        QObject::disconnect(counting);
        mover.stop();
        const bool interacting = open.document->isInteracting();
        if (path->widget)
            sendMouse(path->widget, QEvent::MouseButtonRelease,
                      path->at(1 - std::abs(std::fmod(step / 30.0, 2.0) - 1)));
        runFor(std::chrono::milliseconds(100));
        const bool oneStep = !path->widget || (interacting && !open.document->isInteracting() && open.undo.canUndo());
        open.playback().pause();
        if (!oneStep) {
            state.SkipWithError("the drag did not run as one step");
            return;
        }

        const qint64 drawn = after.drawn - before.drawn;
        const double meanDrawing =
            drawn > 0 ? double((after.drawingTime - before.drawingTime).count()) / 1e9 / double(drawn) : 0;
        state.SetIterationTime(std::max(1e-9, meanDrawing));
        state.counters["shown"] = double(after.shown - before.shown);
        state.counters["dropped"] = double(after.dropped - before.dropped);
        state.counters["drawn"] = double(drawn);
        state.counters["drawingMs"] = meanDrawing * 1000;
        state.counters["moves"] = step;
        // The edits the moves made of the document.
        state.counters["writes"] = writes;
        // How far the playhead went meanwhile, in frames.
        state.counters["advanced"] = (reached - start).seconds() * 30;
        // The share of the time the interface thread was at work.
        state.counters["interfacePercent"] = 100 * interfaceBusy;
        state.counters["load1"] = std::max(loadBefore, oneMinuteLoad());
    }
}

const std::vector<Edit>& playedEdits()
{
    static const std::vector<Edit> edits{
        Edit::none,       Edit::opacitySlider, Edit::timelineClip, Edit::stageMove,  Edit::stageMoveFootage,
        Edit::stageScale, Edit::crop,          Edit::mask,         Edit::loopedNone, Edit::loopedStageMove};
    return edits;
}

struct Pair {
    std::string label;
    std::string measured;
    std::string baseline;
};

std::vector<Pair> registerWindowBenchmarks()
{
    std::vector<Pair> pairs;
    const auto add = [](const std::string& name, auto function, auto... arguments) {
        auto* benchmark = benchmark::RegisterBenchmark(name.c_str(), function, arguments...);
        benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
        return benchmark;
    };
    const auto named = [](const std::string& name) { return name + "/iterations:1/manual_time"; };
    for (const Cores cores : {Cores::all, Cores::one}) {
        const std::string suffix = std::string("/") + coresName(cores);
        const std::string plain = "BM_IdleWindow_PlainQtWindow_Baseline" + suffix;
        add(plain, BM_IdleWindow_PlainQtWindow_Baseline, cores);
        for (const int layers : {20, 500, 2000}) {
            const std::string idle = "BM_IdleWindow" + suffix;
            add(idle, BM_IdleWindow, cores)->Arg(layers);
            pairs.push_back({"idle window, " + std::to_string(layers) + " layers / plain Qt window" + suffix,
                             named(idle + "/" + std::to_string(layers)), named(plain)});
        }
        for (const Edit edit : playedEdits()) {
            const std::string name = std::string("BM_PlayingWhileEditing/") + editName(edit) + suffix;
            add(name, BM_PlayingWhileEditing, edit, cores);
            const Edit untouched = loops(edit) ? Edit::loopedNone : Edit::none;
            if (edit != untouched)
                pairs.push_back(
                    {std::string("drawing per frame, ") + editName(edit) + " / " + editName(untouched) + suffix,
                     named(name), named(std::string("BM_PlayingWhileEditing/") + editName(untouched) + suffix)});
        }
    }
    return pairs;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const ScratchHome home;
    QApplication application(argc, argv);
    const std::vector<Pair> pairs = registerWindowBenchmarks();
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    for (const Pair& pair : pairs)
        reporter.printRatio(pair.label, pair.measured, pair.baseline);
    for (const char* cores : {"allCores", "oneThread"}) {
        for (const Edit edit : playedEdits()) {
            const std::string name =
                std::string("BM_PlayingWhileEditing/") + editName(edit) + "/" + cores + "/iterations:1/manual_time";
            const std::optional<double> shown = reporter.counter(name, "shown"),
                                        dropped = reporter.counter(name, "dropped"),
                                        load = reporter.counter(name, "load1");
            const std::optional<double> moves = reporter.counter(name, "moves"),
                                        writes = reporter.counter(name, "writes");
            if (shown && dropped && moves && writes && *moves > 0)
                std::printf(
                    "1080p30 at Full while playing, %s, %s: %.0f of %d frames shown, %.0f dropped; %.0f "
                    "moves, %.0f edits (load %.2f)\n",
                    editWords(edit), cores, *shown, playedFrames, *dropped, *moves, *writes, load.value_or(-1));
            else if (shown && dropped)
                std::printf(
                    "1080p30 at Full while playing, %s, %s: %.0f of %d frames shown, %.0f dropped (load %.2f)\n",
                    editWords(edit), cores, *shown, playedFrames, *dropped, load.value_or(-1));
        }
    }
    return reporter.anyFailed() ? 1 : 0;
}
