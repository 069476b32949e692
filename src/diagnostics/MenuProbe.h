#pragma once

// Opens a context menu with a right click and reads its items: the titles of
// the first menu shown while the probe runs ("&" mnemonics dropped, a
// separator as "—"), that menu closed again; ["<no menu>"] when none opened
// in time, ["<no window>"] without a window or a point.

#include "diagnostics/SelfTestTask.h"

#include <QPointF>
#include <QStringList>

#include <optional>

class QMenu;

namespace StageDiagnostics {

// At a point of the stage's transform overlay (y down).
SelfTestTask<QStringList> openMenuTitles(std::optional<QPointF> overlayPoint);

// The titles of a menu's items as the probe writes them.
QStringList menuTitles(const QMenu& menu);

} // namespace StageDiagnostics
