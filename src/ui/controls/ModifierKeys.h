#pragma once

// The modifier keys held now, read when a click or drag step is handled
// rather than copied from the event that started it. The timeline's rows and
// the stage's gestures read the keys here; tests put a source of their own
// in place of the keyboard.

#include <Qt>

#include <functional>

namespace ModifierKeys {

using Source = std::function<Qt::KeyboardModifiers()>;

// The keys held now, from the installed source (the keyboard by default).
Qt::KeyboardModifiers current();
// Replaces the source; an empty one restores the keyboard.
void setSource(Source source);

// Puts a source in place for the life of the object, then restores the
// keyboard.
class ScopedSource {
public:
    explicit ScopedSource(Source source) { setSource(std::move(source)); }
    ~ScopedSource() { setSource({}); }
    ScopedSource(const ScopedSource&) = delete;
    ScopedSource& operator=(const ScopedSource&) = delete;
};

} // namespace ModifierKeys
