#pragma once

// Test support: a text in an installed font, without background, outline
// or shadow, so that it has no padding.

#include "model/layer/TextContent.h"

inline TextContent plainText(const QString& string)
{
    TextContent text;
    text.string = string;
    text.fontName = QStringLiteral("DejaVuSans");
    text.fontSize = 40;
    return text;
}
