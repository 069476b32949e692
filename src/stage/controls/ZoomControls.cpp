/*
 * Turns clicks on the zoom buttons and menu into calls on the editor's stage view state, and shows
 * that state in the label, the enabled buttons and the fit icon's colour. The click handlers touch
 * no widget themselves: the state's change signals lead to refresh(), which reads everything
 * again. The two size setters also lead there, because the fit scale depends on both sizes. The
 * editor is dereferenced without a check from the constructor on, so it must not be null and must
 * outlive the use of these controls.
 */
#include "stage/controls/ZoomControls.h"

#include "stage/controls/ViewerControlsButtons.h"
#include "stage/ViewerGeometry.h"
#include "ui/controls/StatusTip.h"
#include "ui/controls/ToolButtonLook.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

namespace {

// Within this of a bound the step towards it is pointless.
constexpr double zoomBoundMargin = 0.001;

} // namespace

QString ZoomControls::presetLabel(double factor)
{
    // The menu's presets and their products with 100 are exact in binary, so truncating loses
    // nothing: 0.25 gives 25.
    return QStringLiteral("%1%").arg(qint64(factor * 100));
}

QString ZoomControls::zoomLabel(double effectiveZoom, bool isAutomatic)
{
    const double percent = std::round(effectiveZoom * 100);
    // Converting an infinite or NaN value to an integer is undefined, so such a zoom shows as 0. A
    // zoom of 0.524 becomes 52 and reads "52%", or "Fit 52%" while fitting.
    const QString number = std::isfinite(percent) ? QString::number(qint64(percent)) : QStringLiteral("0");
    return isAutomatic ? tr("Fit %1%").arg(number) : QStringLiteral("%1%").arg(number);
}

ZoomControls::ZoomControls(EditorState* editor, QWidget* parent) : QWidget(parent), m_editor(editor)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(QMTheme::PixelSpacing::tight, 0, QMTheme::PixelSpacing::tight, 0);
    row->setSpacing(QMTheme::PixelSpacing::minimal);

    m_zoomOut = new StageIconButton(QStringLiteral("minus.magnifyingglass"), this);
    m_zoomOut->setObjectName(QStringLiteral("zoomOut"));
    applyStatusTip(m_zoomOut, tr("Zoom stage out"));
    connect(m_zoomOut, &QAbstractButton::clicked, this, &ZoomControls::zoomOut);

    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("zoomMenu"));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click on the menu button leaves the keyboard focus where it was.
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    m_menuButton->setFont(QMTheme::Typography::value());
    m_menuButton->setMinimumWidth(QMTheme::Metrics::Viewer::zoomMenuWidth);
    m_menuButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ToolButtonLook::apply(m_menuButton, QMTheme::Palette::textSecondary(), 0, 2);
    applyStatusTip(m_menuButton, tr("Stage zoom"));
    auto* menu = new QMenu(m_menuButton);
    // Each action captures its own factor by value, since the loop variable is gone by the time
    // the action fires.
    for (double factor : zoomPresets)
        menu->addAction(presetLabel(factor), this, [this, factor] { choosePreset(factor); });
    menu->addSeparator();
    menu->addAction(tr("Fit"), this, &ZoomControls::fit);
    // setMenu() does not take ownership; the menu is deleted with the button because the button is
    // its parent.
    m_menuButton->setMenu(menu);

    m_zoomIn = new StageIconButton(QStringLiteral("plus.magnifyingglass"), this);
    m_zoomIn->setObjectName(QStringLiteral("zoomIn"));
    applyStatusTip(m_zoomIn, tr("Zoom stage in"));
    connect(m_zoomIn, &QAbstractButton::clicked, this, &ZoomControls::zoomIn);

    m_fit = new StageIconButton(QStringLiteral("rectangle.arrowtriangle.2.inward"), this);
    m_fit->setObjectName(QStringLiteral("zoomFit"));
    applyStatusTip(m_fit, tr("Fit stage to view"));
    connect(m_fit, &QAbstractButton::clicked, this, &ZoomControls::fit);

    // The casts give the braced list one element type, which it needs to be deduced from two
    // button classes.
    for (QWidget* item : {static_cast<QWidget*>(m_zoomOut), static_cast<QWidget*>(m_menuButton),
                          static_cast<QWidget*>(m_zoomIn), static_cast<QWidget*>(m_fit)})
        row->addWidget(item, 0, Qt::AlignVCenter);

    // Both signals are needed: the label and the fit icon depend on the automatic flag as well as
    // on the zoom number, and either can change alone.
    connect(&m_editor->stageView(), &StageViewState::viewerZoomChanged, this, &ZoomControls::refresh);
    connect(&m_editor->stageView(), &StageViewState::isViewerZoomAutomaticChanged, this, &ZoomControls::refresh);
    // The signals report later changes only, so the first state has to be read here. All four
    // child pointers must be set by now.
    refresh();
}

void ZoomControls::setViewSize(const QSizeF& viewSize)
{
    // QSizeF compares approximately, so a difference of rounding alone causes no refresh.
    if (m_viewSize == viewSize)
        return;
    m_viewSize = viewSize;
    refresh();
}

void ZoomControls::setCompositionSize(const QSizeF& compositionSize)
{
    if (m_compositionSize == compositionSize)
        return;
    m_compositionSize = compositionSize;
    refresh();
}

double ZoomControls::fitScale() const
{
    return ViewerGeometry::fitScale(m_viewSize, m_compositionSize);
}

double ZoomControls::effectiveZoom() const
{
    // A fit scale that is not positive cannot be shown, so the stored zoom stands in. While
    // fitting with a stored zoom of 1, a fit scale of 0.42 gives 0.42, and a fit scale of 0 gives
    // 1.
    const double fit = fitScale();
    if (m_editor->stageView().isViewerZoomAutomatic() && fit > 0)
        return fit;
    return m_editor->stageView().viewerZoom();
}

QString ZoomControls::zoomLabel() const
{
    return zoomLabel(effectiveZoom(), m_editor->stageView().isViewerZoomAutomatic());
}

void ZoomControls::zoomOut()
{
    m_editor->stageView().zoomViewer(zoomOutFactor, fitScale());
}

void ZoomControls::zoomIn()
{
    m_editor->stageView().zoomViewer(zoomInFactor, fitScale());
}

void ZoomControls::fit()
{
    m_editor->stageView().fitViewer(m_viewSize, m_compositionSize);
}

void ZoomControls::choosePreset(double factor)
{
    m_editor->stageView().setViewerZoom(factor);
}

void ZoomControls::refresh()
{
    // The bounds are tested against the zoom in effect, so while fitting the buttons follow the
    // fit scale. The margin absorbs rounding left by repeated steps: a zoom 0.0005 above the
    // minimum already disables zooming out.
    const double zoom = effectiveZoom();
    m_zoomOut->setEnabled(!(zoom <= StageViewState::minimumViewerZoom + zoomBoundMargin));
    m_zoomIn->setEnabled(!(zoom >= StageViewState::maximumViewerZoom - zoomBoundMargin));
    m_fit->setColor(m_editor->stageView().isViewerZoomAutomatic() ? QMTheme::Palette::accent()
                                                                  : QMTheme::Palette::textSecondary());
    m_menuButton->setText(zoomLabel());
}

void ZoomControls::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), QMTheme::Radius::small, QMTheme::Radius::small);
    // The fill is partly transparent, so what lies behind the group shows through it. The child
    // buttons paint after their parent and so appear on top.
    painter.fillPath(background, QMTheme::withAlpha(QMTheme::Palette::panelElevated(), 0.6));
}
