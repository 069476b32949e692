#pragma once

// The names and details on the welcome window's rows and cards: the kit's
// eliding label, whose clicks the row or card under it takes.

#include "ui/controls/ElidedLabel.h"

inline ElidedLabel* welcomeText(const QString& text, const QFont& font, const QColor& color, Qt::TextElideMode mode,
                                QWidget* parent)
{
    auto* label = new ElidedLabel(font, color, mode, parent);
    label->setFullText(text);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
