/*
 * Shows help pages in a text browser that is held to one folder, and remembers the window's
 * geometry. A click goes through followLink(), which hands web links to the opener, scrolls to
 * anchors and passes on to setSource() only what isInsideHelp() accepts. The page is then fetched
 * through loadResource(), which tests the path again and also sees pictures and style sheets,
 * which no click announces. Both tests rest on localPath(), which turns a URL into a file or
 * resource path, or into an empty string when it is neither.
 */
#include "workspace/help/HelpWindow.h"

#include "ui/theme/Theme.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

namespace {

QSettings helpSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvale"),
                     QStringLiteral("Quillmoor"));
}

const QString helpFrameKey = QStringLiteral("HelpWindow");

} // namespace

HelpBrowser::HelpBrowser(const QString& helpFolder, ExternalOpener opener, QWidget* parent)
    : QTextBrowser(parent), m_folder(QDir::cleanPath(helpFolder)), m_opener(std::move(opener))
{
    // Stops QTextBrowser from following links itself, so a click only emits anchorClicked and is
    // decided in followLink().
    setOpenLinks(false);
    setOpenExternalLinks(false);
    document()->setDocumentMargin(20);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { followLink(url); });
}

QString HelpBrowser::localPath(const QUrl& url) const
{
    // Resource URLs become Qt's colon form: qrc:/Help/index.html gives :/Help/index.html, which
    // can be compared with a resource folder in m_folder.
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme().isEmpty() && url.path().startsWith(QLatin1Char(':')))
        return url.path();
    return {};
}

bool HelpBrowser::isInsideHelp(const QUrl& url) const
{
    const QUrl resolved = source().isValid() ? source().resolved(url) : url;
    const QString path = localPath(resolved);
    if (path.isEmpty())
        return false;
    // Cleaning takes "…/../" apart first, so no path climbs out of the folder.
    const QString clean = QDir::cleanPath(path);
    // The added slash keeps sibling folders out: with :/Help as the folder, :/HelpOld/a.html does
    // not match, and neither does the folder itself.
    if (!clean.startsWith(m_folder + QLatin1Char('/')))
        return false;
    // A link inside the folder may still lead out of it.
    const QFileInfo info(clean);
    if (info.isSymLink())
        return false;
    return true;
}

HelpBrowser::LinkOutcome HelpBrowser::followLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (m_opener)
            m_opener(url);
        return LinkOutcome::openedOutside;
    }
    if (!url.isRelative() && scheme != QLatin1String("qrc") && scheme != QLatin1String("file"))
        return LinkOutcome::refused;
    // A bare #name points into the page on show, so it scrolls there without loading the page
    // again.
    if (url.path().isEmpty() && url.hasFragment()) {
        scrollToAnchor(url.fragment());
        return LinkOutcome::shown;
    }
    if (!isInsideHelp(url))
        return LinkOutcome::refused;
    setSource(source().isValid() ? source().resolved(url) : url);
    return LinkOutcome::shown;
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    const QUrl resolved = source().isValid() && name.isRelative() ? source().resolved(name) : name;
    const QString path = localPath(resolved);
    if (path.isEmpty() || !QDir::cleanPath(path).startsWith(m_folder + QLatin1Char('/'))
        || QFileInfo(path).isSymLink())
        return {};
    return QTextBrowser::loadResource(type, resolved);
}

HelpWindow::HelpWindow(const QString& indexPath, HelpBrowser::ExternalOpener opener, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(tr("Quillmoor Help"));
    setObjectName(QStringLiteral("HelpWindow"));
    setMinimumSize(QMTheme::Metrics::Welcome::helpMinWidth, QMTheme::Metrics::Welcome::helpMinHeight);
    resize(QMTheme::Metrics::Welcome::helpWidth, QMTheme::Metrics::Welcome::helpHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new HelpBrowser(QFileInfo(indexPath).path(), std::move(opener), this);
    layout->addWidget(m_browser);
    const QUrl index = indexPath.startsWith(QLatin1Char(':'))
                         ? QUrl(QStringLiteral("qrc") + indexPath)
                         : QUrl::fromLocalFile(QFileInfo(indexPath).absoluteFilePath());
    m_browser->setSource(index);
    const QByteArray frame = helpSettings().value(helpFrameKey).toByteArray();
    // Without a usable saved geometry the window is centred: on a free area of 1920 by 1080 at the
    // origin, a window of 800 by 600 moves to 560, 240.
    if (frame.isEmpty() || !restoreGeometry(frame)) {
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

void HelpWindow::hideEvent(QHideEvent* event)
{
    // Closing the window hides it, so the geometry is stored on hiding and is there for the next
    // window that is built.
    helpSettings().setValue(helpFrameKey, saveGeometry());
    QWidget::hideEvent(event);
}
