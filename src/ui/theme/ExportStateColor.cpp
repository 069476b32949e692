/*
 * Picks a theme colour from the kind of an export job's state.
 */
#include "ui/theme/ExportStateColor.h"

#include "ui/theme/Theme.h"

namespace QMTheme {

QColor exportStateColor(const ExportJob::State& state, const QColor& unfinished)
{
    using Kind = ExportJob::State::Kind;
    // There is no default label, so compilers can warn when a newly added kind is not handled.
    switch (state.kind()) {
    case Kind::waiting:
    case Kind::rendering:
        return unfinished;
    case Kind::completed:
        return Palette::success();
    case Kind::failed:
        return Palette::danger();
    case Kind::cancelled:
        return Palette::warning();
    }
    return unfinished;
}

} // namespace QMTheme
