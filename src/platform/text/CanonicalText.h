#pragma once

// Names and paths compare as exact strings in which canonically equivalent
// Unicode sequences (a precomposed "é" and "e" with a combining accent) are
// the same text. Case and white space still count.

#include <QString>

// The composed (NFC) form under which canonically equivalent texts are equal.
inline QString canonicalText(const QString& text)
{
    // Below U+0300, where combining marks begin, every character is its own
    // composed form and none combines: such a text (most names) is already
    // composed, and is given back without a copy.
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return text.normalized(QString::NormalizationForm_C);
    }
    return text;
}

inline bool sameText(const QString& a, const QString& b)
{
    return a == b || canonicalText(a) == canonicalText(b);
}
