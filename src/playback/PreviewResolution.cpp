/*
 * Turns a resolution choice into a factor per side: half makes 1920 by 1080 into 960 by 540.
 */
#include "playback/PreviewResolution.h"

double scale(PreviewResolution resolution)
{
    switch (resolution) {
    case PreviewResolution::full:
        return 1;
    case PreviewResolution::half:
        return 0.5;
    case PreviewResolution::third:
        return 1.0 / 3;
    case PreviewResolution::quarter:
        return 0.25;
    }
    return 1;
}
