/*
 * Finds the widget that really receives typing when another one holds the focus. A field named on
 * the host through a dynamic property comes first, then the focus item of a graphics view's scene,
 * then the focused widget itself.
 */
#include "ui/controls/TextEntryFocus.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* embeddedFieldProperty = "qm_embeddedTextField";

QWidget* namedField(QWidget* host)
{
    const QVariant value = host->property(embeddedFieldProperty);
    if (!value.isValid())
        return nullptr;
    // The property holds a QPointer, so a field deleted since it was named reads as null and
    // `resolve` moves on.
    QWidget* field = value.value<QPointer<QWidget>>().data();
    return field && field->isVisible() && field->isEnabled() ? field : nullptr;
}

QWidget* sceneFocusField(QWidget* host)
{
    auto* view = qobject_cast<QGraphicsView*>(host);
    QGraphicsScene* scene = view ? view->scene() : nullptr;
    QGraphicsItem* item = scene ? scene->focusItem() : nullptr;
    auto* proxy = item && item->isWidget() ? qobject_cast<QGraphicsProxyWidget*>(item->toGraphicsObject()) : nullptr;
    QWidget* widget = proxy ? proxy->widget() : nullptr;
    if (!widget)
        return nullptr;
    // Null when nothing inside the embedded widget has taken the focus; the embedded widget itself
    // then stands in.
    QWidget* inner = widget->focusWidget();
    return inner ? inner : widget;
}

} // namespace

namespace TextEntryFocus {

void setEmbeddedField(QWidget* host, QWidget* field)
{
    if (!host)
        return;
    host->setProperty(embeddedFieldProperty, field ? QVariant::fromValue(QPointer<QWidget>(field)) : QVariant());
}

QWidget* resolve(QWidget* focus)
{
    if (!focus)
        return nullptr;
    if (QWidget* field = namedField(focus))
        return field;
    if (QWidget* field = sceneFocusField(focus))
        return field;
    return focus;
}

} // namespace TextEntryFocus
