#pragma once

#include "diagnostics/PixelReading.h"

#include <cstdint>
#include <vector>

// A frame of hand-written bytes: B, G, R, A per pixel, rows of `rowBytes`
// whose bytes past the pixels hold a bright opaque red that must never be
// read.
struct HandFrame {
    std::vector<std::uint8_t> bytes;
    StageDiagnostics::FrameBytes frame;

    HandFrame(qint64 width, qint64 height, qint64 rowBytes) : bytes(std::size_t(rowBytes * height), 0)
    {
        for (qint64 y = 0; y < height; ++y) {
            for (qint64 at = 4 * width; at + 4 <= rowBytes; at += 4) {
                std::uint8_t* p = &bytes[std::size_t(y * rowBytes + at)];
                p[0] = 0, p[1] = 0, p[2] = 255, p[3] = 255;
            }
        }
        frame = {bytes, width, height, rowBytes};
    }
    void set(qint64 x, qint64 y, int b, int g, int r, int a)
    {
        std::uint8_t* p = &bytes[std::size_t(y * frame.bytesPerRow + 4 * x)];
        p[0] = std::uint8_t(b), p[1] = std::uint8_t(g), p[2] = std::uint8_t(r), p[3] = std::uint8_t(a);
    }
};
