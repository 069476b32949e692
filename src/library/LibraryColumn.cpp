/*
 * Keeps one library panel below the tab strip and swaps it when the editor's chosen tab changes.
 * The strip and this column do not call each other: a click writes the tab to the library view
 * state, and its signal leads here. The tab the panel was built for is remembered, so a signal
 * naming the same tab changes nothing.
 */
#include "library/LibraryColumn.h"

#include "library/behaviors/BehaviorsPanel.h"
#include "library/files/FileBrowserPanel.h"
#include "library/LibraryTabBar.h"
#include "library/media/MediaBrowserPanel.h"
#include "library/project/ProjectTreePanel.h"
#include "ui/controls/SharedControls.h"
#include "ui/theme/Theme.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace {

// One table row per tab. The object name is used for every panel, while the title and symbol serve
// only the plain frame. Titles are marked for translation here and translated on use, so the
// context "LeftLibraryPanel" must be the same in both places.
struct LibraryPanelStandIn {
    EditorState::LeftLibraryTab tab;
    const char* objectName;
    const char* title;
    const char* systemImage;
};

// Each tab's panel; until a panel is built, its tab shows a panel frame with
// nothing in it yet.
const LibraryPanelStandIn libraryPanelStandIns[] = {
    {EditorState::LeftLibraryTab::media, "mediaBrowserPanel", QT_TRANSLATE_NOOP("LeftLibraryPanel", "Project Media"),
     "photo.on.rectangle"},
    {EditorState::LeftLibraryTab::project, "projectTreePanel", QT_TRANSLATE_NOOP("LeftLibraryPanel", "Project"),
     "list.bullet.indent"},
    {EditorState::LeftLibraryTab::browser, "fileBrowserPanel", QT_TRANSLATE_NOOP("LeftLibraryPanel", "Files"),
     "folder"},
    {EditorState::LeftLibraryTab::behaviors, "behaviorsPanel", QT_TRANSLATE_NOOP("LeftLibraryPanel", "Behaviours"),
     "point.topleft.down.to.point.bottomright.curvepath"},
};

// A tab with no row in the table gets the first one, so the reference is always valid.
const LibraryPanelStandIn& libraryPanelStandIn(EditorState::LeftLibraryTab tab)
{
    for (const LibraryPanelStandIn& standIn : libraryPanelStandIns) {
        if (standIn.tab == tab)
            return standIn;
    }
    return libraryPanelStandIns[0];
}

} // namespace

QString LeftLibraryPanel::panelObjectName(EditorState::LeftLibraryTab tab)
{
    return QString::fromLatin1(libraryPanelStandIn(tab).objectName);
}

LeftLibraryPanel::LeftLibraryPanel(WorkspaceContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_editor(&context.editor())
{
    EditorState* editor = m_editor;
    setObjectName(QStringLiteral("libraryColumn"));
    QPalette columnPalette = palette();
    columnPalette.setColor(QPalette::Window, QMTheme::Palette::panelBackground());
    setPalette(columnPalette);
    // A plain child widget does not paint its Window colour unless this is on.
    setAutoFillBackground(true);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_tabBar = new LibraryTabBar(editor, this);
    m_layout->addWidget(m_tabBar);
    m_layout->addWidget(new DividerLine(Qt::Horizontal, this));

    // The editor is held by a guarded pointer, so a signal arriving once it is gone is ignored.
    connect(&editor->libraryView(), &LibraryViewState::leftLibraryTabChanged, this, [this] {
        if (m_editor && m_editor->libraryView().leftLibraryTab() != m_panelTab)
            showChosenPanel();
    });
    // Called directly because the remembered tab starts as media: the check above would take a
    // media panel as already shown when none has been built.
    showChosenPanel();
}

// Needs a living editor, which the callers see to. The old panel leaves the layout before the new
// one is added, so the new one always lands below the strip and the divider.
void LeftLibraryPanel::showChosenPanel()
{
    if (m_panel) {
        // Later, not at once: the request to change tabs may come from
        // inside the panel being replaced.
        m_layout->removeWidget(m_panel);
        // Deletion waits for the event loop, and until then the old panel, no longer in the
        // layout, would stay drawn over the column.
        m_panel->hide();
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    m_panelTab = m_editor->libraryView().leftLibraryTab();
    const LibraryPanelStandIn& standIn = libraryPanelStandIn(m_panelTab);
    if (m_panelTab == EditorState::LeftLibraryTab::media) {
        m_panel = new MediaBrowserPanel(m_context, this);
    } else if (m_panelTab == EditorState::LeftLibraryTab::project) {
        // The callback captures the address of the context itself, not of this column, so the
        // context must outlive the panel.
        m_panel = new ProjectTreePanel(
            m_context, [context = &m_context] { context->services().showNewComposition(); }, this);
    } else if (m_panelTab == EditorState::LeftLibraryTab::browser) {
        m_panel = new FileBrowserPanel(m_context, this);
    } else if (m_panelTab == EditorState::LeftLibraryTab::behaviors) {
        m_panel = new BehaviorsPanel(m_context, this);
    } else {
        m_panel = new PanelContainer(QCoreApplication::translate("LeftLibraryPanel", standIn.title),
                                     QString::fromLatin1(standIn.systemImage));
        m_panel->setParent(this);
    }
    m_panel->setObjectName(QString::fromLatin1(standIn.objectName));
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The stretch gives the panel all the height that the strip and the divider leave.
    m_layout->addWidget(m_panel, 1);
}
