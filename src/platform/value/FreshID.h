#pragma once

// Random (version 4) identifiers made quickly, for making thousands at once
// (duplicating or pasting many layers). QUuid::createUuid asks the system's
// generator for every one, which costs microseconds each on some machines;
// these come from a generator of each thread's own, seeded once from the
// system's, with the same 122 random bits and the same form.

#include <QUuid>

QUuid freshID();
