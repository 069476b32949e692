#pragma once

// The look of the whole program, put in place once at start: the theme's
// dark palette for the standard widgets, their style with disabled text
// drawn once in the palette's disabled colour (no etched shadow, which on a
// dark surface reads as a doubled, blurred label), and the dark icon theme.

namespace ApplicationLook {

void apply();

} // namespace ApplicationLook
