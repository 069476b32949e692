#pragma once

// The row of preset buttons inside an effect card: a 64 × 40 preview of
// the layer with each preset applied (a busy indicator until it arrives)
// and the preset's name. The preset the effect holds at the card's time is
// outlined in the accent colour; a click applies it as one undo step
// "Apply <name> Preset". An effect without presets takes no room.
//
// Previews are drawn on the shared thread pool, all presets of a run one
// after another, and handed back to the GUI thread; so is the layer's
// picture they are tried on, once for all the strips that share a source
// cache (the strips of one effects section). A run starts only when the
// render key changes: the layer, the effect kind, the size of the layer's
// picture or the number of media thumbnails. Working out the key draws
// nothing. A run whose key has been superseded by the time it ends is
// dropped; a run that finds no picture leaves the previews as they are.
//
// Where the tiles do not all fit, the edges beyond which more of them lie
// fade out, and the strip scrolls sideways (Shift with the wheel).
//
// Children by object name: "presetStrip", buttons "preset.<name>",
// "scrollEdgeFade".

#include "effects/EffectDescriptor.h"
#include "model/layer/Layer.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PresetSourceCache;
class PresetTile;
class QHBoxLayout;
class ThumbnailService;
class WorkspaceContext;

class EffectPresetStrip : public QWidget {
    Q_OBJECT

public:
    // Without `sources` the strip draws the layer's picture for itself.
    EffectPresetStrip(WorkspaceContext& context, const Layer& layer, const EffectInstance& effect,
                      const EffectDescriptor& descriptor, const QMTime& time,
                      std::shared_ptr<PresetSourceCache> sources = {}, QWidget* parent = nullptr);
    ~EffectPresetStrip() override;

    // The newest copies; starts a run when the key changed.
    void setLayer(const Layer& layer, const EffectInstance& effect);
    void setTime(const QMTime& time);

    bool isCurrent(const EffectPreset& preset) const;
    void apply(const EffectPreset& preset);
    QString renderKey() const;
    const PresetSourceCache& sources() const { return *m_sources; }
    const QHash<QString, QImage>& previews() const { return m_previews; }
    // Runs started and runs whose result was written, for tests.
    int runsStarted() const { return m_runsStarted; }
    int runsWritten() const { return m_runsWritten; }
    // Hands in a run's result as the pool would (for tests of superseded runs).
    void finishRun(const QString& key, QHash<QString, QImage> previews);

private:
    QString renderKey(const std::optional<QSize>& sourceSize) const;
    void refresh();
    void startRunIfKeyChanged();

    WorkspaceContext& m_context;
    Layer m_layer;
    EffectInstance m_effect;
    EffectDescriptor m_descriptor;
    QMTime m_time;
    const ThumbnailService* m_thumbnails = nullptr;
    std::shared_ptr<PresetSourceCache> m_sources;
    QHash<QString, QImage> m_previews;
    QString m_runKey;
    bool m_hasRun = false;
    int m_runsStarted = 0;
    int m_runsWritten = 0;
    QHBoxLayout* m_row = nullptr;
    std::vector<PresetTile*> m_tiles;
};
