#pragma once

// What the media browser's tests share: a panel in a window's context,
// small picture files to import, and ways to reach its rows and menus the
// way the pointer does.

#include "library/media/MediaBrowserListView.h"
#include "library/media/MediaBrowserPanel.h"
#include "library/media/MediaBrowserState.h"
#include "ui/controls/StatusTip.h"

#include "support/EventLoop.h"
#include "support/TestWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class MediaBrowserFixture : public testing::Test {
protected:
    explicit MediaBrowserFixture(QMProject project = QMProject::starter()) : workspace(std::move(project))
    {
        panel = std::make_unique<MediaBrowserPanel>(workspace.context);
        StatusTipController::install(panel.get(), &tips);
        panel->resize(320, 640);
        panel->show();
    }
    ~MediaBrowserFixture() override
    {
        panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ProjectDocument& document() { return workspace.document; }
    const QMProject& project() { return workspace.document.project(); }
    EditorState& editor() { return workspace.editor(); }
    MediaBrowserState& state() { return panel->state(); }
    MediaBrowserListView& list() { return panel->list(); }

    // A small picture file in the test's folder.
    QString picture(const QString& name, QSize size = {64, 48})
    {
        const QString path = folder.filePath(name);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // A file that claims to be media and is not.
    QString junk(const QString& name)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("nothing a reader can use");
        return path;
    }
    // An asset added to the project as an import would, at `folderID`.
    MediaAsset addAsset(const QString& name, const QString& path, std::optional<QUuid> folderID = std::nullopt,
                        MediaKind kind = MediaKind::image)
    {
        MediaAsset asset{.name = name,
                         .kind = kind,
                         .path = path,
                         .duration = QMTime::fromSeconds(5),
                         .naturalSize = QMSize(64, 48),
                         .folderID = folderID};
        document().addAssets({asset}, workspace.undo);
        return asset;
    }

    // The row of an asset or folder, as laid out now.
    QPoint rowPoint(const QUuid& id, QPointF fraction = {0.5, 0.5})
    {
        const QModelIndex index = list().listModel().indexOf(id);
        EXPECT_TRUE(index.isValid());
        const QRectF row = list().rowRect(index);
        return QPointF(row.left() + row.width() * fraction.x(), row.top() + row.height() * fraction.y()).toPoint();
    }
    void click(const QPoint& at) { QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, at); }
    void doubleClick(const QPoint& at)
    {
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list().viewport(), Qt::LeftButton, {}, at);
    }

    // Opens the context menu of the row, as a right click does.
    QMenu* openMenu(const QUuid& id)
    {
        const QPoint at = rowPoint(id);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list().viewport()->mapToGlobal(at));
        QApplication::sendEvent(list().viewport(), &event);
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_TRUE(menu);
        return menu;
    }
    static QAction* item(QMenu* menu, const QString& title)
    {
        for (QAction* action : menu->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }
    static QStringList titles(QMenu* menu)
    {
        QStringList all;
        for (const QAction* action : menu->actions())
            all.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        return all;
    }
    // Chooses an item of the open menu and lets it close.
    static void choose(QMenu* menu, const QString& title)
    {
        QAction* action = item(menu, title);
        ASSERT_TRUE(action) << title.toStdString();
        ASSERT_TRUE(action->isEnabled()) << title.toStdString();
        action->trigger();
        menu->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void closeMenus()
    {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString undoName() { return workspace.undo.undoActionName(); }

    TestWorkspace workspace;
    StatusTipController tips;
    std::unique_ptr<MediaBrowserPanel> panel;
    QTemporaryDir folder;
};
