#pragma once

// The shortest decimal text that reads back as the same 64-bit float, as
// the texts a person or a model reads write numbers: a whole number keeps
// one decimal ("10.0"), magnitudes from 0.0001 up to 2^53 are written in
// fixed-point notation (0.5, 0.03333333333333333) and all others in exponent
// notation with a signed exponent of at least two digits (1e-05, 1e+16).

#include <QString>

QString shortestFloatText(double value);
