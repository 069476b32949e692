#pragma once

// The application's documents: one project document per window, each with
// its undo history and the file it was read from or saved to. It makes new
// documents (from the pending welcome choice), opens files (bringing a file
// that is already open to the front instead), saves, saves under a new name,
// reverts to the saved file, and asks before a document with unsaved changes
// is closed, one by one when the application quits. It keeps the list of
// recent documents.
//
// The window of a document comes from a factory, so any window can be
// plugged in; the controller watches the window's close and keeps its title
// and modified mark. Questions and alerts go through a prompter, so tests
// answer them without dialogs.

#include "app/RecentDocuments.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ProjectDocument;
class QWidget;
class UndoManager;

class DocumentController : public QObject {
    Q_OBJECT

public:
    enum class SaveChoice { save, discard, cancel };

    struct Prompter {
        // "Do you want to save the changes made to the document …?"
        std::function<SaveChoice(const QString& displayName)> askToSaveChanges;
        // The path to save under, starting from `suggestedPath`; none when cancelled.
        std::function<std::optional<QString>(const QString& suggestedPath)> askSavePath;
        // Project files to open; empty when cancelled.
        std::function<QStringList()> askOpenPaths;
        // Whether to throw away the changes and go back to the saved file.
        std::function<bool(const QString& displayName)> confirmRevert;
        // An error alert; returns once it is dismissed.
        std::function<void(const QString& message, const QString& details)> showError;
    };

    // What a document window is built around.
    struct WindowContext {
        ProjectDocument& document;
        UndoManager& undoManager;
        std::optional<QString> filePath; // none for a document never saved
        DocumentController& controller;
    };
    using WindowFactory = std::function<QWidget*(const WindowContext&)>;

    static constexpr const char* fileExtension = "quillmoor";

    explicit DocumentController(QObject* parent = nullptr);
    ~DocumentController() override;

    void setWindowFactory(WindowFactory factory);
    void setPrompter(Prompter prompter);
    const Prompter& prompter() const { return m_prompter; }

    // A new untitled document from the pending new-project choice, which is
    // used up, shown in a new window.
    ProjectDocument* newDocument();
    // Opens the file in a new window, or brings its window to the front when
    // it is open already. None on failure, with the reason in `failure`.
    ProjectDocument* openDocument(const QString& path, QString* failure = nullptr);
    // The same, for callers that only need the reason of a failure.
    std::optional<QString> openFile(const QString& path);
    // Asks for files and opens each; failures are shown as alerts.
    void openDocumentsFromPanel();

    // Saves to the document's file, or asks for one first. False when the
    // user cancelled or the write failed (the alert was shown).
    bool save(ProjectDocument* document);
    bool saveAs(ProjectDocument* document);
    // Goes back to the saved file after asking; true when it did.
    bool revert(ProjectDocument* document);
    // Closes the document's window, asking first when it has unsaved
    // changes; false when the user kept it open.
    bool closeDocument(ProjectDocument* document);
    // Before quitting: asks about every document with unsaved changes, in
    // window order, then closes them all; false (and nothing more closed)
    // as soon as the user cancels.
    bool closeAllForQuit();
    // When the system ends the program (a logout, a service stop) and no one
    // is there to answer: writes the recovery snapshot of every document
    // with unsaved changes and waits until it is on disk, then closes every
    // window without asking. Returns the projects whose work was kept.
    std::vector<QUuid> closeAllKeepingUnsavedWork();

    std::vector<ProjectDocument*> documents() const;
    bool hasDocuments() const { return !m_documents.empty(); }
    QWidget* window(const ProjectDocument* document) const;
    ProjectDocument* documentForWindow(const QWidget* window) const;
    std::optional<QString> filePath(const ProjectDocument* document) const;
    // Whether the document has unsaved changes, an open gesture's or
    // assistant turn's included.
    bool isEdited(const ProjectDocument* document) const;
    // The file's name without its extension, or "Untitled".
    QString displayName(const ProjectDocument* document) const;

    RecentDocuments& recentDocuments() { return m_recents; }

    // A path with the project extension added when it has none.
    static QString withProjectExtension(const QString& path);

Q_SIGNALS:
    void documentsChanged();
    void filePathChanged(ProjectDocument* document, const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry;

    Entry* entry(const ProjectDocument* document) const;
    Entry* entryForPath(const QString& path) const;
    ProjectDocument* adopt(std::unique_ptr<ProjectDocument> document, const std::optional<QString>& path,
                           const QRect* frame = nullptr);
    bool writeTo(Entry& entry, const QString& path);
    // Changes a step holds since the last save, or an open interaction made.
    static bool hasUnsavedChanges(const Entry& entry);
    // Asks about unsaved changes; true when the document may go.
    bool mayClose(Entry& entry);
    // Closes the window without asking and forgets the document, with its
    // snapshot unless `keepSnapshot`.
    void discard(Entry& entry, bool keepSnapshot = false);
    void updateWindowTitle(Entry& entry);
    void showError(const QString& message, const QString& details) const;

    std::vector<std::unique_ptr<Entry>> m_documents;
    WindowFactory m_windowFactory;
    Prompter m_prompter;
    RecentDocuments m_recents;
};
