/*
 * Shows one effect of a layer's stack and sends the user's actions to the document or to the
 * owning section. The constructor builds the widgets once; setEffect() later replaces the stored
 * effect, index and stack size, and showEffect() derives the buttons and the fading from them. The
 * buttons call the document directly with the undo manager, while dragging goes through the
 * section. The drag state is held by the section: drag events change it through a short-lived
 * delegate and then ask the section to show it, and showDragState() is where a card takes on the
 * result.
 */
#include "inspector/effects/EffectCard.h"

#include "document/ProjectDocument.h"
#include "effects/EffectCatalog.h"
#include "inspector/effects/EffectPresetStrip.h"
#include "inspector/effects/EffectsSection.h"
#include "inspector/InspectorSection.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "ui/controls/FadeOverlay.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr int dropBarHeight = 2;

} // namespace

EffectCard::EffectCard(WorkspaceContext& context, EffectsSection& section, const Layer& layer,
                       const EffectDescriptor& descriptor, const EffectInstance& effect, qint64 index,
                       const QMTime& time, bool expanded, QWidget* parent)
    : QWidget(parent), m_context(context), m_sectionOwner(section), m_layerID(layer.id),
      m_stackCount(qint64(layer.effects.size())), m_effect(effect), m_index(index)
{
    setObjectName(QStringLiteral("effectCard"));
    setProperty("effectID", effect.id);
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_section = new InspectorSection(descriptor.name, symbolName(descriptor.category), expanded);
    layout->addWidget(m_section);

    auto* header = new QWidget;
    auto* buttons = new QHBoxLayout(header);
    buttons->setContentsMargins(0, 0, 0, QMTheme::PixelSpacing::tight);
    buttons->setSpacing(QMTheme::PixelSpacing::tight);
    const QUuid layerID = layer.id;
    // The button callbacks read m_effect and m_index when they run, so they follow setEffect().
    // Only the layer id is fixed, as a card stays with one layer.
    m_enable = new IconToggleButton(QStringLiteral("eye"), effect.isEnabled, tr("Enable or disable"), [this, layerID] {
        m_context.document().toggleEffect(m_effect.id, layerID, m_context.undoManager());
    });
    m_enable->setObjectName(QStringLiteral("effectEnable"));
    // At index 1 of 3 this asks for place 0, and the down button for place 2. The index is not
    // checked here, because showEffect() disables the button at its end of the stack. The empty
    // tip is filled in there too.
    m_up = new IconToggleButton(QStringLiteral("arrow.up"), false, QString(), [this, layerID] {
        m_context.document().moveEffect(m_effect.id, layerID, m_index - 1, m_context.undoManager());
    });
    m_up->setObjectName(QStringLiteral("effectUp"));
    m_down = new IconToggleButton(QStringLiteral("arrow.down"), false, QString(), [this, layerID] {
        m_context.document().moveEffect(m_effect.id, layerID, m_index + 1, m_context.undoManager());
    });
    m_down->setObjectName(QStringLiteral("effectDown"));
    auto* reset = new IconToggleButton(
        QStringLiteral("arrow.counterclockwise"), false, tr("Reset to defaults"),
        [this, layerID] { m_context.document().resetEffect(m_effect.id, layerID, m_context.undoManager()); });
    reset->setObjectName(QStringLiteral("effectReset"));
    auto* remove = new IconToggleButton(QStringLiteral("trash"), false, tr("Delete this effect"), [this, layerID] {
        m_context.document().removeEffect(m_effect.id, layerID, m_context.undoManager());
    });
    remove->setObjectName(QStringLiteral("effectDelete"));
    for (QWidget* button :
         {static_cast<QWidget*>(m_enable), static_cast<QWidget*>(m_up), static_cast<QWidget*>(m_down),
          static_cast<QWidget*>(reset), static_cast<QWidget*>(remove)})
        buttons->addWidget(button);
    buttons->addStretch(1);
    m_section->addRow(header);
    m_presets = new EffectPresetStrip(context, layer, effect, descriptor, time, section.presetSources());
    m_section->addRow(m_presets);

    // The rows are addressed by layer, effect and parameter id and not by stack index, so they
    // stay valid when the card moves.
    for (const EffectParameterDescriptor& parameter : descriptor.parameters) {
        auto* row = new AnimatablePropertyRow(context, parameter.name,
                                              PropertyAddress::effectParameter(layer.id, effect.id, parameter.id),
                                              editorKind(parameter), time);
        row->setObjectName(QStringLiteral("effectParameter.") + parameter.id);
        m_section->addRow(row);
    }

    // The drop bar lies over the card's top edge.
    m_dropBar = new QWidget(this);
    m_dropBar->setObjectName(QStringLiteral("effectDropBar"));
    // A plain child widget does not fill its background by itself; without this the accent colour
    // set below would not show.
    m_dropBar->setAutoFillBackground(true);
    QPalette palette = m_dropBar->palette();
    palette.setColor(QPalette::Window, QMTheme::Palette::accent());
    m_dropBar->setPalette(palette);
    m_dropBar->hide();
    // The faded looks (effect off, card dragged) lie over the whole card;
    // the drop bar stays over them.
    m_fade = new FadeOverlay(this);
    // Comes last because it uses the buttons, the fade and the drop bar.
    showEffect();
}

PropertyEditorKind EffectCard::editorKind(const EffectParameterDescriptor& parameter)
{
    using Kind = EffectParameterDescriptor::Editor::Kind;
    switch (parameter.editor.kind) {
    case Kind::slider:
        return PropertyEditorKind::slider({parameter.editor.minimum, parameter.editor.maximum}, std::nullopt);
    case Kind::angle:
        return PropertyEditorKind::angle();
    case Kind::toggle:
        return PropertyEditorKind::toggle();
    case Kind::color:
        return PropertyEditorKind::color();
    case Kind::point:
        return PropertyEditorKind::pixelPoint();
    }
    // Reached only by a kind outside the cases above.
    return PropertyEditorKind::angle();
}

// Expects the effect the card was built for: the parameter rows and the "effectID" property keep
// the id from the constructor. The effect, index and count must all be stored before showEffect()
// compares them.
void EffectCard::setEffect(const Layer& layer, const EffectInstance& effect, qint64 index)
{
    m_effect = effect;
    m_index = index;
    m_stackCount = qint64(layer.effects.size());
    m_presets->setLayer(layer, effect);
    showEffect();
}

void EffectCard::setTime(const QMTime& time)
{
    m_presets->setTime(time);
}

void EffectCard::showEffect()
{
    m_enable->setOn(m_effect.isEnabled);
    m_enable->setSystemImage(m_effect.isEnabled ? QStringLiteral("eye") : QStringLiteral("eye.slash"));
    // In a stack of 3, index 2 is the bottom. With a single effect, index 0 and count 1 make both
    // flags true, and both move buttons are disabled.
    const bool top = m_index == 0;
    const bool bottom = m_index == m_stackCount - 1;
    m_up->setEnabled(!top);
    m_down->setEnabled(!bottom);
    applyStatusTip(m_up, top ? tr("Already at the top of the stack") : tr("Move up in the stack (or drag the card)"));
    applyStatusTip(
        m_down, bottom ? tr("Already at the bottom of the stack") : tr("Move down in the stack (or drag the card)"));
    m_up->setOpacity(top ? endOfStackOpacity : 1);
    m_down->setOpacity(bottom ? endOfStackOpacity : 1);
    showFade();
}

void EffectCard::showFade()
{
    m_fade->setOpacity(shownOpacity());
    m_dropBar->raise();
}

double EffectCard::shownOpacity() const
{
    // The two factors multiply: a disabled card that is being dragged is shown at 0.55 * 0.4 =
    // 0.22.
    return (m_effect.isEnabled ? 1 : disabledOpacity) * (m_dragged ? draggedOpacity : 1);
}

bool EffectCard::showsDropBar() const
{
    // isHidden() reads the bar's own flag; isVisible() would also be false whenever the card
    // itself is not shown.
    return !m_dropBar->isHidden();
}

void EffectCard::showDragState(bool dragged, bool target)
{
    m_dragged = dragged;
    showFade();
    // The bar is in no layout, so it is fitted to the card's present width at each call.
    m_dropBar->setGeometry(0, 0, width(), dropBarHeight);
    m_dropBar->setVisible(target && !dragged);
    m_dropBar->raise();
}

// Built anew for each event, so it carries the current index. The marks last between events
// because the delegate works on the section's state by reference. The move callback captures the
// section and not the card, so it does not depend on the card's lifetime.
EffectDropDelegate EffectCard::dropDelegate()
{
    EffectsSection& section = m_sectionOwner;
    return EffectDropDelegate(m_effect.id, m_index, section.dragState(),
                              [&section](const QUuid& id, qint64 index) { section.moveEffect(id, index); });
}

void EffectCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPosition = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void EffectCard::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is horizontal plus vertical: from (10, 10) to (16, 14) it is 6 + 4 = 10, just
    // enough for Qt's default start distance of 10. The held button is tested as well, because a
    // release does not clear m_pressed.
    if (m_pressed && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the drag begins, so one press starts at most one drag.
        m_pressed = false;
        m_sectionOwner.dragCard(*this);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void EffectCard::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    // Having text is enough for the card to accept the drag; whether an effect is being dragged is
    // left to the delegate. If none is, no card is marked and the drop ends in ignore().
    dropDelegate().dropEntered();
    m_sectionOwner.showDragState();
    // accept() keeps the action set here, while acceptProposedAction() would put the proposed one
    // back.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void EffectCard::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    // Always proposes a move.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void EffectCard::dragLeaveEvent(QDragLeaveEvent* event)
{
    dropDelegate().dropExited();
    m_sectionOwner.showDragState();
    event->accept();
}

void EffectCard::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasText())
        return;
    // Taken before the drop, so the section can be reached afterwards without reading this card's
    // members once the move has run.
    EffectsSection& section = m_sectionOwner;
    const bool performed = dropDelegate().performDrop();
    // Needed whether or not anything moved, since performDrop() empties the drag state in both
    // cases and the dimming and bar must follow.
    section.showDragState();
    if (performed) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}
