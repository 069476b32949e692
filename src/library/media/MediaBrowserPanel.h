#pragma once

// The media tab of the library column: the project's media listed by
// folder, searched by name, brought in from the import chooser or by
// dropping files, organised into folders, relinked, removed, added to the
// timeline at the playhead and dragged onto the timeline or a folder. Its
// "+" menu imports, makes a folder, asks for the record sheets and takes a
// screen snapshot; a project without media shows an empty state with the
// same commands.
//
// Built from the window's context alone, it edits only through the
// document's named operations with the window's undo history. What it shows
// is rebuilt when the document, the selection or its own state changes,
// and, while the playhead moves, at most once a second, so a file that
// vanishes meanwhile is marked without asking the disk at every frame.

#include "model/project/MediaAsset.h"

#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <optional>

class MediaBrowserListView;
class MediaBrowserState;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QStackedWidget;
class WorkspaceContext;
struct MediaBrowserEntry;
namespace MediaFolderRow {
struct Callbacks;
}
namespace MediaRow {
struct Callbacks;
}

class MediaBrowserPanel : public QWidget {
    Q_OBJECT

public:
    // The least time between two rebuilds that the moving playhead alone asks for.
    static constexpr int tickRebuildInterval = 1000;

    explicit MediaBrowserPanel(WorkspaceContext& context, QWidget* parent = nullptr);
    ~MediaBrowserPanel() override;

    MediaBrowserState& state() const { return *m_state; }
    MediaBrowserListView& list() const { return *m_list; }
    QMenu& addMenu() const { return *m_addMenu; }

    // "Import Media…": the files chosen go into the selected folder.
    void presentImportPanel();
    // "New Folder": a folder at the library root, open and selected.
    void createFolder();
    // Imports the files into `folder` (none: the library root) once they
    // are probed; files already in the project are passed over. Returns at
    // once; the work goes on when the panel is gone, until the window goes.
    void importFiles(const QList<QUrl>& urls, const std::optional<QUuid>& folder);
    // The asset as a new layer at the playhead, selected.
    void addToTimeline(const MediaAsset& asset);
    // Points the asset at a file chosen for it.
    void relink(const MediaAsset& asset);

    // How often the panel has been rebuilt (for tests and benchmarks).
    qint64 rebuildCount() const { return m_rebuildCount; }

protected:
    // The content below the header takes dropped files.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeContent();
    QWidget* makeSearchRow();
    QWidget* makeEmptyState();
    QWidget* makeFooter();
    void showAddMenu();

    void rebuild();
    void onPlayheadTick();
    void updateDropLook();

    MediaFolderRow::Callbacks folderCallbacks(const MediaBrowserEntry& entry);
    MediaRow::Callbacks rowCallbacks(const MediaBrowserEntry& entry);
    bool acceptsFiles(const QMimeData& data) const;
    void dropFiles(const QMimeData& data);

    WorkspaceContext& m_context;
    MediaBrowserState* m_state;
    MediaBrowserListView* m_list = nullptr;
    QWidget* m_content = nullptr;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_main = nullptr;
    QWidget* m_emptyState = nullptr;
    QLabel* m_emptySearch = nullptr;
    QLabel* m_footerText = nullptr;
    QWidget* m_missing = nullptr;
    QLabel* m_missingText = nullptr;
    QMenu* m_addMenu = nullptr;
    QList<QWidget*> m_recordButtons;

    QTimer m_tickRebuild;
    qint64 m_rebuildCount = 0;
};
