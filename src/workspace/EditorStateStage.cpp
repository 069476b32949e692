#include "workspace/EditorState.h"

#include <algorithm>

double EditorState::clampViewerZoom(double zoom)
{
    // The lower bound first, so that not-a-number lands on it.
    if (!(zoom >= minimumViewerZoom))
        return minimumViewerZoom;
    return std::min(zoom, maximumViewerZoom);
}
