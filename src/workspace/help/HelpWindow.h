#pragma once

// The user guide's window: the help pages shown in a text browser that
// stays inside the help folder. A link to another help page opens here; a
// web link (http or https) goes to the system's browser; anything else
// (other files, other schemes) is refused. Nothing outside the help folder
// is ever loaded into the window, pictures included.

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <functional>

class HelpBrowser : public QTextBrowser {
    Q_OBJECT

public:
    // Hands a web link to the system's browser; returns whether it was taken.
    using ExternalOpener = std::function<bool(const QUrl&)>;

    // `helpFolder` is the folder that holds the pages (a file path or a
    // resource path such as ":/Help").
    HelpBrowser(const QString& helpFolder, ExternalOpener opener, QWidget* parent = nullptr);

    // Whether a link stays in the window: a page or file inside the help folder.
    bool isInsideHelp(const QUrl& url) const;
    // What a click on the link does: shows the page, hands a web link on,
    // or refuses it.
    enum class LinkOutcome { shown, openedOutside, refused };
    LinkOutcome followLink(const QUrl& url);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString localPath(const QUrl& url) const;

    QString m_folder;
    ExternalOpener m_opener;
};

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    HelpWindow(const QString& indexPath, HelpBrowser::ExternalOpener opener, QWidget* parent = nullptr);

    HelpBrowser* browser() const { return m_browser; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    HelpBrowser* m_browser = nullptr;
};
