/*
 * Answers what the interface and the export need to know about a media choice or a codec: a
 * translated line of detail and yes/no traits. Each function depends on its argument alone and
 * keeps no state.
 */
#include "export/ExportCodec.h"

#include <QCoreApplication>

QString detail(ExportMediaChannels channels)
{
    switch (channels) {
    case ExportMediaChannels::videoAndAudio:
        return QCoreApplication::translate("ExportMediaChannels", "Picture and sound in one file");
    case ExportMediaChannels::videoOnly:
        return QCoreApplication::translate("ExportMediaChannels", "Silent video (no audio track)");
    case ExportMediaChannels::audioOnly:
        return QCoreApplication::translate("ExportMediaChannels", "Sound only (M4A / AAC)");
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn when a new case lacks its text.
    return {};
}

// Written as an exclusion, so videoAndAudio passes both this test and includesAudio().
bool includesVideo(ExportMediaChannels channels)
{
    return channels != ExportMediaChannels::audioOnly;
}

bool includesAudio(ExportMediaChannels channels)
{
    return channels != ExportMediaChannels::videoOnly;
}

QString detail(ExportCodec codec)
{
    switch (codec) {
    case ExportCodec::h264:
        return QCoreApplication::translate(
            "ExportCodec", "Universal playback. Transparent areas are filled with the background colour.");
    case ExportCodec::proRes4444:
        return QCoreApplication::translate(
            "ExportCodec", "Lossless-quality with transparency preserved. Best for use in other editing apps.");
    case ExportCodec::hevcWithAlpha:
        return QCoreApplication::translate("ExportCodec",
                                           "Compressed with transparency preserved. Much smaller than ProRes.");
    }
    return {};
}

// A codec added to the enumeration counts as keeping alpha until it is excluded here.
bool preservesAlpha(ExportCodec codec)
{
    return codec != ExportCodec::h264;
}

// True for h264 and hevcWithAlpha.
bool usesBitrate(ExportCodec codec)
{
    return codec != ExportCodec::proRes4444;
}
