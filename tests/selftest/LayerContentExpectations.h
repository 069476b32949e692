#pragma once

// What the layer-content groups write in a run of the real program; the run
// with every switch checks them too, after the groups before them.

#include "SelfTestProgram.h"

void expectSequenceLines(const SelfTestOutcome& outcome);
