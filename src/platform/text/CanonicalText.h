#pragma once

// Names and paths compare as exact strings in which canonically equivalent
// Unicode sequences (a precomposed "é" and "e" with a combining accent) are
// the same text. Case and white space still count.

#include <QString>

// The composed (NFC) form under which canonically equivalent texts are equal.
inline QString canonicalText(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

inline bool sameText(const QString& a, const QString& b)
{
    return a == b || canonicalText(a) == canonicalText(b);
}
