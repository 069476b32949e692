/*
 * Keeps one process-wide source in a function-local static; setSource() replaces it, and current()
 * asks it first, querying the keyboard itself when it is empty.
 */
#include "ui/controls/ModifierKeys.h"

#include <QGuiApplication>

namespace {

ModifierKeys::Source& installedModifierSource()
{
    static ModifierKeys::Source source;
    return source;
}

} // namespace

namespace ModifierKeys {

Qt::KeyboardModifiers current()
{
    if (const Source& source = installedModifierSource())
        return source();
    return QGuiApplication::queryKeyboardModifiers();
}

void setSource(Source source)
{
    installedModifierSource() = std::move(source);
}

} // namespace ModifierKeys
