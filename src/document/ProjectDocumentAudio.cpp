// A layer's audio settings: the effect controls and peak normalisation.

#include "document/ProjectDocument.h"

#include "document/ErrorDescription.h"
#include "document/FiniteValues.h"
#include "document/TimelineEditing.h"
#include "effects/AudioNormalizer.h"
#include "model/project/MediaAssetAccess.h"
#include "platform/media/MediaError.h"
#include "platform/undo/UndoManager.h"
#include "render/MediaAssetCache.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>

#include <algorithm>
#include <cmath>
#include <variant>

using namespace timeline_editing;

namespace {

bool isFinite(const AudioProperties& a)
{
    return allFinite({a.normalizeGain, a.echoMix, a.echoDelayMs, a.echoFeedback, a.reverbMix, a.reverbDecay,
                      a.pitchSemitones, a.pitchCents})
        && isFinite(a.volume) && isFinite(a.pan);
}

QString noAudioMessage()
{
    return AudioNormalizer::NormalizeError::noAudio().description();
}

// The gain the measurement found, or the description of why it failed.
std::variant<double, QString> measuredGain(const QFuture<double>& measurement)
{
    try {
        return measurement.result();
    } catch (const AudioNormalizer::NormalizeError& error) {
        return error.description();
    } catch (const MediaError& error) {
        return error.description();
    } catch (...) {
        return describeCurrentException();
    }
}

// A gain written into the layer's audio in place of its own.
void setNormalizeGain(Composition& composition, const QUuid& layerID, double gain)
{
    changeLayer(composition, layerID, [&](Layer& l) { l.audio.normalizeGain = gain; });
}

} // namespace

void ProjectDocument::setAudioEffect(const QUuid& layerID, UndoManager& undoManager,
                                     const std::function<void(AudioProperties&)>& change)
{
    const Composition* active = activeComposition();
    const Layer* layer = active ? active->layer(layerID) : nullptr;
    if (!layer)
        return;
    AudioProperties audio = layer->audio;
    change(audio);
    if (audio == layer->audio || !isFinite(audio))
        return;
    updateActiveComposition(tr("Audio Effect"), undoManager,
                            [&](Composition& c) { changeLayer(c, layerID, [&](Layer& l) { l.audio = audio; }); });
}

void ProjectDocument::resetNormalizeGain(const QUuid& layerID, UndoManager& undoManager)
{
    updateActiveComposition(tr("Reset Normalize"), undoManager,
                            [&](Composition& c) { setNormalizeGain(c, layerID, 1); });
}

QFuture<QString> ProjectDocument::normalizeAudio(const QUuid& layerID, UndoManager& undoManager)
{
    const Composition* composition = activeComposition();
    const Layer* layer = composition ? composition->layer(layerID) : nullptr;
    const std::optional<QUuid> assetID = layer ? layer->content.assetID() : std::nullopt;
    const MediaAsset* asset = assetID ? m_project.asset(*assetID) : nullptr;
    const std::optional<QUrl> url = asset ? restoreAccess(MediaAccessManager::shared(), *asset) : std::nullopt;
    if (!url)
        return QtFuture::makeReadyFuture(noAudioMessage());

    // Only the source audio over the layer's stretch is measured, not the
    // layer's present gain; that gain, as it is now, is what the result
    // multiplies, so a gain set while the measurement runs is replaced.
    const QUuid compositionID = composition->id;
    const double gainBefore = layer->audio.normalizeGain;
    const QFuture<double> measurement = AudioNormalizer::peakGain(MediaAssetCache::shared().asset(url->toLocalFile()),
                                                                  layer->sourceStart, layer->timeRange.duration);

    // The result comes back through a watcher owned by the document, so it
    // is applied on the document's thread and dropped with the document: the
    // promise then ends cancelled.
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    auto* watcher = new QFutureWatcher<double>(this);
    connect(
        watcher, &QFutureWatcherBase::finished, this,
        [this, watcher, promise, compositionID, layerID, gainBefore, manager = QPointer<UndoManager>(&undoManager)] {
            watcher->deleteLater();
            const auto measured = measuredGain(watcher->future());
            QString message;
            if (const QString* failure = std::get_if<QString>(&measured)) {
                message = *failure;
            } else {
                const double gain = std::get<double>(measured);
                const double newGain = gainBefore * gain;
                const Composition* home = m_project.composition(compositionID);
                if (!home || !home->layer(layerID)) {
                    message = tr("The layer was removed before its audio could be normalized.");
                } else if (!std::isfinite(newGain)) {
                    message = tr("The normalized gain would be out of range.");
                } else {
                    const auto apply = [&](QMProject& project) {
                        project.updateComposition(compositionID,
                                                  [&](Composition& c) { setNormalizeGain(c, layerID, newGain); });
                    };
                    // The history that asked may have closed with its window
                    // meanwhile; the measured gain still applies.
                    if (manager)
                        perform(tr("Normalize Audio"), *manager, apply);
                    else
                        performWithoutUndo(apply);
                    message = tr("Normalized (%1 dB).")
                                  .arg(QString::asprintf("%+.1f", 20 * std::log10(std::max(gain, 0.0001))));
                }
            }
            promise->addResult(message);
            promise->finish();
        });
    watcher->setFuture(measurement);
    return promise->future();
}
