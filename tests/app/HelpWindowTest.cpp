/*
 * Drives the help window in two ways: through the presenter, which holds a single window for the
 * whole process, and as a window built by a test on a folder of its own pages. Because of that one
 * shared window, the tests that go through the presenter affect each other when they run in the
 * same process. Whether a link was followed is read from the browser's source, which stays as it
 * was when the link is refused or handed out.
 */
#include "workspace/help/HelpPresenter.h"
#include "workspace/help/HelpWindow.h"

#include "FreshUserFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class HelpWindowTest : public testing::Test {
protected:
    // Made anew for each test and destroyed after it, so the user folders point into a temporary
    // folder for the whole test body.
    FreshUserFolders folders;
};

TEST_F(HelpWindowTest, TheShippedIndexLoadsInOneReusedWindow)
{
    HelpPresenter::show();
    HelpWindow* window = HelpPresenter::window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quillmoor Help"));
    EXPECT_EQ(window->minimumSize(), QSize(640, 400));
    EXPECT_EQ(window->browser()->source(), QUrl(QStringLiteral("qrc:/Help/index.html")));
    EXPECT_TRUE(window->browser()->toPlainText().contains(QStringLiteral("Quillmoor Help")));

    // A page of the help folder opens inside, and the window keeps it.
    EXPECT_EQ(window->browser()->followLink(QUrl(QStringLiteral("projects.html"))), HelpBrowser::LinkOutcome::shown);
    // The relative link is resolved against the page shown before it, so projects.html becomes
    // qrc:/Help/projects.html.
    EXPECT_EQ(window->browser()->source(), QUrl(QStringLiteral("qrc:/Help/projects.html")));
    // Closing must leave the window and its page in place: the same pointer and projects.html
    // after the next show prove that nothing was rebuilt or reloaded.
    window->close();
    HelpPresenter::show();
    EXPECT_EQ(HelpPresenter::window(), window);
    EXPECT_EQ(window->browser()->source(), QUrl(QStringLiteral("qrc:/Help/projects.html")));
    window->close();
}

TEST_F(HelpWindowTest, LinksLeavingTheHelpFolderNeverLoadInTheWindow)
{
    QList<QUrl> handedOut;
    const QString folder = folders.path(QStringLiteral("help"));
    QDir().mkpath(folder);
    for (const char* name : {"index.html", "other.html"}) {
        QFile page(folder + QStringLiteral("/") + QString::fromUtf8(name));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body><p>Page</p></body></html>");
    }
    // The file really exists one level above the help folder, so a refusal is due to where it lies
    // and not to its absence.
    QFile secret(folders.path(QStringLiteral("secret.html")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("<p>secret</p>");
    secret.close();

    // The callback notes each address in place of opening it, and its true counts as opened
    // outside.
    HelpWindow window(folder + QStringLiteral("/index.html"), [&](const QUrl& url) {
        handedOut.append(url);
        return true;
    });
    HelpBrowser* browser = window.browser();
    const QUrl index = browser->source();
    using Outcome = HelpBrowser::LinkOutcome;
    struct Case {
        QUrl link;
        Outcome outcome;
    } cases[] = {
        {QUrl(QStringLiteral("https://example.org/guide")), Outcome::openedOutside},
        {QUrl(QStringLiteral("http://example.org/")), Outcome::openedOutside},
        {QUrl(QStringLiteral("../secret.html")), Outcome::refused},
        {QUrl::fromLocalFile(folders.path(QStringLiteral("secret.html"))), Outcome::refused},
        {QUrl(QStringLiteral("file:///etc/passwd")), Outcome::refused},
        {QUrl(QStringLiteral("ftp://example.org/x")), Outcome::refused},
        {QUrl(QStringLiteral("javascript:alert(1)")), Outcome::refused},
        {QUrl(QStringLiteral("mailto:someone@example.org")), Outcome::refused},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(browser->followLink(c.link), c.outcome) << c.link.toString().toStdString();
        EXPECT_EQ(browser->source(), index) << c.link.toString().toStdString();
    }
    // Only the http and https links reach the callback, in the order they were followed; the
    // refused schemes never get that far.
    EXPECT_EQ(handedOut, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/guide")),
                                      QUrl(QStringLiteral("http://example.org/"))}));
    // Asks for the resource directly, without followLink, since a text browser also loads what a
    // page refers to by this way.
    EXPECT_FALSE(browser->loadResource(QTextDocument::HtmlResource, QUrl(QStringLiteral("../secret.html"))).isValid());

    EXPECT_EQ(browser->followLink(QUrl(QStringLiteral("other.html"))), Outcome::shown);
    EXPECT_TRUE(browser->source().toLocalFile().endsWith(QStringLiteral("/help/other.html")));
}

TEST_F(HelpWindowTest, WithoutTheIndexNothingIsBuilt)
{
    // The presenter's window outlives the test that built it, so this check only means something
    // in a process where no window exists yet.
    if (HelpPresenter::window())
        GTEST_SKIP() << "the help window was built by an earlier test of this process";
    HelpPresenter::setIndexPathForTesting(folders.path(QStringLiteral("missing/index.html")));
    HelpPresenter::show();
    EXPECT_EQ(HelpPresenter::window(), nullptr);
    HelpPresenter::setIndexPathForTesting(QString());
}

} // namespace
