#pragma once

// The media layer's own rational time: a tick count over a timescale with the
// flags a decoder reports. Stands between the model's times and FFmpeg's
// pts/time-base pairs.

#include <QtGlobal>

#include <limits>

struct MediaTime {
    qint64 value = 0;
    qint32 timescale = 0;
    bool valid = false;
    bool indefinite = false;

    static MediaTime make(qint64 value, qint32 timescale) { return {value, timescale, true, false}; }
    static MediaTime invalid() { return {}; }
    static MediaTime indefiniteTime() { return {0, 0, true, true}; }

    // A presentation timestamp in a stream's time base num/den (seconds per
    // tick). Time bases with a numerator of 1 keep their exact ticks.
    static MediaTime fromPts(qint64 pts, int timeBaseNum, int timeBaseDen)
    {
        if (timeBaseNum <= 0 || timeBaseDen <= 0)
            return invalid();
        if (timeBaseNum == 1)
            return make(pts, timeBaseDen);
        const __int128 ticks = __int128(pts) * timeBaseNum;
        if (ticks > std::numeric_limits<qint64>::max() || ticks < std::numeric_limits<qint64>::min())
            return invalid();
        return make(qint64(ticks), timeBaseDen);
    }

    bool isNumeric() const { return valid && !indefinite && timescale > 0; }
    double seconds() const { return isNumeric() ? double(value) / double(timescale) : 0.0; }
};

struct MediaTimeRange {
    MediaTime start;
    MediaTime duration;
};
