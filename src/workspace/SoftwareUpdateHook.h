#pragma once

// The program's one contact with software updates. On this platform the
// system's package manager updates the program, so no check can ever start
// here: `canCheckForUpdates` stays false (the menu item stays disabled) and
// nothing is downloaded. The hook exists so the menus have one to ask.

#include <QObject>
#include <QString>

class UpdaterController : public QObject {
    Q_OBJECT

public:
    // Made on first use, once per process.
    static UpdaterController& shared();

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    // Would start a user-requested check; with no updater it does nothing.
    void checkForUpdates();
    // "Version <short> (<build>)", "?" for what is unknown.
    static QString versionLabel();
    // Whether an updater was started; never here, and never during the self-test.
    bool updaterStarted() const { return false; }

private:
    UpdaterController();
    bool m_canCheckForUpdates = false;
};
