/*
 * Swaps the window's content between two forms as the document gains or loses a composition, and
 * adds or drops the side columns as the editor's visibility flags change. showForm() compares the
 * wanted form with the member pointers, which are null for a form not on screen, and clears the
 * old one before building the other. updateSideColumns() ends in fitColumnSizes() when a column
 * came or went. The centre column is split separately, by an event filter that waits for a visible
 * resize.
 */
#include "workspace/EditingLayout.h"

#include "document/ProjectDocument.h"
#include "inspector/panel/InspectorPanel.h"
#include "library/LibraryColumn.h"
#include "stage/StagePanels.h"
#include "timeline/TimelinePanel.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/theme/ThemePalette.h"
#include "ui/WorkspaceContext.h"
#include "workspace/EditingLayoutEmptyState.h"
#include "workspace/StatusBar.h"

#include <QEvent>
#include <QPainter>
#include <QSplitterHandle>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Wide enough to grab, drawn as a one-pixel line in the middle.
constexpr int layoutHandleWidth = EditingLayout::columnHandleWidth;

class LayoutSplitterHandle : public QSplitterHandle {
public:
    LayoutSplitterHandle(Qt::Orientation orientation, QSplitter* parent) : QSplitterHandle(orientation, parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QMTheme::Palette::canvasBackground());
        // A horizontal splitter sets its columns side by side, so its handle is upright and the
        // line runs down it. At a width of 3 the line sits at x = 3 / 2 = 1, with one background
        // pixel on either side.
        if (orientation() == Qt::Horizontal)
            painter.fillRect(QRect(width() / 2, 0, 1, height()), QMTheme::Palette::divider());
        else
            painter.fillRect(QRect(0, height() / 2, width(), 1), QMTheme::Palette::divider());
    }
};

// Takes a column out of its split view at once and frees it later: the
// request to hide it may come from inside it.
void discardLayoutWidget(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    // Losing its parent takes the widget out of the splitter's list right away, so count() no
    // longer includes it when fitColumnSizes() runs next. A parentless widget is a window of its
    // own, but a hidden one does not appear.
    widget->setParent(nullptr);
    widget->deleteLater();
}

} // namespace

// ---- LayoutSplitter ----

LayoutSplitter::LayoutSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setHandleWidth(layoutHandleWidth);
    // Keeps a drag from shrinking a column to nothing; the minimum sizes set on the panels hold
    // instead.
    setChildrenCollapsible(false);
    setOpaqueResize(true);
}

QSplitterHandle* LayoutSplitter::createHandle()
{
    return new LayoutSplitterHandle(orientation(), this);
}

// ---- EditingLayout ----

EditingLayout::EditingLayout(WorkspaceContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("editingLayout"));
    setPalette(ThemePalette::standardPalette());
    setAutoFillBackground(true);
    StatusTipController::install(this, &context.statusTips());

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    connect(&context.document(), &ProjectDocument::projectChanged, this, &EditingLayout::showForm);
    connect(&context.editor().libraryView(), &LibraryViewState::isMediaBrowserVisibleChanged, this,
            &EditingLayout::updateSideColumns);
    connect(&context.editor().inspectorView(), &InspectorViewState::isInspectorVisibleChanged, this,
            &EditingLayout::updateSideColumns);
    // The signals report later changes only, so the form for the present state is built here.
    // m_layout must exist by now, because both builders add to it.
    showForm();
}

EditingLayout::~EditingLayout() = default;

void EditingLayout::showForm()
{
    if (!m_context.documentPointer())
        return;
    const bool hasComposition = m_context.composition() != nullptr;
    // projectChanged may arrive while the right form is already up; the pointer checks then leave
    // the widgets, and with them the divider positions, untouched.
    if (hasComposition && !m_editing) {
        clearForm();
        buildEditingLayout();
    } else if (!hasComposition && !m_emptyState) {
        clearForm();
        buildEmptyProjectState();
    }
}

void EditingLayout::clearForm()
{
    if (m_emptyState) {
        m_layout->removeWidget(m_emptyState);
        discardLayoutWidget(m_emptyState);
        m_emptyState = nullptr;
    }
    if (m_editing) {
        m_layout->removeWidget(m_editing);
        discardLayoutWidget(m_editing);
        m_editing = nullptr;
        // These are descendants of m_editing and are freed with it. A null m_columns makes
        // updateSideColumns() return at once, and a late event from the old centre splitter no
        // longer matches m_centre in eventFilter().
        m_columns = m_centre = nullptr;
        m_library = nullptr;
        m_inspector = m_viewerStack = m_timeline = nullptr;
        m_statusBar = nullptr;
    }
}

void EditingLayout::buildEmptyProjectState()
{
    m_emptyState = new EmptyProjectState(this);
    connect(m_emptyState, &EmptyProjectState::newCompositionRequested, this, &EditingLayout::newCompositionRequested);
    m_layout->addWidget(m_emptyState);
}

void EditingLayout::buildEditingLayout()
{
    m_editing = new QWidget(this);
    m_editing->setObjectName(QStringLiteral("editingContent"));
    auto* editingLayout = new QVBoxLayout(m_editing);
    editingLayout->setContentsMargins(0, 0, 0, 0);
    editingLayout->setSpacing(0);

    m_columns = new LayoutSplitter(Qt::Horizontal, m_editing);
    m_columns->setObjectName(QStringLiteral("editingColumns"));

    // The centre column: the viewer stack (viewer over its transport bar, no
    // gap, resizing as one) above the timeline.
    m_centre = new LayoutSplitter(Qt::Vertical, m_columns);
    m_centre->setObjectName(QStringLiteral("centreColumn"));
    m_centre->setMinimumWidth(centreMinimumWidth);

    m_viewerStack = new QWidget(m_centre);
    m_viewerStack->setObjectName(QStringLiteral("viewerStack"));
    m_viewerStack->setMinimumHeight(viewerStackMinimumHeight);
    auto* stackLayout = new QVBoxLayout(m_viewerStack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->setSpacing(0);
    QWidget* viewer = StagePanels::makeViewer(m_context);
    viewer->setObjectName(QLatin1String(viewerName));
    viewer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    stackLayout->addWidget(viewer, 1);
    QWidget* transportBar = StagePanels::makeTransportBar(m_context);
    transportBar->setObjectName(QLatin1String(transportBarName));
    stackLayout->addWidget(transportBar);

    m_timeline = new TimelinePanel(m_context);
    m_timeline->setObjectName(QLatin1String(timelineName));
    m_timeline->setMinimumHeight(timelineMinimumHeight);
    m_centre->addWidget(m_viewerStack);
    m_centre->addWidget(m_timeline);
    m_centre->setStretchFactor(0, 1);
    m_centre->setStretchFactor(1, 1);
    // Provisional sizes: eventFilter() sets them again once the column has its real height.
    m_centre->setSizes({int(QMTheme::Metrics::viewerIdealHeight), int(QMTheme::Metrics::timelineIdealHeight)});
    // A rebuilt layout needs a first fit of its own, so the flag is cleared along with the new
    // splitter.
    m_centreSplitFitted = false;
    m_centre->installEventFilter(this);

    m_columns->addWidget(m_centre);
    editingLayout->addWidget(m_columns, 1);

    m_statusBar = new StatusBar(&m_context.editor(), &m_context.statusTips(), m_editing);
    editingLayout->addWidget(m_statusBar);
    m_layout->addWidget(m_editing);

    // Comes last because the inspector is placed relative to m_centre, which must already be in
    // m_columns.
    updateSideColumns();
}

bool EditingLayout::eventFilter(QObject* watched, QEvent* event)
{
    // A resize while the column is hidden does not use up the single fit; the flag stays false
    // until a visible one leaves room for more than the divider.
    if (watched == m_centre && event->type() == QEvent::Resize && !m_centreSplitFitted && m_centre->isVisible()) {
        // Whatever height the window gives the column is shared in the
        // proportion of the two ideal heights; from then on the user's
        // divider position holds and growth is shared evenly.
        const double viewer = QMTheme::Metrics::viewerIdealHeight;
        const double timeline = QMTheme::Metrics::timelineIdealHeight;
        const int available = m_centre->height() - m_centre->handleWidth();
        if (available > 0) {
            const int viewerHeight = int(std::lround(available * viewer / (viewer + timeline)));
            // The timeline gets the remainder rather than a rounded share of its own, so the two
            // add up to the available height. With ideal heights of 400 and 300, say, a column 503
            // high has 500 to share: lround(285.7) = 286 for the viewer and 214 for the timeline.
            m_centre->setSizes({viewerHeight, available - viewerHeight});
            m_centreSplitFitted = true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EditingLayout::updateSideColumns()
{
    // The flags can change while the empty state is up; nothing is lost, as buildEditingLayout()
    // reads them when it runs.
    if (!m_columns)
        return;
    const EditorState& editor = m_context.editor();
    bool changed = false;
    if (editor.libraryView().isMediaBrowserVisible() && !m_library) {
        m_library = new LeftLibraryPanel(m_context);
        m_library->setMinimumWidth(libraryMinimumWidth);
        m_library->setMaximumWidth(int(QMTheme::Metrics::mediaBrowserMaxWidth));
        m_columns->insertWidget(0, m_library);
        changed = true;
    } else if (!editor.libraryView().isMediaBrowserVisible() && m_library) {
        discardLayoutWidget(m_library);
        m_library = nullptr;
        changed = true;
    }
    if (editor.inspectorView().isInspectorVisible() && !m_inspector) {
        m_inspector = new InspectorPanel(m_context);
        m_inspector->setObjectName(QLatin1String(inspectorName));
        m_inspector->setMinimumWidth(inspectorMinimumWidth);
        m_inspector->setMaximumWidth(int(QMTheme::Metrics::inspectorMaxWidth));
        // Right of the centre in either case: index 1 without the library column, 2 with it.
        m_columns->insertWidget(m_columns->indexOf(m_centre) + 1, m_inspector);
        changed = true;
    } else if (!editor.inspectorView().isInspectorVisible() && m_inspector) {
        discardLayoutWidget(m_inspector);
        m_inspector = nullptr;
        changed = true;
    }
    if (changed)
        fitColumnSizes();
}

void EditingLayout::fitColumnSizes()
{
    // Only the centre column grows and shrinks with the window; the side
    // columns start at their ideal widths.
    for (int i = 0; i < m_columns->count(); ++i)
        m_columns->setStretchFactor(i, m_columns->widget(i) == m_centre ? 1 : 0);
    const int libraryWidth = m_library ? int(QMTheme::Metrics::mediaBrowserWidth) : 0;
    const int inspectorWidth = m_inspector ? int(QMTheme::Metrics::inspectorWidth) : 0;
    const int handles = (m_columns->count() - 1) * m_columns->handleWidth();
    const int total = m_columns->width() > 0 ? m_columns->width() : width();
    // Were the ideal side widths 240 and 300, a width of 1200 with both shown would leave 1200 -
    // 240 - 300 - 6 = 654 for the centre. In a narrow window the floor of 460 applies and the sum
    // can exceed the total; QSplitter then fits the sizes to its real width.
    const int centreWidth = std::max(centreMinimumWidth, total - libraryWidth - inspectorWidth - handles);
    QList<int> sizes;
    for (int i = 0; i < m_columns->count(); ++i) {
        QWidget* column = m_columns->widget(i);
        sizes.append(column == m_library ? libraryWidth : column == m_inspector ? inspectorWidth : centreWidth);
    }
    m_columns->setSizes(sizes);
}
