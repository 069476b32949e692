/*
 * Carries a hovered control's help text to the controller of its window and takes it away again. A
 * modifier filters its control's events: on entry it looks for a controller up the parent chain
 * and begins a tip, and on leaving it hands the token back to that same controller. The controller
 * compares tokens, so a late exit cannot clear a newer tip. Controllers hang on root widgets
 * through small child objects, and a control that finds none reports to one shared controller.
 */
#include "ui/controls/StatusTip.h"

#include <QEvent>
#include <QWidget>

namespace {

// Ties a window's controller to the window's root widget, forgetting it
// when the controller goes before the widgets do.
class StatusTipInstallation : public QObject {
public:
    StatusTipInstallation(QWidget* root, StatusTipController* controller) : QObject(root), controller(controller) {}
    QPointer<StatusTipController> controller;
};

QPointer<StatusTipController>& activeStatusTipController()
{
    static QPointer<StatusTipController> controller;
    return controller;
}

} // namespace

StatusTipController::StatusTipController(QObject* parent) : QObject(parent)
{
}

std::uint64_t StatusTipController::begin(const QString& text)
{
    ++m_token; // unsigned: wraps from the largest value to 0
    m_activeToken = m_token;
    setTip(text);
    return m_token;
}

// Clearing does not retire the token: until the next `begin`, `replace` with it would set a tip
// again. The modifier therefore forgets its controller and token on leaving.
void StatusTipController::end(std::uint64_t token)
{
    if (token == m_activeToken)
        setTip(std::nullopt);
}

void StatusTipController::replace(std::uint64_t token, const QString& text)
{
    if (token == m_activeToken)
        setTip(text);
}

void StatusTipController::setTip(const std::optional<QString>& tip)
{
    m_tip = tip;
    Q_EMIT tipChanged();
}

StatusTipController* StatusTipController::active()
{
    return activeStatusTipController().data();
}

void StatusTipController::setActive(StatusTipController* controller)
{
    activeStatusTipController() = controller;
}

void StatusTipController::install(QWidget* root, StatusTipController* controller)
{
    // An existing installation is redirected instead of joined by a second one, because
    // `forWidget` stops at the first live one it meets. The class has no Q_OBJECT, hence
    // `dynamic_cast`.
    for (QObject* child : root->children()) {
        if (auto* installation = dynamic_cast<StatusTipInstallation*>(child)) {
            installation->controller = controller;
            return;
        }
    }
    new StatusTipInstallation(root, controller);
}

StatusTipController* StatusTipController::forWidget(const QWidget* widget)
{
    // The widget itself is searched first, so the nearest installation wins. One whose controller
    // is gone is passed over and the search goes on upwards.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        for (QObject* child : w->children()) {
            auto* installation = dynamic_cast<StatusTipInstallation*>(child);
            if (installation && installation->controller)
                return installation->controller;
        }
    }
    return shared();
}

StatusTipController* StatusTipController::shared()
{
    static StatusTipController* const controller = new StatusTipController;
    return controller;
}

StatusTipModifier::StatusTipModifier(QWidget* control, const QString& text)
    : QObject(control), m_control(control), m_text(text)
{
    control->setToolTip(text);
    control->installEventFilter(this);
}

StatusTipModifier::~StatusTipModifier()
{
    // Also runs while the control deletes its children; `leave` touches only the controller and
    // the token, not the half-destroyed control.
    leave();
}

void StatusTipModifier::setText(const QString& text)
{
    m_text = text;
    m_control->setToolTip(text);
    if (m_hovered && m_tips)
        m_tips->replace(m_token, text);
}

bool StatusTipModifier::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Enter:
            enter();
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            leave();
            break;
        default:
            break;
        }
    }
    return false;
}

void StatusTipModifier::enter()
{
    // Kept for the whole hover, so the tip ends where it began even if the control gets another
    // parent meanwhile.
    m_tips = StatusTipController::forWidget(m_control);
    m_token = m_tips->begin(m_text);
    m_hovered = true;
}

void StatusTipModifier::leave()
{
    // Leave, Hide and the destructor may follow one another; only the first one after an entry
    // ends the tip.
    if (!m_hovered)
        return;
    if (m_tips)
        m_tips->end(m_token);
    m_hovered = false;
    m_token = 0;
    m_tips = nullptr;
}

StatusTipModifier* applyStatusTip(QWidget* control, const QString& text)
{
    // Direct children only, or the modifier of a control nested inside this one could be taken for
    // its own.
    if (auto* existing = control->findChild<StatusTipModifier*>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->setText(text);
        return existing;
    }
    return new StatusTipModifier(control, text);
}
