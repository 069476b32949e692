#pragma once

// The help window: built on first use around the help pages in the
// application's resources ("Help/index.html") and reused afterwards, with
// its page, scroll position and size as the user left them. Without the
// help pages it only beeps.

#include <QString>

class HelpWindow;

namespace HelpPresenter {

// Brings the help window up, building it the first time.
void show();
// The window once built; for tests.
HelpWindow* window();

// Where the index page is looked for: the resource ":/Help/index.html"
// unless a test gives another file.
QString indexPath();
void setIndexPathForTesting(const QString& path);

} // namespace HelpPresenter
