#pragma once

// What the layer-content groups write in a run of the real program; the run
// with every switch checks them too, after the groups before them.

#include "SelfTestProgram.h"

void expectSequenceLines(const SelfTestOutcome& outcome);
// The text styling group working in whatever composition is active.
void expectTextStylingLines(const SelfTestOutcome& outcome);
void expectTypeOnLines(const SelfTestOutcome& outcome);
// `shapeLayerLeft`: whether the groups before it left a shape layer in the
// active composition (the mask group replaces them by a solid).
void expectEffectPresetLines(const SelfTestOutcome& outcome, bool shapeLayerLeft);
// The selection group run after the sequence group, in "Seq Test".
void expectSelectionInTheSequence(const SelfTestOutcome& outcome);
