/*
 * Builds the widgets of one layer's row once, then refills them as the layer changes or the row is
 * given to another. When the row changes layers, retarget() comes first and setRow() then fills in
 * the values. Name, hover and renaming each have a show function that reads m_displayName or the
 * shared LayerRowTransient, so handlers change the state first and then call it. Switches, clicks
 * and renames go out through the workspace context; the row does not alter its Layer directly.
 */
#include "timeline/rows/LayerListRow.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "model/project/Composition.h"
#include "timeline/rows/LayerRowCommands.h"
#include "timeline/rows/LayerRowMenu.h"
#include "ui/controls/ModifierKeys.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {

// The label colour of a layer: a small rounded bar.
class LayerLabelBar : public QWidget {
public:
    explicit LayerLabelBar(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("layerLabelBar"));
        setFixedSize(QMTheme::Metrics::Timeline::labelBarWidth, QMTheme::Metrics::Timeline::labelBarHeight);
    }
    void setColor(const QColor& color)
    {
        if (color == m_color)
            return;
        m_color = color;
        update();
    }
    const QColor& color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(rect()), 1.5, 1.5);
        painter.fillPath(bar, m_color);
    }

private:
    QColor m_color;
};

void setLabelColour(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

void LayerRenameField::keyPressEvent(QKeyEvent* event)
{
    // Accepted and not handed on, so Escape reaches no parent. The field only signals; hiding it
    // and ending the rename are left to cancelRename().
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        Q_EMIT cancelled();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

LayerListRow::LayerListRow(WorkspaceContext& context, const QUuid& layerID, LayerRowTransient& transient,
                           QWidget* parent)
    : QWidget(parent), m_context(context), m_layerID(layerID), m_transient(&transient)
{
    setObjectName(QStringLiteral("layerRow"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(QMTheme::PixelSpacing::small, 0, QMTheme::PixelSpacing::small, 0);
    line->setSpacing(QMTheme::PixelSpacing::tight);

    // The box stays in the layout while setRow() hides just the button inside it, so numbers and
    // names line up with or without a chevron.
    m_chevronBox = new QWidget(this);
    m_chevronBox->setObjectName(QStringLiteral("layerRowChevronBox"));
    m_chevronBox->setFixedSize(int(chevronWidth), int(chevronHeight));
    m_chevron = new QMPlainButton(m_chevronBox);
    m_chevron->setObjectName(QStringLiteral("layerRowChevron"));
    m_chevron->setGeometry(0, 0, int(chevronWidth), int(chevronHeight));
    m_chevronSymbol = new SymbolLabel(QStringLiteral("chevron.right"), QMTheme::Metrics::Symbol::xSmall);
    m_chevronSymbol->setColor(QMTheme::Palette::textTertiary());
    m_chevron->setLabel(m_chevronSymbol);
    // m_onToggle is read at the click, so setRow() can replace it without a new connection. It is
    // empty until then, and calling an empty std::function throws.
    connect(m_chevron, &QAbstractButton::clicked, this, [this] {
        if (m_onToggle)
            m_onToggle();
    });
    line->addWidget(m_chevronBox);

    m_number = new QLabel(this);
    m_number->setObjectName(QStringLiteral("layerRowNumber"));
    m_number->setFixedWidth(int(numberWidth));
    m_number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_number->setFont(QMTheme::Typography::value());
    applyStatusTip(m_number, tr("Drag to reorder layers"));
    line->addWidget(m_number);

    auto* switches = new QWidget(this);
    auto* switchLine = new QHBoxLayout(switches);
    switchLine->setContentsMargins(0, 0, 0, 0);
    switchLine->setSpacing(QMTheme::PixelSpacing::hairline);
    using LayerRowCommands::Switch;
    for (const Switch which : {Switch::visibility, Switch::audio, Switch::solo, Switch::lock}) {
        auto* button = new IconToggleButton(
            QStringLiteral("eye"), false, LayerRowCommands::switchHelp(which),
            [this, which] {
                // The composition and m_layerID are looked up when the switch is pressed, so a
                // retargeted row toggles its present layer; without a composition nothing happens.
                if (const Composition* composition = m_context.composition())
                    LayerRowCommands::toggle(which, m_layerID, *composition, m_context);
            },
            switches);
        button->setObjectName(LayerRowCommands::switchName(which));
        switchLine->addWidget(button);
        // The enum's value is the index, so the four switches must have the values 0 to 3.
        m_switches[size_t(which)] = button;
    }
    line->addWidget(switches);

    m_labelBar = new LayerLabelBar(this);
    line->addWidget(m_labelBar);

    m_kind = new SymbolLabel(QStringLiteral("square.fill"), QMTheme::Metrics::Symbol::standard, this);
    m_kind->setObjectName(QStringLiteral("layerRowKind"));
    m_kind->setColor(QMTheme::Palette::textSecondary());
    m_kind->setFixedWidth(QMTheme::Metrics::Timeline::kindSymbolWidth);
    line->addWidget(m_kind);

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("layerRowName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(QMTheme::Typography::labelStrong());
    m_name->setMinimumWidth(0);
    // Ignored lets the layout make the label narrower than its text, so a long name is elided
    // rather than widening the row.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_name->installEventFilter(this);
    applyStatusTip(m_name, tr("Double-click to rename this layer"));
    line->addWidget(m_name, 1);

    m_field = new LayerRenameField(this);
    m_field->setObjectName(QStringLiteral("layerRowRenameField"));
    m_field->setFrame(false);
    m_field->setFont(QMTheme::Typography::labelStrong());
    m_field->hide();
    // textEdited fires for the user's typing but not for setText(), so showRenaming() can fill the
    // field without writing back to the draft.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_transient->draftName = text; });
    // Return only: focus loss must not end renaming.
    connect(m_field, &QLineEdit::returnPressed, this, &LayerListRow::commitRename);
    connect(m_field, &LayerRenameField::cancelled, this, &LayerListRow::cancelRename);
    line->addWidget(m_field, 1);
}

void LayerListRow::setRow(const Layer& layer, int displayIndex, bool hasPropertyTracks, bool propertyTracksExpanded,
                          std::function<void()> onTogglePropertyTracks)
{
    m_hasPropertyTracks = hasPropertyTracks;
    m_onToggle = std::move(onTogglePropertyTracks);

    m_chevron->setVisible(hasPropertyTracks);
    m_chevronSymbol->setSystemImage(propertyTracksExpanded ? QStringLiteral("chevron.down")
                                                           : QStringLiteral("chevron.right"));
    applyStatusTip(m_chevron,
                   propertyTracksExpanded ? tr("Hide property keyframe tracks") : tr("Show keyframes by parameter"));
    m_number->setText(QString::number(displayIndex));
    // Named by their number, so a driver reaches one row's controls.
    const QString suffix = QLatin1Char('.') + QString::number(displayIndex);
    setObjectName(QStringLiteral("layerRow") + suffix);
    m_name->setObjectName(QStringLiteral("layerRowName") + suffix);

    using LayerRowCommands::Switch;
    for (const Switch which : {Switch::visibility, Switch::audio, Switch::solo, Switch::lock}) {
        IconToggleButton* button = m_switches[size_t(which)];
        button->setObjectName(LayerRowCommands::switchName(which) + suffix);
        button->setSystemImage(LayerRowCommands::switchSymbol(which, layer));
        button->setOn(LayerRowCommands::switchIsOn(which, layer));
        const bool enabled = LayerRowCommands::switchIsEnabled(which, layer);
        button->setEnabled(enabled);
        // Drawn at a quarter of its strength while it cannot be used, by the
        // button itself: a graphics effect would draw it into a picture of
        // its own whenever the row is painted.
        button->setOpacity(enabled ? 1 : dimmedSwitchOpacity);
    }
    // The cast relies on the constructor storing a LayerLabelBar here; the member is a plain
    // QWidget because that type is local to this file.
    static_cast<LayerLabelBar*>(m_labelBar)->setColor(color(layer.labelColor).toQColor());
    m_kind->setSystemImage(symbolName(layer.kind()));

    m_displayName = layer.displayName(m_context.document().project());
    setLabelColour(m_name, layer.isEnabled ? QMTheme::Palette::textPrimary() : QMTheme::Palette::textTertiary());
    showName();
    showHover();
    showRenaming();
    // Repaints the row's own background too, since paintEvent() asks the selection afresh.
    update();
}

// Only the references change: the widgets show the former layer until setRow() runs. The transient
// is held by pointer, so it must last until the next retarget() or the row's end.
void LayerListRow::retarget(const QUuid& layerID, LayerRowTransient& transient)
{
    m_layerID = layerID;
    m_transient = &transient;
}

bool LayerListRow::isSelected() const
{
    return m_context.editor().selection().selectedLayerIDs().contains(m_layerID);
}

void LayerListRow::click()
{
    // The stacking order as it is now: a Shift-click selects the run of
    // layers between the anchor and this one.
    std::vector<QUuid> order;
    // Without a composition the order stays empty and the click is still passed on.
    if (const Composition* composition = m_context.composition()) {
        order.reserve(composition->layers.size());
        for (const Layer& each : composition->layers)
            order.push_back(each.id);
    }
    m_context.editor().selection().click(m_layerID, order, ModifierKeys::current());
    if (m_hasPropertyTracks)
        m_context.editor().timelineView().expandPropertyRows(m_layerID);
}

// The draft starts from the full name, not the elided label text, and is set before showRenaming()
// copies it into the field.
void LayerListRow::beginRenaming()
{
    m_transient->draftName = m_displayName;
    m_transient->isRenaming = true;
    showRenaming();
}

void LayerListRow::commitRename()
{
    if (!m_transient->isRenaming)
        return;
    // The state is closed and the name copied before the document changes, so a refresh set off by
    // renameLayer() finds the rename over. A second Return is stopped by the check above. The
    // draft is passed on as typed, even when empty.
    m_transient->isRenaming = false;
    const QString name = m_transient->draftName;
    showRenaming();
    m_context.document().renameLayer(m_layerID, name, m_context.undoManager());
}

void LayerListRow::cancelRename()
{
    m_transient->isRenaming = false;
    showRenaming();
}

// The callback holds this row, so the menu must not call it after the row is gone.
QMenu* LayerListRow::makeContextMenu(QWidget* parent)
{
    return LayerRowMenu::make(
        m_context, m_layerID, [this] { beginRenaming(); }, parent);
}

void LayerListRow::showName()
{
    // Elided from the stored name each time: shortening the label's own text would lose letters
    // that a wider row could show again.
    const int room = std::max(0, m_name->width());
    m_name->setText(m_name->fontMetrics().elidedText(m_displayName, Qt::ElideMiddle, room));
}

void LayerListRow::showHover()
{
    setLabelColour(m_number,
                   m_transient->isHovering ? QMTheme::Palette::textSecondary() : QMTheme::Palette::textTertiary());
}

void LayerListRow::showRenaming()
{
    const bool renaming = m_transient->isRenaming;
    if (renaming) {
        // isHidden() tells whether the field itself was hidden, whatever its parents' state, so it
        // also works for a row not yet on screen.
        const bool starting = m_field->isHidden();
        // setText() would move the cursor to the end, so a refresh during typing leaves a matching
        // field alone.
        if (m_field->text() != m_transient->draftName)
            m_field->setText(m_transient->draftName);
        m_name->hide();
        m_field->show();
        // Only on entering: selecting everything on a later refresh would let the next key replace
        // what was typed.
        if (starting) {
            m_field->setFocus(Qt::OtherFocusReason);
            m_field->selectAll();
        }
    } else {
        m_field->hide();
        m_name->show();
    }
}

void LayerListRow::paintEvent(QPaintEvent*)
{
    if (!isSelected())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QMTheme::Palette::accentMuted());
    painter.fillRect(QRectF(QMTheme::Spacing::small, 0, 2, height()), QMTheme::Palette::accent());
}

void LayerListRow::enterEvent(QEnterEvent* event)
{
    m_transient->isHovering = true;
    showHover();
    QWidget::enterEvent(event);
}

void LayerListRow::leaveEvent(QEvent* event)
{
    m_transient->isHovering = false;
    showHover();
    QWidget::leaveEvent(event);
}

void LayerListRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showName();
}

void LayerListRow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu(this);
    // popup() returns at once, so the menu has to outlive this function and deletes itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

bool LayerListRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_name) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            beginRenaming();
            return true;
        }
        // Queued, so that the label's text changes after its resize is handled, not amid the
        // layout pass. The event itself goes on to the label.
        if (event->type() == QEvent::Resize)
            QMetaObject::invokeMethod(this, &LayerListRow::showName, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}
