#pragma once

// Puts freshly imported media into the project and onto the timeline: the
// assets whose files the library does not hold yet are added to it in one
// step ("Import Media" or "Import Media Files"), then every imported file
// gets a layer at the same start, index and track, each its own step,
// showing the library's asset for that file. The library is read when this
// runs, after the import's wait, so a file already in it adds no second
// entry.

#include "model/project/MediaAsset.h"

#include <QUuid>

#include <optional>
#include <vector>

class ProjectDocument;
class UndoManager;

namespace ImportedMedia {

// The identifier of the last layer added; none when none was.
std::optional<QUuid> addToTimeline(ProjectDocument& document, const std::vector<MediaAsset>& imported,
                                   const QMTime& start, std::optional<qint64> index, const std::optional<QUuid>& track,
                                   UndoManager& undoManager);

} // namespace ImportedMedia
