// The document window as a user meets it: the real window with its
// built-in services (settings, autosave and caches in a scratch home),
// offscreen, in real time; the player on its monotonic clock without sound.
//
// Idle: a project open, nothing playing and nobody touching it, for 10 s
// (QM_IDLE_SECONDS sets another length): the processor time the whole
// process used meanwhile ("cpuPercent", of one core), with 20, 500 and 2,000
// layers. Baseline: Qt at rest, a plain QMainWindow of the same size holding
// a splitter of three empty panes, idle for as long. Aim: below 1 % of a
// core. The time of a run is its processor seconds per second.
//
// Editing while playing: the seven-layer composition of the playback
// benchmark (its footage a 1920 × 1080, 30 fps H.264 clip) playing at Full
// for 150 frames (5 s) while the Opacity slider of its title in the
// inspector is dragged back and forth through the slider itself (a press,
// a move every 10 ms, the release at the end): the frames shown, those
// dropped (due and never shown), the stage picture's paints of a new frame
// ("painted") and the compositor's mean drawing time.
// The same while the footage layer is dragged on the stage instead, in
// editing playback (the stage's overlays shown while playing): a press on
// its box in the viewer, a move every 10 ms along a loop, the release at
// the end. Baseline: the same 150 frames played with nobody touching anything.
// Aim: at least 147 of 150 frames shown on all cores, and the dropped
// counter 150 less those shown. The time of a run is the mean drawing time
// per frame.
//
// Each runs on all cores and with the whole process pinned to one core.

#include "CopyTiming.h"
#include "FootageClip.h"
#include "LoopWaits.h"
#include "RatioReporter.h"
#include "ScratchHome.h"
#include "SevenLayerScene.h"
#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackClock.h"
#include "playback/PlaybackController.h"
#include "playback/Player.h"
#include "stage/overlays/ViewerTransformOverlay.h"
#include "stage/views/StagePicture.h"
#include "ui/state/EditorState.h"
#include "workspace/WorkspaceWindow.h"

#include <benchmark/benchmark.h>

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
#include <memory>

#include <sys/resource.h>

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
    return ok && asked > 0 ? asked : 10;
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

// Sends a mouse event of `type` to `widget` at `x` across its middle, as the
// window system would with the left button involved.
void sendMouse(QWidget* widget, QEvent::Type type, double x)
{
    const QPointF local(x, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(local);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget->window()->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Counts the paints of the stage picture that show a frame of the player
// other than the one painted before ("painted"): what the stage showed of
// the frames the player counts as shown.
class FramesPainted : public QObject {
public:
    explicit FramesPainted(const Player& player) : m_player(player) {}
    int frames = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const auto* picture = static_cast<const StagePicture*>(watched);
            const std::optional<QMTime> time = m_player.currentFrameTime();
            if (!picture->showsLiveScene() && time && !(m_last && *m_last == *time)) {
                ++frames;
                m_last = time;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const Player& m_player;
    std::optional<QMTime> m_last;
};

// What is done while it plays.
enum class Editing { none, opacitySlider, stageMove };

// Sends a mouse event of `type` to the stage's transform overlay at `at`.
void sendToOverlay(QWidget* overlay, QEvent::Type type, const QPointF& at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const QPointF global = overlay->mapToGlobal(at);
    QMouseEvent event(type, at, overlay->window()->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(overlay, &event);
}

void BM_PlayingWhileEditing(benchmark::State& state, Editing editing, Cores cores)
{
    const Footage& media = footage();
    if (!media.ok) {
        state.SkipWithError("no footage clip (ffmpeg missing or failed)");
        return;
    }
    MediaAsset clip = clipAsset(media.clipPath);
    clip.naturalSize = QMSize(frameWidth, frameHeight);
    const MediaAsset still = stillAsset(media.stillPath);
    const SevenLayers scene = sevenLayerComposition(clip.id, still.id);
    QUuid titleID;
    for (const Layer& layer : scene.composition.layers) {
        if (layer.content.textContent())
            titleID = layer.id;
    }
    // Moving a layer on the stage while it plays takes the stage's overlays
    // shown while playing: editing playback, not clean.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                       QStringLiteral("Quillmoor"));
    settings.setValue(QStringLiteral("playback.cleanPreview"), editing != Editing::stageMove);
    settings.sync();
    const CoreLimit limit(cores);
    for (auto _ : state) {
        OpenWindow open(QMProject::make({.compositions = {scene.composition}, .assets = {clip, still}}));
        // The pointer's button is down while a drag lasts, as a person's is.
        open.document->setMouseButtonsQuery([] { return true; });
        if (!runUntil([&] { return open.built(); }, std::chrono::seconds(60))) {
            state.SkipWithError("the player item was never built");
            return;
        }
        open.window->editor().selection().selectLayer(editing == Editing::stageMove ? scene.clipLayer : titleID);
        runFor(std::chrono::milliseconds(500));
        QWidget* row = open.window->findChild<QWidget*>(QStringLiteral("transform.opacity"));
        QWidget* slider = row ? row->findChild<QWidget*>(QStringLiteral("propertySlider")) : nullptr;
        if (!slider) {
            state.SkipWithError("no Opacity slider in the inspector");
            return;
        }
        auto* overlay = open.window->findChild<ViewerTransformOverlay*>(QStringLiteral("transformOverlay"));
        const std::vector<SelectionBox> boxes = overlay ? overlay->boxes() : std::vector<SelectionBox>{};
        if (editing == Editing::stageMove && boxes.size() != 1) {
            state.SkipWithError("the footage layer has no box on the stage");
            return;
        }
        const QPointF anchor = boxes.empty() ? QPointF() : boxes.front().anchor();

        Player& player = open.playback().player();
        open.playback().play();
        if (!runUntil([&] { return !player.isWaitingForFirstFrames(); }, std::chrono::seconds(20))) {
            state.SkipWithError("playing never started");
            return;
        }
        const QMTime start = player.currentTime();
        const QMTime end = start + QMTime(playedFrames, 30);
        const Player::FrameCounts before = player.frameCounts();

        QTimer mover;
        mover.setTimerType(Qt::PreciseTimer);
        mover.setInterval(10);
        int step = 0;
        int dragging = 0;
        FramesPainted painted(open.playback().player());
        if (auto* picture = open.window->findChild<StagePicture*>(QStringLiteral("stagePicture")))
            picture->installEventFilter(&painted);
        if (editing == Editing::opacitySlider) {
            sendMouse(slider, QEvent::MouseButtonPress, slider->width() * 0.9);
            // Back and forth between a tenth and nine tenths of the way.
            QObject::connect(&mover, &QTimer::timeout, slider, [&] {
                const double phase = std::abs(std::fmod(++step / 60.0, 2.0) - 1);
                sendMouse(slider, QEvent::MouseMove, slider->width() * (0.1 + 0.8 * phase));
            });
            mover.start();
        } else if (editing == Editing::stageMove) {
            if (!overlay->isVisible()) {
                state.SkipWithError("the stage's overlays are hidden while playing");
                return;
            }
            sendToOverlay(overlay, QEvent::MouseButtonPress, anchor);
            // Round a loop of 40 points across, once a second.
            QObject::connect(&mover, &QTimer::timeout, overlay, [&] {
                const double angle = ++step * 2 * M_PI / 100;
                sendToOverlay(overlay, QEvent::MouseMove,
                              anchor + QPointF(20 * std::sin(angle), 20 - 20 * std::cos(angle)));
                dragging += overlay->activeDrag() ? 1 : 0;
            });
            mover.start();
        }
        runUntil([&] { return !(player.currentTime() < end) || !player.isPlaying(); }, std::chrono::seconds(30));
        const Player::FrameCounts after = player.frameCounts();
        mover.stop();
        if (editing == Editing::opacitySlider)
            sendMouse(slider, QEvent::MouseButtonRelease, slider->width() * 0.5);
        else if (editing == Editing::stageMove)
            sendToOverlay(overlay, QEvent::MouseButtonRelease, anchor);
        open.playback().pause();
        if (editing == Editing::stageMove && dragging < step / 2) {
            state.SkipWithError("the drag on the stage was not under way");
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
        state.counters["painted"] = painted.frames;
    }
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
        const std::string still = "BM_PlayingWhileEditing/untouched" + suffix;
        const std::string dragged = "BM_PlayingWhileEditing/opacityDragged" + suffix;
        const std::string moved = "BM_PlayingWhileEditing/stageMoved" + suffix;
        add(still, BM_PlayingWhileEditing, Editing::none, cores);
        add(dragged, BM_PlayingWhileEditing, Editing::opacitySlider, cores);
        add(moved, BM_PlayingWhileEditing, Editing::stageMove, cores);
        pairs.push_back({"drawing per frame while dragging / untouched" + suffix, named(dragged), named(still)});
        pairs.push_back(
            {"drawing per frame while moving on the stage / untouched" + suffix, named(moved), named(still)});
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
        for (const auto& [edit, what] : {std::pair{"opacityDragged", "Opacity dragged"},
                                         std::pair{"stageMoved", "the footage moved on the stage"}}) {
            const std::string name =
                std::string("BM_PlayingWhileEditing/") + edit + "/" + cores + "/iterations:1/manual_time";
            const std::optional<double> shown = reporter.counter(name, "shown"),
                                        dropped = reporter.counter(name, "dropped"),
                                        painted = reporter.counter(name, "painted");
            if (shown && dropped && painted)
                std::printf(
                    "1080p30 at Full, %s while playing, %s: %.0f of %d frames shown, %.0f dropped, %.0f "
                    "painted on the stage\n",
                    what, cores, *shown, playedFrames, *dropped, *painted);
        }
    }
    return reporter.anyFailed() ? 1 : 0;
}
