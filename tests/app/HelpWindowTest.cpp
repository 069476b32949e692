#include "workspace/help/HelpPresenter.h"
#include "workspace/help/HelpWindow.h"

#include "FreshUserFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class HelpWindowTest : public testing::Test {
protected:
    FreshUserFolders folders;
};

TEST_F(HelpWindowTest, TheShippedIndexLoadsInOneReusedWindow)
{
    HelpPresenter::show();
    HelpWindow* window = HelpPresenter::window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Quillmoor Help");
    EXPECT_EQ(window->minimumSize(), QSize(640, 400));
    EXPECT_EQ(window->browser()->source(), QUrl("qrc:/Help/index.html"));
    EXPECT_TRUE(window->browser()->toPlainText().contains("Quillmoor Help"));

    // A page of the help folder opens inside, and the window keeps it.
    EXPECT_EQ(window->browser()->followLink(QUrl("projects.html")), HelpBrowser::LinkOutcome::shown);
    EXPECT_EQ(window->browser()->source(), QUrl("qrc:/Help/projects.html"));
    window->close();
    HelpPresenter::show();
    EXPECT_EQ(HelpPresenter::window(), window);
    EXPECT_EQ(window->browser()->source(), QUrl("qrc:/Help/projects.html"));
    window->close();
}

TEST_F(HelpWindowTest, LinksLeavingTheHelpFolderNeverLoadInTheWindow)
{
    QList<QUrl> handedOut;
    const QString folder = folders.path("help");
    QDir().mkpath(folder);
    for (const char* name : {"index.html", "other.html"}) {
        QFile page(folder + "/" + name);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body><p>Page</p></body></html>");
    }
    QFile secret(folders.path("secret.html"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("<p>secret</p>");
    secret.close();

    HelpWindow window(folder + "/index.html", [&](const QUrl& url) {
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
        {QUrl("https://example.org/guide"), Outcome::openedOutside},
        {QUrl("http://example.org/"), Outcome::openedOutside},
        {QUrl("../secret.html"), Outcome::refused},
        {QUrl::fromLocalFile(folders.path("secret.html")), Outcome::refused},
        {QUrl("file:///etc/passwd"), Outcome::refused},
        {QUrl("ftp://example.org/x"), Outcome::refused},
        {QUrl("javascript:alert(1)"), Outcome::refused},
        {QUrl("mailto:someone@example.org"), Outcome::refused},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(browser->followLink(c.link), c.outcome) << c.link.toString().toStdString();
        EXPECT_EQ(browser->source(), index) << c.link.toString().toStdString();
    }
    EXPECT_EQ(handedOut, (QList<QUrl>{QUrl("https://example.org/guide"), QUrl("http://example.org/")}));
    EXPECT_FALSE(browser->loadResource(QTextDocument::HtmlResource, QUrl("../secret.html")).isValid());

    EXPECT_EQ(browser->followLink(QUrl("other.html")), Outcome::shown);
    EXPECT_TRUE(browser->source().toLocalFile().endsWith("/help/other.html"));
}

TEST_F(HelpWindowTest, WithoutTheIndexNothingIsBuilt)
{
    if (HelpPresenter::window())
        GTEST_SKIP() << "the help window was built by an earlier test of this process";
    HelpPresenter::setIndexPathForTesting(folders.path("missing/index.html"));
    HelpPresenter::show();
    EXPECT_EQ(HelpPresenter::window(), nullptr);
    HelpPresenter::setIndexPathForTesting(QString());
}

} // namespace
