/*
 * Receives a shared screen from PipeWire and hands on its pictures at the size and pace asked for.
 * start() builds loop, context, core and stream in that order, then offers the pixel formats it
 * can read. The desktop's choice arrives in onParamChanged, and onProcess needs that layout and
 * size before it can turn a buffer into an image. Stream errors, a closed share and a lost daemon
 * all lead to end(), which reports once. release() takes everything down, both for stop() and for
 * a start that failed halfway.
 */
#include "platform/capture/PipeWireStream.h"

#include "platform/capture/CaptureDevices.h"
#include "platform/capture/ScreenFrame.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/utils/result.h>

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>

namespace capture {

namespace {

// Covers the four formats that start() offers; one added there needs a case here, or choosing it
// would end the stream as unsupported.
std::optional<ScreenPixelLayout> layoutOf(uint32_t format)
{
    switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
        return ScreenPixelLayout::bgrx;
    case SPA_VIDEO_FORMAT_RGBx:
        return ScreenPixelLayout::rgbx;
    case SPA_VIDEO_FORMAT_BGRA:
        return ScreenPixelLayout::bgra;
    case SPA_VIDEO_FORMAT_RGBA:
        return ScreenPixelLayout::rgba;
    default:
        return std::nullopt;
    }
}

QString pipeWireText(const char* what)
{
    return QCoreApplication::translate("PipeWireScreenStream", "The screen could not be read: %1")
        .arg(QString::fromUtf8(what ? what : "unknown error"));
}

// The system clock can be set back while recording; onProcess allows for that.
double wallClockSeconds()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace

// PipeWire keeps this object's address as callback data and links the two hooks into its own
// lists, so it must not move while a stream exists.
struct PipeWireScreenStream::Impl {
    // Borrowed: start() duplicates it and release() does not close it.
    int fd = -1;
    quint32 node = 0;
    // The size pictures are handed on at; frameSize below is what the desktop really sends.
    QSize size;
    int framesPerSecond = 30;

    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    pw_stream* stream = nullptr;
    spa_hook streamListener{};
    spa_hook coreListener{};

    // Set on the loop's thread.
    std::optional<ScreenPixelLayout> layout;
    QSize frameSize;
    // Tells a stream that has ended from one that has not got going yet, as both are
    // "unconnected".
    bool connected = false;
    // When the last picture was handed on: the desktop may send more often
    // than asked.
    double lastPicture = -1;

    Picture picture;
    Ended ended;
    std::once_flag endedOnce;

    // One breakdown can show up both as a stream error and as a core error; only the first reason
    // is passed on. This may run on the loop's thread, which stop() waits for, so `ended` must not
    // call stop() itself.
    void end(const QString& why)
    {
        std::call_once(endedOnce, [&] {
            if (ended)
                ended(why);
        });
    }

    static void onStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error)
    {
        auto* self = static_cast<Impl*>(data);
        if (state == PW_STREAM_STATE_STREAMING || state == PW_STREAM_STATE_PAUSED)
            self->connected = true;
        if (state == PW_STREAM_STATE_ERROR)
            self->end(pipeWireText(error));
        else if (state == PW_STREAM_STATE_UNCONNECTED && self->connected)
            self->end(QCoreApplication::translate("PipeWireScreenStream", "The screen share was ended."));
    }

    static void onParamChanged(void* data, uint32_t id, const spa_pod* param)
    {
        auto* self = static_cast<Impl*>(data);
        // A null param means that the format was cleared, which is not an error.
        if (!param || id != SPA_PARAM_Format)
            return;
        uint32_t mediaType = 0;
        uint32_t mediaSubtype = 0;
        spa_video_info_raw info{};
        if (spa_format_parse(param, &mediaType, &mediaSubtype) < 0 || mediaType != SPA_MEDIA_TYPE_video
            || mediaSubtype != SPA_MEDIA_SUBTYPE_raw || spa_format_video_raw_parse(param, &info) < 0) {
            self->end(pipeWireText("unreadable picture format"));
            return;
        }
        self->layout = layoutOf(info.format);
        self->frameSize = QSize(int(info.size.width), int(info.size.height));
        if (!self->layout) {
            self->end(pipeWireText("unsupported picture format"));
            return;
        }
        // Pictures in memory this process can read: no GPU buffers.
        uint8_t buffer[256];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
        // The data types are a bit mask: plain memory or a file descriptor that can be mapped.
        const auto* buffers = static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_dataType,
            SPA_POD_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
        const spa_pod* params[] = {buffers};
        pw_stream_update_params(self->stream, params, 1);
    }

    static void onProcess(void* data)
    {
        auto* self = static_cast<Impl*>(data);
        pw_buffer* buffer = pw_stream_dequeue_buffer(self->stream);
        if (!buffer)
            return;
        const spa_buffer* spa = buffer->buffer;
        const double now = wallClockSeconds();
        // At 30 a second the limit is 0.9 / 30 = 0.03 s. Pictures 0.033 s apart pass even with a
        // little jitter, while from a 60 Hz desktop every second one, 0.017 s after the last, is
        // dropped. If the clock went back, the picture is taken and timing starts anew from it.
        const bool early = self->lastPicture >= 0 && now >= self->lastPicture
                        && now - self->lastPicture < 0.9 / self->framesPerSecond;
        if (!early && self->layout && self->picture && spa && spa->n_datas > 0) {
            const spa_data& plane = spa->datas[0];
            const spa_chunk* chunk = plane.chunk;
            // The offset test also keeps the subtraction below from wrapping, since both numbers
            // are unsigned.
            if (plane.data && chunk && !(chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) && chunk->size > 0
                && chunk->offset < plane.maxsize) {
                // The chunk's size is the sender's word, so it is cut to what the mapping holds:
                // offset 1024 and size 4000 in 4096 bytes leave 3072 readable.
                const std::size_t readable = std::min<std::size_t>(chunk->size, plane.maxsize - chunk->offset);
                // A stride of 0 is taken as tightly packed rows of four bytes a pixel: 7680 for a
                // width of 1920.
                const int stride = chunk->stride != 0 ? chunk->stride : self->frameSize.width() * 4;
                QImage image = screenFrameImage(*self->layout, static_cast<const uchar*>(plane.data) + chunk->offset,
                                                readable, self->frameSize.width(), self->frameSize.height(), stride);
                if (!image.isNull()) {
                    // Set only once an image came out, so a damaged buffer does not hold up the
                    // next good one.
                    self->lastPicture = now;
                    // The size in start() is only a preference. A desktop that sends 2560 × 1440
                    // for 1920 × 1080 is scaled here, and the sides are stretched if the
                    // proportions differ.
                    if (image.size() != self->size)
                        image = image.scaled(self->size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    self->picture(std::move(image), now);
                }
            }
        }
        // Every dequeued buffer goes back, including skipped and damaged ones; otherwise the
        // stream would run out of them and the pictures would stop.
        pw_stream_queue_buffer(self->stream, buffer);
    }

    // The connection to PipeWire failed for good (the daemon went away).
    static void onCoreError(void* data, uint32_t id, int, int, const char* message)
    {
        // Errors about other objects are left alone here; the stream reports its own through its
        // state.
        if (id == PW_ID_CORE)
            static_cast<Impl*>(data)->end(pipeWireText(message));
    }

    static const pw_core_events& coreEvents()
    {
        // Static because the listener keeps a pointer to the table instead of a copy. Events not
        // set stay null and are not called.
        static const pw_core_events table = [] {
            pw_core_events e{};
            e.version = PW_VERSION_CORE_EVENTS;
            e.error = &Impl::onCoreError;
            return e;
        }();
        return table;
    }

    static const pw_stream_events& events()
    {
        static const pw_stream_events table = [] {
            pw_stream_events e{};
            e.version = PW_VERSION_STREAM_EVENTS;
            e.state_changed = &Impl::onStateChanged;
            e.param_changed = &Impl::onParamChanged;
            e.process = &Impl::onProcess;
            return e;
        }();
        return table;
    }

    // Everything PipeWire holds, in the order it must go.
    void release()
    {
        // Stopping waits for the loop's thread, so no callback runs after this and the rest needs
        // no lock. The caller must not hold the loop's lock, or that thread could not finish. The
        // null checks allow a half-built connection and repeated calls.
        if (loop)
            pw_thread_loop_stop(loop);
        if (stream) {
            // The listener goes first, so that nothing the stream reports while being destroyed
            // reaches `ended`.
            spa_hook_remove(&streamListener);
            pw_stream_destroy(stream);
            stream = nullptr;
        }
        if (core) {
            spa_hook_remove(&coreListener);
            pw_core_disconnect(core);
            core = nullptr;
        }
        if (context) {
            pw_context_destroy(context);
            context = nullptr;
        }
        if (loop) {
            pw_thread_loop_destroy(loop);
            loop = nullptr;
        }
    }
};

PipeWireScreenStream::PipeWireScreenStream(int fd, quint32 node, QSize size, int framesPerSecond)
    : d(std::make_unique<Impl>())
{
    d->fd = fd;
    d->node = node;
    d->size = size;
    // With 0, onProcess would divide by zero and drop every picture after the first; a negative
    // rate would turn into a huge unsigned one in start().
    d->framesPerSecond = std::clamp(framesPerSecond, 1, 240);
}

PipeWireScreenStream::~PipeWireScreenStream()
{
    stop();
}

void PipeWireScreenStream::start(Picture picture, Ended ended)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] {
        pw_init(nullptr, nullptr);
        // Its notes are not for the terminal (PIPEWIRE_DEBUG still shows them).
        if (qEnvironmentVariableIsEmpty("PIPEWIRE_DEBUG"))
            pw_log_set_level(SPA_LOG_LEVEL_NONE);
    });
    // Already started: the new callbacks are ignored and the running stream goes on.
    if (d->loop)
        return;
    d->picture = std::move(picture);
    d->ended = std::move(ended);

    // Always throws, so the lines after a failed check can rely on the pointer. Its callers give
    // up the loop's lock first, because release() waits for the loop's thread.
    const auto failed = [this](const char* why) {
        d->release();
        throw CaptureOpenError{pipeWireText(why), 0};
    };
    d->loop = pw_thread_loop_new("quillmoor-screen", nullptr);
    if (!d->loop)
        failed("no thread");
    d->context = pw_context_new(pw_thread_loop_get_loop(d->loop), nullptr, 0);
    if (!d->context)
        failed("no context");
    if (pw_thread_loop_start(d->loop) < 0)
        failed("no thread");

    // The loop's thread is running by now, so core and stream may be touched only under its lock.
    pw_thread_loop_lock(d->loop);
    // PipeWire closes the copy it is given; the portal's stays with its
    // session.
    const int remote = ::fcntl(d->fd, F_DUPFD_CLOEXEC, 3);
    d->core = remote >= 0 ? pw_context_connect_fd(d->context, remote, nullptr, 0) : nullptr;
    if (!d->core) {
        pw_thread_loop_unlock(d->loop);
        failed("no connection to PipeWire");
    }
    pw_core_add_listener(d->core, &d->coreListener, &Impl::coreEvents(), d.get());
    d->stream = pw_stream_new(d->core, "Quillmoor screen",
                              pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture",
                                                PW_KEY_MEDIA_ROLE, "Screen", nullptr));
    if (!d->stream) {
        pw_thread_loop_unlock(d->loop);
        failed("no stream");
    }
    // Added before connecting, so that the first state and format are not missed.
    pw_stream_add_listener(d->stream, &d->streamListener, &Impl::events(), d.get());

    uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    spa_rectangle preferredSize{uint32_t(std::max(1, d->size.width())), uint32_t(std::max(1, d->size.height()))};
    spa_rectangle smallestSize{1, 1};
    spa_rectangle largestSize{16384, 16384};
    spa_fraction preferredRate{uint32_t(d->framesPerSecond), 1};
    spa_fraction lowestRate{0, 1};
    spa_fraction highestRate{uint32_t(d->framesPerSecond), 1};
    // In each choice the first value is the preferred one, which is why BGRx stands twice: 5
    // counts the default and four alternatives. The lowest rate of 0/1 also admits desktops that
    // send only when something changes.
    const auto* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_RGBx,
                               SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&preferredSize, &smallestSize, &largestSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&preferredRate, &lowestRate, &highestRate)));
    const spa_pod* params[] = {format};
    // MAP_BUFFERS makes PipeWire map the memory, which gives onProcess its plane.data; AUTOCONNECT
    // links the stream to the node asked for.
    const int connected =
        pw_stream_connect(d->stream, PW_DIRECTION_INPUT, d->node,
                          pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), params, 1);
    pw_thread_loop_unlock(d->loop);
    if (connected < 0)
        failed(spa_strerror(connected));
}

void PipeWireScreenStream::stop()
{
    d->release();
}

} // namespace capture
