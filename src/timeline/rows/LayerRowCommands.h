#pragma once

// The layer commands of one row of the layer list, apart from the widgets
// that offer them: which layers a selection-wide command acts on, the four
// switches, arranging the row's layer one place or to an end, and which
// layers may become its parent. Every change goes through the document as
// one named undo step, or none when nothing changes.

#include <QString>
#include <QUuid>

#include <vector>

struct Composition;
struct Layer;
class WorkspaceContext;

namespace LayerRowCommands {

enum class Switch { visibility, audio, solo, lock };

// The row's layer alone when it is not selected; otherwise the row's layer
// first, then the other selected layers of the composition in stacking
// order, so that a switch always flips the state the row shows.
std::vector<QUuid> targetIDs(const QUuid& layerID, const Composition& composition, WorkspaceContext& context);

// The switch's symbol, whether it shows on, and whether it can be used for
// this layer (visibility needs a visual layer, audio a layer that can sound).
QString switchSymbol(Switch which, const Layer& layer);
bool switchIsOn(Switch which, const Layer& layer);
bool switchIsEnabled(Switch which, const Layer& layer);
QString switchHelp(Switch which);
// The object name of the switch's button; a row adds ".<its number>".
QString switchName(Switch which);
// Flips the switch of the target layers.
void toggle(Switch which, const QUuid& layerID, const Composition& composition, WorkspaceContext& context);

// Restacks the layer to `requested` (clamped to the list); nothing when it
// is there already. `currentIndex` is its stacking index now.
void move(WorkspaceContext& context, const QUuid& layerID, qint64 currentIndex, qint64 layerCount, qint64 requested);

// The visual layers of the composition other than the layer itself whose
// choice would close no loop of parents, in stacking order.
std::vector<const Layer*> parentCandidates(const QUuid& layerID, const Composition& composition);

} // namespace LayerRowCommands
