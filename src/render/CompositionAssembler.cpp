/*
 * Turns a composition, with those nested in it, into a media timeline, a video composition whose
 * single instruction carries the render plan, and an optional audio mix. assemble() walks the
 * layers depth first: collectLayers() and collectLayer() call each other for nesting, and
 * insertFootage() adds the tracks. Their findings gather in one Scratch per assembly, from which
 * the plan and the mix are built after the walk. Media without access fails the assembly once the
 * walk is over, while an unreadable file just gives no picture or sound. audioMixTracks() later
 * reshapes the result for the mixing engine.
 */
#include "render/CompositionAssembler.h"

#include "model/project/MediaAssetAccess.h"
#include "platform/media/BlankCanvasSource.h"
#include "render/MediaAssetCache.h"
#include "render/StillImageCache.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>
#include <map>

namespace {

// However a project's compositions nest each other, one assembly expands at
// most this many nested compositions.
constexpr int maximumNestedExpansions = 1024;

// The probe's orientation works in y-down pixels; the frame compositor turns
// frames in the y-up space of its images. The same turn, seen upside down.
QTransform yUpOrientation(const QTransform& yDown, const QSize& storedSize)
{
    // QTransform products apply from left to right: flip within the stored height, turn, flip back
    // about zero. For an unturned frame 1080 high, y = 0 goes to 1080 and then to -1080, so the
    // last flip leaves the picture below the origin, spanning -1080 to 0.
    return QTransform(1, 0, 0, -1, 0, storedSize.height()) * yDown * QTransform(1, 0, 0, -1, 0, 0);
}

QMTime assetDurationOf(const MediaProbe& probe)
{
    return QMTime::fromMediaTime(probe.duration);
}

} // namespace

// The working state of one assembly, passed by reference through the whole walk. The maps of
// tracks, geometry and stills are keyed by RenderPlan::layerKey, not by the bare layer id.
// compositionsByID must not change during the walk, since the recursion holds references into it.
struct CompositionAssembler::Scratch {
    QMProject project;
    std::map<QUuid, Composition> compositionsByID;
    std::map<QUuid, std::int32_t> videoTrackIDs;
    std::map<QUuid, FootageGeometry> footageGeometry;
    std::map<QUuid, QString> stillImagePaths;
    std::vector<AudioMixInputParameters> audioParameters;
    QStringList missingNames;
    std::shared_ptr<AudioTapRetention> audioTapRetention = std::make_shared<AudioTapRetention>();
    // The compositions being walked, from the root down.
    std::vector<QUuid> path;
    // Counts expansions over the whole assembly and never goes down. The path check stops cycles
    // but not branching: ten levels that each nest the next one twice would ask for 2 + 4 + … +
    // 1024 = 2046 expansions.
    int nestedExpansions = 0;
};

// description() reads m_names, so the class has to declare m_names ahead of m_what: members are
// initialised in order of declaration.
CompositionAssemblyError::CompositionAssemblyError(QStringList missingNames)
    : m_names(std::move(missingNames)), m_what(description().toStdString())
{
}

QString CompositionAssemblyError::description() const
{
    return QCoreApplication::translate("CompositionAssemblyError", "Missing media: %1.")
        .arg(m_names.join(QStringLiteral(", ")));
}

// The longest of the set duration, the end of the content and one frame. A composition set to 5 s
// whose last layer ends at 7 s gives 7 s; an empty one of zero length still gives one frame, so
// the timeline is never empty.
QMTime CompositionAssembler::timelineDuration(const Composition& composition)
{
    QMTime duration = composition.duration;
    const QMTime end = composition.contentEnd();
    if (QMTime::exactlyLess(duration, end))
        duration = end;
    const QMTime frame = composition.frameRate.frameDuration();
    if (QMTime::exactlyLess(duration, frame))
        duration = frame;
    return duration;
}

// One instruction covers the whole timeline from zero, so the same plan serves every frame time;
// the frame period comes from the composition's own rate.
VideoComposition CompositionAssembler::makeVideoComposition(const RenderPlan& plan, const QMTime& duration)
{
    VideoComposition video;
    video.renderSize = plan.renderSize();
    video.frameDuration = plan.composition.frameRate.frameDuration();
    video.instructions = {std::make_shared<QMCompositionInstruction>(plan, QMTimeRange(QMTime::zero, duration))};
    return video;
}

AssembledComposition CompositionAssembler::assemble(const Composition& composition, const QMProject& project,
                                                    double renderScale, bool fullSizeLayers) const
{
    media::MediaTimeline timeline;
    Scratch scratch;
    scratch.project = project;
    for (const auto& [id, reached] : project.reachableCompositions(composition.id).asKeyValueRange())
        scratch.compositionsByID.emplace(id, reached);
    const QMTime duration = timelineDuration(composition);

    // The canvas: the blank movie's one frame stretched over the timeline.
    std::optional<std::int32_t> canvasTrackID;
    const media::BlankCanvasAsset canvas = media::BlankCanvasSource::shared().asset();
    if (!canvas.probe.videoTracks.empty()) {
        if (const std::optional<media::TrackId> track = timeline.addTrack(media::TrackKind::video)) {
            const MediaVideoTrack& source = canvas.probe.videoTracks.front();
            // The track may not state a numeric duration; the probe's overall duration then stands
            // in. The same length is used to insert and to scale, so the stretch covers exactly
            // what was inserted.
            const MediaTime length = source.duration.isNumeric() ? source.duration : canvas.probe.duration;
            timeline.insertRange(*track, canvas.path, source.streamIndex, {MediaTime::make(0, 1), length},
                                 MediaTime::make(0, 1));
            timeline.scaleRange(*track, {MediaTime::make(0, 1), length}, duration.mediaTime());
            canvasTrackID = *track;
        }
    }

    // The root goes on the path first, so a nested layer that shows the root again is refused like
    // any other cycle.
    scratch.path = {composition.id};
    collectLayers(composition, std::nullopt, std::nullopt, true, 0, std::nullopt, timeline, scratch);

    RenderPlan plan(composition, scratch.compositionsByID, scratch.videoTrackIDs, canvasTrackID,
                    scratch.footageGeometry, scratch.stillImagePaths, renderScale);
    plan.fullSizeLayers = fullSizeLayers;
    QStringList stills;
    for (const auto& [layer, path] : scratch.stillImagePaths)
        stills.append(path);
    StillImageCache::shared().prewarm(stills);

    // Checked only after the whole walk, so that the error can name all the media found missing
    // and not just the first.
    if (!scratch.missingNames.isEmpty())
        throw CompositionAssemblyError(scratch.missingNames);
    AssembledComposition result{std::move(timeline), makeVideoComposition(plan, duration), std::nullopt, plan,
                                scratch.audioTapRetention};
    // Without audio parameters the mix stays unset, and audioMixTracks() then returns no tracks.
    if (!scratch.audioParameters.empty())
        result.audioMix = AudioMix{std::move(scratch.audioParameters)};
    return result;
}

void CompositionAssembler::collectLayers(const Composition& composition, const std::optional<QMTimeRange>& parentRange,
                                         const std::optional<QMTimeRange>& localWindow, bool audioEnabled, int depth,
                                         const std::optional<QUuid>& showing, media::MediaTimeline& into,
                                         Scratch& scratch) const
{
    // The root is depth 0, so nesting as deep as the limit itself is still walked; anything deeper
    // is left out without an error.
    if (depth > m_maxNestingDepth)
        return;
    for (const Layer& layer : composition.layers) {
        if (layer.isEnabled)
            collectLayer(layer, parentRange, localWindow, audioEnabled, depth, showing, into, scratch);
    }
}

void CompositionAssembler::collectLayer(const Layer& layer, const std::optional<QMTimeRange>& parentRange,
                                        const std::optional<QMTimeRange>& localWindow, bool audioEnabled, int depth,
                                        const std::optional<QUuid>& showing, media::MediaTimeline& into,
                                        Scratch& scratch) const
{
    // Where the seen part of the layer lies: on the root timeline, in the
    // media, and in the time of the composition that holds the layer.
    QMTime timelineStart = layer.timeRange.start;
    QMTime sourceStart = layer.sourceStart;
    QMTimeRange seen = layer.timeRange;
    // Both ranges are set only inside a nested composition. Say its window starts at 2 s, lasts 5
    // s and is shown at 10 s on the root timeline. A layer at 1–5 s with source start 3 s is seen
    // from 2 to 5 s: it lands at 10 + (2 - 2) = 10 s and reads its media from 3 + (2 - 1) = 4 s,
    // for 3 s.
    if (parentRange && localWindow) {
        const std::optional<QMTimeRange> visible = localWindow->intersection(layer.timeRange);
        if (!visible)
            return;
        seen = *visible;
        timelineStart = parentRange->start + (visible->start - localWindow->start);
        sourceStart = layer.sourceStart + (visible->start - layer.timeRange.start);
    }
    // One composition can be nested by several layers, so the key takes in the key of the layer
    // showing it; the layer's id alone would be the same each time.
    const QUuid key = RenderPlan::layerKey(showing, layer.id);

    switch (layer.kind()) {
    case LayerKind::video:
    case LayerKind::audio:
        insertFootage(layer, key, timelineStart, sourceStart, seen.duration, seen.start, audioEnabled, into, scratch);
        return;
    case LayerKind::image: {
        const MediaAsset* asset = scratch.project.asset(*layer.content.assetID());
        if (!asset)
            return;
        const std::optional<QUrl> url = restoreAccess(MediaAccessManager::shared(), *asset);
        if (!url) {
            // Recording the name makes assemble() throw at the end, whereas an asset the project
            // does not know is skipped silently.
            scratch.missingNames.append(asset->name);
            return;
        }
        scratch.stillImagePaths[key] = url->toLocalFile();
        return;
    }
    case LayerKind::text:
    case LayerKind::shape:
    case LayerKind::solid:
    case LayerKind::adjustment:
        return;
    case LayerKind::precomposition: {
        const auto nested = scratch.compositionsByID.find(*layer.content.compositionID());
        if (nested == scratch.compositionsByID.end())
            return;
        // A composition that shows itself expands to nothing where it comes
        // round again, and an assembly expands only so many of them.
        if (std::find(scratch.path.begin(), scratch.path.end(), nested->first) != scratch.path.end()
            || scratch.nestedExpansions >= maximumNestedExpansions)
            return;
        ++scratch.nestedExpansions;
        // The two ranges have the same length and describe the same stretch: shownRange on the
        // root timeline, window in the nested composition's own time. The next level maps its
        // layers from one to the other.
        const QMTimeRange shownRange(timelineStart, seen.duration);
        const QMTimeRange window(sourceStart, seen.duration);
        // Sound is passed down only while every nesting layer above contributes it, so one muted
        // precomposition silences all that lies below.
        const bool audio = audioEnabled && layer.contributesAudio();
        scratch.path.push_back(nested->first);
        collectLayers(nested->second, shownRange, window, audio, depth + 1, key, into, scratch);
        // Taken off again so that the path holds ancestors only: a sibling layer may show the same
        // composition once more.
        scratch.path.pop_back();
        return;
    }
    }
}

// Fits the wanted stretch into the media. From 8 s for 5 s in a 10 s asset, 2 s are available and
// the range is 8–10 s. A start of 12 s is clamped to 10 s, which leaves nothing and gives no
// range.
std::optional<QMTimeRange> clampedSourceRange(const QMTime& sourceStart, const QMTime& duration,
                                              const QMTime& assetDuration)
{
    const QMTime start = QMTime::clamp(sourceStart, QMTime::zero, assetDuration);
    const QMTime available = assetDuration - start;
    if (!available.isPositive())
        return std::nullopt;
    const QMTime length = QMTime::exactlyLess(duration, available) ? duration : available;
    if (!length.isPositive())
        return std::nullopt;
    return QMTimeRange(start, length);
}

// The time is that of the composition holding the layer, not of the root timeline or the media.
float audioGain(const Layer& layer, const QMTime& layerTime)
{
    return layer.audio.gainAt(layerTime) * float(layer.fadeMultiplier(layerTime));
}

// Places the layer's picture and sound independently: a video layer may give both, and a failed
// picture does not stop its sound. `at` is on the root timeline, sourceStart in the media, and
// compositionTimeOfLayerStart is where the seen part begins in the holding composition, needed for
// the gain.
void CompositionAssembler::insertFootage(const Layer& layer, const QUuid& key, const QMTime& at,
                                         const QMTime& sourceStart, const QMTime& duration,
                                         const QMTime& compositionTimeOfLayerStart, bool audioEnabled,
                                         media::MediaTimeline& into, Scratch& scratch) const
{
    const MediaAsset* asset = scratch.project.asset(*layer.content.assetID());
    if (!asset)
        return;
    const std::optional<QUrl> url = restoreAccess(MediaAccessManager::shared(), *asset);
    if (!url) {
        scratch.missingNames.append(asset->name);
        return;
    }
    const QString path = url->toLocalFile();
    MediaProbe probe;
    try {
        probe = MediaAssetCache::shared().asset(path)->load();
    } catch (const MediaError&) {
        return; // an unreadable file yields no tracks
    }
    const QMTime assetDuration = assetDurationOf(probe);

    if (layer.kind() == LayerKind::video && probe.hasVideo()) {
        const MediaVideoTrack& source = probe.videoTracks.front();
        if (const std::optional<media::TrackId> track = into.addTrack(media::TrackKind::video)) {
            if (const std::optional<QMTimeRange> range = clampedSourceRange(sourceStart, duration, assetDuration)) {
                try {
                    into.insertRange(*track, path, source.streamIndex, range->mediaTimeRange(), at.mediaTime());
                    // The compositor turns the frames upright itself.
                    into.setPreferredTransform(*track, QTransform());
                    // Recorded only once the insertion has succeeded, so the plan gets no track id
                    // for a layer whose footage could not be placed.
                    scratch.videoTrackIDs[key] = *track;
                    scratch.footageGeometry[key] = FootageGeometry{
                        QSizeF(source.naturalSize), yUpOrientation(source.preferredTransform, source.naturalSize)};
                } catch (const MediaError&) {
                    // The track stays, empty, and is recorded nowhere.
                }
            }
        }
    }

    if (!audioEnabled || !layer.contributesAudio() || !probe.hasAudio())
        return;
    const MediaAudioTrack& source = probe.audioTracks.front();
    const std::optional<media::TrackId> track = into.addTrack(media::TrackKind::audio);
    if (!track)
        return;
    const std::optional<QMTimeRange> range = clampedSourceRange(sourceStart, duration, assetDuration);
    if (!range)
        return;
    try {
        into.insertRange(*track, path, source.streamIndex, range->mediaTimeRange(), at.mediaTime());
    } catch (const MediaError&) {
        return;
    }
    AudioMixInputParameters parameters;
    parameters.trackID = *track;
    // Uses the clamped length, so the volume covers only the sound really inserted, even where the
    // layer outlasts its media.
    applyVolume(layer, QMTimeRange(at, range->duration), compositionTimeOfLayerStart, parameters.volume);
    if (layer.audio.needsProcessingTap()) {
        // The holder goes into the retention that travels with the assembled result, and so
        // outlives this walk. When it has no tap, the track is still mixed, just without
        // processing.
        auto holder = std::make_shared<AudioMixTap>(layer.audio.effectSnapshot());
        if (holder->tap()) {
            parameters.audioTapProcessor = holder->tap();
            scratch.audioTapRetention->add(std::move(holder));
        }
    }
    scratch.audioParameters.push_back(std::move(parameters));
}

// Places volume on the root timeline while sampling the gain in layer time. A gain that cannot
// change is set once from zero; volume animation or a fade is approximated by short linear ramps.
void CompositionAssembler::applyVolume(const Layer& layer, const QMTimeRange& range, const QMTime& layerTimeAtStart,
                                       media::AudioVolume& volume) const
{
    const bool ramped = layer.audio.volume.isAnimated() || layer.fadeIn.isPositive() || layer.fadeOut.isPositive();
    if (!ramped) {
        volume.setVolume(audioGain(layer, layerTimeAtStart), MediaTime::make(0, 1));
        return;
    }
    const QMTime step = QMTime::fromSeconds(m_volumeRampInterval, QMTime::defaultTimescale);
    const QMTime end = range.end();
    for (QMTime t = range.start; QMTime::exactlyLess(t, end);) {
        // The last ramp is cut to finish at the end: a step of 0.1 s over 0.25 s gives pieces of
        // 0.1, 0.1 and 0.05 s. Each piece starts at the gain the previous one ended on, so there
        // are no jumps. The step must be above zero, or t would never advance.
        QMTime next = t + step;
        if (QMTime::exactlyLess(end, next))
            next = end;
        const float g0 = audioGain(layer, layerTimeAtStart + (t - range.start));
        const float g1 = audioGain(layer, layerTimeAtStart + (next - range.start));
        volume.setVolumeRamp(g0, g1, {t.mediaTime(), (next - t).mediaTime()});
        t = next;
    }
}

std::vector<media::AudioMixTrack> AssembledComposition::audioMixTracks() const
{
    std::vector<media::AudioMixTrack> tracks;
    if (!audioMix)
        return tracks;
    for (const AudioMixInputParameters& parameters : audioMix->inputParameters) {
        const media::TimelineTrack* track = asset.track(parameters.trackID);
        // Parameters whose track is not on the timeline are passed over, so the result can be
        // shorter than the mix's list.
        if (!track)
            continue;
        media::AudioMixTrack mixTrack;
        for (const media::TimelineSegment& segment : track->segments) {
            // The assembler places the first audio track of each file.
            mixTrack.segments.push_back(
                media::AudioMixSegment{segment.timelineStart, segment.duration, segment.path, 0, segment.sourceStart});
        }
        mixTrack.volume = parameters.volume;
        if (const std::shared_ptr<AudioProcessingTap> tap = parameters.audioTapProcessor) {
            // The tap pulls its source audio; here the audio is already in
            // the buffer it processes in place.
            struct InPlace final : AudioTapSource {
                // Reports all the requested frames as delivered without touching the buffer, which
                // already holds them.
                Delivery getSourceAudio(qint64 frames, AudioBufferList) override { return {true, frames, 0}; }
            };
            // Both hooks capture the shared pointer by value, so the tap lives as long as the mix
            // track does, even after the composition is gone.
            mixTrack.hook.prepare = [tap](const media::AudioMixFormat& format, qint64 maxFrames) {
                tap->prepare(AudioProcessingFormat{double(format.sampleRate), format.channelCount}, maxFrames);
            };
            mixTrack.hook.process = [tap](float* interleaved, qint64 frames, int channels) {
                InPlace source;
                AudioBuffer buffer{channels, frames, interleaved};
                tap->process(frames, source, AudioBufferList(&buffer, 1));
            };
        }
        tracks.push_back(std::move(mixTrack));
    }
    return tracks;
}
