#pragma once

// The window around the welcome view, with a small menu bar of its own so
// that a new project, opening one, the help and Quit are reachable while no
// project window is open.

#include <QMainWindow>

class WelcomeView;

class WelcomeWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit WelcomeWindow(QWidget* parent = nullptr);

    WelcomeView* view() const { return m_view; }

private:
    WelcomeView* m_view = nullptr;
};
