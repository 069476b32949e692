/*
 * Shows whether a row's property is animated and turns clicks into document edits. State flows one
 * way: refresh copies what the row last read into the stopwatch, marker and tips, while a click
 * only calls the document with the row's address and time and leaves the widgets alone until the
 * next refresh. The flag set by refresh also decides which way the stopwatch switches, so refresh
 * has to run after the property changes and before the controls are used. The keyframe menu is
 * built afresh for each opening.
 */
#include "inspector/properties/PropertyKeyframeControls.h"

#include "document/ProjectDocument.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "platform/undo/UndoManager.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/keyframes/KeyframeEasingMenu.h"
#include "ui/keyframes/KeyframeMarker.h"
#include "ui/state/EditorState.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>

namespace {

constexpr int controlHeight = 20;
constexpr int stopwatchWidth = 18;
constexpr int keyframeButtonSize = 20;

// The keyframe button: a plain button whose right click opens the menu.
class KeyframeButton : public QMPlainButton {
public:
    KeyframeButton(std::function<std::unique_ptr<QMenu>()> makeMenu, QWidget* parent)
        : QMPlainButton(parent), m_makeMenu(std::move(makeMenu))
    {
    }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // Made at the click, so the items match the keyframes of that moment. exec returns once
        // the menu closes, and the unique_ptr then deletes it with its actions and their
        // connections. The maker must return a menu, as the result is used without a test.
        std::unique_ptr<QMenu> menu = m_makeMenu();
        menu->exec(event->globalPos());
    }

private:
    std::function<std::unique_ptr<QMenu>()> m_makeMenu;
};

// Sets a tip only when it says something new: the rows refresh after every
// edit, and a tooltip set again is sent through its control all the same.
void retip(StatusTipModifier* tip, const QString& text)
{
    if (tip->text() != text)
        tip->setText(text);
}

} // namespace

// Keeps a reference to the row, which must outlive these controls, and reads nothing from it yet.
// Until the first refresh neither the keyframe button nor the spacer is hidden.
PropertyKeyframeControls::PropertyKeyframeControls(AnimatablePropertyRow& row, QWidget* parent)
    : QWidget(parent), m_row(row)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignVCenter);

    m_stopwatch = new QMPlainButton(this);
    m_stopwatch->setObjectName(QStringLiteral("stopwatch"));
    m_stopwatch->setFixedSize(stopwatchWidth, controlHeight);
    m_stopwatchSymbol = new SymbolLabel(QStringLiteral("stopwatch"), QMTheme::Metrics::Symbol::standard);
    m_stopwatch->setLabel(m_stopwatchSymbol);
    m_stopwatchTip = applyStatusTip(m_stopwatch, tr("Animate this property"));
    connect(m_stopwatch, &QAbstractButton::clicked, this, [this] { stopwatchClicked(); });
    layout->addWidget(m_stopwatch);

    m_keyframeButton = new KeyframeButton([this] { return makeMenu(); }, this);
    m_keyframeButton->setObjectName(QStringLiteral("keyframeButton"));
    m_keyframeButton->setFixedSize(keyframeButtonSize, keyframeButtonSize);
    KeyframeMarker::Look look;
    look.color = QMTheme::Palette::accent();
    m_marker = new KeyframeMarker(look);
    m_keyframeButton->setLabel(m_marker);
    m_keyframeTip = applyStatusTip(m_keyframeButton, tr("Add a keyframe at the playhead"));
    connect(m_keyframeButton, &QAbstractButton::clicked, this, [this] { keyframeClicked(); });
    layout->addWidget(m_keyframeButton);

    m_spacer = new QWidget(this);
    m_spacer->setObjectName(QStringLiteral("keyframeSpacer"));
    // As large as the keyframe button: refresh shows exactly one of the two, so what follows stays
    // in place when they change over.
    m_spacer->setFixedSize(keyframeButtonSize, keyframeButtonSize);
    layout->addWidget(m_spacer);
}

void PropertyKeyframeControls::refresh()
{
    const std::optional<AnimatedProperty>& property = m_row.property();
    m_isAnimated = property && property->isAnimated();
    // The row refreshes after every edit; what did not change is not set
    // again, since each set repaints and lays out the row once more.
    if (m_shownAnimated != m_isAnimated) {
        // An empty m_shownAnimated differs from both true and false, so the first refresh sets
        // everything here even for a property without animation.
        m_shownAnimated = m_isAnimated;
        m_stopwatchSymbol->setColor(m_isAnimated ? QMTheme::Palette::accent() : QMTheme::Palette::textTertiary());
        retip(m_stopwatchTip, m_isAnimated ? tr("Remove animation") : tr("Animate this property"));
        m_keyframeButton->setVisible(m_isAnimated);
        m_spacer->setVisible(!m_isAnimated);
    }
    // The marker may keep an old look while its button is hidden; when animation comes back, the
    // same refresh goes on to the lines below and corrects it.
    if (!m_isAnimated)
        return;
    const std::optional<Keyframe> here = m_row.keyframeHere();
    KeyframeMarker::Look look = m_marker->look();
    // With no keyframe at this time the marker is unfilled and linear. Stepping off a linear
    // keyframe therefore changes only isFilled, which is enough to set the look again.
    const InterpolationMode mode = here ? here->mode : InterpolationMode::linear;
    if (look.mode != mode || look.isFilled != here.has_value()) {
        look.mode = mode;
        look.isFilled = here.has_value();
        m_marker->setLook(look);
    }
    retip(m_keyframeTip,
          here ? tr("Remove this keyframe — right-click to change its easing") : tr("Add a keyframe at the playhead"));
}

void PropertyKeyframeControls::stopwatchClicked()
{
    WorkspaceContext& context = m_row.context();
    // Asks for the opposite of the last refreshed state; m_isAnimated itself changes only when
    // refresh reads the result.
    context.document().setAnimated(!m_isAnimated, m_row.address(), m_row.time(), context.undoManager());
}

void PropertyKeyframeControls::keyframeClicked()
{
    WorkspaceContext& context = m_row.context();
    context.document().toggleKeyframe(m_row.address(), m_row.time(), context.undoManager());
}

std::unique_ptr<QMenu> PropertyKeyframeControls::makeMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("keyframeMenu"));
    WorkspaceContext& context = m_row.context();
    // The handlers below hold copies of the address, time and keyframe reference, so an item acts
    // on what the menu was opened for even if the playhead moves meanwhile. The menu is their
    // connection context, which ends them with it.
    const PropertyAddress address = m_row.address();
    if (const std::optional<Keyframe> here = m_row.keyframeHere()) {
        const std::vector<KeyframeRef> refs{KeyframeRef(address, here->id)};
        KeyframeEasingMenu::fill(*menu, context, refs, [&context, address] {
            context.editor().timelineView().setGraphEditorVisible(true);
            context.editor().showGraphCurves(address);
        });
        if (address.isSpatial()) {
            menu->addSeparator();
            // A disabled item rather than a menu section: some styles show a
            // section as a bare line.
            QAction* heading = menu->addAction(tr("Spatial Interpolation"));
            heading->setObjectName(QStringLiteral("spatialHeading"));
            heading->setEnabled(false);
            for (const EnumCase<SpatialInterpolation>& c : EnumTraits<SpatialInterpolation>::cases) {
                const SpatialInterpolation mode = c.value;
                const bool current = mode == here->spatialMode;
                const QString symbol = current ? QStringLiteral("checkmark") : QStringLiteral("circle.dotted");
                QAction* item = menu->addAction(SymbolIcon::menuIcon(symbol), displayName(mode));
                item->setProperty("symbolName", symbol);
                item->setObjectName(QStringLiteral("spatial.") + QString::fromUtf8(c.rawValue));
                item->setData(current);
                connect(item, &QAction::triggered, menu.get(), [&context, refs, mode] {
                    context.document().setSpatialInterpolation(mode, refs, context.undoManager());
                });
            }
        }
        // Inside the keyframe branch, so a menu opened between keyframes starts with the
        // navigation items and no stray line.
        menu->addSeparator();
    }
    const QMTime time = m_row.time();
    QAction* previous = menu->addAction(tr("Go to Previous Keyframe"));
    previous->setObjectName(QStringLiteral("previousKeyframe"));
    previous->setEnabled(context.document().keyframeTimeBefore(address, time).has_value());
    connect(previous, &QAction::triggered, menu.get(), [this, &context, address, time] {
        // Searched again rather than reusing the result that enabled the item, since the document
        // can change while the menu is open; without a target nothing happens.
        if (const std::optional<QMTime> target = context.document().keyframeTimeBefore(address, time))
            m_row.seek(*target);
    });
    QAction* next = menu->addAction(tr("Go to Next Keyframe"));
    next->setObjectName(QStringLiteral("nextKeyframe"));
    next->setEnabled(context.document().keyframeTimeAfter(address, time).has_value());
    connect(next, &QAction::triggered, menu.get(), [this, &context, address, time] {
        if (const std::optional<QMTime> target = context.document().keyframeTimeAfter(address, time))
            m_row.seek(*target);
    });
    return menu;
}
