#include "workspace/welcome/WelcomeSymbols.h"

#include "ui/theme/SymbolIcon.h"

#include <QDir>
#include <QHash>
#include <QPainter>
#include <QStandardPaths>

namespace {

// Some platform plug-ins (the offscreen one among them) look for icon
// themes only in the resources; the system's icon folders are added so the
// Breeze theme is found wherever the program runs.
void addSystemIconFolders()
{
    static const bool added = [] {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
            const QString icons = QDir(data).filePath(QStringLiteral("icons"));
            if (!paths.contains(icons) && QDir(icons).exists())
                paths.append(icons);
        }
        QIcon::setThemeSearchPaths(paths);
        return true;
    }();
    (void)added;
}

} // namespace

namespace WelcomeSymbols {

QIcon icon(const QString& symbolName)
{
    addSystemIconFolders();
    // Asking the shared table first also puts the Breeze theme in place.
    QIcon shared = SymbolIcon::icon(symbolName);
    if (!shared.isNull())
        return shared;
    static const QHash<QString, QString> welcomeOnly{
        {QStringLiteral("rectangle.on.rectangle"), QStringLiteral("object-order-front")},
        {QStringLiteral("film.stack"), QStringLiteral("timeline-insert")},
        {QStringLiteral("info.circle"), QStringLiteral("help-about")},
    };
    const QString name = welcomeOnly.value(symbolName);
    if (name.isEmpty())
        return {};
    // The same theme the shared table draws from.
    SymbolIcon::installIconTheme();
    return QIcon::fromTheme(name);
}

} // namespace WelcomeSymbols

QPixmap WelcomeSymbols::tinted(const QString& symbolName, int side, const QColor& color, qreal devicePixelRatio)
{
    const QIcon source = icon(symbolName);
    if (source.isNull())
        return {};
    QPixmap picture = source.pixmap(QSize(side, side), devicePixelRatio);
    QPainter painter(&picture);
    // Keeps the icon's shape and coverage, takes the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), color);
    return picture;
}
