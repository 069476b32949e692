/*
 * Keeps the future of one picture and starts a new drawing only when asked for a different key.
 */
#include "inspector/effects/PresetSourceCache.h"

#include <QtConcurrent/QtConcurrentRun>

QFuture<QImage> PresetSourceCache::source(const QString& key,
                                          const std::function<EffectPresetRenderer::SourceRequest()>& request)
{
    if (m_drawings > 0 && key == m_key)
        return m_source;
    m_key = key;
    ++m_drawings;
    // request() is called here, on the caller's thread; only drawSource() runs on the pool.
    m_source = QtConcurrent::run([request = request()] { return EffectPresetRenderer::drawSource(request); });
    return m_source;
}
