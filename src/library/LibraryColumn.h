#pragma once

// The library column, the left column of the editing layout: the library
// tab strip above the one panel its chosen tab names (media browser, project
// tree, disk browser or behaviours). Only the chosen panel exists; choosing
// another tab discards the shown panel with its view state and builds the
// new one from scratch, while choosing the shown tab again keeps it.

#include "workspace/EditingLayoutPanels.h"
#include "workspace/EditorState.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class LibraryTabBar;
class QVBoxLayout;

class LeftLibraryPanel : public QWidget {
    Q_OBJECT

public:
    LeftLibraryPanel(ProjectDocument* document, EditorState* editor, PlaybackController* playback,
                     std::function<void()> newComposition, const PanelFactories& factories = {},
                     QWidget* parent = nullptr);

    LibraryTabBar* tabBar() const { return m_tabBar; }
    // The panel on show and the tab it was built for.
    QWidget* panel() const { return m_panel; }
    EditorState::LeftLibraryTab panelTab() const { return m_panelTab; }

private:
    void showChosenPanel();

    ProjectDocument* m_document;
    QPointer<EditorState> m_editor;
    PlaybackController* m_playback;
    std::function<void()> m_newComposition;
    PanelFactories m_factories;
    LibraryTabBar* m_tabBar;
    QVBoxLayout* m_layout;
    QWidget* m_panel = nullptr;
    EditorState::LeftLibraryTab m_panelTab = EditorState::LeftLibraryTab::media;
};
