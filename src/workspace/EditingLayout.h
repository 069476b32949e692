#pragma once

// The content of a document window. While the project has a composition it
// is the editing layout: the library column, the centre column (the viewer
// with its transport bar above the timeline) and the inspector side by side
// in split views, with the status bar across the whole width beneath them.
// While the project has none, it is a centred invitation to create one,
// without panels or status bar. The form follows the document; the side
// columns follow the editor state's visibility flags, a hidden column not
// existing at all and a shown one being built anew.
//
// The panels are built from the window's context; the inspector is a
// named, empty frame until it is built.

#include <QPointer>
#include <QSplitter>
#include <QWidget>

class EditorState;
class EmptyProjectState;
class LeftLibraryPanel;
class QVBoxLayout;
class StatusBar;
class WorkspaceContext;

// A split view whose dividers are thin lines of the theme's divider colour.
class LayoutSplitter : public QSplitter {
    Q_OBJECT

public:
    explicit LayoutSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};

class EditingLayout : public QWidget {
    Q_OBJECT

public:
    // Sizes of the columns and rows, in pixels; the ideal and maximum sizes
    // are the theme's.
    // The three columns' least widths and the two dividers fill the
    // window's least width exactly, so that no column is ever drawn under
    // its neighbour; the centre column's bars fit into its least width by
    // moving what they cannot hold into their overflow menus.
    static constexpr int libraryMinimumWidth = 214;
    static constexpr int centreMinimumWidth = 460;
    static constexpr int inspectorMinimumWidth = 280;
    static constexpr int columnHandleWidth = 3;
    static constexpr int viewerStackMinimumHeight = 240;
    static constexpr int timelineMinimumHeight = 180;

    // The object names of the panels.
    static constexpr const char* viewerName = "viewerPanel";
    static constexpr const char* transportBarName = "transportBar";
    static constexpr const char* timelineName = "timelinePanel";
    static constexpr const char* inspectorName = "inspectorPanel";

    explicit EditingLayout(WorkspaceContext& context, QWidget* parent = nullptr);
    ~EditingLayout() override;

    bool isShowingEmptyProject() const { return m_emptyState != nullptr; }

    // The parts of the editing layout; null in the empty-project state (and
    // the side columns while hidden).
    QSplitter* columns() const { return m_columns; }
    QSplitter* centreColumn() const { return m_centre; }
    LeftLibraryPanel* libraryColumn() const { return m_library; }
    QWidget* inspectorColumn() const { return m_inspector; }
    QWidget* viewerStack() const { return m_viewerStack; }
    QWidget* timeline() const { return m_timeline; }
    StatusBar* statusBar() const { return m_statusBar; }
    EmptyProjectState* emptyProjectState() const { return m_emptyState; }

Q_SIGNALS:
    // The user asked for a new composition (the empty state's button or the
    // library's request): the window presents its new-composition sheet.
    void newCompositionRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showForm();
    void buildEditingLayout();
    void buildEmptyProjectState();
    void clearForm();
    void updateSideColumns();
    void fitColumnSizes();

    WorkspaceContext& m_context;

    QVBoxLayout* m_layout;
    EmptyProjectState* m_emptyState = nullptr;
    QWidget* m_editing = nullptr;
    LayoutSplitter* m_columns = nullptr;
    LayoutSplitter* m_centre = nullptr;
    LeftLibraryPanel* m_library = nullptr;
    QWidget* m_inspector = nullptr;
    QWidget* m_viewerStack = nullptr;
    QWidget* m_timeline = nullptr;
    StatusBar* m_statusBar = nullptr;
    // The centre column is split by the ideal heights once it has its size.
    bool m_centreSplitFitted = false;
};
