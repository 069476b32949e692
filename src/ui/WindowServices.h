#pragma once

// What a panel asks of the window that holds it: the windows and sheets the
// shell owns. The shell fills it in when it builds the window; a panel
// reaches the shell no other way.

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // Plays the composition full screen on a window of its own; unavailable
    // where the program has no presentation window.
    virtual bool canPresent() const = 0;
    virtual void present() = 0;
    // Opens the assistant's chat window; unavailable until it exists.
    virtual bool canShowAssistant() const = 0;
    virtual void showAssistant() = 0;
    // Presents the window's new-composition sheet.
    virtual void showNewComposition() = 0;
};
