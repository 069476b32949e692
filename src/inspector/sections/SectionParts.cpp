/*
 * Each function makes a fresh widget with no parent and hands it back, so the caller must put it
 * in a layout or give it a parent, which then owns it. The two functions that take widgets place
 * them in the layout of a new box, and the box becomes their parent.
 */
#include "inspector/sections/SectionParts.h"

#include "ui/controls/SharedControls.h"
#include "ui/controls/ToolButtonLook.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace SectionParts {

QPushButton* linkButton(const QString& text, const QString& objectName)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(QMTheme::Typography::label());
    // The colours are written into the style sheet as text, so a button already made keeps them
    // even if the palette later gives others.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0px; text-align: left; color: %1; }"
                                         "QPushButton:pressed { color: %2; }")
                              .arg(QMTheme::css(QMTheme::Palette::accent()),
                                   QMTheme::css(QMTheme::withAlpha(QMTheme::Palette::accent(), 0.6))));
    // The width stops at the size hint, so a press counts on the words and not across the rest of
    // a wide row.
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return button;
}

QLabel* caption(const QString& text, const QString& objectName)
{
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    // Text holding markup, such as a name with "<b>" in it, appears as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(QMTheme::Typography::label());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textTertiary());
    label->setPalette(palette);
    return label;
}

QComboBox* popUp(const QString& objectName)
{
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    box->setFixedWidth(QMTheme::Metrics::Inspector::popUpWidth);
    return box;
}

QWidget* spacedAbove(QWidget* widget, int top)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, top, 0, 0);
    layout->setSpacing(0);
    // Without the alignment the widget would be stretched or centred across the box.
    layout->addWidget(widget, 0, Qt::AlignLeft);
    return box;
}

QToolButton* menuButton(const QString& text, const QString& systemImage, const QFont& font, const QString& objectName)
{
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(text);
    button->setIcon(SymbolIcon::icon(systemImage));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFont(font);
    // No menu is set here; the caller must give the button one.
    button->setPopupMode(QToolButton::InstantPopup);
    ToolButtonLook::apply(button, QMTheme::Palette::textPrimary(), 2, 0);
    return button;
}

QWidget* leadingRow(std::initializer_list<QWidget*> widgets, int spacing)
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    // The stretch takes the spare width, which would otherwise be spread over the widgets.
    layout->addStretch(1);
    return box;
}

} // namespace SectionParts
