#pragma once

// The window around the welcome view, with a small menu bar of its own so
// that a new project, opening one, the help and Quit are reachable while no
// project window is open.

#include <QMainWindow>

#include <functional>

class WelcomeView;

class WelcomeWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit WelcomeWindow(QWidget* parent = nullptr);

    // Puts the application's menu bar on each welcome window made from now
    // on; none: the window's own File and Help menus.
    static void setMenuBarInstaller(std::function<void(QMainWindow*)> installer);

private:
    void addOwnMenus();

    WelcomeView* m_view = nullptr;
};
