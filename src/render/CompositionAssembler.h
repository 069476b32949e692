#pragma once

// Turns one composition of a project into a playable media timeline: a
// blank canvas track over its whole length, a video track per footage layer
// and an audio track per audible footage layer (the footage of nested
// compositions flattened onto the same timeline), the audio mix that gives
// each audio track its volume and processing, the render plan, and the
// video composition whose compositor draws every frame from that plan.
// Playback and export both read their media through it.

#include "effects/AudioMixTap.h"
#include "model/project/QMProject.h"
#include "platform/media/AudioMixEngine.h"
#include "platform/media/MediaTimeline.h"
#include "render/CompositionInstruction.h"
#include "render/RenderPlan.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Render size, frame duration and the instructions of a video composition;
// its compositor is always QMVideoCompositor.
struct VideoComposition {
    QSize renderSize;
    QMTime frameDuration;
    std::vector<std::shared_ptr<const VideoCompositionInstruction>> instructions;
};

// The volume and processing of one audio track of the timeline.
struct AudioMixInputParameters {
    media::TrackId trackID = media::invalidTrackId;
    media::AudioVolume volume;
    // Runs the track's echo, reverb or pitch processing; kept alive by the
    // assembly's tap retention as well.
    std::shared_ptr<AudioProcessingTap> audioTapProcessor;
};

struct AudioMix {
    std::vector<AudioMixInputParameters> inputParameters;
};

struct AssembledComposition {
    media::MediaTimeline asset;
    VideoComposition videoComposition;
    std::optional<AudioMix> audioMix;
    RenderPlan plan;
    std::shared_ptr<AudioTapRetention> audioTapRetention;

    // The tracks of the audio mix engine that plays this composition's
    // sound: each audio track's segments with its volume and processing.
    std::vector<media::AudioMixTrack> audioMixTracks() const;
};

// The one failure the assembler raises itself: media files that cannot be
// reached, named in the order they were found (once per layer).
class CompositionAssemblyError : public std::exception {
public:
    explicit CompositionAssemblyError(QStringList missingNames);
    const QStringList& missingNames() const { return m_names; }
    // "Missing media: a, b."
    QString description() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QStringList m_names;
    std::string m_what;
};

class CompositionAssembler {
public:
    CompositionAssembler() = default;

    // Assembles `composition` of `project` at `renderScale` output pixels
    // per composition pixel, its layers drawn in their own pixels when
    // `fullSizeLayers` (see RenderPlan). Reads media files and may write the blank
    // canvas movie, so it runs on a worker thread, never on the GUI thread.
    // Throws CompositionAssemblyError when media files are missing, and the
    // blank canvas's own errors (BlankCanvasError, MediaError) when its
    // track cannot be made.
    AssembledComposition assemble(const Composition& composition, const QMProject& project, double renderScale = 1,
                                  bool fullSizeLayers = false) const;

    // The video composition of a plan over [0, duration).
    static VideoComposition makeVideoComposition(const RenderPlan& plan, const QMTime& duration);

    // The timeline length of an assembly: the longest of the composition's
    // duration, the end of its last layer and one frame.
    static QMTime timelineDuration(const Composition& composition);

private:
    struct Scratch;

    void collectLayers(const Composition& composition, const std::optional<QMTimeRange>& parentRange,
                       const std::optional<QMTimeRange>& localWindow, bool audioEnabled, int depth,
                       const std::optional<QUuid>& showing, media::MediaTimeline& into, Scratch& scratch) const;
    void collectLayer(const Layer& layer, const std::optional<QMTimeRange>& parentRange,
                      const std::optional<QMTimeRange>& localWindow, bool audioEnabled, int depth,
                      const std::optional<QUuid>& showing, media::MediaTimeline& into, Scratch& scratch) const;
    void insertFootage(const Layer& layer, const QUuid& key, const QMTime& at, const QMTime& sourceStart,
                       const QMTime& duration, const QMTime& compositionTimeOfLayerStart, bool audioEnabled,
                       media::MediaTimeline& into, Scratch& scratch) const;
    void applyVolume(const Layer& layer, const QMTimeRange& range, const QMTime& layerTimeAtStart,
                     media::AudioVolume& volume) const;

    double m_volumeRampInterval = 0.1; // seconds
    int m_maxNestingDepth = 16;
};

// The part of an asset's media that a layer can play: from the source start
// (kept within the media) for at most the wanted length; none when nothing
// of the media is left.
std::optional<QMTimeRange> clampedSourceRange(const QMTime& sourceStart, const QMTime& duration,
                                              const QMTime& assetDuration);
// A layer's audio gain at a time of the composition that holds it: its
// volume and normalisation times its fades.
float audioGain(const Layer& layer, const QMTime& layerTime);
