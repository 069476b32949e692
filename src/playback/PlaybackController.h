#pragma once

// The per-window player of the workspace: it takes each new project state
// from the window and decides what it costs the player (nothing, a new look
// over the same tracks, a picture drawn by the controller itself during an
// interaction, or a new assembly built off the GUI thread), and publishes
// the playhead, the picture on screen, whether it plays or builds and the
// text of the last build failure. Lives on the GUI thread; every member is
// used there.

#include "playback/Player.h"
#include "playback/PreviewResolution.h"
#include "render/CompositionAssembler.h"
#include "render/CompositionSignature.h"
#include "render/StageScene.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class PlaybackController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QMTime currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(QMTime displayedTime READ displayedTime NOTIFY displayedTimeChanged)
    Q_PROPERTY(QImage scrubPreviewImage READ scrubPreviewImage NOTIFY scrubPreviewImageChanged)
    Q_PROPERTY(std::optional<StageScene> stageScene READ stageScene NOTIFY stageSceneChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isBuilding READ isBuilding NOTIFY isBuildingChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool isLooping READ isLooping WRITE setLooping NOTIFY isLoopingChanged)
    Q_PROPERTY(PreviewResolution previewResolution READ previewResolution WRITE setPreviewResolution NOTIFY
                   previewResolutionChanged)

public:
    // How long a structural rebuild asked for during an interaction waits
    // for the interaction's end before it is built anyway.
    static constexpr std::chrono::milliseconds deferredRebuildFallback{3000};

    // Plays through the system's default audio output.
    explicit PlaybackController(QObject* parent = nullptr);
    // Plays through `player` (tests give one on their own clock).
    explicit PlaybackController(std::unique_ptr<Player> player, QObject* parent = nullptr);
    ~PlaybackController() override;

    const QMTime& currentTime() const { return m_currentTime; }
    const QMTime& displayedTime() const { return m_displayedTime; }
    // A frame drawn by the controller over the player's picture; null while
    // the player's own picture is current.
    const QImage& scrubPreviewImage() const { return m_scrubPreviewImage; }
    // A sprite scene drawn by the controller in place of the player's picture.
    const std::optional<StageScene>& stageScene() const { return m_stageScene; }
    bool isPlaying() const { return m_isPlaying; }
    // A build of a new player item is queued or running.
    bool isBuilding() const { return m_isBuilding; }
    // What went wrong with the last build; none after a build that succeeded
    // at its first attempt.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    bool isLooping() const { return m_isLooping; }
    void setLooping(bool looping);
    PreviewResolution previewResolution() const { return m_previewResolution; }
    // A different resolution gives the current plan the new scale and the
    // player a new video composition, without building a new item.
    void setPreviewResolution(PreviewResolution resolution);

    bool isScrubbing() const { return m_isScrubbing; }
    // The time the overlays follow: the picture's while scrubbing, else the playhead.
    const QMTime& overlayTime() const { return m_isScrubbing ? m_displayedTime : m_currentTime; }

    Player& player() { return *m_player; }
    const Player& player() const { return *m_player; }

    // Takes the window's new state. An unchanged composition (a moved
    // playhead alone is no change) costs nothing; one whose structure is
    // unchanged gets a new look over the same player item; any other
    // builds a new item. During an interaction (`deferStructuralRebuild`),
    // looks are refreshed at most once per turn of the event loop and a
    // structural rebuild waits for the interaction's end, or for the
    // fallback delay after the first such request.
    void update(const QMProject& project, const Composition& composition, bool deferStructuralRebuild = false);

    // Moves the playhead to the start of the frame at `time`, kept within
    // zero and the composition's duration, and the player with it. The
    // future gives true only when this was the newest seek and the player
    // finished it. Without a composition the playhead alone moves, unsnapped.
    QFuture<bool> seek(const QMTime& time, bool precise = true);
    // Plays the current item; from the last frame of the render range it
    // starts over at the range's start.
    void play();
    void pause();
    void togglePlayback();
    // Pauses and goes to the start of the render range (as goToStart()).
    void stop();
    // Pauses and moves the playhead by `frames` frames (never before zero).
    void stepFrames(qint64 frames);
    void goToStart();
    // Pauses on the last frame of the render range.
    void goToEnd();
    // Told every new playhead time from seeks and playback.
    void setOnTimeChange(std::function<void(const QMTime&)> callback) { m_onTimeChange = std::move(callback); }

    // A drag of the playhead: begin once, scrub to every position, end once.
    // Plans without footage show each position as a live frame and leave
    // the player alone until the end; others give the player at most one
    // seek at a time, always to the newest position. Ending waits for that
    // seek, then seeks precisely and shows the player's picture again.
    void beginScrub();
    void scrub(const QMTime& time);
    QFuture<void> endScrub();

    // Whether the stage can be drawn live from the current plan: it has no
    // footage video tracks.
    bool canLiveScrub() const;
    // Whether `composition` can be shown as a sprite scene over the current
    // plan at `t` (paused, sprite previews on, a plan built).
    bool canPreviewLive(const Composition& composition, const QMTime& t) const;
    // Shows `composition` at `t` as a sprite scene until the player catches
    // up with the edit; nothing while playing or when no scene can be built.
    void showStageScene(const Composition& composition, const QMTime& t);
    // The pictures of the stage the controller drew itself on this thread (a
    // live frame or a sprite scene in place of the player's), so far.
    qint64 stagePicturesDrawn() const { return m_stagePicturesDrawn; }
    // The plan of the current player item; none before the first build.
    std::optional<RenderPlan> currentRenderPlan() const { return m_currentPlan; }
    std::optional<RenderPlan> debugCurrentPlan() const { return m_currentPlan; }
    // One line for the self-test's log: whether `composition` matches what
    // the player item was built from, and what the controller holds.
    QString debugIsCurrent(const QMProject& project, const Composition& composition) const;

    // The wait of a deferred structural rebuild (tests shorten it).
    void setDeferredRebuildDelay(std::chrono::milliseconds delay) { m_deferredRebuildDelay = delay; }

Q_SIGNALS:
    void currentTimeChanged();
    void displayedTimeChanged();
    void scrubPreviewImageChanged();
    void stageSceneChanged();
    void isPlayingChanged();
    void isBuildingChanged();
    void errorMessageChanged();
    void isLoopingChanged();
    void previewResolutionChanged();

private:
    struct ProjectState {
        QMProject project;
        Composition composition;
    };
    // The result of one assembly attempt, made on a worker thread.
    struct Attempt {
        std::shared_ptr<const AssembledComposition> result;
        std::optional<QString> error;
    };
    // The compositions nested in the active one, each with its playhead at
    // zero: an edit inside one of them must reach the picture too.
    using NestedCompositions = std::map<QUuid, Composition>;

    void requestRefresh(bool structural, bool live = false);
    void scheduleCoalescedVisualRefresh();
    void invalidateDisplayedFrame();
    void drainBuilds();
    void rebuild(ProjectState state, std::function<void()> done);
    void finishRebuild(ProjectState state, Attempt attempt, std::optional<QString> error, std::function<void()> done);
    QFuture<Attempt> assembleInBackground(Composition composition, QMProject project, double renderScale) const;
    // Sets the newest scrub target and starts the drain when none runs.
    void requestScrubSeek(const QMTime& time);
    void drainScrub(const QMTime& tolerance);
    void onDeferredFallback();

    static Composition stripMissingMedia(const Composition& composition, const QMProject& project);
    static Composition normalising(const Composition& composition);
    static NestedCompositions nestedCompositions(const QMProject& project, const Composition& composition);

    void addTimeObserver();
    void onPlayerTime(const QMTime& playerTime);
    // Follows the end of the player's current item, in place of the previous one's.
    void observeEnd();
    void onPlayedToEnd();
    void enforceWorkArea(const QMTime& t);
    // Seeks precisely to `time` from the event loop, after the caller has returned.
    void seekLater(std::function<QMTime()> time, std::function<void()> then = {});
    void setCurrentTime(const QMTime& time);
    void setPlaying(bool playing);

    void setDisplayedTime(const QMTime& time);
    void setScrubPreviewImage(QImage image);
    void setStageScene(std::optional<StageScene> scene);
    void setBuilding(bool building);
    void setErrorMessage(std::optional<QString> message);

    // Observable state.
    QMTime m_currentTime = QMTime::zero;
    QMTime m_displayedTime = QMTime::zero;
    QImage m_scrubPreviewImage;
    std::optional<StageScene> m_stageScene;
    bool m_isPlaying = false;
    bool m_isBuilding = false;
    std::optional<QString> m_errorMessage;
    bool m_isLooping = false;
    PreviewResolution m_previewResolution = PreviewResolution::full;

    std::unique_ptr<Player> m_player;
    CompositionAssembler m_assembler;
    std::optional<Player::TimeObserverToken> m_timeObserver;

    // What the window handed over last, and what was built from it.
    std::optional<QMProject> m_project;
    std::optional<Composition> m_composition;
    std::optional<CompositionSignature> m_renderedSignature;
    // Signs each new state writing only the layers that changed.
    CompositionSignature::Signer m_signer;
    std::optional<Composition> m_lastRenderedComposition;
    std::optional<NestedCompositions> m_lastRenderedNested;
    std::optional<RenderPlan> m_currentPlan;
    std::shared_ptr<AudioTapRetention> m_audioTapRetention;

    // The build queue of one slot: the newest request waits while one runs.
    std::optional<ProjectState> m_pendingBuild;
    bool m_buildRunning = false;

    QMetaObject::Connection m_endObserver;
    std::function<void(const QMTime&)> m_onTimeChange;

    bool m_isSeeking = false;
    qint64 m_seekGeneration = 0;
    bool m_isScrubbing = false;
    std::optional<QMTime> m_pendingScrubTime;
    bool m_scrubDrainRunning = false;
    // Told once the running drain finds nothing more to seek to.
    std::vector<std::function<void()>> m_scrubDrainWaiters;

    // The coalesced look refresh: a generation tells a cancelled one apart.
    bool m_visualRefreshScheduled = false;
    quint64 m_visualRefreshGeneration = 0;
    bool m_pendingVisualRefresh = false;
    bool m_needsPlayerCatchUp = false;

    std::optional<ProjectState> m_deferredStructural;
    QTimer m_deferredFallback;
    std::chrono::milliseconds m_deferredRebuildDelay = deferredRebuildFallback;
    bool m_clearsLiveFrameAfterSeek = false;
    qint64 m_stagePicturesDrawn = 0;
};
