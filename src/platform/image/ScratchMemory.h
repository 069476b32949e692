#pragma once

// Working memory for kernels (float planes between the passes of a filter,
// and the pixels of their results), kept for the next call when released
// instead of returned to the system: touching fresh pages costs more than
// the arithmetic of a pass over them. The memory is not cleared. Safe to use
// from any thread.

#include <QImage>
#include <QtGlobal>

namespace imaging {

// Room for `count` floats, returned to the reserve when destroyed.
class ScratchFloats {
public:
    // Null when the memory cannot be had.
    explicit ScratchFloats(qint64 count);
    ~ScratchFloats();
    ScratchFloats(const ScratchFloats&) = delete;
    ScratchFloats& operator=(const ScratchFloats&) = delete;

    bool isNull() const { return m_data == nullptr; }
    float* data() const { return static_cast<float*>(m_data); }

private:
    void* m_data = nullptr;
    qint64 m_bytes = 0;
};

// A bitmap (of whole-byte pixels) whose memory returns to the reserve when
// the last copy of the QImage goes away. Null when the memory cannot be had.
QImage scratchBitmap(int width, int height, QImage::Format format);

} // namespace imaging
