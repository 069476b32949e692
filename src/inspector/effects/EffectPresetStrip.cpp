/*
 * Shows the presets of one effect as a row of clickable preview tiles and keeps the previews in
 * step with the layer. A new layer, effect or time, and a change in the thumbnail service, all end
 * in refresh(), which renews the outlines and then compares a key with that of the last run. A
 * changed key takes the source picture from the source cache and starts a pool job, whose result
 * comes back through a future watcher to finishRun(), which fills the tiles. A click goes the
 * other way: apply() edits the document, and the strip's own copies change only when setLayer()
 * hands in the result.
 */
#include "inspector/effects/EffectPresetStrip.h"

#include "document/ProjectDocument.h"
#include "effects/EffectCatalog.h"
#include "effects/EffectStack.h"
#include "inspector/effects/EffectPresetRenderer.h"
#include "inspector/effects/PresetSourceCache.h"
#include "media/ThumbnailService.h"
#include "render/LayerBounds.h"
#include "ui/controls/ScrollEdgeFade.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int tileWidth = 64;
constexpr int tileHeight = 40;
constexpr int tileGap = 3;
constexpr int nameSize = 9;
constexpr int spinnerSide = 12;
constexpr int spinnerStepMs = 80;

} // namespace

// One preset button: the preview tile (or a busy indicator until it
// arrives) with the preset's name below it.
class PresetTile : public QMPlainButton {
public:
    // The height is the tile, the gap and one line in the name font, the same parts paintLabel()
    // lays out from. The spinner starts at once, since a new tile has no preview yet.
    explicit PresetTile(const QString& name, QWidget* parent = nullptr) : QMPlainButton(parent), m_name(name)
    {
        setObjectName(QStringLiteral("preset.") + name);
        const QFontMetrics metrics(nameFont());
        setFixedSize(tileWidth, tileHeight + tileGap + metrics.height());
        m_spin.setInterval(spinnerStepMs);
        // Twelve steps of 30 degrees make one turn, at 80 ms each just under a second. The
        // remainder keeps the angle between 0 and 330.
        QObject::connect(&m_spin, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
        m_spin.start();
    }

    // A null picture makes the tile busy again and restarts the spinner; any other stops the
    // timer, so a finished tile no longer asks for repaints.
    void setPreview(const QImage& preview)
    {
        m_preview = preview;
        if (m_preview.isNull())
            m_spin.start();
        else
            m_spin.stop();
        update();
    }
    void setCurrent(bool current)
    {
        // refresh() calls this on each tile every time, so an unchanged state must not cost a
        // repaint.
        if (m_current == current)
            return;
        m_current = current;
        update();
    }
    bool isCurrent() const { return m_current; }
    bool isBusy() const { return m_preview.isNull(); }

protected:
    static QFont nameFont() { return QMTheme::systemFont(nameSize, QFont::Medium); }

    void paintLabel(QPainter& painter) override
    {
        // The half-pixel inset puts a 1 px outline on whole pixels: the rectangle runs from 0.5 to
        // 63.5 across and from 0.5 to 39.5 down.
        const QRectF tile(0.5, 0.5, tileWidth - 1, tileHeight - 1);
        QPainterPath rounded;
        rounded.addRoundedRect(tile, QMTheme::Radius::small, QMTheme::Radius::small);
        painter.fillPath(rounded, QColor(0, 0, 0, 102));
        if (!m_preview.isNull()) {
            painter.save();
            painter.setClipPath(rounded);
            // Fills the tile, keeping the picture's proportions.
            const QSizeF fitted = QSizeF(m_preview.size()).scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
            // Centres the scaled picture on the tile; what sticks out is cut by the clip path. A
            // 160 x 90 picture on the 63 x 39 rectangle is scaled by 39/90 to about 69.3 x 39, so
            // about 3.2 px are lost on the left and on the right.
            const QRectF target(tile.center().x() - fitted.width() / 2, tile.center().y() - fitted.height() / 2,
                                fitted.width(), fitted.height());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, m_preview);
            painter.restore();
        } else {
            const QRectF spinner(tile.center().x() - spinnerSide / 2.0, tile.center().y() - spinnerSide / 2.0,
                                 spinnerSide, spinnerSide);
            painter.setPen(QPen(QMTheme::Palette::textSecondary(), 1.5, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negative
            // start makes the arc turn clockwise. 270 degrees leave a quarter open, without which
            // no turning would be seen.
            painter.drawArc(spinner, -m_angle * 16, 270 * 16);
        }
        // Comes after restore(), as the clip would otherwise cut off the outer half of the
        // outline.
        painter.setPen(m_current ? QPen(QMTheme::Palette::accent(), 1.5) : QPen(QMTheme::Palette::divider(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(rounded);
        painter.setFont(nameFont());
        painter.setPen(QMTheme::Palette::textSecondary());
        const QRect nameRect(0, tileHeight + tileGap, tileWidth, height() - tileHeight - tileGap);
        painter.drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop,
                         QFontMetrics(nameFont()).elidedText(m_name, Qt::ElideRight, tileWidth));
    }

private:
    QString m_name;
    QImage m_preview;
    bool m_current = false;
    QTimer m_spin;
    int m_angle = 0;
};

// The layer, effect, descriptor and time are copied, but the context is held by reference and must
// outlive the strip.
EffectPresetStrip::EffectPresetStrip(WorkspaceContext& context, const Layer& layer, const EffectInstance& effect,
                                     const EffectDescriptor& descriptor, const QMTime& time,
                                     std::shared_ptr<PresetSourceCache> sources, QWidget* parent)
    : QWidget(parent), m_context(context), m_layer(layer), m_effect(effect), m_descriptor(descriptor), m_time(time),
      m_thumbnails(&ThumbnailService::shared()),
      m_sources(sources ? std::move(sources) : std::make_shared<PresetSourceCache>())
{
    setObjectName(QStringLiteral("presetStrip"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without presets there are no tiles, no row and no link to the thumbnail service. refresh()
    // makes the same test, so later calls of setLayer() and setTime() do nothing more than store
    // their values.
    if (descriptor.presets.empty()) {
        hide();
        return;
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("presetRow"));
    // The row is matched by its object name, so the transparent background does not spread to the
    // tiles inside it; the name here and the one set above must stay the same.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QWidget#presetRow { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    m_row = new QHBoxLayout(content);
    m_row->setContentsMargins(0, QMTheme::PixelSpacing::minimal, 0, QMTheme::PixelSpacing::minimal);
    m_row->setSpacing(QMTheme::PixelSpacing::small);
    for (const EffectPreset& preset : descriptor.presets) {
        auto* tile = new PresetTile(preset.name);
        applyStatusTip(tile, tr("Apply “%1” preset").arg(preset.name));
        const QString name = preset.name;
        // Keeps the name rather than a reference to `preset`, which belongs to the caller's
        // descriptor and may be gone by the time of a click. The search goes through the strip's
        // own copy, where the first preset of that name wins.
        connect(tile, &QAbstractButton::clicked, this, [this, name] {
            for (const EffectPreset& p : m_descriptor.presets)
                if (p.name == name) {
                    apply(p);
                    return;
                }
        });
        m_row->addWidget(tile);
        // Tile i belongs to preset i; refresh() and finishRun() rely on this order.
        m_tiles.push_back(tile);
    }
    m_row->addStretch(1);
    scroll->setWidget(content);
    // Where the inspector is too narrow for every tile.
    new ScrollEdgeFade(scroll);
    // One tile plus the row's margins above and below. front() needs at least one tile, which the
    // early return for empty presets guarantees.
    scroll->setFixedHeight(m_tiles.front()->height() + 2 * QMTheme::PixelSpacing::minimal);
    layout->addWidget(scroll);

    // The card hands in the newest layer and effect after each change.
    connect(m_thumbnails, &ThumbnailService::thumbnailsChanged, this, &EffectPresetStrip::refresh);
    refresh();
}

EffectPresetStrip::~EffectPresetStrip() = default;

void EffectPresetStrip::setLayer(const Layer& layer, const EffectInstance& effect)
{
    m_layer = layer;
    m_effect = effect;
    refresh();
}

void EffectPresetStrip::setTime(const QMTime& time)
{
    m_time = time;
    refresh();
}

// Compares only the parameters the preset names, at the strip's time, so an animated effect can
// match at one time and not at another. A parameter the effect does not hold counts as a
// difference, whatever its default; a preset without values matches every effect.
bool EffectPresetStrip::isCurrent(const EffectPreset& preset) const
{
    for (const auto& [id, value] : preset.values) {
        const auto found = m_effect.parameters.find(id);
        if (found == m_effect.parameters.end() || !(found->second.valueAt(m_time) == value))
            return false;
    }
    return true;
}

// Works on the document's layer and finds the effect by id, so it does not depend on the effect's
// place in the stack. If the layer has no effect with that id, nothing in it is changed.
void EffectPresetStrip::apply(const EffectPreset& preset)
{
    const QUuid layerID = m_layer.id;
    const QUuid effectID = m_effect.id;
    const EffectDescriptor descriptor = m_descriptor;
    const QMTime time = m_time;
    m_context.document().updateLayer(
        layerID, tr("Apply %1 Preset").arg(preset.name), m_context.undoManager(), [&](Layer& layer) {
            for (EffectInstance& effect : layer.effects) {
                if (effect.id != effectID)
                    continue;
                for (const auto& [id, value] : preset.values) {
                    auto found = effect.parameters.find(id);
                    // A parameter the effect does not hold yet is first created from the
                    // descriptor's default, or from the preset's value if the descriptor does not
                    // know the id. The call of setValue() below then serves both cases.
                    if (found == effect.parameters.end()) {
                        const EffectParameterDescriptor* parameter = descriptor.parameter(id);
                        found = effect.parameters
                                    .emplace(id, AnimatedProperty(parameter ? parameter->defaultValue : value))
                                    .first;
                    }
                    found->second.setValue(value, time, false);
                }
                return;
            }
        });
}

namespace {

QString sizeText(const std::optional<QSize>& size)
{
    return size ? QString::number(size->width()) + QLatin1Char('x') + QString::number(size->height())
                : QStringLiteral("none");
}

} // namespace

QString EffectPresetStrip::renderKey() const
{
    return renderKey(EffectPresetRenderer::sourceSize(m_layer, m_context.document().project(), *m_thumbnails));
}

QString EffectPresetStrip::renderKey(const std::optional<QSize>& sourceSize) const
{
    // The parts might read: layer id, effect kind, 160x90, 3; without a picture the third is
    // "none". Time and parameter values are left out, so moving through time or turning a knob
    // does not by itself start a run.
    return QStringList{m_layer.id.toString(QUuid::WithoutBraces), m_effect.effectID, sizeText(sourceSize),
                       QString::number(m_thumbnails->thumbnails().size())}
        .join(QLatin1Char('|'));
}

void EffectPresetStrip::refresh()
{
    if (m_descriptor.presets.empty())
        return;
    // The outlines depend on the time and the values, which the render key leaves out, so they are
    // renewed on each call, before the key is looked at.
    for (size_t i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setCurrent(isCurrent(m_descriptor.presets[i]));
    startRunIfKeyChanged();
}

void EffectPresetStrip::startRunIfKeyChanged()
{
    const QMProject& project = m_context.document().project();
    const std::optional<QSize> sourceSize = EffectPresetRenderer::sourceSize(m_layer, project, *m_thumbnails);
    const QString key = renderKey(sourceSize);
    if (m_hasRun && key == m_runKey)
        return;
    m_hasRun = true;
    // Stored even when there is no picture. The key then says "none", so a picture that arrives
    // later changes it and starts a run, and an older run still under way fails the test in
    // finishRun().
    m_runKey = key;
    // No picture to try the presets on (a footage layer whose thumbnail has
    // not come yet): nothing to run.
    if (!sourceSize)
        return;
    // Strips of one section share the picture of the layer as it is now.
    const QString sourceKey = QStringList{key, QString::number(m_time.value), QString::number(m_time.timescale),
                                          QString::number(m_context.document().revision())}
                                  .join(QLatin1Char('|'));
    // The request may capture by reference because the cache calls it, if at all, before source()
    // returns.
    const QFuture<QImage> source = m_sources->source(
        sourceKey, [&] { return EffectPresetRenderer::sourceRequest(m_layer, project, m_time, *m_thumbnails); });
    // Resolved here, so the job needs only plain values and never looks at the strip's effect.
    const EffectValues base = EffectStack::resolvedValues(m_effect, m_descriptor, m_time);
    const std::optional<QSizeF> bounds = LayerBounds::size(m_layer, project);
    // Without bounds the job falls back to the picture's own width, which gives a render scale of
    // 1.
    const std::optional<double> layerWidth = bounds ? std::optional<double>(bounds->width()) : std::nullopt;
    ++m_runsStarted;
    // The result comes back through a watcher the strip owns: a strip that
    // goes first takes its watcher along, and the run, which touches nothing
    // of the strip or the application, ends unheard.
    using Previews = QHash<QString, QImage>;
    auto* watcher = new QFutureWatcher<std::optional<Previews>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, key] {
        watcher->deleteLater();
        if (std::optional<Previews> previews = watcher->result())
            finishRun(key, std::move(*previews));
    });
    // Set only after the connection is made, so that the end of a very quick job is not missed.
    watcher->setFuture(
        QtConcurrent::run([source, base, descriptor = m_descriptor, layerWidth]() -> std::optional<Previews> {
            // Waits on the pool thread, not the GUI thread, until the layer's picture has been
            // drawn.
            const QImage picture = source.result();
            if (picture.isNull())
                return std::nullopt;
            Previews previews;
            for (const EffectPreset& preset : descriptor.presets) {
                // Each preset starts from a fresh copy, so the values of one do not leak into the
                // next, and parameters a preset does not name keep the effect's own values.
                EffectValues values = base;
                for (const auto& [id, value] : preset.values)
                    values.insert_or_assign(id, value);
                const QImage preview =
                    EffectPresetRenderer::render(picture, descriptor, values, layerWidth.value_or(picture.width()));
                if (!preview.isNull())
                    previews.insert(preset.name, preview);
            }
            return previews;
        }));
}

void EffectPresetStrip::finishRun(const QString& key, QHash<QString, QImage> previews)
{
    // A run for a picture the layer no longer has is dropped.
    if (key != m_runKey)
        return;
    ++m_runsWritten;
    m_previews = std::move(previews);
    // A preset whose preview could not be drawn is not in the map; value() then gives a null image
    // and its tile shows as busy.
    for (size_t i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setPreview(m_previews.value(m_descriptor.presets[i].name));
}
