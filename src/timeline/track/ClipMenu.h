#pragma once

// A clip bar's context menu: split, ripple delete and move to another track
// (the last two in a sequence only), trims to the playhead, clear fades,
// move start to the playhead, the keyframe items and delete. Each command is
// one document edit with the window's undo manager, at most one undo step.
// The split, ripple delete, move and delete act on the whole selection when
// the clip is in it, else on the clip alone; the rest on the clip alone.
//
// Items are named "clip.<command>" so tests can find and trigger them
// without opening the menu.

#include <QSet>
#include <QUuid>

#include <vector>

class QMenu;
class QWidget;
class WorkspaceContext;
struct Composition;
struct Layer;

namespace ClipMenu {

std::vector<QUuid> targetIDs(const QUuid& clipID, const QSet<QUuid>& selection);
// A track name as a menu entry's text: "&" doubled, so it shows as written.
QString entryText(const QString& trackName);
// The menu for `layer` of `composition` as they are now; the caller owns it.
QMenu* make(WorkspaceContext& context, const Layer& layer, const Composition& composition, QWidget* parent = nullptr);

} // namespace ClipMenu
