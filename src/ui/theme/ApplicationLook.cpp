#include "ui/theme/ApplicationLook.h"

#include "ui/theme/SymbolIcon.h"
#include "ui/theme/ThemePalette.h"

#include <QApplication>
#include <QProxyStyle>

namespace {

// The platform's widget style, with disabled text drawn flat.
class ThemeStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_EtchDisabledText)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

namespace ApplicationLook {

void apply()
{
    if (!dynamic_cast<ThemeStyle*>(QApplication::style()))
        QApplication::setStyle(new ThemeStyle);
    // After the style: setting a style puts its own standard palette in place.
    QApplication::setPalette(ThemePalette::standardPalette());
    SymbolIcon::installIconTheme();
}

} // namespace ApplicationLook
