#pragma once

// The application's about panel, opened from Help › About Quillmoor: the
// application's icon, name and version and a one-line credit. One panel at
// a time; asking again brings it to the front. GUI thread only.

class QDialog;
class QIcon;

namespace AboutPanelPresenter {

// The icon resource the panel looks for first; without it the panel shows
// the application's window icon, and without that no icon.
inline constexpr const char* iconResource = ":/app/AppIcon.png";

void show();
// The panel on show, if any (for tests).
QDialog* panel();
// The icon the panel shows: the icon resource, else the application's
// window icon; a null icon when neither exists.
QIcon icon();

} // namespace AboutPanelPresenter
