#pragma once

// The rules every project value the document holds must keep, whatever edit
// made it; the document tests check them after every change step, undo and
// redo.

#include "model/project/QMProject.h"

#include <QStringList>

// One readable line per broken rule, naming the composition and the layer;
// empty when the project keeps them all. The rules: layer identifiers are
// unique within a composition; every layer lasts longer than zero and its
// two fades together fit in its length; no chain of parents loops (a link to a missing
// layer counts as no parent); keyframes stand in strictly ascending time; in
// sequence mode there are tracks with unique identifiers, every clip is on
// one of them and starts at or after zero, the stack is ordered by track
// then by descending start, and neighbouring clips of a track overlap by no
// more than the crossfade allowance (none when crossfades are off); and the
// project encodes, so every number in it is finite.
QStringList projectInvariantViolations(const QMProject& project);
