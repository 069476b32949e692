#pragma once

// The intrinsic pixel size of what a layer shows, for the stage overlays,
// new masks and effect previews: the box its content is drawn into, before
// crop, transform or effects.

#include <QSizeF>

#include <optional>

struct Layer;
struct QMProject;

namespace LayerBounds {

// The layer's content size in layer pixels, looked up in `project` for
// footage and nested compositions; none for audio, and for footage whose
// asset is missing or has no positive size, or a nested composition the
// project no longer holds.
std::optional<QSizeF> size(const Layer& layer, const QMProject& project);

} // namespace LayerBounds
