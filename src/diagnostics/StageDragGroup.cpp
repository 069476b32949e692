/*
 * Plays a fixed series of synthetic drags on the stage and logs the affected property before and
 * after each one. The drags take their starting points from the box and keyframe positions
 * recorded when the stage was last drawn, so a change of time or value has to be drawn before the
 * next drag. The first four run on the layer as it stands, the later ones after position has been
 * given keyframes. At the end the stage as edited is painted in two ways and the pictures are
 * compared pixel by pixel.
 */
#include "diagnostics/StageDragGroup.h"

#include "diagnostics/LogText.h"
#include "diagnostics/ModelText.h"
#include "diagnostics/SyntheticInput.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "render/LivePreviewRenderer.h"
#include "render/StageScene.h"
#include "stage/views/StagePreviewLayerView.h"
#include "ui/WorkspaceContext.h"

#include <QPainter>

#include <chrono>
#include <cstdlib>

namespace StageDiagnostics {

namespace {

// The value is taken at the playhead, so it may lie between keyframes. The key count tells whether
// a drag added a keyframe or changed an existing one.
QString valueText(const WorkspaceContext& context, const PropertyAddress& at)
{
    const std::optional<AnimatedProperty> property = context.document().property(at);
    if (!property)
        return QStringLiteral("nil");
    return LogText::propertyValue(property->valueAt(context.playback().currentTime())) + QLatin1String(" keys=")
         + LogText::integer(qint64(property->keyframes.size()));
}

// Reads the "after" value at the time of the call, so it must follow the drag, and the caller must
// have checked that the context is still alive.
void report(const WorkspaceContext& context, const QString& name, const PropertyAddress& at, const QString& before)
{
    note([&] {
        return QStringLiteral("selftest %1: before=%2 after=%3 isInteracting=%4")
            .arg(name, before, valueText(context, at), LogText::flag(context.document().isInteracting()));
    });
}

// Guards against `front()` on an empty vector, which is undefined, when no box corners are
// recorded.
std::optional<QPointF> firstCorner()
{
    const std::vector<QPointF>& corners = lastBoxCorners();
    if (corners.empty())
        return std::nullopt;
    return corners.front();
}

// Gives the stored value of the first keyframe wherever the playhead is, unlike `valueText`.
std::optional<PropertyValue> firstKeyframeValue(const WorkspaceContext& context, const PropertyAddress& at)
{
    const std::optional<AnimatedProperty> property = context.document().property(at);
    if (!property || property->keyframes.empty())
        return std::nullopt;
    return property->keyframes.front().value;
}

QImage premultipliedFrame(int width, int height)
{
    QImage frame(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels. Without the fill, places that neither painter touches
    // could differ at random.
    frame.fill(Qt::transparent);
    return frame;
}

} // namespace

// Both images must have the same size: the loops follow `a` and read `b` at the same places. Alpha
// is not compared, so in this premultiplied format a fully transparent pixel equals an opaque
// black one.
qint64 differingPixels(const QImage& a, const QImage& b)
{
    const QImage first = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        const uchar* p = first.constScanLine(y);
        const uchar* q = second.constScanLine(y);
        for (int x = 0; x < first.width(); ++x, p += 4, q += 4) {
            // 0xAARRGGBB words: the low three bytes are blue, green and red.
            const quint32 u = *reinterpret_cast<const quint32*>(p);
            const quint32 v = *reinterpret_cast<const quint32*>(q);
            const int sum = std::abs(int(u & 0xff) - int(v & 0xff))
                          + std::abs(int((u >> 8) & 0xff) - int((v >> 8) & 0xff))
                          + std::abs(int((u >> 16) & 0xff) - int((v >> 16) & 0xff));
            // The three channel differences are added before the test. Differences of 20, 20 and
            // 20 give 60 and are tolerated, while 21, 20 and 20 give 61 and count.
            if (sum >= 61)
                ++differing;
        }
    }
    return differing;
}

// Paints the same plan at the same time through the preview renderer and through the sprite view.
// Each failure writes its own line and returns, so the run goes on without a comparison.
void compareSpriteScene(PlaybackController& playback)
{
    const std::optional<RenderPlan> plan = playback.debugCurrentPlan();
    if (!plan) {
        note([] { return QStringLiteral("compare: no plan"); });
        return;
    }
    const QMTime t = playback.currentTime();
    const std::optional<StageScene> scene = StageSceneBuilder::shared().scene(*plan, t);
    const QImage reference = scene ? LivePreviewRenderer::shared().image(*plan, t) : QImage();
    // The composition width is a divisor further down, so zero is refused here. An image that is
    // not null has at least one pixel, which keeps the percentage from dividing by zero too.
    if (!scene || reference.isNull() || scene->compositionSize.width() <= 0) {
        note([] { return QStringLiteral("compare: could not build scene/reference"); });
        return;
    }
    const int w = reference.width();
    const int h = reference.height();
    QImage referenceFrame = premultipliedFrame(w, h);
    QImage spriteFrame = premultipliedFrame(w, h);
    if (referenceFrame.isNull() || spriteFrame.isNull()) {
        note([] { return QStringLiteral("compare: bitmap failed"); });
        return;
    }
    {
        // The inner scope ends the painter before the frame is read for the comparison.
        QPainter painter(&referenceFrame);
        painter.drawImage(QRectF(0, 0, w, h), reference);
    }
    {
        // A view never put in a window.
        StagePreviewLayerView view;
        view.resize(w, h);
        // Scales the scene to the reference's width: a reference 960 wide for a composition 1920
        // wide gives 0.5.
        view.apply(*scene, double(w) / scene->compositionSize.width());
        QPainter painter(&spriteFrame);
        view.paintScene(painter, QSizeF(w, h));
    }
    // Widened before multiplying, so that the product is not computed in int.
    const qint64 compared = qint64(w) * h;
    const qint64 differing = differingPixels(referenceFrame, spriteFrame);
    note([&] {
        return QStringLiteral("compare: sprites=%1 size=%2x%3 pixelsDiffering=%4/%5 (%6%)")
            .arg(qint64(scene->sprites.size()))
            .arg(w)
            .arg(h)
            .arg(differing)
            .arg(compared)
            .arg(qint64(double(differing) * 100.0 / double(compared)));
    });
}

SelfTestTask<GroupEnd> runStageDrags(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    // Without a context or one of the three addresses the drags are skipped, but the groups after
    // this one still run.
    if (!run.context || !run.position || !run.scale || !run.rotation)
        co_return GroupEnd::goOn;
    WorkspaceContext& context = *run.context;
    const PropertyAddress position = *run.position;
    const PropertyAddress scale = *run.scale;
    const PropertyAddress rotation = *run.rotation;
    // `context` is a plain reference and dangles once the window is gone. Therefore `alive` has to
    // be tested after the waits and before `context` is used again.
    QPointer<WorkspaceContext> alive(&context);

    QString before = valueText(context, position);
    co_await synthesizeDrag(QStringLiteral("A-move"), lastBoxCenter());
    if (!alive)
        co_return GroupEnd::stop;
    report(context, QStringLiteral("A-move"), position, before);

    before = valueText(context, scale);
    co_await synthesizeDrag(QStringLiteral("C-scale"), firstCorner());
    if (!alive)
        co_return GroupEnd::stop;
    report(context, QStringLiteral("C-scale"), scale, before);

    before = valueText(context, rotation);
    if (lastBoxCorners().size() == 4) {
        const std::vector<QPointF>& c = lastBoxCorners();
        // Halfway between corners 2 and 3, with 26 taken off y. Corners (300, 100) and (100, 100)
        // give (200, 74).
        const QPointF spot((c[2].x() + c[3].x()) / 2, (c[2].y() + c[3].y()) / 2 - 26);
        co_await synthesizeDrag(QStringLiteral("D-rotate"), spot);
        if (!alive)
            co_return GroupEnd::stop;
    }
    // Written even if there were not four corners and no drag took place; before and after then
    // come from the same state.
    report(context, QStringLiteral("D-rotate"), rotation, before);

    before = valueText(context, position);
    co_await synthesizeDrag(QStringLiteral("E-cancelled"), lastBoxCenter(), true);
    if (!alive)
        co_return GroupEnd::stop;
    // For the cancelled drag the line is of use when before and after are compared: a difference
    // is movement that outlived the cancelling.
    report(context, QStringLiteral("E-cancelled"), position, before);

    // Two position keyframes, at 0 s and 1 s, and the playhead between them.
    UndoManager& none = UndoManager::discarding();
    context.document().setAnimated(true, position, QMTime::zero, none);
    // Awaiting the seek's result keeps the event loop running until it has finished, and the stage
    // is given time to draw after that.
    co_await result(context.playback().seek(QMTime::fromSeconds(1.0), true));
    co_await stageDrawn(500ms, 100ms);
    if (!alive)
        co_return GroupEnd::stop;
    if (const std::optional<AnimatedProperty> property = context.document().property(position)) {
        // The second keyframe is set relative to the value at time zero. A start of (960, 540)
        // puts (1160, 640) at 1 s, so with linear interpolation the layer is at (1060, 590) at 0.5
        // s.
        const QMPoint start = property->pointValueAt(QMTime::zero, QMPoint::zero);
        context.document().setPropertyValue(PropertyValue::fromPoint(QMPoint(start.x + 200, start.y + 100)), position,
                                            QMTime::fromSeconds(1.0), true, none);
    }
    co_await result(context.playback().seek(QMTime::fromSeconds(0.5), true));
    // The next drag starts from the box drawn at the new time.
    co_await stageDrawn(1500ms, 100ms);
    if (!alive)
        co_return GroupEnd::stop;

    before = valueText(context, position);
    co_await synthesizeDrag(QStringLiteral("B-move-two-keys"), lastBoxCenter());
    if (!alive)
        co_return GroupEnd::stop;
    report(context, QStringLiteral("B-move-two-keys"), position, before);

    // Stays empty if the property or its keyframes are missing. The position is looked up by the
    // id of the first keyframe, the same one whose value is logged below.
    std::optional<QPointF> keyPoint;
    if (const std::optional<AnimatedProperty> property = context.document().property(position);
        property && !property->keyframes.empty())
        keyPoint = recordedKeyframe(property->keyframes.front().id);
    // Taken from the keyframe itself, because the playhead stands at 0.5 s and the value there
    // would mix in the second keyframe.
    const QString keyBefore = LogText::optionalPropertyValue(firstKeyframeValue(context, position));
    co_await synthesizeDrag(QStringLiteral("F-path-key"), keyPoint);
    if (!alive)
        co_return GroupEnd::stop;
    note([&] {
        return QStringLiteral("selftest F-path-key: key0 before=%1 after=%2")
            .arg(keyBefore, LogText::optionalPropertyValue(firstKeyframeValue(context, position)));
    });

    before = valueText(context, scale);
    co_await synthesizeDrag(QStringLiteral("G-scale-two-keys"), firstCorner());
    if (!alive)
        co_return GroupEnd::stop;
    report(context, QStringLiteral("G-scale-two-keys"), scale, before);

    // Nothing suspends between the last check of `alive` and this call, so the context is still
    // valid here.
    compareSpriteScene(context.playback());
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics
