// The record-camera sheet's live picture: a 1280 × 720 camera frame handed
// from the capture to the preview (the queued hand-over on the GUI thread)
// and painted fitted into the preview at the sheet's size (536 × 330), as
// the widget paints it. Timed on the GUI thread per frame, in plain copies
// of a 1920 × 1080 frame measured in the same run ("copies"). At 30 frames a
// second this must stay a small share of the 33 ms between frames; the
// sheet around the preview does not repaint (its paint count is printed).

#include "CopyTiming.h"
#include "RatioReporter.h"
#include "capture/CameraCaptureSession.h"
#include "capture/views/CameraPreviewView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdio>

using namespace benchsupport;

namespace {

class NoDevices final : public capture::CameraProvider {
public:
    std::vector<capture::CaptureDevice> cameras() override { return {}; }
    std::vector<capture::CaptureDevice> microphones() override { return {}; }
    bool cameraAccess() override { return true; }
    bool microphoneAccess() override { return true; }
    std::unique_ptr<capture::DeviceReader> openCamera(const capture::CaptureDevice&) override { return {}; }
    std::unique_ptr<capture::DeviceReader> openMicrophone(const capture::CaptureDevice&) override { return {}; }
};

// A session whose frames the benchmark hands over, as the capture thread's
// post does.
class FramedSession final : public CameraCaptureSession {
public:
    FramedSession() : CameraCaptureSession(std::make_unique<NoDevices>()) {}
    void hand(const QImage& frame) { publishPreviewFrame(frame); }
};

// Counts the paints of what surrounds the preview.
class Surround : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

std::vector<QImage> cameraFrames()
{
    std::vector<QImage> result;
    for (const QImage& big : frames())
        result.push_back(big.scaled(1280, 720).convertToFormat(QImage::Format_RGB32));
    return result;
}

void BM_CameraPreview_Frame(benchmark::State& state)
{
    const std::vector<QImage> inputs = frames();
    const std::vector<QImage> camera = cameraFrames();
    FramedSession session;
    Surround sheet;
    sheet.resize(560, 480);
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(12, 100, 12, 50);
    auto* view = new CameraPreviewView(&sheet);
    column->addWidget(view);
    view->setSession(&session);
    sheet.show();
    QApplication::processEvents();
    QImage target(view->size(), QImage::Format_ARGB32_Premultiplied);
    const int before = sheet.paints;
    timeInCopies(state, Cores::one, inputs, [&](size_t i) {
        session.hand(camera[i]);
        // The queued hand-over reaches the view.
        QApplication::sendPostedEvents();
        QPainter painter(&target);
        view->render(&painter);
        benchmark::DoNotOptimize(target.constBits());
    });
    state.counters["sheetPaints"] = sheet.paints - before;
}

} // namespace

BENCHMARK(BM_CameraPreview_Frame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("camera preview frame (hand-over and paint) / plain 1080p copy",
                        "BM_CameraPreview_Frame/manual_time", "BM_PlainCopy/oneThread/manual_time");
    return reporter.anyFailed() ? 1 : 0;
}
