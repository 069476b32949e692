#include "support/TestClocks.h"
#include "playback/Player.h"

#include "playback/AudioOutput.h"
#include "playback/PlaybackClock.h"

#include "render/CacheFolder.h"
#include "render/CompositionFixtures.h"
#include "render/FrameCompositor.h"
#include "support/EventLoop.h"
#include "support/TestMedia.h"
#include "support/VideoFixtures.h"

#include "platform/media/AudioMixEngine.h"

#include "platform/image/ParallelRows.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <functional>
#include <cstring>
#include <vector>

using namespace fixtures;

using namespace std::chrono_literals;

namespace {

using FakeClock = ManualClock;

// An output the test pulls itself, standing in for the audio thread.
class FakeAudioOutput final : public AudioOutput {
public:
    bool start(Render render) override
    {
        if (!accepts)
            return false;
        m_render = std::move(render);
        ++starts;
        return true;
    }
    void stop() override { m_render = nullptr; }
    std::chrono::nanoseconds playedTime() const override { return std::chrono::nanoseconds(played.load()); }

    bool isRunning() const { return bool(m_render); }
    std::vector<float> pull(qint64 frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        m_render(out.data(), frames);
        return out;
    }

    bool accepts = true;
    int starts = 0;
    std::atomic<qint64> played = 0;

private:
    Render m_render;
};

QMTime at(double seconds)
{
    return QMTime::fromSeconds(seconds);
}

// 64 × 48 at 30 fps: red for the first half second, blue after it.
std::shared_ptr<const AssembledComposition> solidsItem(double length = 1)
{
    useTemporaryCacheFolder();
    Layer red = solidLayer(QMColor(1, 0, 0, 1), QMSize(64, 48), QPointF(32, 24), QStringLiteral("Red"));
    red.timeRange = QMTimeRange(QMTime::zero, at(std::min(0.5, length)));
    Layer blue = solidLayer(QMColor(0, 0, 1, 1), QMSize(64, 48), QPointF(32, 24), QStringLiteral("Blue"));
    blue.timeRange = QMTimeRange(at(0.5), at(std::max(0.0, length - 0.5)));
    Composition composition = compositionOf(QMSize(64, 48), length > 0.5 ? std::vector{blue, red} : std::vector{red});
    composition.duration = at(length);
    const QMProject project = QMProject::make({.compositions = {composition}});
    return std::make_shared<const AssembledComposition>(CompositionAssembler().assemble(composition, project));
}

// The frame the compositor draws for `plan` at `t`, top row first.
QImage expectedFrame(const RenderPlan& plan, const QMTime& t)
{
    QImage buffer(plan.renderSize(), imaging::workingFormat);
    buffer.fill(Qt::transparent);
    const imaging::Image realised =
        FrameCompositor::composeFrame(plan, t, {}).materialized(QRect(QPoint(0, 0), buffer.size()));
    if (!realised.isEmpty())
        for (int row = 0; row < buffer.height(); ++row)
            std::memcpy(buffer.scanLine(row), realised.pixelsAt(0, buffer.height() - 1 - row),
                        size_t(buffer.width()) * sizeof(imaging::Pixel));
    return buffer;
}

bool settled(const QFuture<bool>& future)
{
    return runEventLoopUntil([&] { return future.isFinished(); });
}

struct PlayerSetup {
    FakeClock* clock = nullptr;
    FakeAudioOutput* audio = nullptr;
    std::unique_ptr<Player> player;

    // `clockPassesOnItsOwn`: see ManualClock.
    explicit PlayerSetup(bool withAudio = false, bool clockPassesOnItsOwn = false)
        : clock(new FakeClock(clockPassesOnItsOwn))
    {
        ensureCoreApplication();
        std::unique_ptr<AudioOutput> output;
        if (withAudio) {
            audio = new FakeAudioOutput;
            output.reset(audio);
        }
        player = std::make_unique<Player>(std::unique_ptr<PlaybackClock>(clock), std::move(output));
    }
};

} // namespace

TEST(PlayerTest, PlayFollowsTheClockWithFramesInOrderAndPauseHolds)
{
    PlayerSetup setup;
    Player& player = *setup.player;
    player.replaceCurrentItem(solidsItem());
    std::vector<QMTime> shown;
    QObject::connect(&player, &Player::frameChanged, [&] {
        if (const auto time = player.currentFrameTime())
            shown.push_back(*time);
    });

    player.play();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.rate(), 1.0f);
    for (int step = 1; step <= 8; ++step) {
        setup.clock->advance(0.1);
        EXPECT_EQ(player.currentTime(), at(0.1 * step)) << step;
        // The frame whose interval holds the time comes up.
        const QMTime frame(std::llround(std::floor(step * 0.1 * 30 + 1e-6)), 30);
        ASSERT_TRUE(runEventLoopUntil([&] { return player.currentFrameTime() == frame; })) << step;
    }
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_LT(shown[i - 1], shown[i]) << i;
    EXPECT_EQ(player.currentFrame(), expectedFrame(player.currentItem()->plan, QMTime(24, 30)));

    player.pause();
    EXPECT_FALSE(player.isPlaying());
    const QImage held = player.currentFrame();
    setup.clock->advance(1);
    runEventLoop(std::chrono::milliseconds(30));
    EXPECT_EQ(player.currentTime(), at(0.8));
    EXPECT_EQ(player.currentFrameTime(), QMTime(24, 30));
    EXPECT_EQ(player.currentFrame(), held);
}

TEST(PlayerTest, PausedSeeksShowTheComposedFrameAtTheTime)
{
    PlayerSetup setup;
    Player& player = *setup.player;
    player.replaceCurrentItem(solidsItem());
    const RenderPlan& plan = player.currentItem()->plan;
    const struct {
        double target;
        double landsAt;
        double drawnAt; // the end of the item shows its last frame
    } cases[] = {{0.7, 0.7, 0.7}, {0.2, 0.2, 0.2}, {-2, 0, 0}, {5, 1, 29.0 / 30}};
    for (const auto& c : cases) {
        const QFuture<bool> seek = player.seek(at(c.target));
        ASSERT_TRUE(settled(seek)) << c.target;
        EXPECT_TRUE(seek.result()) << c.target;
        EXPECT_EQ(player.currentTime(), at(c.landsAt)) << c.target;
        EXPECT_EQ(player.currentFrameTime(), at(c.drawnAt)) << c.target;
        EXPECT_EQ(player.currentFrame(), expectedFrame(plan, at(c.drawnAt))) << c.target;
    }
    // Red before half a second, blue after: the frames differ.
    EXPECT_NE(expectedFrame(plan, at(0.2)), expectedFrame(plan, at(0.7)));
}

// A paused seek to a time that draws the picture on screen shows it again
// without drawing; a layer starting, a new look or anything keyframed draws.
TEST(PlayerTest, PausedSeeksWithinAStillPictureShowItWithoutDrawing)
{
    PlayerSetup setup;
    Player& player = *setup.player;
    player.replaceCurrentItem(solidsItem());
    const RenderPlan& plan = player.currentItem()->plan;
    const auto seekTo = [&](double t) {
        const QFuture<bool> seek = player.seek(at(t));
        return settled(seek) && seek.result();
    };
    const struct {
        const char* what;
        std::function<bool()> step;
        double shownAt;
        bool draws;
    } steps[] = {
        {"the first seek", [&] { return seekTo(0.2); }, 0.2, true},
        {"on within the red", [&] { return seekTo(0.4); }, 0.4, false},
        {"back within the red", [&] { return seekTo(0.1); }, 0.1, false},
        {"across the start of the blue", [&] { return seekTo(0.7); }, 0.7, true},
        {"a new look at the same time",
         [&] {
             player.setVideoComposition(CompositionAssembler::makeVideoComposition(plan, at(1)));
             return seekTo(0.7);
         },
         0.7, true},
        {"within the blue after the new look", [&] { return seekTo(0.9); }, 0.9, false},
    };
    for (const auto& s : steps) {
        const qint64 drawnBefore = player.frameCounts().drawn;
        const qint64 keyBefore = player.currentFrame().cacheKey();
        ASSERT_TRUE(s.step()) << s.what;
        runEventLoop(std::chrono::milliseconds(5));
        EXPECT_EQ(player.currentFrameTime(), at(s.shownAt)) << s.what;
        EXPECT_EQ(player.currentFrame(), expectedFrame(plan, at(s.shownAt))) << s.what;
        EXPECT_EQ(player.frameCounts().drawn - drawnBefore, s.draws ? 1 : 0) << s.what;
        EXPECT_EQ(player.currentFrame().cacheKey() == keyBefore, !s.draws) << s.what;
    }

    // A keyframed layer draws every time.
    useTemporaryCacheFolder();
    Layer moving = solidLayer(QMColor(1, 0, 0, 1), QMSize(16, 16), QPointF(8, 8));
    moving.timeRange = QMTimeRange(QMTime::zero, at(1));
    moving.transform.position =
        AnimatedProperty(PropertyValue::fromPoint({8, 8}),
                         {Keyframe(QMTime::zero, PropertyValue::fromPoint({8, 8}), InterpolationMode::linear),
                          Keyframe(at(1), PropertyValue::fromPoint({56, 8}), InterpolationMode::linear)});
    Composition animated = compositionOf(QMSize(64, 48), {moving});
    animated.duration = at(1);
    player.replaceCurrentItem(std::make_shared<const AssembledComposition>(
        CompositionAssembler().assemble(animated, QMProject::make({.compositions = {animated}}))));
    for (const double t : {0.2, 0.4}) {
        const qint64 drawnBefore = player.frameCounts().drawn;
        ASSERT_TRUE(seekTo(t)) << t;
        EXPECT_EQ(player.frameCounts().drawn - drawnBefore, 1) << t;
        EXPECT_EQ(player.currentFrame(), expectedFrame(player.currentItem()->plan, at(t))) << t;
    }
}

TEST(PlayerTest, NewerSeeksAndItemsSupersedeAPendingSeek)
{
    PlayerSetup setup;
    Player& player = *setup.player;
    player.replaceCurrentItem(solidsItem());

    const QFuture<bool> first = player.seek(at(0.2));
    const QFuture<bool> second = player.seek(at(0.8));
    ASSERT_TRUE(settled(second));
    EXPECT_TRUE(first.isFinished());
    EXPECT_FALSE(first.result());
    EXPECT_TRUE(second.result());
    EXPECT_EQ(player.currentFrameTime(), at(0.8));
    // The first seek's frame, drawn or cancelled, never shows up later.
    runEventLoop(std::chrono::milliseconds(30));
    EXPECT_EQ(player.currentFrameTime(), at(0.8));

    // Pausing does not lose a seek in flight.
    player.play();
    const QFuture<bool> whilePlaying = player.seek(at(0.3));
    player.pause();
    ASSERT_TRUE(settled(whilePlaying));
    EXPECT_TRUE(whilePlaying.result());
    EXPECT_EQ(player.currentTime(), at(0.3));

    // No item: a pending seek fails, nothing plays or shows, seeks fail at once.
    const QFuture<bool> dropped = player.seek(at(0.4));
    player.play();
    player.replaceCurrentItem(nullptr);
    ASSERT_TRUE(dropped.isFinished());
    EXPECT_FALSE(dropped.result());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.currentFrame().isNull());
    EXPECT_FALSE(player.currentFrameTime());
    const QFuture<bool> empty = player.seek(at(0.1));
    ASSERT_TRUE(empty.isFinished());
    EXPECT_FALSE(empty.result());
    player.play();
    EXPECT_FALSE(player.isPlaying());
    runEventLoop(std::chrono::milliseconds(20));
    EXPECT_TRUE(player.currentFrame().isNull());
}

TEST(PlayerTest, TheEndOfTheItemIsReportedOnceAndPausesWhenAsked)
{
    for (const auto action : {Player::ActionAtItemEnd::pause, Player::ActionAtItemEnd::none}) {
        PlayerSetup setup;
        Player& player = *setup.player;
        player.replaceCurrentItem(solidsItem(0.2));
        player.setActionAtItemEnd(action);
        int ends = 0;
        QObject::connect(&player, &Player::didPlayToEnd, [&] { ++ends; });
        player.play();
        setup.clock->advance(0.5);
        ASSERT_TRUE(runEventLoopUntil([&] { return ends > 0; }));
        // Every frame drawn ahead came too late; the last one is shown all the same.
        ASSERT_TRUE(runEventLoopUntil([&] { return player.currentFrameTime() == QMTime(5, 30); }));
        runEventLoop(std::chrono::milliseconds(20));
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(player.isPlaying(), action == Player::ActionAtItemEnd::none);
        EXPECT_EQ(player.currentTime(), at(0.2));
        EXPECT_EQ(player.currentFrame(), expectedFrame(player.currentItem()->plan, QMTime(5, 30)));
    }
}

TEST(PlayerTest, PeriodicObserverReportsWhilePlayingUntilRemoved)
{
    PlayerSetup setup;
    Player& player = *setup.player;
    player.replaceCurrentItem(solidsItem());
    std::vector<QMTime> reports;
    const auto token = player.addPeriodicTimeObserver(QMTime(1, 60), [&](QMTime t) { reports.push_back(t); });

    runEventLoop(std::chrono::milliseconds(40));
    EXPECT_TRUE(reports.empty()) << "paused";
    player.play();
    setup.clock->advance(0.25);
    ASSERT_TRUE(runEventLoopUntil([&] { return reports.size() >= 2; }));
    EXPECT_EQ(reports.back(), at(0.25));

    player.removeTimeObserver(token);
    const size_t count = reports.size();
    setup.clock->advance(0.25);
    runEventLoop(std::chrono::milliseconds(50));
    player.pause();
    EXPECT_EQ(reports.size(), count);
}

TEST(PlayerTest, NoMoreThanThreeFramesAreDrawnAheadOfTheClock)
{
    PlayerSetup setup;
    Player& player = *setup.player;
    player.replaceCurrentItem(solidsItem());
    player.play();
    // The clock stands still: the first frame is shown, the three drawn
    // ahead wait, and no more are asked for.
    ASSERT_TRUE(runEventLoopUntil([&] { return player.frameCounts().drawn > Player::maxFramesInFlight; }));
    runEventLoop(std::chrono::milliseconds(60));
    EXPECT_EQ(player.currentFrameTime(), QMTime::zero);
    EXPECT_EQ(player.frameCounts().drawn, Player::maxFramesInFlight + 1);
    setup.clock->advance(0.05);
    ASSERT_TRUE(runEventLoopUntil([&] { return player.currentFrameTime() == QMTime(1, 30); }));
    // One more is asked for; a loaded machine may take a while to draw it.
    ASSERT_TRUE(runEventLoopUntil([&] { return player.frameCounts().drawn > Player::maxFramesInFlight + 1; }));
    runEventLoop(std::chrono::milliseconds(60));
    EXPECT_EQ(player.frameCounts().drawn, Player::maxFramesInFlight + 2);
}

TEST(PlayerTest, FramesArrivingAfterTheirTimeAreDroppedAndCounted)
{
    PlayerSetup setup;
    Player& player = *setup.player;
    player.replaceCurrentItem(solidsItem());
    player.play();
    // The first frames asked for are late before they can come back.
    setup.clock->advance(0.5);
    ASSERT_TRUE(runEventLoopUntil([&] { return player.currentFrameTime() == at(0.5); }));
    const Player::FrameCounts counts = player.frameCounts();
    // Every frame before the one at 0.5 s had its time without being shown:
    // the three drawn too late, and those never drawn.
    EXPECT_EQ(counts.dropped, 15);
    EXPECT_EQ(counts.shown, 1);
    // The late frames were drawn all the same, and their drawing is timed.
    EXPECT_GE(counts.drawn, Player::maxFramesInFlight + counts.shown);
    EXPECT_GT(counts.drawingTime.count(), 0);
}

// The look of `item` with its solids in other colours, for frames of `size`.
VideoComposition recoloured(const AssembledComposition& item, const QMColor& colour, QSize size = QSize(64, 48))
{
    RenderPlan plan = item.plan;
    for (size_t i = 0; i < plan.composition.layers.size(); ++i)
        plan.composition.layers.mutableAt(i).content = LayerContent::solid(SolidContent(colour, QMSize(64, 48)));
    plan.renderScale = double(size.width()) / 64;
    return CompositionAssembler::makeVideoComposition(plan, plan.composition.duration);
}

TEST(PlayerTest, ANewLookWhilePlayingKeepsTheFramesDrawnAheadAndDrawsTheNextWithIt)
{
    PlayerSetup setup;
    Player& player = *setup.player;
    player.replaceCurrentItem(solidsItem());
    player.play();
    ASSERT_TRUE(runEventLoopUntil([&] { return player.frameCounts().drawn > Player::maxFramesInFlight; }));

    // Steps of a drag: each a new look at the same size and rate.
    const VideoComposition green = recoloured(*player.currentItem(), QMColor(0, 1, 0, 1));
    for (int step = 0; step < 5; ++step)
        player.setVideoComposition(green);
    runEventLoop(std::chrono::milliseconds(60));
    EXPECT_EQ(player.frameCounts().drawn, Player::maxFramesInFlight + 1) << "nothing is drawn again";

    // The frames drawn ahead are shown in their time; the ones asked for
    // after the change have the new look.
    for (qint64 frame = 1; frame <= 6; ++frame) {
        setup.clock->advance(1.0 / 30 + 1e-7); // clear of the rounding to nanoseconds
        ASSERT_TRUE(runEventLoopUntil([&] { return player.currentFrameTime() == QMTime(frame, 30); })) << frame;
    }
    const auto* plan = dynamic_cast<const QMCompositionInstruction*>(green.instructions.at(0).get());
    EXPECT_EQ(player.currentFrame(), expectedFrame(plan->plan, QMTime(6, 30)));
    EXPECT_EQ(player.frameCounts().dropped, 0);
}

TEST(PlayerTest, EveryFrameDueWhilePlayingIsShownOrCountedAsDropped)
{
    // The clock goes on while frames are drawn and jumps now and then; the
    // player gets new looks of other sizes (which throw away what was drawn
    // ahead), a seek and a pause on the way.
    PlayerSetup setup;
    Player& player = *setup.player;
    player.replaceCurrentItem(solidsItem(3));
    qint64 due = 0;
    const auto playFrom = [&](double seconds, const std::vector<double>& steps) {
        const Player::FrameCounts before = player.frameCounts();
        player.play();
        const qint64 first = qint64(std::llround(seconds * 30));
        for (size_t i = 0; i < steps.size(); ++i) {
            setup.clock->advance(steps[i]);
            if (i % 2)
                player.setVideoComposition(recoloured(*player.currentItem(), QMColor(0, 0, 1, 1),
                                                      i % 4 == 1 ? QSize(32, 24) : QSize(64, 48)));
            runEventLoop(std::chrono::milliseconds(15));
        }
        const QMTime stop = player.currentTime();
        player.pause();
        const Player::FrameCounts after = player.frameCounts();
        // The frames before the one at the pause have had their time; the
        // one at the pause may have been shown too.
        const qint64 passed = qint64(std::floor(stop.seconds() * 30 + 1e-9)) - first;
        due += passed;
        EXPECT_GE(after.shown - before.shown + after.dropped - before.dropped, passed);
        EXPECT_LE(after.shown - before.shown + after.dropped - before.dropped, passed + 1);
    };
    playFrom(0, {0.02, 0.3, 0.01, 0.2, 0.05, 0.4, 0.02, 0.1});
    ASSERT_TRUE(settled(player.seek(at(2))));
    playFrom(2, {0.1, 0.25, 0.01, 0.3});
    EXPECT_GT(player.frameCounts().dropped, 0);
    EXPECT_GT(due, 0);
}

// One stretch of playing on a clock the test moves, from a paused player
// showing frame 0 of a 30 fps item, and the frame counts it leaves.
struct FrameCountCase {
    const char* what;
    bool clockPassesOnItsOwn;
    std::function<void(PlayerSetup&)> run;
    qint64 shown;
    qint64 dropped;
};

TEST(PlayerTest, FramesDueWhilePlayingAreShownInTheirPeriodOrDroppedOnce)
{
    const double period = 1.0 / 30 + 1e-7; // a hair over a frame, clear of the rounding to nanoseconds
    const auto waitForFrame = [](Player& player, qint64 frame) {
        return runEventLoopUntil([&] { return player.currentFrameTime() == QMTime(frame, 30); });
    };
    const auto playFrames = [&](PlayerSetup& s, qint64 from, qint64 to) {
        for (qint64 frame = from; frame <= to; ++frame) {
            s.clock->advance(period);
            ASSERT_TRUE(waitForFrame(*s.player, frame)) << frame;
        }
    };
    // Frames 1 to 3 drawn ahead and waiting for their time.
    const auto drawnAhead = [](Player& player) {
        return runEventLoopUntil([&] { return player.frameCounts().drawn > Player::maxFramesInFlight; });
    };
    const std::vector<FrameCountCase> cases{
        {"every frame shown in its period", false, [&](PlayerSetup& s) { playFrames(s, 1, 20); }, 20, 0},
        {"frames drawn ahead whose period went by before they could be shown are dropped, not shown late", false,
         [&](PlayerSetup& s) {
             ASSERT_TRUE(drawnAhead(*s.player));
             s.clock->advance(4.5 * period);
             ASSERT_TRUE(waitForFrame(*s.player, 4));
         },
         1, 3},
        {"a jump over ten periods: the nine gone by count at once, each once", false,
         [&](PlayerSetup& s) {
             ASSERT_TRUE(drawnAhead(*s.player));
             s.clock->advance(10 * period);
             EXPECT_EQ(s.player->frameCounts().dropped, 9) << "read before any frame is shown";
             EXPECT_EQ(s.player->frameCounts().dropped, 9) << "read again";
             ASSERT_TRUE(waitForFrame(*s.player, 10));
             playFrames(s, 11, 12);
         },
         3, 9},
        {"a seek while playing: its frame and those after it", false,
         [&](PlayerSetup& s) {
             playFrames(s, 1, 5);
             ASSERT_TRUE(settled(s.player->seek(at(2))));
             playFrames(s, 61, 65);
         },
         11, 0},
        {"paused before the frame drawn for a period gone by was shown", false,
         [&](PlayerSetup& s) {
             ASSERT_TRUE(drawnAhead(*s.player));
             s.clock->advance(2.5 * period);
         },
         0, 1},
        {"a seek while playing on a clock that runs on: the periods it waited count as dropped", true,
         [&](PlayerSetup& s) {
             ASSERT_TRUE(runEventLoopUntil([&] { return !s.player->isWaitingForFirstFrames(); }));
             playFrames(s, 1, 3);
             const QFuture<bool> seek = s.player->seek(at(1));
             s.clock->advance(0.5); // fifteen periods, the picture standing still
             ASSERT_TRUE(runEventLoopUntil([&] { return seek.isFinished() && !s.player->isWaitingForFirstFrames(); }));
             EXPECT_EQ(s.player->frameCounts().dropped, 15);
             playFrames(s, 31, 32);
         },
         6, 15},
    };
    for (const FrameCountCase& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerSetup setup(false, c.clockPassesOnItsOwn);
        Player& player = *setup.player;
        player.replaceCurrentItem(solidsItem(3));
        ASSERT_TRUE(settled(player.seek(QMTime::zero)));
        const Player::FrameCounts before = player.frameCounts();
        player.play();
        c.run(setup);
        player.pause();
        const Player::FrameCounts after = player.frameCounts();
        EXPECT_EQ(after.shown - before.shown, c.shown);
        EXPECT_EQ(after.dropped - before.dropped, c.dropped);
        // Nothing more comes due once paused.
        setup.clock->advance(1);
        runEventLoop(std::chrono::milliseconds(20));
        EXPECT_EQ(player.frameCounts().dropped, after.dropped);
        EXPECT_EQ(player.frameCounts().shown, after.shown);
    }
}

// Blurred, half-transparent, turned solids filling a 720p frame at 60 fps:
// drawn on one thread, a frame takes longer than a frame period. (Turned
// solids are resampled, small radii blurred at full resolution and
// translucent layers blended everywhere: no shortcut for plain colours
// makes this frame cheap.) `red` sets their colour's red.
std::shared_ptr<const AssembledComposition> slowItem(double red = 1)
{
    useTemporaryCacheFolder();
    std::vector<Layer> layers;
    for (const double radius : {3.0, 4.0, 4.5}) {
        Layer blurred = solidLayer(QMColor(red, radius / 5, 0, 0.5), QMSize(1280, 720), QPointF(640, 360));
        blurred.timeRange = QMTimeRange(QMTime::zero, at(20));
        blurred.transform.rotation = AnimatedProperty::fromDouble(radius * 7);
        blurred.effects = {EffectInstance(QStringLiteral("blur.gaussian"), true,
                                          {{QStringLiteral("radius"), AnimatedProperty::fromDouble(radius)}})};
        layers.push_back(std::move(blurred));
    }
    Composition composition = compositionOf(QMSize(1280, 720), layers);
    composition.frameRate = FrameRate::fps60;
    composition.duration = at(20);
    const QMProject project = QMProject::make({.compositions = {composition}});
    return std::make_shared<const AssembledComposition>(CompositionAssembler().assemble(composition, project));
}

// The image pool on one thread while it lives.
struct OneDrawingThread {
    OneDrawingThread() : threads(imaging::imagePool().maxThreadCount()) { imaging::imagePool().setMaxThreadCount(1); }
    ~OneDrawingThread() { imaging::imagePool().setMaxThreadCount(threads); }
    const int threads;
};

TEST(PlayerTest, ASeekLandsThoughNewLooksComeFasterThanItsFrameIsDrawn)
{
    // A drag over footage sends a new look on every step, sooner than a
    // frame of it is drawn. A seek asked for meanwhile shows its frame
    // (paused, before it draws the newest look and lands); playing, it lands.
    ensureCoreApplication();
    const OneDrawingThread oneThread;
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "playing" : "paused");
        PlayerSetup setup;
        Player& player = *setup.player;
        player.replaceCurrentItem(slowItem());
        ASSERT_TRUE(settled(player.seek(QMTime::zero)));
        const VideoComposition looks[] = {slowItem(0.5)->videoComposition, slowItem(0.8)->videoComposition};
        if (playing)
            player.play();
        const QFuture<bool> seek = player.seek(at(1));
        QElapsedTimer stream;
        stream.start();
        int look = 0;
        // The bound only ends a run that would never land; a loaded machine
        // (a sanitizer build beside other tests) draws these frames slowly.
        while (stream.elapsed() < 15000 && !(playing ? seek.isFinished() : player.currentFrameTime() == at(1))) {
            player.setVideoComposition(looks[look++ % 2]);
            runEventLoop(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(player.currentFrameTime(), at(1)) << look << " looks";
        if (playing) {
            ASSERT_TRUE(seek.isFinished());
            EXPECT_TRUE(seek.result());
        } else {
            // With the looks over, the seek lands with the last of them.
            ASSERT_TRUE(settled(seek));
            EXPECT_TRUE(seek.result());
            const auto* plan =
                dynamic_cast<const QMCompositionInstruction*>(player.videoComposition().instructions.at(0).get());
            EXPECT_EQ(player.currentFrame(), expectedFrame(plan->plan, at(1)));
        }
        player.pause();
    }
}

TEST(PlayerTest, DrawingSlowerThanTheFrameRateStillShowsFramesAsTheyComeDue)
{
    // The slow frames on the real clock: frames asked for at the current
    // time would all arrive after it.
    ensureCoreApplication();
    const OneDrawingThread oneThread;
    Player player(std::make_unique<MonotonicClock>(), nullptr);
    player.replaceCurrentItem(slowItem());
    ASSERT_TRUE(settled(player.seek(QMTime::zero)));

    player.play();
    // The first frames tell the player how long drawing takes.
    ASSERT_TRUE(runEventLoopUntil([&] { return player.frameCounts().drawn >= 8; }, 20s));
    const Player::FrameCounts before = player.frameCounts();
    ASSERT_TRUE(runEventLoopUntil([&] { return player.frameCounts().drawn - before.drawn >= 8; }, 20s));
    player.pause();
    const Player::FrameCounts after = player.frameCounts();
    const double drawing = std::chrono::duration<double>(after.drawingTime - before.drawingTime).count()
                         / double(after.drawn - before.drawn);
    if (drawing < 1.0 / 60)
        GTEST_SKIP() << "drawing keeps up on this machine (" << drawing * 1000 << " ms a frame)";
    // Frames drawn are shown; none would be, were each aimed at the time it
    // was asked for. (How many depends on how evenly a loaded machine draws:
    // a few may be overtaken or still wait for their time.)
    EXPECT_GE(after.shown - before.shown, 2)
        << "drawn " << after.drawn - before.drawn << ", dropped " << after.dropped - before.dropped << ", drawing "
        << drawing * 1000 << " ms";
}

TEST(PlayerTest, AudioOutputClocksPlaybackAndHearsTheMixAtTheVolume)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tone.mp4"));
    const QString failed = testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                              QStringLiteral("testsrc2=size=64x48:rate=30:duration=2"),
                                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                              QStringLiteral("sine=frequency=440:sample_rate=48000:duration=2"),
                                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    useTemporaryCacheFolder();
    MediaAsset clip;
    clip.name = QStringLiteral("Tone");
    clip.path = path;
    clip.hasVideoTrack = true;
    clip.hasAudioTrack = true;
    Layer layer(clip.name, LayerContent::video(clip.id), QMTimeRange(QMTime::zero, at(2)));
    Composition composition = compositionOf(QMSize(64, 48), {layer});
    composition.duration = at(2);
    const QMProject project = QMProject::make({.compositions = {composition}, .assets = {clip}});
    auto item = std::make_shared<const AssembledComposition>(CompositionAssembler().assemble(composition, project));

    media::AudioMixEngine reference(item->audioMixTracks());
    std::vector<float> expected(4800 * 2);
    reference.renderFrames(48000, 4800, expected.data());

    PlayerSetup setup(true);
    Player& player = *setup.player;
    player.replaceCurrentItem(item);
    player.setVolume(0.5f);
    ASSERT_TRUE(settled(player.seek(at(1))));
    player.play();
    ASSERT_TRUE(player.isAudioClocked());
    ASSERT_TRUE(setup.audio->isRunning());
    const std::vector<float> heard = setup.audio->pull(4800);
    double loudest = 0;
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_NEAR(heard[i], expected[i] * 0.5f, 1e-6) << i;
        loudest = std::max(loudest, double(std::abs(heard[i])));
    }
    EXPECT_GT(loudest, 0.01);
    // The heard audio is the clock; the monotonic one is not consulted.
    setup.audio->played = 250'000'000;
    setup.clock->advance(5);
    EXPECT_EQ(player.currentTime(), at(1.25));

    // Without a working output the player runs silently on its clock.
    player.pause();
    setup.audio->accepts = false;
    player.play();
    EXPECT_FALSE(player.isAudioClocked());
    setup.clock->advance(0.25);
    EXPECT_EQ(player.currentTime(), at(1.5));
}

TEST(PlayerTest, FootageFramesComeThroughTheWholeRoad)
{
    if (!testmedia::haveFfmpeg())
        GTEST_SKIP() << "no ffmpeg";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("numbered.mp4"));
    const QString failed = testmedia::numberedClip(path, QStringLiteral("30"), 2, 15);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const testmedia::ReferenceFrames reference =
        testmedia::referenceFrames(path, 64, 48, folder.filePath(QStringLiteral("frames.raw")));
    ASSERT_EQ(reference.frames.size(), 60u);
    useTemporaryCacheFolder();
    MediaAsset clip;
    clip.name = QStringLiteral("Numbered");
    clip.path = path;
    clip.hasVideoTrack = true;
    Layer layer(clip.name, LayerContent::video(clip.id), QMTimeRange(QMTime::zero, at(2)));
    layer.transform.position = AnimatedProperty::fromPoint(32, 24);
    Composition composition = compositionOf(QMSize(64, 48), {layer});
    composition.duration = at(2);
    const QMProject project = QMProject::make({.compositions = {composition}, .assets = {clip}});

    PlayerSetup setup;
    Player& player = *setup.player;
    player.replaceCurrentItem(
        std::make_shared<const AssembledComposition>(CompositionAssembler().assemble(composition, project)));
    // A seek backwards after one forwards: the decoder follows.
    for (const double target : {1.0, 0.5}) {
        const QFuture<bool> seek = player.seek(at(target));
        ASSERT_TRUE(settled(seek));
        EXPECT_TRUE(seek.result());
        const testmedia::Match match = testmedia::closestFrame(player.currentFrame(), reference);
        EXPECT_EQ(match.index, std::lround(target * 30)) << match.difference;
    }
    player.play();
    setup.clock->advance(0.5);
    ASSERT_TRUE(runEventLoopUntil([&] { return player.currentFrameTime() == at(1); }));
    EXPECT_EQ(testmedia::closestFrame(player.currentFrame(), reference).index, 30);
}

TEST(PlayerTest, TheDefaultPlayerPlaysWithOrWithoutAnAudioDevice)
{
    ensureCoreApplication();
    Player player;
    player.replaceCurrentItem(solidsItem());
    player.play();
    // On its own clock (or the device's): time moves and frames come.
    ASSERT_TRUE(runEventLoopUntil([&] { return player.currentTime() > at(0.1) && player.currentFrameTime(); }));
    player.pause();
    const QMTime held = player.currentTime();
    runEventLoop(std::chrono::milliseconds(20));
    EXPECT_EQ(player.currentTime(), held);
}
