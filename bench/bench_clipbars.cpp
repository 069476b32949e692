// What the clip bars cost the interface thread, in a track area whose
// visible part is 1920 × 600, over a sequence of 300 video clips with sound
// (15 tracks of 20 clips end to end), their first and last frames and their
// waveforms already made by the shared services:
// - repainting the whole visible track area;
// - one step of a move drag of 20 selected clips: the pointer's move, the
//   snapping, the live document step and the repaint it causes, through
//   the window's own update (what the step asks to be drawn again);
// - the publication of one asset's waveform (a quarter of the clips show
//   it): the repaint it causes, through the window's own update.
// Aim: both well inside one 60 Hz frame period (16.7 ms).
//
// Each is reported against one plain copy of a 1920 × 1080 frame
// ("copies", see CopyTiming.h), on one thread and on all cores.

#include "CopyTiming.h"
#include "FfmpegCommand.h"
#include "NoWindowServices.h"
#include "RatioReporter.h"

#include "document/LayerFactory.h"
#include "document/ProjectDocument.h"
#include "media/ClipFrameService.h"
#include "media/WaveformService.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "timeline/TimelinePanel.h"
#include "timeline/track/ClipBarItem.h"
#include "timeline/track/TimelineTrackArea.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace benchsupport;

namespace {

constexpr int trackCount = 15;
constexpr int clipsPerTrack = 20;
constexpr int assetCount = 4;
constexpr int selectedCount = 20;
const QSize visibleArea(1920, 600);

struct Media {
    QTemporaryDir folder;
    std::vector<MediaAsset> assets;
    bool ok = false;
};

// Four ten-second clips, 320 × 180 at 25 frames a second with a tone each.
const Media& media()
{
    // Destroyed at exit, which removes the temporary folder.
    static const std::unique_ptr<const Media> made = [] {
        auto m = std::make_unique<Media>();
        if (!haveFfmpeg())
            return m;
        for (int i = 0; i < assetCount; ++i) {
            const QString path = m->folder.filePath(QStringLiteral("clip%1.mp4").arg(i));
            if (!runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("testsrc2=size=320x180:rate=25:duration=10,hue=h=%1").arg(i * 40),
                            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=10").arg(220 * (i + 1)),
                            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                            QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                            QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"), path},
                           120000))
                return m;
            m->assets.push_back(MediaAsset{.name = QStringLiteral("clip%1").arg(i),
                                           .kind = MediaKind::video,
                                           .path = path,
                                           .duration = QMTime::fromSeconds(10),
                                           .naturalSize = QMSize(320, 180),
                                           .hasVideoTrack = true,
                                           .hasAudioTrack = true,
                                           .audioChannelCount = 1,
                                           .audioSampleRate = 48000});
        }
        m->ok = true;
        return m;
    }();
    return *made;
}

QMProject sequenceProject()
{
    Composition sequence = Composition::make(
        {.duration = QMTime::fromSeconds(clipsPerTrack * 1.5), .editingMode = EditingMode::sequence});
    sequence.tracks.clear();
    for (int t = 0; t < trackCount; ++t)
        sequence.tracks.push_back(SequenceTrack(QStringLiteral("V%1").arg(trackCount - t)));
    for (int t = 0; t < trackCount; ++t) {
        for (int c = 0; c < clipsPerTrack; ++c) {
            const MediaAsset& asset = media().assets[size_t((t + c) % assetCount)];
            // Five source in-points, so that the bars share their edge frames
            // as cut footage does, within the frame service's store.
            Layer layer = LayerFactory::layer(asset, sequence, QMTime::fromSeconds(c * 1.5),
                                              QMTime::fromSeconds((c % 5) * 1.5), QMTime::fromSeconds(1.5));
            layer.trackID = sequence.tracks[size_t(t)].id;
            sequence.layers.push_back(layer);
        }
    }
    return QMProject::make({.compositions = {sequence}, .assets = media().assets});
}

// A window's context and a timeline panel over the sequence, its track area
// sized to `visibleArea`, with every visible bar's frames and waveform made.
struct ClipBars {
    ClipBars() : document(sequenceProject()), context(document, undo, services)
    {
        panel = std::make_unique<TimelinePanel>(context);
        panel->resize(visibleArea + QSize(400, 200));
        panel->show();
        QApplication::processEvents();
        area = panel->findChild<TimelineTrackArea*>();
        const QSize extra = visibleArea - area->viewport()->size();
        panel->resize(panel->size() + extra);
        QApplication::processEvents();
        window = QImage(panel->size(), QImage::Format_ARGB32_Premultiplied);
        rows = QRegion(QRect(area->viewport()->mapTo(panel.get(), QPoint()), area->viewport()->size()));
        // The first paint asks the services; wait until what they make stops
        // coming.
        render();
        QElapsedTimer clock;
        clock.start();
        qsizetype seen = -1;
        QElapsedTimer quiet;
        quiet.start();
        while (clock.elapsed() < 60000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            const qsizetype now = ClipFrameService::shared().frames().size();
            if (now != seen) {
                seen = now;
                quiet.restart();
            } else if (quiet.elapsed() > 1500 && WaveformService::shared().waveforms().size() == assetCount) {
                break;
            }
        }
        render();
    }

    void render() { panel->render(&window, rows.boundingRect().topLeft(), rows); }

    ProjectDocument document;
    UndoManager undo;
    NoWindowServices services;
    WorkspaceContext context;
    std::unique_ptr<TimelinePanel> panel;
    TimelineTrackArea* area = nullptr;
    QImage window;
    QRegion rows;
};

std::unique_ptr<ClipBars>& made()
{
    static std::unique_ptr<ClipBars> bars;
    return bars;
}

ClipBars* clipBars(benchmark::State& state)
{
    if (!media().ok) {
        state.SkipWithError("no media (ffmpeg missing or failed)");
        return nullptr;
    }
    if (!made())
        made() = std::make_unique<ClipBars>();
    state.counters["edgeFrames"] = double(ClipFrameService::shared().frames().size());
    state.counters["waveforms"] = double(WaveformService::shared().waveforms().size());
    return made().get();
}

void BM_ClipBars_Repaint(benchmark::State& state, Cores cores)
{
    ClipBars* bars = clipBars(state);
    if (!bars)
        return;
    timeInCopies(state, cores, frames(), [&](size_t) {
        bars->area->viewport()->update();
        bars->render();
        benchmark::DoNotOptimize(bars->window.constBits());
    });
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Sums how often the sequence's bars have been drawn.
int barsPainted(ClipBars& bars)
{
    int painted = 0;
    for (const Layer& layer : bars.document.activeComposition()->layers)
        if (auto* bar = dynamic_cast<ClipBarItem*>(bars.area->item(TrackRowLayout::clipKey(layer.id))))
            painted += bar->paintCount();
    return painted;
}

bool mediaMade()
{
    return media().ok;
}

// The second clip of each track and of the first five tracks again the
// third: 20 clips, the top track's second clip first.
std::vector<QUuid> twentyClips(ClipBars& bars)
{
    const Composition& sequence = *bars.document.activeComposition();
    std::vector<QUuid> selected;
    for (int t = 0; t < trackCount && int(selected.size()) < selectedCount; ++t)
        selected.push_back(sequence.layers[size_t(t * clipsPerTrack + 1)].id);
    for (int t = 0; int(selected.size()) < selectedCount; ++t)
        selected.push_back(sequence.layers[size_t(t * clipsPerTrack + 2)].id);
    return selected;
}

void BM_ClipBars_MoveStep(benchmark::State& state, Cores cores)
{
    ClipBars* bars = clipBars(state);
    if (!bars)
        return;
    bars->context.editor().selection().selectLayers(twentyClips(*bars));
    QWidget* viewport = bars->area->viewport();
    // The top track's second clip spans 1.5 … 3 s at 90 points a second.
    const QPointF press(2.25 * 90, 17);
    sendMouse(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, press + QPointF(10, 0), Qt::NoButton, Qt::LeftButton);
    QApplication::processEvents();
    const int before = barsPainted(*bars);
    qint64 turn = 0;
    timeInCopies(state, cores, frames(), [&](size_t) {
        // Back and forth over a second, a point and a half a step; the
        // window repaints what the step asks for.
        const double offset = 10 + 1.5 * double(++turn % 60);
        sendMouse(viewport, QEvent::MouseMove, press + QPointF(offset, 0), Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents();
    });
    state.counters["barsRepainted"] = turn ? double(barsPainted(*bars) - before) / double(turn) : 0;
    sendMouse(viewport, QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
    bars->undo.undo();
    QApplication::processEvents();
}

// `oneAsset` false: a publication that names no asset (every waveform
// forgotten), which repaints every bar in view, as each publication did
// before they named their asset.
void BM_ClipBars_PublishWaveform(benchmark::State& state, Cores cores, bool oneAsset)
{
    ClipBars* bars = clipBars(state);
    if (!bars)
        return;
    const QUuid asset = oneAsset ? bars->document.project().assets.front().id : QUuid();
    QApplication::processEvents();
    const int before = barsPainted(*bars);
    qint64 steps = 0;
    timeInCopies(state, cores, frames(), [&](size_t) {
        Q_EMIT WaveformService::shared().waveformsChanged(asset);
        QApplication::processEvents();
        ++steps;
    });
    state.counters["barsRepainted"] = steps ? double(barsPainted(*bars) - before) / double(steps) : 0;
}

BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainCopy, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_ClipBars_Repaint, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_ClipBars_Repaint, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_ClipBars_MoveStep, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_ClipBars_MoveStep, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_ClipBars_PublishWaveform, oneThread, Cores::one, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_ClipBars_PublishWaveform, allCores, Cores::all, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_ClipBars_PublishWaveform, everyBarOneThread, Cores::one, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // --save-bars=<file.png> writes the visible track area painted whole, and
    // beside it (<file>-selected.png) the same with 20 clips selected, to look
    // at and to compare between builds.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--save-bars=", 12) != 0)
            continue;
        if (!mediaMade())
            return 1;
        made() = std::make_unique<ClipBars>();
        ClipBars& bars = *made();
        const QString file = QString::fromLocal8Bit(argv[i] + 12);
        QString selectedFile = file;
        selectedFile.insert(file.lastIndexOf(QLatin1Char('.')), QStringLiteral("-selected"));
        bars.render();
        const bool plain = bars.window.copy(bars.rows.boundingRect()).save(file);
        bars.context.editor().selection().selectLayers(twentyClips(bars));
        QApplication::processEvents();
        bars.render();
        const bool selected = bars.window.copy(bars.rows.boundingRect()).save(selectedFile);
        made().reset();
        return plain && selected ? 0 : 1;
    }
    RatioReporter reporter(RatioReporter::Clock::real);
    const bool ran = runBenchmarks(&argc, argv, reporter);
    made().reset();
    if (!ran)
        return 1;
    for (const char* cores : {"oneThread", "allCores"}) {
        const std::string c = cores;
        reporter.printRatio(std::string("repaint of the visible 1920x600 track area / one 1080p copy, ") + c,
                            "BM_ClipBars_Repaint/" + c + "/manual_time", "BM_PlainCopy/" + c + "/manual_time");
        reporter.printRatio(std::string("one move step of 20 clips / one 1080p copy, ") + c,
                            "BM_ClipBars_MoveStep/" + c + "/manual_time", "BM_PlainCopy/" + c + "/manual_time");
        reporter.printRatio(std::string("repaint after one asset's waveform is published / one 1080p copy, ") + c,
                            "BM_ClipBars_PublishWaveform/" + c + "/manual_time", "BM_PlainCopy/" + c + "/manual_time");
    }
    return reporter.anyFailed() ? 1 : 0;
}
