#pragma once

// The library column, the left column of the editing layout: the library
// tab strip above the one panel its chosen tab names (media browser, project
// tree, disk browser or behaviours). Only the chosen panel exists; choosing
// another tab discards the shown panel with its view state and builds the
// new one from scratch, while choosing the shown tab again keeps it.
// The strip is named "libraryTabBar", its tabs "libraryTab-<tab>".

#include "ui/state/EditorState.h"

#include <QPointer>
#include <QWidget>

class LibraryTabBar;
class QVBoxLayout;
class WorkspaceContext;

class LeftLibraryPanel : public QWidget {
    Q_OBJECT

public:
    // The object names of the tabs' panels.
    static QString panelObjectName(EditorState::LeftLibraryTab tab);

    explicit LeftLibraryPanel(WorkspaceContext& context, QWidget* parent = nullptr);

    // The panel on show and the tab it was built for.
    QWidget* panel() const { return m_panel; }
    EditorState::LeftLibraryTab panelTab() const { return m_panelTab; }

private:
    void showChosenPanel();

    WorkspaceContext& m_context;
    QPointer<EditorState> m_editor;
    LibraryTabBar* m_tabBar;
    QVBoxLayout* m_layout;
    QWidget* m_panel = nullptr;
    EditorState::LeftLibraryTab m_panelTab = EditorState::LeftLibraryTab::media;
};
