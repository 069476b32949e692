#pragma once

// Small text helpers shared by the editing operations and the panels.

#include <QString>

// `text` without the white space and line breaks around it, or `fallback`
// when nothing else is left. Used wherever a name field may not stay empty.
inline QString orIfBlank(const QString& text, const QString& fallback)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}
