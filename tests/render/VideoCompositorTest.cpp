/*
 * Drives QMVideoCompositor the way a player would: requests go in through startRequest, are drawn
 * on a worker thread and end in one of three finish calls. The Request class stands in for the
 * consumer; it supplies the source frames and the output buffer, records the outcome under a lock
 * and lets the test wait for it. The instruction shared by the requests carries the render plan
 * and the tracks it needs. The tests cover what the instruction announces, pictures and errors,
 * and the order of cancelling and tearing down.
 */
#include "render/VideoCompositor.h"

#include "CompositionFixtures.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <variant>

using namespace fixtures;

namespace {

// A request as a consumer makes it, recording how it finished.
class Request : public VideoCompositionRequest {
public:
    // A request starts as pending; each of the other values belongs to one finish method.
    enum class Outcome { pending, frame, error, cancelled };

    // Without a buffer size the request cannot supply an output frame, which is how the allocation
    // error is provoked.
    Request(std::shared_ptr<const VideoCompositionInstruction> instruction, double seconds, QSize bufferSize = {})
        : m_instruction(std::move(instruction)), m_time(QMTime::fromSeconds(seconds)), m_bufferSize(bufferSize)
    {
    }

    // By default no track has a frame, as in a gap of the footage. Set this and whileDrawing
    // before startRequest, because the worker reads them without a lock.
    std::function<std::optional<imaging::Image>(std::int32_t)> frames = [](std::int32_t) { return std::nullopt; };
    // Runs inside the compositor's drawing of this request.
    std::function<void()> whileDrawing;

    // The pointer stays valid as long as the request, which shares ownership of the instruction.
    // It is null when the request was made without one.
    const VideoCompositionInstruction* instruction() const override { return m_instruction.get(); }
    QMTime compositionTime() const override { return m_time; }
    std::optional<imaging::Image> sourceFrame(std::int32_t track) const override
    {
        // The hook hangs on the fetching of a source frame, so it runs only if the plan requires
        // at least one track.
        if (whileDrawing)
            whileDrawing();
        return frames(track);
    }
    QImage newPixelBuffer() override
    {
        if (m_bufferSize.isEmpty())
            return {};
        // QImage leaves new pixels uninitialised, so whatever the compositor does not paint would
        // show up as random colours.
        return QImage(m_bufferSize, imaging::workingFormat);
    }
    void finish(QImage frame) override { settle(Outcome::frame, std::move(frame), std::nullopt); }
    void finish(const CompositorError& error) override { settle(Outcome::error, {}, error); }
    void finishCancelled() override { settle(Outcome::cancelled, {}, std::nullopt); }

    // Waits (a bounded time) for the outcome.
    Outcome outcome()
    {
        std::unique_lock lock(m_lock);
        // The condition is tested under the lock before sleeping, so a finish that came earlier is
        // not missed, and a spurious wake-up does not end the wait.
        m_done.wait(lock, [this] { return m_outcome != Outcome::pending; });
        return m_outcome;
    }
    // These three getters take no lock. Call them after outcome() has returned, whose lock makes
    // the worker's writes visible.
    QImage frame() const { return m_frame; }
    std::optional<CompositorError> error() const { return m_error; }
    int finishes() const { return m_finishes; }

private:
    void settle(Outcome outcome, QImage frame, std::optional<CompositorError> error)
    {
        {
            // Outcome, frame and error change together under the lock. A second finish would
            // overwrite them, and only the counter would show it.
            const std::lock_guard lock(m_lock);
            m_outcome = outcome;
            m_frame = std::move(frame);
            m_error = error;
            ++m_finishes;
        }
        m_done.notify_all();
    }

    std::shared_ptr<const VideoCompositionInstruction> m_instruction;
    QMTime m_time;
    QSize m_bufferSize;
    std::mutex m_lock;
    std::condition_variable m_done;
    Outcome m_outcome = Outcome::pending;
    QImage m_frame;
    std::optional<CompositorError> m_error;
    int m_finishes = 0;
};

std::shared_ptr<QMCompositionInstruction> instructionFor(RenderPlan plan)
{
    // Read before the call below, because the plan is moved there and the order in which arguments
    // are evaluated is not fixed.
    const QMTime duration = plan.composition.duration;
    return std::make_shared<QMCompositionInstruction>(std::move(plan), QMTimeRange(QMTime::zero, duration));
}

} // namespace

TEST(VideoCompositorTest, InstructionAnnouncesEveryTrackAndPassesNone)
{
    // With no layers, the canvas track is the only one the instruction can list.
    RenderPlan plan(compositionOf(QMSize(40, 30), {}));
    plan.canvasTrackID = 1;
    const QMCompositionInstruction canvasOnly(plan, QMTimeRange(QMTime::zero, QMTime::fromSeconds(3)));
    EXPECT_EQ(canvasOnly.requiredSourceTrackIDs, std::vector<std::int32_t>{1});
    // Zero stands for no track: no source frame may bypass the drawing.
    EXPECT_EQ(canvasOnly.passthroughTrackID, 0);
    EXPECT_TRUE(canvasOnly.containsTweening);
    EXPECT_FALSE(canvasOnly.enablePostProcessing);
    EXPECT_EQ(canvasOnly.timeRange.duration, QMTime::fromSeconds(3));
}

TEST(VideoCompositorTest, DrawsFramesAndReportsTheThreeErrors)
{
    // A clip on track 2 beside a solid; the canvas on track 1.
    Layer clip(QStringLiteral("Clip"), LayerContent::video(QUuid::createUuid()),
               QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    // The clip's 20 x 30 picture centred here fills columns 0 to 19, and the solid centred at x =
    // 30 fills 20 to 39, so x = 5 and x = 35 each probe one of them.
    clip.transform.position = AnimatedProperty::fromPoint(10, 15);
    Layer solid = solidLayer(QMColor(0, 0, 1, 1), QMSize(20, 30), QPointF(30, 15));
    RenderPlan plan(compositionOf(QMSize(40, 30), {clip, solid}));
    plan.canvasTrackID = 1;
    plan.videoTrackIDs = {{clip.id, 2}};
    const auto instruction = instructionFor(plan);

    QMVideoCompositor compositor;
    auto drawn = std::make_shared<Request>(instruction, 1, QSize(40, 30));
    // The canvas frame is smaller than the composition, yet the output must still have the full 40
    // x 30.
    drawn->frames = [](std::int32_t track) -> std::optional<imaging::Image> {
        if (track == 2)
            return imaging::Image::constant(imaging::makePixel(255, 0, 0, 255)).cropped(QRect(0, 0, 20, 30));
        return imaging::Image::constant(imaging::makePixel(0, 0, 0, 255)).cropped(QRect(0, 0, 16, 16));
    };
    // A gap in the footage: the solid is still drawn.
    auto gap = std::make_shared<Request>(instruction, 1, QSize(40, 30));
    // A smaller buffer gets the frame's lower-left part.
    auto small = std::make_shared<Request>(instruction, 1, QSize(10, 10));
    small->frames = drawn->frames;
    // An instruction of the base type carries no plan. It has to be recognised as foreign and
    // gives the same error as having none.
    auto foreign = std::make_shared<Request>(std::make_shared<VideoCompositionInstruction>(), 1, QSize(40, 30));
    auto none = std::make_shared<Request>(nullptr, 1, QSize(40, 30));
    auto noBuffer = std::make_shared<Request>(instruction, 1);
    // All six are queued before the first wait, so a failing request must not disturb the ones
    // around it.
    for (const auto& request : {drawn, gap, small, foreign, none, noBuffer})
        compositor.startRequest(request);

    ASSERT_EQ(drawn->outcome(), Request::Outcome::frame);
    EXPECT_EQ(drawn->frame().size(), QSize(40, 30));
    EXPECT_EQ(drawn->frame().pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(drawn->frame().pixel(35, 5), qRgb(0, 0, 255));
    ASSERT_EQ(gap->outcome(), Request::Outcome::frame);
    // Where the footage is missing the buffer is black, not left over.
    EXPECT_EQ(gap->frame().pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(gap->frame().pixel(35, 5), qRgb(0, 0, 255));
    ASSERT_EQ(small->outcome(), Request::Outcome::frame);
    EXPECT_EQ(small->frame().size(), QSize(10, 10));
    EXPECT_EQ(small->frame().pixel(5, 5), qRgb(255, 0, 0));

    const CompositorError missing(CompositorError::Kind::missingInstruction);
    for (const auto& request : {foreign, none}) {
        ASSERT_EQ(request->outcome(), Request::Outcome::error);
        // The error is optional, so a request that finished without one would fail this comparison
        // too.
        EXPECT_EQ(request->error(), missing);
    }
    EXPECT_EQ(missing.description(), QStringLiteral("The render instruction was missing or of an unexpected type."));
    ASSERT_EQ(noBuffer->outcome(), Request::Outcome::error);
    EXPECT_EQ(noBuffer->error()->code(), 1);
    EXPECT_EQ(noBuffer->error()->description(), QStringLiteral("The renderer could not allocate an output frame."));
}

TEST(VideoCompositorTest, CancellationFinishesWhatWasQueuedBeforeIt)
{
    // A canvas track, so that every drawing asks for a source frame.
    RenderPlan plan(compositionOf(QMSize(8, 8), {}));
    plan.canvasTrackID = 1;
    const auto instruction = instructionFor(plan);
    // Held by pointer so that the test can destroy it while work is still queued.
    auto compositor = std::make_unique<QMVideoCompositor>();

    // The first request holds the worker until the rest are queued.
    std::mutex gate;
    // One condition variable serves both directions: the worker announces started, the test
    // announces open. Each side waits on its own flag, so a wake-up meant for the other does no
    // harm.
    std::condition_variable opened;
    bool open = false;
    bool started = false;
    auto drawing = std::make_shared<Request>(instruction, 0, QSize(8, 8));
    // Waiting releases the gate, which lets the test see started and later set open. The captured
    // locals have to outlive this drawing.
    drawing->whileDrawing = [&] {
        std::unique_lock lock(gate);
        started = true;
        opened.notify_all();
        opened.wait(lock, [&] { return open; });
    };
    auto before = std::make_shared<Request>(instruction, 0, QSize(8, 8));
    auto after = std::make_shared<Request>(instruction, 0, QSize(8, 8));
    auto queuedAtTheEnd = std::make_shared<Request>(instruction, 0, QSize(8, 8));
    compositor->startRequest(drawing);
    {
        std::unique_lock lock(gate);
        // Without this wait the first request might still be queued when the cancellation comes,
        // and would be cancelled as well.
        opened.wait(lock, [&] { return started; });
    }
    // The order is the point: one request before the cancellation and one after it, both while the
    // worker is held. Only the first may be dropped.
    compositor->startRequest(before);
    compositor->cancelAllPendingVideoCompositionRequests();
    compositor->startRequest(after);
    {
        const std::lock_guard lock(gate);
        open = true;
    }
    opened.notify_all();

    EXPECT_EQ(drawing->outcome(), Request::Outcome::frame); // in flight: completed
    EXPECT_EQ(before->outcome(), Request::Outcome::cancelled);
    EXPECT_EQ(after->outcome(), Request::Outcome::frame);

    // Torn down with work queued: what is left finishes with its error.
    drawing->whileDrawing = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
    auto slow = std::make_shared<Request>(instruction, 0, QSize(8, 8));
    slow->whileDrawing = drawing->whileDrawing;
    compositor->startRequest(slow);
    compositor->startRequest(queuedAtTheEnd);
    compositor.reset();
    const Request::Outcome last = queuedAtTheEnd->outcome();
    // Whether the worker reaches the last request before the teardown depends on timing, so both
    // endings are accepted. Staying pending or being reported as cancelled is not.
    EXPECT_TRUE(last == Request::Outcome::error || last == Request::Outcome::frame);
    if (last == Request::Outcome::error) {
        EXPECT_EQ(queuedAtTheEnd->error()->kind(), CompositorError::Kind::compositorReleased);
        EXPECT_EQ(queuedAtTheEnd->error()->description(),
                  QStringLiteral("The renderer was torn down while a frame was in flight."));
    }
    // Neither cancelling nor tearing down may finish a request twice.
    for (const auto& request : {drawing, before, after, slow, queuedAtTheEnd})
        EXPECT_EQ(request->finishes(), 1);
}
