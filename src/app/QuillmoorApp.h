#pragma once

// The application: its document controller and delegate, wired to the
// welcome window, the help and the one-instance lock. `launch` runs the
// launch sequence and opens the files it was given; `requestQuit` asks about
// unsaved documents and ends the event loop when the user lets it.

#include "app/AppDelegate.h"
#include "app/DocumentController.h"
#include "workspace/WorkspaceWindowHooks.h"

#include <QObject>
#include <QStringList>

class SingleInstance;
class QSocketNotifier;

class QuillmoorApp : public QObject {
    Q_OBJECT

public:
    // `instance` may be none (tests run without the lock).
    explicit QuillmoorApp(SingleInstance* instance = nullptr, QObject* parent = nullptr);
    ~QuillmoorApp() override;

    DocumentController& documents() { return m_documents; }
    AppDelegate& delegate() { return m_delegate; }

    void launch(const QStringList& files);
    // Opens each file; failures are shown as alerts.
    void openFiles(const QStringList& files);
    // Asks about unsaved documents, then quits; false when the user kept them.
    bool requestQuit();
    // A quit was agreed to; the event loop must not be (re)started then,
    // e.g. when it came while a launch-time alert was up.
    bool isQuitting() const { return m_quitting; }
    // At the end of the event loop.
    void terminate();

    // Termination requests from the system (SIGTERM, SIGINT) come in as a
    // quit request on the event loop.
    void handleTerminationSignals();

    // Document windows: a workspace window with the menu bar for each document.
    DocumentController::WindowFactory workspaceWindowFactory();
    // What every document window made from now on is given of the program
    // and the desktop (the test driver stands in for the choosers here).
    WorkspaceWindowHooks& windowHooks() { return m_windowHooks; }

private:
    // The menu bar's application commands, on the document controller and
    // the application's windows.
    void connectMenus();

    WorkspaceWindowHooks m_windowHooks;
    DocumentController m_documents;
    AppDelegate m_delegate;
    SingleInstance* m_instance;
    QSocketNotifier* m_signalNotifier = nullptr;
    bool m_quitting = false;
};
