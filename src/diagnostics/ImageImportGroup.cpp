/*
 * Checks still import end to end: it writes a PNG and an SVG, imports both, places them as layers,
 * waits, then renders one frame and logs its pixel classes. runImageImportGroup is a coroutine
 * that drives the steps in that order; the other functions make the test pictures, draw the frame
 * and form the log lines. The window can close while the coroutine is suspended, so the context is
 * tested again after each wait.
 */
#include "diagnostics/ImageImportGroup.h"

#include "diagnostics/LogText.h"
#include "diagnostics/PixelReading.h"
#include "diagnostics/SelfTestImport.h"
#include "diagnostics/TemporaryFiles.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "render/LivePreviewRenderer.h"
#include "ui/WorkspaceContext.h"

#include <QBuffer>
#include <QPainter>

#include <array>
#include <chrono>
#include <utility>

namespace StageDiagnostics {

namespace {

QString sizeRecord(const QMSize& size)
{
    return LogText::record(QStringLiteral("QMSize"), {{QStringLiteral("width"), LogText::number(size.width)},
                                                      {QStringLiteral("height"), LogText::number(size.height)}});
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An encoding failure returns an empty array, which the caller takes as the sign not to write
    // the file.
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace

QImage halfRedStill()
{
    QImage still(200, 200, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so the left half is transparent only because of this
    // fill.
    still.fill(Qt::transparent);
    QPainter painter(&still);
    // Covers columns 100 to 199 over the full height, leaving a hard vertical edge between alpha 0
    // and alpha 255.
    painter.fillRect(QRect(100, 0, 100, 200), QColor(255, 0, 0));
    return still;
}

QByteArray greenCircleSvg()
{
    // A circle of radius 90 covers π × 8100, about 25447 pixels, which is where the figure of
    // about 25400 in boxesLine comes from.
    return QByteArrayLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" "
        "viewBox=\"0 0 200 200\">\n"
        "<circle cx=\"100\" cy=\"100\" r=\"90\" fill=\"#00ff00\"/></svg>");
}

QImage currentPlanFrame(const PlaybackController& playback)
{
    const std::optional<RenderPlan> plan = playback.debugCurrentPlan();
    if (!plan)
        return {};
    QImage frame = LivePreviewRenderer::shared().image(*plan, QMTime::zero);
    // The null test comes first so that a failed render is returned as a null image, which the
    // caller reports.
    if (!frame.isNull() && frame.format() != QImage::Format_ARGB32_Premultiplied)
        frame = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return frame;
}

QString frameLine(const QImage& frame, const AlphaClasses& classes, qint64 stills)
{
    // Each arg call fills the lowest-numbered marker left, so the order of the calls must match
    // the markers.
    return QStringLiteral("images: frame %1x%2 transparent=%3 partial=%4 opaque=%5 stills=%6")
        .arg(frame.width())
        .arg(frame.height())
        .arg(classes.transparent)
        .arg(classes.partial)
        .arg(classes.opaque)
        .arg(stills);
}

QString boxesLine(const AlphaClasses& classes)
{
    return QStringLiteral("images: PNG red box %1 (expect 100×200) · SVG green box %2 (expect ~25400)")
        .arg(classes.red.text(), classes.green.text());
}

SelfTestTask<GroupEnd> runImageImportGroup(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    if (!run.context)
        co_return GroupEnd::stop;
    // QPointer turns null when the context is destroyed, which makes the tests after each co_await
    // work; a plain pointer would dangle.
    const QPointer<WorkspaceContext> context = run.context;
    const std::optional<QString> folder = selfTestFolder();
    const QString pngPath = folder.value_or(QString()) + QLatin1String("/selftest-alpha.png");
    const QString svgPath = folder.value_or(QString()) + QLatin1String("/selftest-circle.svg");
    if (folder) {
        if (const QByteArray png = pngBytes(halfRedStill()); !png.isEmpty())
            writeSelfTestFile(pngPath, png);
        writeSelfTestFile(svgPath, greenCircleSvg());
    }

    UndoManager& none = UndoManager::discarding();
    context->document().updateActiveComposition(QStringLiteral("Transparent"), none,
                                                [](Composition& composition) { composition.isTransparent = true; });

    // The two positions are 1300 pixels apart and each picture is 200 wide, so at natural size
    // they do not overlap and the red and green boxes can be measured separately.
    const std::array<std::pair<QString, double>, 2> imports{{{pngPath, 300}, {svgPath, 1600}}};
    for (const auto& [path, x] : imports) {
        // Only the last path section is logged, so the lines do not change with the temporary
        // folder.
        const QString file = path.section(QLatin1Char('/'), -1);
        SelfTestTask<ImportedFile> importing = importForSelfTest(path);
        // The loop's path refers into imports, which lives in the coroutine frame and so stays
        // valid across this suspension.
        const ImportedFile imported = co_await std::move(importing);
        if (!context)
            co_return GroupEnd::stop;
        if (!imported.asset) {
            note([&] { return QStringLiteral("images: import failed %1: %2").arg(file, imported.failure); });
            // A failed import is logged and skipped, so the other file is still tried and a frame
            // is still measured.
            continue;
        }
        // The document is fetched anew in each round, after the context test, so no reference to
        // it is held across a suspension.
        ProjectDocument& document = context->document();
        document.addAssets(std::vector<MediaAsset>{*imported.asset}, none);
        const std::optional<QUuid> layer = document.addLayer(*imported.asset, QMTime::zero, QMTime::zero, std::nullopt,
                                                             std::nullopt, std::nullopt, none);
        // The imported line below is written even if no layer was made; it reports the import and
        // its natural size, not the placement.
        if (layer) {
            document.setPropertyValue(PropertyValue::fromPoint(QMPoint(x, 300)),
                                      PropertyAddress::transform(*layer, LayerTransform::Channel::position),
                                      QMTime::zero, false, none);
        }
        note([&] {
            return QStringLiteral("images: imported %1 size=%2").arg(file, sizeRecord(imported.asset->naturalSize));
        });
    }

    co_await wait(2s);
    if (!context)
        co_return GroupEnd::stop;
    // Read here for its still count; currentPlanFrame asks for the plan again to draw it, with no
    // suspension between the two reads.
    const std::optional<RenderPlan> plan = context->playback().debugCurrentPlan();
    const QImage frame = currentPlanFrame(context->playback());
    const FrameBytes bytes = FrameBytes::of(frame);
    if (!plan || bytes.isEmpty()) {
        note([] { return QStringLiteral("images: could not render frame"); });
        // A frame that cannot be rendered ends only this group; the run stops only when its window
        // is gone.
        co_return GroupEnd::goOn;
    }
    const AlphaClasses classes = classPixels(bytes);
    note([&] { return frameLine(frame, classes, qint64(plan->stillImagePaths.size())); });
    note([&] { return boxesLine(classes); });
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics
