/*
 * Drives AudioProcessingTap with a scripted source and compares the buffers it leaves with what a
 * separate AudioEffectDSP makes of the same samples. The source fills the buffers, the tap
 * processes them, and the results are compared as exact floats, so both processors must start
 * fresh with equal settings and rate. The pass-through cases instead expect the source's samples
 * unchanged. The last test covers ownership: the tap shares its processor and must work on after
 * the AudioMixTap that made it has gone.
 */
#include "effects/AudioMixTap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// A source that writes a fixed recording into whatever buffers it is given:
// one interleaved buffer, or one per channel.
class RecordedSource : public AudioTapSource {
public:
    RecordedSource(std::vector<float> interleaved, qint64 channels)
        : m_samples(std::move(interleaved)), m_channels(channels)
    {
    }

    // Tests overwrite this to script a delivery. The flags are there to be handed back unchanged
    // by the tap.
    Delivery next = {true, -1, 0x5}; // frames -1: as many as asked for
    int calls = 0;

    Delivery getSourceAudio(qint64 frames, AudioBufferList buffers) override
    {
        ++calls;
        // A failed delivery returns before any buffer is written, yet still reports its own frame
        // count and flags.
        if (!next.ok)
            return next;
        // A scripted count may exceed the request, so the caller's storage must have room for it.
        const qint64 n = next.frames < 0 ? frames : next.frames;
        for (size_t b = 0; b < buffers.size(); ++b) {
            AudioBuffer& buffer = buffers[b];
            if (buffer.data == nullptr)
                continue;
            for (qint64 f = 0; f < n; ++f) {
                // Buffer b starts at channel b of the recording. With 2 recorded channels, frame 3
                // of the second mono buffer reads sample 3 * 2 + 1 = 7. There is no read position:
                // a second call would deliver frame 0 again, so a tap that asked once per piece
                // would fail the comparison with the whole recording.
                for (qint64 c = 0; c < buffer.channelCount; ++c)
                    buffer.data[f * buffer.channelCount + c] = m_samples[size_t(f * m_channels + qint64(b) + c)];
            }
        }
        return {true, n, next.flags};
    }

private:
    std::vector<float> m_samples;
    qint64 m_channels;
};

std::vector<float> noise(size_t samples)
{
    // The fixed seed makes each run, and each failure, repeatable.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(samples);
    for (float& s : v)
        s = dist(rng);
    return v;
}

// Echo, reverb and pitch are all switched on, so a block that skips the processor differs from the
// reference. The 30 ms echo is 1440 frames at 48 kHz; it returns only within the 3000-frame test,
// while shorter blocks show it just through the lowered dry level.
const AudioEffectSnapshot wetSnapshot{0.5, 30, 0.6, 0.4, 0.7, 1.3, AudioPitchMode::keepDuration};

// What a processor of its own makes of the same interleaved block.
std::vector<float> reference(std::vector<float> interleaved, qint64 channels)
{
    AudioEffectDSP dsp(wetSnapshot);
    dsp.prepare(48000, channels);
    // The whole block goes through in one call, which makes this the yardstick for a tap that
    // works in pieces.
    dsp.process(interleaved.data(), qint64(interleaved.size()) / channels);
    return interleaved;
}

std::vector<float> channelOf(const std::vector<float>& interleaved, qint64 channels, qint64 channel)
{
    std::vector<float> out;
    for (size_t i = size_t(channel); i < interleaved.size(); i += size_t(channels))
        out.push_back(interleaved[i]);
    return out;
}

// The AudioMixTap is a local and ends with this function, so tests using the returned tap already
// depend on the tap keeping the processor alive.
std::shared_ptr<AudioProcessingTap> preparedTap(qint64 channels, qint64 maxFrames = 4096)
{
    AudioMixTap mixTap(wetSnapshot);
    std::shared_ptr<AudioProcessingTap> tap = mixTap.tap();
    tap->prepare({48000, channels}, maxFrames);
    return tap;
}

} // namespace

TEST(AudioMixTapTest, NonInterleavedBuffersAreProcessedAsOneInterleavedBlock)
{
    // Blocks within the scratch space and beyond it, which go in pieces.
    for (qint64 maxFrames : {4096, 512}) {
        // 3000 frames fit into 4096, but at a limit of 512 they take five full pieces and one of
        // 440. Echo, reverb and pitch state must carry over from piece to piece for the result to
        // equal the single-call reference.
        const qint64 n = 3000;
        const std::vector<float> input = noise(size_t(2 * n));
        RecordedSource source(input, 2);
        std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
        AudioBuffer buffers[] = {{1, n, left.data()}, {1, n, right.data()}};

        const std::shared_ptr<AudioProcessingTap> tap = preparedTap(2, maxFrames);
        const AudioProcessingTap::Output out = tap->process(n, source, buffers);

        EXPECT_EQ(out.frames, n);
        EXPECT_EQ(out.flags, 0x5u);
        const std::vector<float> expected = reference(input, 2);
        EXPECT_EQ(left, channelOf(expected, 2, 0)) << maxFrames;
        EXPECT_EQ(right, channelOf(expected, 2, 1)) << maxFrames;
    }
}

TEST(AudioMixTapTest, OneInterleavedBufferIsProcessedInPlace)
{
    const qint64 n = 1000;
    const std::vector<float> input = noise(size_t(2 * n));
    RecordedSource source(input, 2);
    std::vector<float> block(static_cast<size_t>(2 * n));
    AudioBuffer buffers[] = {{2, n, block.data()}};

    const std::shared_ptr<AudioProcessingTap> tap = preparedTap(2);
    EXPECT_EQ(tap->process(n, source, buffers).frames, n);
    EXPECT_EQ(block, reference(input, 2));
}

TEST(AudioMixTapTest, BufferWithoutDataStaysEmptyAndItsChannelIsSilent)
{
    const qint64 n = 800;
    std::vector<float> input = noise(size_t(2 * n));
    RecordedSource source(input, 2);
    std::vector<float> left(static_cast<size_t>(n));
    // The source skips the null buffer, so the tap has to supply silence for channel 1 itself.
    AudioBuffer buffers[] = {{1, n, left.data()}, {1, n, nullptr}};

    const std::shared_ptr<AudioProcessingTap> tap = preparedTap(2);
    tap->process(n, source, buffers);

    EXPECT_EQ(buffers[1].data, nullptr);
    // Clears the right channel for the reference only; the source took its own copy of the
    // recording earlier.
    for (qint64 f = 0; f < n; ++f)
        input[size_t(2 * f + 1)] = 0;
    EXPECT_EQ(left, channelOf(reference(input, 2), 2, 0));
}

TEST(AudioMixTapTest, AudioPassesUnprocessedWhenNothingCanBeProcessed)
{
    const qint64 n = 256;
    // Three channels and n + 1 frames cover the widest layout and the oversized delivery in the
    // table below.
    const std::vector<float> input = noise(size_t(3 * (n + 1)));
    struct Case {
        const char* name;
        AudioTapSource::Delivery delivery;
        qint64 preparedChannels; // 0: never prepared
        qint64 bufferCount;      // 1: one interleaved buffer of `interleavedChannels`
        qint64 interleavedChannels;
        qint64 frameCapacity;
        qint64 expectedFrames;
    };
    const Case cases[] = {
        {"source delivers nothing", {true, 0, 0}, 2, 2, 1, n, 0},
        {"source fails", {false, 7, 0x1}, 2, 2, 1, n, 7},
        {"never prepared", {true, -1, 0}, 0, 2, 1, n, n},
        {"three buffers for two channels", {true, -1, 0}, 2, 3, 1, n, n},
        {"mono buffer for two channels", {true, -1, 0}, 2, 1, 1, n, n},
        {"stereo buffer for one channel", {true, -1, 0}, 1, 1, 2, n, n},
        {"source delivers more than fits", {true, n + 1, 0}, 2, 1, 2, n, n + 1},
    };
    for (const Case& c : cases) {
        RecordedSource source(input, 3);
        source.next = c.delivery;
        // The buffers hold a marker where the source writes nothing.
        std::vector<std::vector<float>> storage;
        std::vector<AudioBuffer> buffers;
        for (qint64 b = 0; b < c.bufferCount; ++b) {
            // Storage has one frame more than the declared capacity, so the oversized delivery
            // breaks the stated limit without writing outside memory. The data pointers survive
            // growth of the outer vector, because moving an inner vector keeps its allocation.
            storage.emplace_back(size_t(c.interleavedChannels * (n + 1)), 9.0f);
            buffers.push_back({c.interleavedChannels, c.frameCapacity, storage.back().data()});
        }

        AudioMixTap mixTap(wetSnapshot);
        if (c.preparedChannels > 0)
            mixTap.tap()->prepare({48000, c.preparedChannels}, 1024);
        const AudioProcessingTap::Output out = mixTap.tap()->process(n, source, buffers);

        EXPECT_EQ(out.frames, c.expectedFrames) << c.name;
        EXPECT_EQ(out.flags, c.delivery.flags) << c.name;
        // What the source left is what the mixer gets.
        const qint64 written = c.delivery.ok ? (c.delivery.frames < 0 ? n : c.delivery.frames) : 0;
        for (size_t b = 0; b < storage.size(); ++b) {
            const qint64 ch = c.interleavedChannels;
            for (qint64 i = 0; i < qint64(storage[b].size()); ++i) {
                // Same mapping as in the source: for a stereo buffer, sample 5 is frame 2, channel
                // 1, hence input[2 * 3 + 1]. The noise stays within -1 to 1, so the marker 9
                // cannot be mistaken for audio.
                const float expected = i < written * ch ? input[size_t((i / ch) * 3 + qint64(b) + i % ch)] : 9.0f;
                ASSERT_EQ(storage[b][size_t(i)], expected) << c.name << ", buffer " << b << ", sample " << i;
            }
        }
        // An echo position still at 0 shows that the processor took in none of the block. The case
        // that was never prepared is left out.
        if (mixTap.dsp()->isPrepared()) {
            EXPECT_EQ(mixTap.dsp()->echoWrite(), 0) << c.name;
        }
    }
}

TEST(AudioMixTapTest, TapKeepsItsProcessorAliveAfterTheMixTapIsGone)
{
    std::shared_ptr<AudioProcessingTap> tap;
    // A weak pointer observes the processor's lifetime without extending it.
    std::weak_ptr<AudioEffectDSP> processor;
    {
        AudioTapRetention retention;
        auto first = std::make_shared<AudioMixTap>(wetSnapshot);
        auto second = std::make_shared<AudioMixTap>(AudioEffectSnapshot::bypass);
        retention.add(first);
        retention.add(second);
        ASSERT_EQ(retention.taps().size(), 2u);
        EXPECT_EQ(retention.taps()[0], first);
        EXPECT_EQ(retention.taps()[1], second);
        EXPECT_EQ(first->tap()->processor(), first->dsp());
        EXPECT_EQ(first->dsp()->snapshot(), wetSnapshot);

        tap = first->tap();
        processor = first->dsp();
        // Drops the retention's references; the local pointers to both mix taps go at the end of
        // this scope.
        retention.removeAll();
        EXPECT_TRUE(retention.taps().empty());
    }
    // The mixer still holds the tap, and the tap its processor.
    ASSERT_FALSE(processor.expired());
    tap->prepare({48000, 2}, 512);
    std::vector<float> block(1024);
    std::vector<float> input = noise(1024);
    RecordedSource source(input, 2);
    AudioBuffer buffers[] = {{2, 512, block.data()}};
    EXPECT_EQ(tap->process(512, source, buffers).frames, 512);

    // This was the last owner, so the processor must go with it; a leftover reference elsewhere
    // would show here.
    tap.reset();
    EXPECT_TRUE(processor.expired());
}
