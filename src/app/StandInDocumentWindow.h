#pragma once

// STAND-IN: a plain window for a document until the workspace window plugs
// into the document controller's window factory. It shows what the project
// holds, offers the file and edit commands, and keeps the autosave snapshot
// up to date. Delete this file (and its factory in QuillmoorApp) when the
// workspace window takes over.

#include "app/DocumentController.h"

#include <QMainWindow>

#include <functional>

class QLabel;

class StandInDocumentWindow : public QMainWindow {
    Q_OBJECT

public:
    struct Commands {
        std::function<void()> newProject;
        std::function<void()> openProject;
        std::function<void()> showHelp;
        std::function<void()> showWelcome;
        std::function<void()> quit;
    };

    StandInDocumentWindow(const DocumentController::WindowContext& context, Commands commands,
                          QWidget* parent = nullptr);

private:
    void refresh();

    ProjectDocument& m_document;
    UndoManager& m_undoManager;
    DocumentController& m_controller;
    QLabel* m_summary = nullptr;
};
