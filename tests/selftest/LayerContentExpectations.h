#pragma once

// What the layer-content groups write in a run of the real program; the run
// with every switch checks them too, after the groups before them.

#include "SelfTestProgram.h"

void expectSequenceLines(const SelfTestOutcome& outcome);
// The text styling group working in whatever composition is active.
void expectTextStylingLines(const SelfTestOutcome& outcome);
void expectTypeOnLines(const SelfTestOutcome& outcome);
