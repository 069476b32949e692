#include "workspace/EditingLayoutPanels.h"

#include "workspace/SharedControls.h"
#include "workspace/Theme.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

struct PanelStandIn {
    const QString* objectName;
    const char* title;
    const char* systemImage;
};

// The stand-ins look like the panels' frames with nothing in them yet.
QWidget* makePanelStandIn(const QString& objectName)
{
    // QT_TRANSLATE_NOOP only marks the titles for translation; the lookup happens below when a
    // panel is made, under the same context name, so the two must agree.
    static const PanelStandIn standIns[] = {
        {&PanelObjectNames::viewer, QT_TRANSLATE_NOOP("PanelStandIn", "Viewer"), "film"},
        {&PanelObjectNames::timeline, QT_TRANSLATE_NOOP("PanelStandIn", "Timeline"), "film"},
        {&PanelObjectNames::inspector, QT_TRANSLATE_NOOP("PanelStandIn", "Inspector"), "slider.horizontal.3"},
        {&PanelObjectNames::mediaBrowser, QT_TRANSLATE_NOOP("PanelStandIn", "Project Media"), "photo.on.rectangle"},
        {&PanelObjectNames::projectTree, QT_TRANSLATE_NOOP("PanelStandIn", "Project"), "list.bullet.indent"},
        {&PanelObjectNames::fileBrowser, QT_TRANSLATE_NOOP("PanelStandIn", "Files"), "folder"},
        {&PanelObjectNames::behaviors, QT_TRANSLATE_NOOP("PanelStandIn", "Behaviors"),
         "point.topleft.down.to.point.bottomright.curvepath"},
    };
    for (const PanelStandIn& standIn : standIns) {
        if (*standIn.objectName == objectName) {
            auto* panel = new PanelContainer(QCoreApplication::translate("PanelStandIn", standIn.title),
                                             QString::fromLatin1(standIn.systemImage));
            panel->setObjectName(objectName);
            return panel;
        }
    }
    // The transport bar: a strip of its own fixed height.
    auto* strip = new QWidget;
    strip->setObjectName(objectName);
    strip->setFixedHeight(int(QMTheme::Metrics::transportHeight));
    QPalette stripPalette = strip->palette();
    stripPalette.setColor(QPalette::Window, QMTheme::Palette::panelHeader());
    strip->setPalette(stripPalette);
    // Without this a plain QWidget inside another would not paint its palette's Window colour.
    strip->setAutoFillBackground(true);
    return strip;
}

} // namespace

QWidget* makePanel(const PanelFactories::Factory& factory, const PanelContext& context, const QString& objectName)
{
    QWidget* panel = factory ? factory(context) : nullptr;
    // Covers both an empty factory and one that returned null, so the caller gets a widget either
    // way.
    if (!panel)
        return makePanelStandIn(objectName);
    if (panel->objectName().isEmpty())
        panel->setObjectName(objectName);
    return panel;
}
