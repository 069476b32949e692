#pragma once

// How the assistant writes values into the texts the model reads (the
// project summary and the tools' messages): identifiers in canonical
// upper-case form, seconds and other numbers in the shortest float text,
// pixel sizes as whole numbers.

#include "platform/text/FloatText.h"

#include <QString>
#include <QUuid>

// 36 characters, upper-case hexadecimal digits in groups of 8-4-4-4-12.
inline QString identifierText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// A pixel side truncated toward zero; one beyond the 64-bit range saturates.
QString wholePixelsText(double side);
