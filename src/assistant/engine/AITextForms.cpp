/*
 * Cuts a pixel side toward zero: 1919.9 becomes "1919".
 */
#include "assistant/engine/AITextForms.h"

#include "model/animation/Rounding.h"

#include <cmath>

QString wholePixelsText(double side)
{
    return QString::number(saturatingInt64(std::trunc(side)));
}
