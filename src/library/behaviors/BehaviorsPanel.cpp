/*
 * Ties the behaviour catalog, the selection and the document to the list. The panel keeps the
 * search text, the filter switch and the selected behaviour's id; a change to one of these, to the
 * project or to the layer selection leads to refresh, which rebuilds the entries and brings the
 * empty state, filter button and footer into line. In the other direction the list calls back to
 * select a behaviour or apply it, and apply changes the document through the undo manager and
 * reports the outcome in the status line.
 */
#include "library/behaviors/BehaviorsPanel.h"

#include "document/ProjectDocument.h"
#include "effects/BehaviorCatalog.h"
#include "library/behaviors/BehaviorsListView.h"
#include "library/tree/LibraryPanelParts.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/PushButtonLook.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace QMTheme;

namespace {

QString filterSymbol(bool on)
{
    return on ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
              : QStringLiteral("line.3.horizontal.decrease.circle");
}

} // namespace

BehaviorsPanel::BehaviorsPanel(WorkspaceContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("behaviorsPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("behaviorsSearchField"));
    m_search->setPlaceholderText(tr("Search behaviours"));
    connect(m_search, &QLineEdit::textChanged, this, &BehaviorsPanel::setSearchText);
    column->addWidget(LibraryPanelParts::searchRow(m_search, tr("Search the behaviour presets by name")));

    m_main = new QStackedWidget(content);
    m_emptyState = makeEmptyState();
    m_main->addWidget(m_emptyState);
    BehaviorsListView::Handlers handlers;
    // Selecting only records the id. The highlight comes from refresh, which compares this id with
    // each behaviour as it builds the entries.
    handlers.select = [this](const Behavior& behavior) {
        m_selectedBehaviorID = behavior.id;
        refresh();
    };
    handlers.apply = [this](const Behavior& behavior) { apply(behavior); };
    m_list = new BehaviorsListView(std::move(handlers), m_main);
    m_list->setObjectName(QStringLiteral("behaviorsList"));
    m_main->addWidget(m_list);
    column->addWidget(m_main, 1);

    auto* footerRow = new QWidget;
    auto* footerLayout = new QHBoxLayout(footerRow);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    // Counts the whole catalog once, at construction; search and filter do not change this number.
    QLabel* presets =
        plainLabel(tr("%1 presets").arg(BehaviorCatalog::all().size()), Typography::value(), Palette::textTertiary());
    presets->setObjectName(QStringLiteral("behaviorsPresetCount"));
    footerLayout->addWidget(presets);
    footerLayout->addStretch(1);
    m_selectionText = plainLabel(QString(), Typography::value(), Palette::textTertiary());
    m_selectionText->setObjectName(QStringLiteral("behaviorsSelectionText"));
    footerLayout->addWidget(m_selectionText);
    QWidget* footer = LibraryPanelParts::footer(footerRow);
    // Lets the row fill the footer's width, so that the stretch between its two labels pushes them
    // to opposite ends. The cast relies on the footer having a horizontal layout.
    static_cast<QHBoxLayout*>(footer->layout())->setStretchFactor(footerRow, 1);
    column->addWidget(footer);

    // The symbol given here is only a start value: the refresh at the end of the constructor sets
    // the one that fits m_filterToSelection.
    m_filterButton = new IconButton(filterSymbol(true), tr("Filter behaviours to the selected layer type"),
                                    [this] { setFilterToSelection(!m_filterToSelection); });
    m_filterButton->setObjectName(QStringLiteral("behaviorsFilterButton"));
    layout->addWidget(new PanelContainer(tr("Behaviours"),
                                         QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"), content,
                                         m_filterButton, this));

    connect(&context.document(), &ProjectDocument::projectChanged, this, &BehaviorsPanel::refresh);
    const SelectionState& selection = context.editor().selection();
    // Both signals are needed: the filter looks at the primary layer first, while compatibility
    // and the footer's count depend on the whole set.
    connect(&selection, &SelectionState::selectedLayerIDsChanged, this, &BehaviorsPanel::refresh);
    connect(&selection, &SelectionState::primaryLayerIDChanged, this, &BehaviorsPanel::refresh);
    // Has to come last, because refresh uses the list, the empty state, the filter button and the
    // selection label without testing them for null.
    refresh();
}

BehaviorsPanel::~BehaviorsPanel() = default;

QWidget* BehaviorsPanel::makeEmptyState()
{
    QWidget* empty =
        LibraryPanelParts::emptyState(QStringLiteral("point.topleft.down.to.point.bottomright.curvepath"), QString());
    empty->setObjectName(QStringLiteral("behaviorsEmptyState"));
    // Found by object name, so the name must match the label that LibraryPanelParts::emptyState
    // creates; refresh writes to it without a null test.
    m_emptyText = empty->findChild<QLabel*>(QStringLiteral("emptyStateText"));
    m_showAll = new QPushButton(tr("Show All Types"), empty);
    m_showAll->setObjectName(QStringLiteral("behaviorsShowAllButton"));
    PushButtonLook::apply(m_showAll);
    m_showAll->setFocusPolicy(Qt::NoFocus);
    applyStatusTip(m_showAll, tr("Stop hiding behaviours that do not apply to the selected layers"));
    connect(m_showAll, &QPushButton::clicked, this, [this] { setFilterToSelection(false); });
    auto* column = static_cast<QVBoxLayout*>(empty->layout());
    // Goes in before the layout's last item, which stays at the end.
    column->insertWidget(column->count() - 1, m_showAll, 0, Qt::AlignHCenter);
    return empty;
}

void BehaviorsPanel::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    // Stored before the field is updated, because setText emits textChanged and so calls this
    // method again. That inner call finds the text equal and returns, leaving a single refresh.
    // When the user types, the field already holds the text and is not set again.
    m_searchText = text;
    if (m_search->text() != text)
        m_search->setText(text);
    refresh();
}

void BehaviorsPanel::setFilterToSelection(bool on)
{
    if (on == m_filterToSelection)
        return;
    m_filterToSelection = on;
    refresh();
}

// The layer kind to filter by: that of the primary layer or, without one, of some selected layer,
// as a QSet has no fixed order. Absent when the filter is off, nothing is selected, there is no
// active composition, or the layer is not in it.
std::optional<LayerKind> BehaviorsPanel::focusKind() const
{
    if (!m_filterToSelection)
        return std::nullopt;
    const SelectionState& selection = m_context.editor().selection();
    std::optional<QUuid> id = selection.primaryLayerID();
    if (!id && !selection.selectedLayerIDs().isEmpty())
        id = *selection.selectedLayerIDs().cbegin();
    if (!id)
        return std::nullopt;
    const Composition* composition = m_context.document().activeComposition();
    if (!composition)
        return std::nullopt;
    const Layer* layer = composition->layer(*id);
    if (!layer)
        return std::nullopt;
    return layer->kind();
}

// One suitable layer is enough: with three selected and one that suits, the result is true. An
// empty selection counts as compatible, so rows are not faded before a layer is chosen, though
// apply then only asks for one. Without an active composition nothing is compatible. Selected ids
// that the composition does not hold are passed over.
bool BehaviorsPanel::isCompatible(const Behavior& behavior) const
{
    const Composition* composition = m_context.document().activeComposition();
    if (!composition)
        return false;
    const QSet<QUuid>& selected = m_context.editor().selection().selectedLayerIDs();
    if (selected.isEmpty())
        return true;
    for (const QUuid& id : selected) {
        if (const Layer* layer = composition->layer(id); layer && behavior.applies(layer->kind()))
            return true;
    }
    return false;
}

void BehaviorsPanel::apply(const Behavior& behavior)
{
    EditorState& editor = m_context.editor();
    const QSet<QUuid>& selected = editor.selection().selectedLayerIDs();
    // A copy of the ids, so that the loop after the document change runs over the same layers the
    // behaviour was applied to, whatever happens to the selection meanwhile.
    const std::vector<QUuid> ids(selected.cbegin(), selected.cend());
    if (ids.empty()) {
        editor.showStatus(tr("Select a layer, then apply a behaviour — or drag it onto a clip."));
        return;
    }
    const qint64 stamped = m_context.document().applyBehavior(behavior, ids, m_context.undoManager());
    if (stamped <= 0) {
        editor.showStatus(tr("%1 doesn’t apply to the selected layer type.").arg(behavior.name));
        return;
    }
    // Runs over all selected layers, while the message gives the count the document returned: with
    // three selected and two stamped, three are expanded and the text says 2.
    for (const QUuid& id : ids)
        editor.timelineView().expandPropertyRows(id);
    editor.showStatus(stamped == 1 ? tr("Applied %1.").arg(behavior.name)
                                   : tr("Applied %1 to %2 layers.").arg(behavior.name).arg(stamped));
}

void BehaviorsPanel::refresh()
{
    const std::optional<LayerKind> kind = focusKind();
    const std::vector<BehaviorCatalog::Group> groups = BehaviorCatalog::grouped(m_searchText, kind);
    std::vector<BehaviorsListEntry> entries;
    for (const BehaviorCatalog::Group& group : groups) {
        // entries.empty() is read before the header is added, so it is true for the first group
        // only. Groups of 3 and 2 behaviours give 7 entries: a header and 3 rows, then a header
        // and 2 rows.
        entries.push_back(BehaviorsListEntry{
            .category = group.category, .count = qint64(group.behaviors.size()), .isFirstSection = entries.empty()});
        for (const Behavior& behavior : group.behaviors) {
            // The selected id is kept while its behaviour is filtered out, so the row is
            // highlighted again when it returns. Rows leave their count at 0, as it is used for
            // headers only.
            entries.push_back(BehaviorsListEntry{.category = group.category,
                                                 .behavior = behavior,
                                                 .isSelected = m_selectedBehaviorID == behavior.id,
                                                 .isCompatible = isCompatible(behavior)});
        }
    }
    m_list->listModel().setEntries(std::move(entries));
    if (groups.empty()) {
        // The layer type is named as the reason only if a kind was really filtered by. With the
        // filter on but no layer to take a kind from, the search text is named instead.
        m_emptyText->setText(m_filterToSelection && kind ? tr("No behaviours match this layer type.")
                                                         : tr("No behaviours match your search."));
        // With the filter already off the button would do nothing, as setFilterToSelection returns
        // early for an unchanged value.
        m_showAll->setVisible(m_filterToSelection);
        m_main->setCurrentWidget(m_emptyState);
    } else {
        m_main->setCurrentWidget(m_list);
    }

    m_filterButton->setSystemImage(filterSymbol(m_filterToSelection));
    m_filterButton->setToolTip(m_filterToSelection ? tr("Showing presets for the selected layer type")
                                                   : tr("Showing all presets"));

    const qsizetype selected = m_context.editor().selection().selectedLayerIDs().size();
    m_selectionText->setText(selected == 0 ? tr("Select a layer") : tr("%1 selected").arg(selected));
    QPalette colours = m_selectionText->palette();
    // WindowText is the palette role a QLabel draws its text in; the prompt to select a layer is
    // shown in the fainter colour.
    colours.setColor(QPalette::WindowText, selected == 0 ? Palette::textTertiary() : Palette::textSecondary());
    m_selectionText->setPalette(colours);
}
