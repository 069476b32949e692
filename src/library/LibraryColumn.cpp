#include "workspace/LibraryColumn.h"

#include "workspace/LibraryTabBar.h"
#include "workspace/SharedControls.h"
#include "workspace/Theme.h"

#include <QVBoxLayout>

LeftLibraryPanel::LeftLibraryPanel(ProjectDocument* document, EditorState* editor, PlaybackController* playback,
                                   std::function<void()> newComposition, const PanelFactories& factories,
                                   QWidget* parent)
    : QWidget(parent), m_document(document), m_editor(editor), m_playback(playback),
      m_newComposition(std::move(newComposition)), m_factories(factories)
{
    setObjectName(QStringLiteral("libraryColumn"));
    QPalette columnPalette = palette();
    columnPalette.setColor(QPalette::Window, QMTheme::Palette::panelBackground());
    setPalette(columnPalette);
    setAutoFillBackground(true);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_tabBar = new LibraryTabBar(editor, this);
    m_layout->addWidget(m_tabBar);
    m_layout->addWidget(new DividerLine(Qt::Horizontal, this));

    connect(editor, &EditorState::leftLibraryTabChanged, this, [this] {
        if (m_editor && m_editor->leftLibraryTab() != m_panelTab)
            showChosenPanel();
    });
    showChosenPanel();
}

void LeftLibraryPanel::showChosenPanel()
{
    if (m_panel) {
        // Later, not at once: the request to change tabs may come from
        // inside the panel being replaced.
        m_layout->removeWidget(m_panel);
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    m_panelTab = m_editor->leftLibraryTab();
    PanelContext context{m_document, m_editor, m_playback, {}};
    switch (m_panelTab) {
    case EditorState::LeftLibraryTab::media:
        m_panel = makePanel(m_factories.mediaBrowser, context, PanelObjectNames::mediaBrowser);
        break;
    case EditorState::LeftLibraryTab::project:
        context.newComposition = m_newComposition;
        m_panel = makePanel(m_factories.projectTree, context, PanelObjectNames::projectTree);
        break;
    case EditorState::LeftLibraryTab::browser:
        m_panel = makePanel(m_factories.fileBrowser, context, PanelObjectNames::fileBrowser);
        break;
    case EditorState::LeftLibraryTab::behaviors:
        // The behaviours panel works on the document alone, never the player.
        context.playback = nullptr;
        m_panel = makePanel(m_factories.behaviors, context, PanelObjectNames::behaviors);
        break;
    }
    m_panel->setParent(this);
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addWidget(m_panel, 1);
}
