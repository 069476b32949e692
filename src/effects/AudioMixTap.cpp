/*
 * Pulls a track's audio from its source and runs the effect processor over it in place, for
 * interleaved and per-channel buffers alike. Preparing sizes the processor first and the scratch
 * block after it; each later call pulls, checks the layout, then processes one interleaved buffer
 * directly or passes separate channels through the scratch block. The tap and the handle that
 * makes it share ownership of the processor.
 */
#include "effects/AudioMixTap.h"

#include <algorithm>
#include <new>

namespace {

// Scratch space is sized once, in `prepare`, within these bounds.
constexpr qint64 minScratchFrames = 512;
constexpr qint64 maxScratchFrames = 16384;

} // namespace

AudioProcessingTap::AudioProcessingTap(std::shared_ptr<AudioEffectDSP> processor) : m_processor(std::move(processor))
{
}

void AudioProcessingTap::prepare(const AudioProcessingFormat& format, qint64 maxFrames)
{
    m_processor->prepare(format.sampleRate, format.channelsPerFrame);
    m_scratchFrames = std::clamp(maxFrames, minScratchFrames, maxScratchFrames);
    // The processor clamps the channel count it is given, so the size uses its count, read after
    // its own prepare.
    m_scratch.assign(size_t(m_scratchFrames * m_processor->channelCount()), 0.0f);
}

AudioProcessingTap::Output AudioProcessingTap::process(qint64 frames, AudioTapSource& source, AudioBufferList buffers)
{
    const AudioTapSource::Delivery delivery = source.getSourceAudio(frames, buffers);
    const Output output{delivery.frames, delivery.flags};
    const qint64 n = delivery.frames;
    if (!delivery.ok || n <= 0 || !m_processor->isPrepared())
        return output;

    const qint64 channels = m_processor->channelCount();
    if (buffers.size() >= 2) {
        if (qint64(buffers.size()) != channels || m_scratchFrames <= 0
            || qint64(m_scratch.size()) < m_scratchFrames * channels)
            return output;
        // All buffers are checked before any sample changes, so a mismatch leaves the whole
        // delivery as pulled. A buffer without data passes.
        for (const AudioBuffer& buffer : buffers) {
            if (buffer.data != nullptr && (buffer.channelCount != 1 || buffer.frameCapacity < n))
                return output;
        }
        processNonInterleaved(buffers, n);
    } else if (buffers.size() == 1) {
        const AudioBuffer& buffer = buffers[0];
        if (buffer.data != nullptr && buffer.channelCount == channels && buffer.frameCapacity >= n)
            m_processor->process(buffer.data, n);
    }
    return output;
}

void AudioProcessingTap::processNonInterleaved(AudioBufferList buffers, qint64 frames)
{
    const qint64 channels = qint64(buffers.size());
    float* scratch = m_scratch.data();
    // With 16384 scratch frames, 40000 frames go through as 16384, 16384 and 7232; the processor
    // keeps its lines and positions between calls, so echoes carry across the joins.
    for (qint64 start = 0; start < frames; start += m_scratchFrames) {
        const qint64 count = std::min(m_scratchFrames, frames - start);
        for (qint64 c = 0; c < channels; ++c) {
            const float* in = buffers[size_t(c)].data;
            // A channel without data is fed as silence, which keeps the other channels in their
            // interleaved places.
            for (qint64 f = 0; f < count; ++f)
                scratch[f * channels + c] = in != nullptr ? in[start + f] : 0.0f;
        }
        m_processor->process(scratch, count);
        for (qint64 c = 0; c < channels; ++c) {
            float* out = buffers[size_t(c)].data;
            if (out == nullptr)
                continue;
            for (qint64 f = 0; f < count; ++f)
                out[start + f] = scratch[f * channels + c];
        }
    }
}

// The processor member is declared before the tap, so it is already set when makeTap reads it.
AudioMixTap::AudioMixTap(const AudioEffectSnapshot& snapshot)
    : m_dsp(std::make_shared<AudioEffectDSP>(snapshot)), m_tap(makeTap(m_dsp))
{
}

AudioMixTap::~AudioMixTap()
{
    m_tap.reset();
}

std::shared_ptr<AudioProcessingTap> AudioMixTap::makeTap(const std::shared_ptr<AudioEffectDSP>& processor)
{
    if (!processor)
        return nullptr;
    // Running out of memory yields no tap instead of an exception.
    try {
        return std::make_shared<AudioProcessingTap>(processor);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
