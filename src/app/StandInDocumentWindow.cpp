/*
 * Builds a window whose central label sums up the project and whose menus pass commands to the
 * document controller, the undo manager or the callbacks given. After construction the document's
 * signals drive it: projectChanged rewrites the summary, revisionChanged schedules an autosave
 * snapshot. The document, undo manager and controller are held by reference and must outlive the
 * window's use of them.
 */
#include "app/StandInDocumentWindow.h"

#include "document/AutosaveService.h"
#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"

#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

StandInDocumentWindow::StandInDocumentWindow(const DocumentController::WindowContext& context, Commands commands,
                                             QWidget* parent)
    : QMainWindow(parent), m_document(context.document), m_undoManager(context.undoManager),
      m_controller(context.controller)
{
    setObjectName(QStringLiteral("DocumentWindow"));
    resize(1480, 920);
    m_summary = new QLabel(this);
    m_summary->setAlignment(Qt::AlignCenter);
    m_summary->setWordWrap(true);
    setCentralWidget(m_summary);

    // The menu slots run long after this constructor returns, so they capture these pointers by
    // value; capturing the locals by reference would leave them dangling.
    ProjectDocument* document = &m_document;
    DocumentController* controller = &m_controller;
    // The window is the connection's context object, so a slot capturing `this` is disconnected
    // when the window goes.
    auto add = [this](QMenu* menu, const QString& title, const QKeySequence& shortcut, auto&& slot) {
        QAction* action = menu->addAction(title);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, std::forward<decltype(slot)>(slot));
        return action;
    };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    add(file, tr("&New Project"), QKeySequence::New, [commands] {
        // Calling an empty std::function throws, so a command left unset makes its menu item do
        // nothing.
        if (commands.newProject)
            commands.newProject();
    });
    add(file, tr("&Open…"), QKeySequence::Open, [commands] {
        if (commands.openProject)
            commands.openProject();
    });
    file->addSeparator();
    add(file, tr("&Close"), QKeySequence::Close, [this] { close(); });
    add(file, tr("&Save"), QKeySequence::Save, [controller, document] { controller->save(document); });
    add(file, tr("Save &As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        [controller, document] { controller->saveAs(document); });
    // An empty key sequence gives the action no shortcut.
    add(file, tr("&Revert to Saved"), QKeySequence(), [controller, document] { controller->revert(document); });
    file->addSeparator();
    add(file, tr("&Quit Quillmoor"), QKeySequence(Qt::CTRL | Qt::Key_Q), [commands] {
        if (commands.quit)
            commands.quit();
    });
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    UndoManager* undo = &m_undoManager;
    add(edit, tr("&Undo"), QKeySequence::Undo, [undo] { undo->undo(); });
    add(edit, tr("&Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [undo] { undo->redo(); });
    QMenu* window = menuBar()->addMenu(tr("&Window"));
    add(window, tr("&Welcome to Quillmoor"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_1), [commands] {
        if (commands.showWelcome)
            commands.showWelcome();
    });
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    add(help, tr("Quillmoor &Help"), QKeySequence::HelpContents, [commands] {
        if (commands.showHelp)
            commands.showHelp();
    });

    connect(&m_document, &ProjectDocument::projectChanged, this, &StandInDocumentWindow::refresh);
    // A revision that arrives during an interaction schedules nothing. The next one outside it
    // passes the project as it stands then, so the skipped steps are included.
    connect(&m_document, &ProjectDocument::revisionChanged, this, [this] {
        if (!m_document.isInteracting())
            AutosaveService::shared().scheduleSnapshot(m_document.project(), m_controller.filePath(&m_document));
    });
    // The signals report later changes only; without this call the label would stay blank until
    // the first one.
    refresh();
}

void StandInDocumentWindow::refresh()
{
    const QMProject& project = m_document.project();
    // The label detects rich text by itself, so the name is escaped to show as typed: "A<B"
    // becomes "<h2>A&lt;B</h2>".
    QString text = QStringLiteral("<h2>%1</h2>").arg(project.name.toHtmlEscaped());
    // With no active composition this paragraph is left out and the project's totals follow the
    // title directly.
    if (const Composition* composition = project.activeComposition()) {
        text += tr("<p>%1 — %2 × %3, %4 layers</p>")
                    .arg(composition->name.toHtmlEscaped())
                    .arg(composition->size.width)
                    .arg(composition->size.height)
                    .arg(composition->layers.size());
    }
    text += tr("<p>%1 compositions, %2 media files</p>").arg(project.compositions.size()).arg(project.assets.size());
    m_summary->setText(text);
}
