#pragma once

// Where typing goes while `focus` has the keyboard. Most text fields take
// the focus themselves; a graphics view that shows a field inside a proxy
// widget keeps the focus on the view and hands its keys to the field, so
// the window's edit commands (cut, copy, paste, …) must look through the
// view to reach the field.

class QWidget;

namespace TextEntryFocus {

// Names `field` as the field that takes the keys `host` has while it has the
// focus. A null field clears it.
void setEmbeddedField(QWidget* host, QWidget* field);

// The widget the keys of `focus` reach: the field named for it while that
// field is shown and enabled, else the widget focused inside the proxy
// widget that has the focus in a graphics view's scene, else `focus`.
QWidget* resolve(QWidget* focus);

} // namespace TextEntryFocus
