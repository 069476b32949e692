// The document window at the sizes people give it, from its least size up:
// no column lies under another, and in the transport bar and the viewer's
// header no two controls overlap and no text is cut without an ellipsis.

#include "support/NamedChild.h"
#include "support/Snapshot.h"
#include "timeline/TimelinePanelParts.h"
#include "workspace/EditingLayout.h"
#include "WorkspaceWindowFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolButton>

namespace {

// The visible controls of a bar: its widgets that hold no visible widgets.
std::vector<QWidget*> visibleControls(QWidget& bar)
{
    std::vector<QWidget*> controls;
    for (QWidget* widget : bar.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&bar) || widget->isWindow())
            continue;
        const QList<QWidget*> inner = widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        const bool holdsVisible = std::any_of(inner.begin(), inner.end(), [&](QWidget* child) {
            return child->isVisibleTo(&bar) && !child->isWindow();
        });
        if (!holdsVisible)
            controls.push_back(widget);
    }
    return controls;
}

QRect inBar(QWidget& bar, QWidget* control)
{
    return QRect(control->mapTo(&bar, QPoint(0, 0)), control->size());
}

QString describe(QWidget* control)
{
    return QStringLiteral("%1 (%2)").arg(control->objectName(), QLatin1String(control->metaObject()->className()));
}

// The text a control shows, and the width it has for it.
std::optional<std::pair<QString, int>> shownText(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control); label && label->pixmap().isNull())
        return std::make_pair(label->text(), label->contentsRect().width());
    if (auto* field = qobject_cast<QLineEdit*>(control))
        return std::make_pair(field->text(), field->width());
    if (auto* button = qobject_cast<QToolButton*>(control);
        button && button->toolButtonStyle() == Qt::ToolButtonTextOnly)
        return std::make_pair(button->text(), button->width());
    return std::nullopt;
}

void expectNothingOverlapsOrIsCut(QWidget& bar, const QString& size)
{
    SCOPED_TRACE(QStringLiteral("%1 at %2").arg(bar.objectName(), size).toStdString());
    const std::vector<QWidget*> controls = visibleControls(bar);
    ASSERT_GE(controls.size(), 3u);
    for (size_t i = 0; i < controls.size(); ++i) {
        const QRect a = inBar(bar, controls[i]);
        EXPECT_TRUE(bar.rect().contains(a)) << describe(controls[i]).toStdString() << " leaves the bar";
        for (size_t j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(a.intersects(inBar(bar, controls[j])))
                << describe(controls[i]).toStdString() << " overlaps " << describe(controls[j]).toStdString();
        }
        if (const auto text = shownText(controls[i]); text && !text->first.isEmpty()) {
            const int needed = controls[i]->fontMetrics().horizontalAdvance(text->first);
            EXPECT_TRUE(needed <= text->second || text->first.endsWith(QChar(0x2026)))
                << describe(controls[i]).toStdString() << " cuts \"" << text->first.toStdString() << "\"";
        }
    }
}

} // namespace

TEST_F(WorkspaceWindowTest, AtTheSizesPeopleUseNothingOverlapsAndNoTextIsCutShort)
{
    document->performWithoutUndo([](QMProject& project) {
        project.updateActiveComposition([](Composition& composition) { composition.size = QMSize{1920, 1080}; });
    });
    open();
    for (const QSize size : {QSize(960, 660), QSize(1280, 800), QSize(1366, 768), QSize(1920, 1080)}) {
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        window->resize(size);
        settle();
        ASSERT_EQ(window->size(), size);

        // The columns lie side by side, all inside the window.
        auto* columns = namedChild<QSplitter>(*window, "editingColumns");
        ASSERT_EQ(columns->count(), 3);
        for (int i = 0; i < columns->count(); ++i) {
            const QRect column = columns->widget(i)->geometry();
            EXPECT_LE(column.right(), columns->width() - 1) << name.toStdString();
            EXPECT_GE(column.width(), columns->widget(i)->minimumWidth()) << name.toStdString();
            if (i > 0) {
                EXPECT_GT(column.left(), columns->widget(i - 1)->geometry().right()) << name.toStdString();
            }
        }

        // The timeline's left column keeps its 260 points at every size, and
        // the ruler and the track area lie beside it, inside the timeline.
        auto* body = namedChild<QWidget>(*window, TimelinePartNames::body);
        auto* list = namedChild<QWidget>(*body, TimelinePartNames::layerList);
        EXPECT_EQ(list->width(), 260) << name.toStdString();
        for (const char* part : {TimelinePartNames::ruler, TimelinePartNames::trackArea}) {
            const QRect beside = namedChild<QWidget>(*body, part)->geometry();
            EXPECT_GT(beside.left(), list->geometry().right()) << part << " at " << name.toStdString();
            EXPECT_LE(beside.right(), body->width() - 1) << part << " at " << name.toStdString();
            EXPECT_GT(beside.width(), 0) << part << " at " << name.toStdString();
        }

        expectNothingOverlapsOrIsCut(*namedChild<QWidget>(*window, EditingLayout::transportBarName), name);
        expectNothingOverlapsOrIsCut(*namedChild<QWidget>(*window, "viewerHeader"), name);
        saveSnapshot(*window, QStringLiteral("window-") + name);
    }
}
