#pragma once

// The layer picture the preset strips of one effects section try their
// presets on, drawn once on the shared thread pool for all of them: every
// strip of the section shows the same layer at the same time, and drawing
// it (with its whole effect stack) can cost far more than the previews.
// The picture of the newest key is kept; a strip that asks for it while
// it is being drawn waits for the same drawing. Used on the GUI thread.

#include "inspector/effects/EffectPresetRenderer.h"

#include <QFuture>
#include <QImage>
#include <QString>

#include <functional>

class PresetSourceCache {
public:
    // The picture for `key`: the one drawn or being drawn for it, or a new
    // drawing of what `request` gives.
    QFuture<QImage> source(const QString& key, const std::function<EffectPresetRenderer::SourceRequest()>& request);
    // How many pictures were drawn, for tests.
    int drawings() const { return m_drawings; }

private:
    QString m_key;
    QFuture<QImage> m_source;
    int m_drawings = 0;
};
