#pragma once

// The window around the welcome view, with the application's menu bar so
// that a new project, opening one, the help and Quit are reachable while no
// project window is open.

#include <QMainWindow>

class MenuCommands;
class WelcomePresenter;
class WelcomeView;

class WelcomeWindow : public QMainWindow {
    Q_OBJECT

public:
    WelcomeWindow(WelcomePresenter& presenter, MenuCommands& menus, QWidget* parent = nullptr);

private:
    WelcomeView* m_view = nullptr;
};
