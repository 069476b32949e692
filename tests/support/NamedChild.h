#pragma once

// Reaches a part of a panel, sheet or window by its object name, as the
// tests of views do instead of asking the view for its widgets.

#include <QObject>
#include <QString>

#include <stdexcept>

// The descendant of `parent` of type T named `name`. When there is none the
// running test fails (by an exception) instead of crashing on a null pointer.
template <class T>
T* namedChild(const QObject& parent, const QString& name)
{
    T* child = parent.findChild<T*>(name);
    if (!child)
        throw std::runtime_error("no child named \"" + name.toStdString() + '"');
    return child;
}

template <class T>
T* namedChild(const QObject& parent, const char* name)
{
    return namedChild<T>(parent, QString::fromUtf8(name));
}
