#pragma once

// The title the benchmarks draw: three lines of 86-point bold text with an
// outline and a soft drop shadow.

#include "model/layer/TextContent.h"

namespace benchsupport {

inline TextContent title()
{
    TextContent text;
    text.string = QStringLiteral("Quillmoor Studio\nSpring Showreel\nMotion Titles 2027");
    text.fontName = QStringLiteral("DejaVuSans-Bold");
    text.fontSize = 86;
    text.color = QMColor(1, 0.9, 0.3, 1);
    text.strokeColor = QMColor(0.05, 0.05, 0.2, 1);
    text.strokeWidth = 4;
    text.hasShadow = true;
    text.shadowColor = QMColor(0, 0, 0, 0.7);
    text.shadowOffset = QMPoint(6, -6);
    text.shadowBlur = 10;
    return text;
}

} // namespace benchsupport
