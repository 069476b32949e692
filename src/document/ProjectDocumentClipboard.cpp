// Copy, cut and paste of whole layers and of keyframes through the clipboard,
// and the deletion of a keyframe selection.

#include "document/ProjectDocument.h"

#include "document/QMClipboard.h"
#include "model/project/ProjectDefaults.h"
#include "platform/media/MediaAccessManager.h"
#include "platform/media/MediaProbe.h"
#include "platform/value/FreshID.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <algorithm>
#include <unordered_map>

namespace {

using Channel = QMClipboard::KeyframePayload::Channel;

// The payload of the listed layers, none when none of them exists.
std::optional<QMClipboard::LayerPayload> layerPayload(const QMProject& project, const std::vector<QUuid>& ids)
{
    const Composition* active = project.activeComposition();
    if (!active)
        return std::nullopt;
    const QSet<QUuid> wanted(ids.begin(), ids.end());
    std::vector<Layer> layers;
    QSet<QUuid> assetIDs;
    for (const Layer& layer : active->layers) {
        if (!wanted.contains(layer.id))
            continue;
        layers.push_back(layer);
        if (const auto assetID = layer.content.assetID())
            assetIDs.insert(*assetID);
    }
    if (layers.empty())
        return std::nullopt;

    std::vector<MediaAsset> assets;
    for (const MediaAsset& asset : project.assets) {
        if (assetIDs.contains(asset.id))
            assets.push_back(asset);
    }
    QMTime origin = layers.front().timeRange.start;
    for (const Layer& layer : layers)
        origin = std::min(origin, layer.timeRange.start, QMTime::ExactLess());
    return QMClipboard::LayerPayload(std::move(layers), std::move(assets), origin);
}

struct CopiedKeyframes {
    QMClipboard::KeyframePayload payload;
    std::vector<KeyframeRef> refs; // the references that found a keyframe
};

// The payload of the referenced keyframes, none when none can be copied.
std::optional<CopiedKeyframes> keyframePayload(const ProjectDocument& document, const std::vector<KeyframeRef>& refs)
{
    const Composition* active = document.activeComposition();
    if (!active || refs.empty())
        return std::nullopt;

    // Entries come in the order their channel was first met.
    std::vector<QMClipboard::KeyframePayload::Entry> entries;
    std::unordered_map<Channel, size_t> entryIndex;
    std::vector<KeyframeRef> copied;
    for (const KeyframeRef& ref : refs) {
        const Layer* layer = active->layer(ref.address.layerID());
        const std::optional<Channel> channel =
            layer ? QMClipboard::clipboardChannel(ref.address, *layer) : std::nullopt;
        const std::optional<AnimatedProperty> property = channel ? document.property(ref.address) : std::nullopt;
        if (!property)
            continue;
        const auto keyframe = std::find_if(property->keyframes.begin(), property->keyframes.end(),
                                           [&](const Keyframe& k) { return k.id == ref.id; });
        if (keyframe == property->keyframes.end())
            continue;
        const auto [slot, isNew] = entryIndex.try_emplace(*channel, entries.size());
        if (isNew)
            entries.emplace_back(*channel, std::vector<Keyframe>{});
        entries[slot->second].keyframes.push_back(*keyframe);
        copied.push_back(ref);
    }
    if (copied.empty())
        return std::nullopt;

    QMTime origin = entries.front().keyframes.front().time;
    for (const auto& entry : entries) {
        for (const Keyframe& keyframe : entry.keyframes)
            origin = std::min(origin, keyframe.time, QMTime::ExactLess());
    }
    return CopiedKeyframes{QMClipboard::KeyframePayload(std::move(entries), origin), std::move(copied)};
}

// What the file holds, measured as an import measures it; false when it
// holds nothing usable: no picture the image readers can size for a still,
// no video or audio track the media probe can read otherwise.
bool measureFile(MediaAsset& asset)
{
    asset.frameRate.reset();
    asset.hasVideoTrack = false;
    asset.hasAudioTrack = false;
    asset.audioChannelCount = 0;
    asset.audioSampleRate = 0;
    if (asset.isStill()) {
        QImageReader reader(asset.path);
        reader.setAutoTransform(true);
        QSize size = reader.size();
        if (!size.isValid())
            return false;
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        asset.duration = ProjectDefaults::stillDuration();
        asset.naturalSize = QMSize{double(size.width()), double(size.height())};
        return true;
    }
    MediaProbe probe;
    try {
        probe = MediaProbe::probe(asset.path);
    } catch (const MediaError&) {
        return false;
    }
    if (!probe.hasVideo() && !probe.hasAudio())
        return false;
    asset.duration = QMTime::fromMediaTime(probe.duration);
    if (!asset.duration.isStorable())
        return false;
    asset.naturalSize = QMSize::zero;
    if (probe.hasVideo()) {
        const MediaVideoTrack& video = probe.videoTracks.front();
        const QSize size = video.displaySize();
        asset.naturalSize = QMSize{double(size.width()), double(size.height())};
        if (video.nominalFrameRate.value() > 0)
            asset.frameRate = FrameRate::fromFPS(video.nominalFrameRate.value());
        asset.hasVideoTrack = true;
    }
    if (probe.hasAudio()) {
        const MediaAudioTrack& audio = probe.audioTracks.front();
        asset.hasAudioTrack = true;
        asset.audioChannelCount = audio.channelCount;
        asset.audioSampleRate = audio.sampleRate;
    }
    return true;
}

// Media from the clipboard may name any file and state any facts. Only an
// absolute path to an existing regular file is taken, and it is stored as
// the file's canonical path: links and ".." resolved, so that what was
// checked is what is opened later. A path our own import stored may pass
// through a link (a linked media folder), so a path that is not canonical is
// resolved rather than refused. The facts are measured from the file, and
// its bookmark, made elsewhere, is not taken.
std::optional<MediaAsset> acceptedAsset(MediaAsset asset)
{
    if (asset.path.isEmpty() || !QFileInfo(asset.path).isAbsolute())
        return std::nullopt;
    const QString canonical = QFileInfo(asset.path).canonicalFilePath();
    if (canonical.isEmpty() || !MediaAccessManager::isReadableFile(canonical))
        return std::nullopt;
    asset.path = canonical;
    asset.bookmark.reset();
    asset.fileSizeBytes = QFileInfo(canonical).size();
    if (!measureFile(asset))
        return std::nullopt;
    return asset;
}

// Parent links that lead back to where they started, which a payload
// written by anyone can hold but parenting never makes, are cut: in each
// loop the link that closes it, seen from its first layer in the list.
void cutParentLoops(std::vector<Layer>& layers)
{
    QHash<QUuid, size_t> index;
    for (size_t i = 0; i < layers.size(); ++i)
        index.insert(layers[i].id, i);
    enum class Visit : char { no, onPath, done };
    std::vector<Visit> visits(layers.size(), Visit::no);
    std::vector<size_t> path;
    for (size_t start = 0; start < layers.size(); ++start) {
        path.clear();
        for (size_t i = start; visits[i] == Visit::no;) {
            visits[i] = Visit::onPath;
            path.push_back(i);
            const std::optional<QUuid>& parent = layers[i].parentLayerID;
            const auto found = parent ? index.constFind(*parent) : index.constEnd();
            if (found == index.constEnd())
                break;
            if (visits[*found] == Visit::onPath) {
                layers[i].parentLayerID.reset();
                break;
            }
            i = *found;
        }
        for (size_t i : path)
            visits[i] = Visit::done;
    }
}

std::vector<QUuid> pasteLayers(ProjectDocument& document, const QMClipboard::LayerPayload& payload, const QMTime& at,
                               UndoManager& undoManager)
{
    const Composition* active = document.activeComposition();
    if (!active)
        return {};
    const QMTime offset = active->frameRate.snapped(at) - payload.origin;

    std::vector<Layer> prepared;
    std::vector<QUuid> newIDs;
    QHash<QUuid, QUuid> renamed;
    for (const Layer& copied : payload.layers) {
        // A nested composition cannot be pasted into itself or into one it
        // contains: that layer is left out, as adding it anew would be.
        const std::optional<QUuid> nestedID = copied.content.compositionID();
        if (nestedID && document.project().wouldCreateCompositionCycle(active->id, *nestedID))
            continue;
        Layer layer = copied;
        layer.id = freshID();
        renamed.insert(copied.id, layer.id);
        layer.moveTo(layer.timeRange.start + offset);
        layer.trackID.reset();
        newIDs.push_back(layer.id);
        prepared.push_back(std::move(layer));
    }
    // After every new identifier is known, so a child may precede its parent.
    for (Layer& layer : prepared) {
        if (layer.parentLayerID)
            layer.parentLayerID = renamed.contains(*layer.parentLayerID)
                                    ? std::optional<QUuid>(renamed.value(*layer.parentLayerID))
                                    : std::nullopt;
    }
    cutParentLoops(prepared);

    std::vector<MediaAsset> missing;
    QSet<QUuid> measured; // each file is measured once, however often it is listed
    for (const MediaAsset& asset : payload.assets) {
        if (document.project().asset(asset.id) || measured.contains(asset.id))
            continue;
        measured.insert(asset.id);
        if (auto accepted = acceptedAsset(asset))
            missing.push_back(std::move(*accepted));
    }

    const QString actionName =
        payload.layers.size() == 1 ? ProjectDocument::tr("Paste Layer") : ProjectDocument::tr("Paste Layers");
    document.perform(actionName, undoManager, [&](QMProject& project) {
        for (const MediaAsset& asset : missing)
            project.addAsset(asset);
        project.updateActiveComposition([&](Composition& composition) {
            // Last to first, so that in layers mode the first copied layer
            // ends on top, and in sequence mode each is fitted around those
            // of this paste already placed. The sequence order is restored
            // once at the end, not after every clip.
            for (auto layer = prepared.rbegin(); layer != prepared.rend(); ++layer) {
                if (!composition.isSequence()) {
                    composition.insert(*layer, 0);
                    continue;
                }
                layer->trackID = composition.defaultTrackID(*layer);
                if (layer->trackID) {
                    const std::optional<QMTime> fitted = composition.fittedStart(
                        layer->timeRange.duration, layer->timeRange.start, *layer->trackID, std::nullopt, true);
                    layer->moveTo(fitted ? *fitted : composition.trackEnd(*layer->trackID));
                }
                composition.appendToSequence(*layer, layer->trackID);
            }
            composition.normalizeSequenceOrder();
        });
    });
    return newIDs;
}

void pasteKeyframes(ProjectDocument& document, const QMClipboard::KeyframePayload& payload, const QMTime& at,
                    const std::vector<QUuid>& onto, UndoManager& undoManager)
{
    const Composition* active = document.activeComposition();
    if (!active)
        return;
    const FrameRate rate = active->frameRate;
    const QMTime offset = document.frameSnapped(at) - payload.origin;

    document.perform(ProjectDocument::tr("Paste Keyframes"), undoManager, [&](QMProject& project) {
        project.updateActiveComposition([&](Composition& composition) {
            for (const QUuid& id : onto) {
                composition.update(id, [&](Layer& layer) {
                    for (const auto& entry : payload.entries) {
                        // Each entry sees what the earlier ones changed.
                        const std::optional<PropertyAddress> address = entry.channel.address(layer.id, layer);
                        if (!address)
                            continue;
                        ProjectDocument::mutateProperty(layer, *address, [&](AnimatedProperty& property) {
                            for (const Keyframe& keyframe : entry.keyframes)
                                property.upsertKeyframe(keyframe.value, rate.snapped(keyframe.time + offset),
                                                        keyframe.mode, keyframe.handles);
                        });
                    }
                });
            }
        });
    });
}

} // namespace

void ProjectDocument::copyLayers(const std::vector<QUuid>& ids) const
{
    const std::optional<QMClipboard::LayerPayload> payload = layerPayload(m_project, ids);
    if (!payload)
        return;
    try {
        QMClipboard::write(*payload);
    } catch (const ClipboardError&) {
        // A copy that cannot be written leaves the clipboard as it was.
    }
}

bool ProjectDocument::cutLayers(const std::vector<QUuid>& ids, UndoManager& undoManager)
{
    if (ids.empty() || !activeComposition())
        return false;
    // Throws before anything is deleted when the layers are not on the clipboard.
    if (const std::optional<QMClipboard::LayerPayload> payload = layerPayload(m_project, ids))
        QMClipboard::write(*payload);
    deleteLayers(ids, undoManager);
    return true;
}

std::vector<QUuid> ProjectDocument::paste(const QMTime& at, const std::vector<QUuid>& ontoLayers,
                                          UndoManager& undoManager)
{
    if (const std::optional<QMClipboard::LayerPayload> layers = QMClipboard::layers())
        return pasteLayers(*this, *layers, at, undoManager);
    if (ontoLayers.empty())
        return {};
    if (const std::optional<QMClipboard::KeyframePayload> keyframes = QMClipboard::keyframes())
        pasteKeyframes(*this, *keyframes, at, ontoLayers, undoManager);
    return {};
}

void ProjectDocument::copyKeyframes(const std::vector<KeyframeRef>& refs) const
{
    const std::optional<CopiedKeyframes> copied = keyframePayload(*this, refs);
    if (!copied)
        return;
    try {
        QMClipboard::write(copied->payload);
    } catch (const ClipboardError&) {
        // A copy that cannot be written leaves the clipboard as it was.
    }
}

bool ProjectDocument::cutKeyframes(const std::vector<KeyframeRef>& refs, UndoManager& undoManager)
{
    const std::optional<CopiedKeyframes> copied = keyframePayload(*this, refs);
    if (!copied)
        return false;
    // Throws before anything is deleted when the keyframes are not on the clipboard.
    QMClipboard::write(copied->payload);
    removeKeyframes(copied->refs, undoManager);
    return true;
}

void ProjectDocument::removeKeyframes(const std::vector<KeyframeRef>& refs, UndoManager& undoManager)
{
    if (refs.empty())
        return;
    const QString actionName = refs.size() == 1 ? tr("Delete Keyframe") : tr("Delete Keyframes");
    perform(actionName, undoManager, [&](QMProject& project) {
        project.updateActiveComposition([&](Composition& composition) {
            for (const KeyframeRef& ref : refs) {
                composition.update(ref.address.layerID(), [&](Layer& layer) {
                    // On a copy: reaching an effect parameter the instance
                    // lacks would add it, and a deletion that finds no
                    // keyframe must change nothing.
                    Layer edited = layer;
                    bool removed = false;
                    mutateProperty(edited, ref.address, [&](AnimatedProperty& property) {
                        const size_t before = property.keyframes.size();
                        property.removeKeyframe(ref.id);
                        removed = property.keyframes.size() != before;
                    });
                    if (removed)
                        layer = std::move(edited);
                });
            }
        });
    });
}
