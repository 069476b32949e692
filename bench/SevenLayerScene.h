#pragma once

// The seven-layer composition the frame and playback benchmarks draw, in
// 1920 × 1080: an opaque background solid, a full-frame footage picture, a
// PNG still with alpha scaled and rotated, a title with outline and shadow,
// a shape with a feathered mask, a layer in Multiply at 50 % opacity and an
// adjustment layer blurring half the frame (Gaussian, radius 10). Also the
// ffmpeg filtergraph that does the same work, for the baselines.

#include "CopyTiming.h"
#include "TitleFixture.h"
#include "model/project/Composition.h"
#include "TinyRun.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QStringList>

#include <vector>

namespace benchsupport {

// The scene's length (a tiny run's, TinyRun.h: one second).
inline const double seconds = sized(10.0, 1.0);

inline Layer layerOf(const QString& name, LayerContent content, QPointF centre)
{
    Layer layer(name, std::move(content), QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    layer.transform.position = AnimatedProperty::fromPoint(centre.x(), centre.y());
    return layer;
}

// What a decoded frame of a screen recording or a camera looks like: no
// flat areas, no transparency.
inline QImage footagePicture()
{
    QImage bitmap(frameWidth, frameHeight, imaging::workingFormat);
    QPainter painter(&bitmap);
    QLinearGradient gradient(0, 0, frameWidth, frameHeight);
    gradient.setColorAt(0, QColor(30, 60, 110));
    gradient.setColorAt(1, QColor(200, 120, 60));
    painter.fillRect(bitmap.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv((i * 47) % 360, 160, 220));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF((i * 263) % frameWidth, (i * 151) % frameHeight), 30 + (i * 13) % 120,
                            20 + (i * 29) % 90);
    }
    return bitmap;
}

// A logo-like still with soft transparent edges.
inline QImage stillPicture()
{
    QImage bitmap(800, 600, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    QRadialGradient gradient(400, 300, 300);
    gradient.setColorAt(0, QColor(255, 255, 255, 255));
    gradient.setColorAt(0.7, QColor(90, 200, 255, 200));
    gradient.setColorAt(1, QColor(90, 200, 255, 0));
    painter.fillRect(bitmap.rect(), gradient);
    return bitmap;
}

inline ShapeContent star()
{
    ShapeContent shape;
    shape.type = ShapeContent::ShapeType::star;
    shape.size = QMSize(600, 600);
    shape.fillColor = QMColor(0.9, 0.3, 0.5, 1);
    return shape;
}

inline constexpr double featherPixels = 40;
inline const QPointF stillCentre(1400, 650), titleCentre(960, 860), starCentre(480, 420), multiplyCentre(1200, 500);
inline const QSize multiplySize(800, 600);
inline constexpr double stillScale = 60, stillTurn = 15;

struct SevenLayers {
    Composition composition;
    QUuid clipLayer;
    QUuid stillLayer;
    LayerMask starMask;
};

// The composition, its footage layer showing `clipAsset` and its still
// layer showing `stillAsset`.
inline SevenLayers sevenLayerComposition(const QUuid& clipAsset, const QUuid& stillAsset)
{
    std::vector<Layer> layers; // top first
    Layer adjustment = layerOf(QStringLiteral("Blur"), LayerContent::adjustment(QMSize(960, 1080)), {480, 540});
    adjustment.effects = {EffectInstance(QStringLiteral("blur.gaussian"), true,
                                         {{QStringLiteral("radius"), AnimatedProperty::fromDouble(10)}})};
    layers.push_back(adjustment);
    Layer multiply = layerOf(QStringLiteral("Tint"),
                             LayerContent::solid(SolidContent(QMColor(0.9, 0.6, 0.3, 1),
                                                              QMSize(multiplySize.width(), multiplySize.height()))),
                             multiplyCentre);
    multiply.blendMode = QMBlendMode::multiply;
    multiply.transform.opacity = AnimatedProperty::fromDouble(50);
    layers.push_back(multiply);
    Layer shape = layerOf(QStringLiteral("Star"), LayerContent::shape(star()), starCentre);
    LayerMask mask(MaskPath::ellipse(QMSize(600, 600)));
    mask.feather = AnimatedProperty::fromDouble(featherPixels);
    shape.masks = {mask};
    layers.push_back(shape);
    layers.push_back(layerOf(QStringLiteral("Title"), LayerContent::text(title()), titleCentre));
    Layer still = layerOf(QStringLiteral("Logo"), LayerContent::image(stillAsset), stillCentre);
    still.transform.scale = AnimatedProperty::fromPoint(stillScale, stillScale);
    still.transform.rotation = AnimatedProperty::fromDouble(stillTurn);
    layers.push_back(still);
    Layer clip = layerOf(QStringLiteral("Clip"), LayerContent::video(clipAsset), {960, 540});
    layers.push_back(clip);
    layers.push_back(layerOf(QStringLiteral("Background"),
                             LayerContent::solid(SolidContent(QMColor(0.12, 0.18, 0.25, 1), QMSize(1920, 1080))),
                             {960, 540}));

    Composition composition = Composition::make({.size = QMSize(1920, 1080)});
    composition.duration = QMTime::fromSeconds(seconds);
    composition.layers = CowVector<Layer>(layers);
    return SevenLayers{composition, clip.id, still.id, mask};
}

// The ffmpeg filtergraph of the composition over five inputs: the footage,
// the still, the title and the star as the compositor makes them, and the
// star's feathered matte. With `footageIsClip` the footage input is a movie
// played frame by frame, else one picture looped.
inline QString sevenLayerFilterGraph(const QString& textPath, bool footageIsClip)
{
    const QSize text = QImage(textPath).size();
    const auto at = [](QPointF centre, QSize size) {
        // Overlay positions are from the top-left, y down.
        return QStringLiteral("%1:%2")
            .arg(int(centre.x() - size.width() / 2.0))
            .arg(int(frameHeight - centre.y() - size.height() / 2.0));
    };
    const QSize scaled(800 * stillScale / 100, 600 * stillScale / 100);
    const QString angle = QStringLiteral("(%1*PI/180)").arg(stillTurn);
    return QStringList{
        QStringLiteral("color=c=0x1f2e40:s=1920x1080:r=30,format=rgba[bg]"),
        footageIsClip ? QStringLiteral("[0:v]format=rgba[footage]")
                      : QStringLiteral("[0:v]loop=loop=-1:size=1,format=rgba[footage]"),
        QStringLiteral(
            "[1:v]loop=loop=-1:size=1,format=rgba,scale=%1:%2,rotate=%3:c=none:ow=rotw(%3):oh=roth(%3)[still]")
            .arg(scaled.width())
            .arg(scaled.height())
            .arg(angle),
        QStringLiteral("[2:v]loop=loop=-1:size=1,format=rgba[text]"),
        QStringLiteral("[3:v]loop=loop=-1:size=1,format=rgba[shape]"),
        QStringLiteral("[4:v]loop=loop=-1:size=1,format=gray[matte]"),
        QStringLiteral("[shape][matte]alphamerge[star]"),
        QStringLiteral("[bg][footage]overlay=0:0:format=rgb[a]"),
        QStringLiteral("[a][still]overlay=%1-overlay_w/2:%2-overlay_h/2:format=rgb[b]")
            .arg(stillCentre.x())
            .arg(frameHeight - stillCentre.y()),
        QStringLiteral("[b][text]overlay=%1:format=rgb[c]").arg(at(titleCentre, text)),
        QStringLiteral("[c][star]overlay=%1:format=rgb[d]").arg(at(starCentre, QSize(600, 600))),
        QStringLiteral("[d]split[d1][d2]"),
        QStringLiteral("[d2]crop=%1:%2:%3,format=gbrap[region]")
            .arg(multiplySize.width())
            .arg(multiplySize.height())
            .arg(at(multiplyCentre, multiplySize)),
        QStringLiteral("color=c=0xe6994d:s=%1x%2:r=30,format=gbrap[tint]")
            .arg(multiplySize.width())
            .arg(multiplySize.height()),
        QStringLiteral("[tint][region]blend=all_mode=multiply:all_opacity=0.5,format=rgba[tinted]"),
        QStringLiteral("[d1][tinted]overlay=%1:format=rgb[e]").arg(at(multiplyCentre, multiplySize)),
        QStringLiteral("[e]split[e1][e2]"),
        QStringLiteral("[e2]crop=960:1080:0:0,gblur=sigma=10[blurred]"),
        QStringLiteral("[e1][blurred]overlay=0:0:format=rgb,format=rgba[out]"),
    }
        .join(QLatin1Char(';'));
}

} // namespace benchsupport
