/*
 * Lets the user add, reorder and fold the effects of one layer, with a menu bar above a list of
 * cards made on demand. setLayer() notes in m_shown which effects have a descriptor and gives
 * their ids to the card list, which calls back through hooks to make and refresh cards. Edits go
 * to the document with the undo manager and leave the section's copy alone; they show once
 * setLayer() brings the new layer. Drag state and folded ids are held here and not in the cards,
 * because a card can go while its effect stays.
 */
#include "inspector/effects/EffectsSection.h"

#include "document/ProjectDocument.h"
#include "effects/EffectCatalog.h"
#include "inspector/effects/EffectCard.h"
#include "inspector/effects/PresetSourceCache.h"
#include "inspector/InspectorSection.h"
#include "inspector/sections/LazyCardList.h"
#include "inspector/sections/SectionParts.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int addMenuWidth = 120;

// A name as a menu shows it: "&" is a letter, not the mark of a shortcut
// ("Blur & Sharpen").
QString menuText(QString name)
{
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QLabel* tertiaryLabel(const QString& objectName)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setFont(QMTheme::Typography::label());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textTertiary());
    label->setPalette(palette);
    return label;
}

} // namespace

EffectsSection::EffectsSection(WorkspaceContext& context, const Layer& layer, const QMTime& time, QWidget* parent)
    : QWidget(parent), m_context(context), m_layer(layer), m_time(time),
      m_presetSources(std::make_shared<PresetSourceCache>())
{
    setObjectName(QStringLiteral("effectsSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("addEffectBar"));
    // A plain child widget does not paint its palette's window colour unless told to, so the tint
    // set below would not show without this.
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, QMTheme::withAlpha(QMTheme::Palette::panelHeader(), 0.5));
    bar->setPalette(barPalette);
    auto* barLayout = new QHBoxLayout(bar);
    const int medium = QMTheme::PixelSpacing::medium;
    barLayout->setContentsMargins(medium, medium, medium, medium);
    barLayout->setSpacing(QMTheme::PixelSpacing::small);
    m_add = SectionParts::menuButton(tr("Add Effect"), QStringLiteral("plus"), QMTheme::Typography::labelStrong(),
                                     QStringLiteral("addEffect"));
    m_add->setFixedWidth(addMenuWidth);
    applyStatusTip(m_add, tr("Add an effect to this layer"));
    auto* menu = new QMenu(m_add);
    for (const EnumCase<EffectCategory>& category : EnumTraits<EffectCategory>::cases) {
        QMenu* submenu = menu->addMenu(menuText(QString::fromUtf8(category.rawValue)));
        for (const EffectDescriptor& descriptor : EffectCatalog::descriptors(category.value)) {
            QAction* action = submenu->addAction(menuText(descriptor.name));
            action->setData(descriptor.id);
            // The action keeps the id and looks the descriptor up again when chosen, so it holds
            // no reference into the catalog; an id no longer found adds nothing.
            const QString id = descriptor.id;
            connect(action, &QAction::triggered, this, [this, id] {
                if (const EffectDescriptor* chosen = EffectCatalog::descriptor(id))
                    addEffect(*chosen);
            });
        }
    }
    m_add->setMenu(menu);
    barLayout->addWidget(m_add);
    barLayout->addStretch(1);
    m_count = tertiaryLabel(QStringLiteral("effectCount"));
    barLayout->addWidget(m_count);
    layout->addWidget(bar);

    m_empty = tertiaryLabel(QStringLiteral("effectsEmpty"));
    m_empty->setText(tr("No effects on this layer."));
    const int large = QMTheme::PixelSpacing::large;
    m_empty->setContentsMargins(large, large, large, large);
    layout->addWidget(m_empty);

    // The hooks are given places in the card list, not in the effect stack, and m_shown turns one
    // into the other. For a stack A, X, B where the catalog lacks X, m_shown is {0, 2}, so place 1
    // in the list means effect 2 of the stack.
    LazyCardList::Hooks hooks;
    hooks.make = [this](size_t i) -> QWidget* { return makeCard(i); };
    hooks.refresh = [this](QWidget* card, size_t i) {
        const size_t index = m_shown[i];
        static_cast<EffectCard*>(card)->setEffect(m_layer, m_layer.effects[index], qint64(index));
    };
    // The folded state is part of the kind, so the same effect changes its kind when its card is
    // folded or opened.
    hooks.kind = [this](size_t i) {
        const EffectInstance& effect = m_layer.effects[m_shown[i]];
        return effect.effectID + (m_folded.contains(effect.id) ? QStringLiteral("|folded") : QString());
    };
    // Picks out the card being dragged. The QDrag made in dragCard() is a child of that card, so
    // deleting the card in the middle of a drag would delete the drag with it.
    hooks.keep = [this](const QUuid& id) { return m_drag.draggingEffectID == id; };
    m_cardList = new LazyCardList(std::move(hooks), 0);
    m_cardList->setObjectName(QStringLiteral("effectCards"));
    layout->addWidget(m_cardList);
    // Comes last because it uses the card list and both labels, which must exist by then.
    setLayer(layer);
}

// `shownIndex` must be a valid place in m_shown. The descriptor is used without a null test
// because setLayer() puts only effects the catalog knows into m_shown.
EffectCard* EffectsSection::makeCard(size_t shownIndex)
{
    const size_t index = m_shown[shownIndex];
    const EffectInstance& effect = m_layer.effects[index];
    const EffectDescriptor* descriptor = EffectCatalog::descriptor(effect.effectID);
    auto* card = new EffectCard(m_context, *this, m_layer, *descriptor, effect, qint64(index), m_time,
                                !m_folded.contains(effect.id));
    const QUuid id = effect.id;
    // Captures the effect's id rather than its index, which can shift when the stack changes while
    // the card lives on.
    connect(card->section(), &InspectorSection::expandedChanged, this, [this, id](bool expanded) {
        if (expanded)
            m_folded.remove(id);
        else
            m_folded.insert(id);
    });
    // A card made while a drag is under way gets its marks at once, not only at the next change of
    // the drag state.
    card->showDragState(m_drag.draggingEffectID == id, m_drag.dropTargetID == id);
    return card;
}

EffectsSection::~EffectsSection() = default;

std::vector<EffectCard*> EffectsSection::cards() const
{
    std::vector<EffectCard*> shown;
    for (QWidget* card : m_cardList->cards())
        shown.push_back(static_cast<EffectCard*>(card));
    return shown;
}

EffectCard* EffectsSection::card(const QUuid& effectID) const
{
    return static_cast<EffectCard*>(m_cardList->card(effectID));
}

void EffectsSection::setLayer(const Layer& layer)
{
    m_layer = layer;
    m_shown.clear();
    std::vector<QUuid> keys;
    for (size_t index = 0; index < layer.effects.size(); ++index) {
        // An effect the catalog lacks gets no card but keeps its place.
        if (!EffectCatalog::descriptor(layer.effects[index].effectID))
            continue;
        m_shown.push_back(index);
        keys.push_back(layer.effects[index].id);
    }
    // Must come after the loop: the hooks read m_layer and m_shown, which have to describe the new
    // stack before the list can ask for cards.
    m_cardList->setKeys(keys);
    // Judged by the stack and not by the cards. With three effects, one of them unknown to the
    // catalog, two cards are listed and the count says 3; with unknown effects only, the list has
    // no cards but the empty text stays hidden.
    const bool empty = layer.effects.empty();
    m_empty->setVisible(empty);
    m_cardList->setVisible(!empty);
    m_count->setVisible(!empty);
    m_count->setText(tr("%1 in stack").arg(layer.effects.size()));
    showDragState();
}

// Reaches only the cards that exist now; those made later take m_time in makeCard().
void EffectsSection::setTime(const QMTime& time)
{
    m_time = time;
    for (EffectCard* card : cards())
        card->setTime(time);
}

void EffectsSection::showDragState()
{
    for (EffectCard* card : cards())
        card->showDragState(m_drag.draggingEffectID == card->effectID(), m_drag.dropTargetID == card->effectID());
}

void EffectsSection::dragCard(EffectCard& card)
{
    m_drag.draggingEffectID = card.effectID();
    showDragState();
    // exec() below runs its own event loop, in which the section may be deleted. The pointer then
    // turns null and the members are left alone.
    QPointer<EffectsSection> self(this);
    auto* drag = new QDrag(&card);
    auto* data = new QMimeData;
    data->setText(card.effectID().toString(QUuid::WithoutBraces).toUpper());
    drag->setMimeData(data);
    // The picture under the pointer is half the card's width, so 150 px for a card of 300. The
    // lower limit of 1 is for a card less than 2 px wide, where the division gives 0 and the
    // picture would be null.
    drag->setPixmap(card.grab().scaledToWidth(std::max(1, card.width() / 2), Qt::SmoothTransformation));
    drag->exec(Qt::MoveAction);
    // However the drag ended (dropped outside the cards, cancelled), no
    // card is left dragged or marked, so a later drop cannot move it.
    if (self)
        endDrag();
}

void EffectsSection::endDrag()
{
    // Resets the dragged id and the drop target together, then takes the marks off the cards.
    m_drag = {};
    showDragState();
}

void EffectsSection::addEffect(const EffectDescriptor& descriptor)
{
    m_context.document().addEffect(descriptor, {m_layer.id}, m_context.undoManager());
}

void EffectsSection::moveEffect(const QUuid& effectID, qint64 toIndex)
{
    m_context.document().moveEffect(effectID, m_layer.id, toIndex, m_context.undoManager());
}
