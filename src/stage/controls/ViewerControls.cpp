/*
 * Builds the row of viewer controls, from the last build problem to the assistant button, and a
 * spinner badge that shows while the player is building. The switches keep no state of their own:
 * a click writes to the editor's stage view state or the shared settings, and their change signals
 * lead back to one refresh that reads the values again. The surround swatch works the same way,
 * with its colour held in the shared settings. The table of switches, the enum and the list of
 * buttons share one index, so their orders must agree. The overflow helper is built last, because
 * it groups widgets that the earlier steps create, and the row's size hints and resizing depend on
 * it.
 */
#include "stage/controls/ViewerControls.h"

#include "playback/PlaybackController.h"
#include "stage/controls/RowOverflow.h"
#include "stage/controls/ViewerControlsButtons.h"
#include "stage/controls/ViewerControlsSettings.h"
#include "stage/controls/ZoomControls.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/StatusTip.h"
#include "ui/controls/ToolButtonLook.h"
#include "ui/controls/color/ColorWheelPicker.h"
#include "ui/state/EditorState.h"
#include "ui/theme/SymbolIcon.h"
#include "ui/theme/Theme.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimerEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// One display switch. The symbol serves both as the icon's name and as the button's object name.
// The tips are untranslated source strings, looked up only when a tip is shown.
struct ToggleSpec {
    ViewerControls::Toggle toggle;
    const char* symbol;
    const char* onTip;
    const char* offTip; // null: the same tip either way
};

// The translation context must stay "ViewerControls": the strings are marked here, outside the
// class, but toggleTip looks them up with that class's tr().
constexpr ToggleSpec viewerToggleSpecs[] = {
    {ViewerControls::Toggle::grid, "grid", QT_TRANSLATE_NOOP("ViewerControls", "Show grid"), nullptr},
    {ViewerControls::Toggle::safeAreas, "viewfinder", QT_TRANSLATE_NOOP("ViewerControls", "Show safe areas"), nullptr},
    {ViewerControls::Toggle::centreGuides, "plus.viewfinder",
     QT_TRANSLATE_NOOP("ViewerControls", "Show centre guides"), nullptr},
    {ViewerControls::Toggle::smartGuides, "ruler",
     QT_TRANSLATE_NOOP(
         "ViewerControls",
         "Smart guides on \u2014 dragged layers snap to other layers and the frame (hold Ctrl to bypass)"),
     QT_TRANSLATE_NOOP("ViewerControls", "Smart guides off \u2014 dragged layers move freely")},
    {ViewerControls::Toggle::motionPaths, "point.topleft.down.to.point.bottomright.curvepath",
     QT_TRANSLATE_NOOP("ViewerControls", "Hide motion paths"),
     QT_TRANSLATE_NOOP("ViewerControls", "Show motion paths (Position keyframe routes)")},
    {ViewerControls::Toggle::masks, "circle.dashed", QT_TRANSLATE_NOOP("ViewerControls", "Hide mask paths"),
     QT_TRANSLATE_NOOP("ViewerControls", "Show mask paths")},
    {ViewerControls::Toggle::transformHandles, "selection.pin.in.out",
     QT_TRANSLATE_NOOP("ViewerControls", "Show transform handles"), nullptr},
    {ViewerControls::Toggle::gpuStagePreview, "bolt.fill",
     QT_TRANSLATE_NOOP("ViewerControls",
                       "GPU stage preview on \u2014 drags move cached layers (turn off to render every frame)"),
     QT_TRANSLATE_NOOP("ViewerControls", "GPU stage preview off \u2014 every drag frame is re-rendered")},
};

// The table is indexed by the switch.
constexpr bool toggleSpecsInOrder()
{
    // Entry i must describe the switch whose enum value is i. Swapping the grid and safe-area
    // rows, for example, fails at i = 0.
    for (size_t i = 0; i < std::size(viewerToggleSpecs); ++i) {
        if (size_t(viewerToggleSpecs[i].toggle) != i)
            return false;
    }
    // The order check alone would accept a table that stops early, so the length is compared too.
    // It is counted from gpuStagePreview as the last switch: one added after that needs this line
    // changed as well as a new row.
    return std::size(viewerToggleSpecs) == size_t(ViewerControls::Toggle::gpuStagePreview) + 1;
}
// Checked at compile time, so a misplaced row stops the build instead of giving a button another
// switch's tip.
static_assert(toggleSpecsInOrder());

// Plain indexing with no range check; it relies on the assertion above and on being given a real
// enumerator.
const ToggleSpec& toggleSpec(ViewerControls::Toggle toggle)
{
    return viewerToggleSpecs[int(toggle)];
}

// A text in a colour and font of the theme.
QLabel* themedLabel(const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    // The palette is copied, changed in one role and set back, so the label's other colours stay
    // as they were. WindowText is the role a QLabel draws its text in.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// A borderless menu button on a soft rounded fill.
class ResolutionMenuButton final : public QToolButton {
public:
    // InstantPopup opens the menu on the press itself, so the button needs no click handler.
    // Without focus it does not take the keyboard from the stage.
    explicit ResolutionMenuButton(QWidget* parent) : QToolButton(parent)
    {
        setPopupMode(QToolButton::InstantPopup);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        setFocusPolicy(Qt::NoFocus);
        setFont(QMTheme::Typography::value());
        ToolButtonLook::apply(this, QMTheme::Palette::textSecondary(), 2, 4);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // This painter lives in its own block so that it is finished before the base class
            // opens another on the same widget; two painters may not be active on one device.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath background;
            background.addRoundedRect(QRectF(rect()), QMTheme::Radius::small, QMTheme::Radius::small);
            painter.fillPath(background, QMTheme::withAlpha(QMTheme::Palette::panelElevated(), 0.6));
        }
        // Drawn second, so that the text lies on top of the fill.
        QToolButton::paintEvent(event);
    }
};

} // namespace

// ---- Surround colour swatch ----

QMColor SurroundColorSwatch::colorForHex(const QString& hex)
{
    // Text that does not parse as a colour falls back to the theme's canvas background, so callers
    // get a usable colour for whatever string the settings hold.
    if (const std::optional<QMColor> parsed = QMColor::fromHex(hex))
        return *parsed;
    const QColor canvas = QMTheme::Palette::canvasBackground().toRgb();
    return QMColor(canvas.redF(), canvas.greenF(), canvas.blueF(), canvas.alphaF());
}

SurroundColorSwatch::SurroundColorSwatch(QWidget* parent) : QWidget(parent)
{
    // The size is fixed before anything is placed, because the centring of the picker further down
    // reads width() and height().
    setFixedSize(int(QMTheme::Metrics::iconButton), int(QMTheme::Metrics::iconButton));
    applyStatusTip(this, tr("Stage surround colour \u2014 right-click for presets"));
    m_presets = new QMenu(this);
    m_presets->setObjectName(QStringLiteral("surroundPresets"));
    struct Preset {
        const char* title;
        const char* hex;
    };
    static const Preset presets[] = {
        {QT_TR_NOOP("Reset to Default"), ""},
        {QT_TR_NOOP("Black"), "000000"},
        {QT_TR_NOOP("Mid Grey"), "808080"},
        {QT_TR_NOOP("White"), "FFFFFF"},
    };
    for (const Preset& preset : presets) {
        const QString hex = QString::fromLatin1(preset.hex);
        // The lambda holds its own copy of the hex string. It only writes the setting; the swatch
        // is redrawn through the changed signal connected below.
        m_presets->addAction(tr(preset.title), this, [hex] { ViewerControlsSettings::shared().setSurroundHex(hex); });
    }
    // The colour wheel without opacity, as a square swatch in the middle.
    m_picker = new ColorWheelPicker(
        {[this] { return color(); }, [this](const QMColor& picked) { chooseColor(picked); }}, false,
        QSize(QMTheme::Metrics::Viewer::surroundSwatch, QMTheme::Metrics::Viewer::surroundSwatch), this);
    m_picker->setObjectName(QStringLiteral("surroundPicker"));
    // Half of the space left over goes on each side: a 24 pixel button with a 16 pixel swatch
    // would put the picker at 4, 4.
    m_picker->move((width() - QMTheme::Metrics::Viewer::surroundSwatch) / 2,
                   (height() - QMTheme::Metrics::Viewer::surroundSwatch) / 2);
    // The signal reports changes of other settings too, so the key is compared before refreshing.
    // This also catches colours set from the presets, which do not pass through the picker.
    connect(&ViewerControlsSettings::shared(), &ViewerControlsSettings::changed, this, [this](const QString& key) {
        if (key == ViewerControlsSettings::surroundColorKey)
            m_picker->refresh();
    });
}

QMColor SurroundColorSwatch::color() const
{
    return colorForHex(ViewerControlsSettings::shared().surroundHex());
}

// The picked colour is not kept here. It goes to the settings as hex text, and color() reads it
// back from there, so the picker and the presets share one source.
void SurroundColorSwatch::chooseColor(const QMColor& color)
{
    ViewerControlsSettings::shared().setSurroundHex(color.hexString());
}

// Only the left button is taken. Other presses go to the base class, and a right-click opens the
// presets through its separate context-menu event.
void SurroundColorSwatch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        openColorPanel();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void SurroundColorSwatch::contextMenuEvent(QContextMenuEvent* event)
{
    // popup() returns at once, unlike exec(), so the event handler does not wait for a choice.
    m_presets->popup(event->globalPos());
    event->accept();
}

void SurroundColorSwatch::openColorPanel()
{
    // The picker offers a toggle, so the state is tested first: asking for the panel while it is
    // open must not close it.
    if (!m_picker->isPresented())
        m_picker->togglePresented();
}

ColorWheelPicker* SurroundColorSwatch::picker() const
{
    return m_picker;
}

// ---- Viewer controls row ----

QString ViewerControls::sizeText(const QSizeF& compositionSize)
{
    // Truncated toward zero; a side that is no finite number reads 0.
    auto side = [](double length) { return std::isfinite(length) ? qint64(std::clamp(length, -9.0e15, 9.0e15)) : 0; };
    // A width of 1919.9 reads 1919. One of 1e20 is first clamped to 9000000000000000, since
    // casting a double beyond the range of qint64 is undefined; infinity and NaN have already
    // become 0.
    return QStringLiteral("%1 \u00D7 %2").arg(side(compositionSize.width())).arg(side(compositionSize.height()));
}

ViewerControls::ViewerControls(WorkspaceContext& context, QWidget* parent)
    : QWidget(parent), m_services(context.services()), m_editor(&context.editor()), m_playback(&context.playback())
{
    // As wide as its items: the panel's header places it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(QMTheme::PixelSpacing::small);

    // The order of these calls is the order of the row from left to right. buildOverflow has to
    // come last: it looks up the switches, buttons and divider that the others create.
    buildProblem(*row);
    buildPictureControls(*row);
    buildDisplaySwitches(*row);
    QWidget* presentDivider = buildWindowButtons(*row);
    buildOverflow(*row, presentDivider);

    // The loop works because these signals share one signature, which lets the list deduce a
    // single pointer type. A signal with different parameters needs its own connect.
    for (const auto changed : {&StageViewState::showsGridChanged, &StageViewState::showsSafeAreasChanged,
                               &StageViewState::showsGuidesChanged, &StageViewState::showsMotionPathsChanged,
                               &StageViewState::showsMasksChanged, &StageViewState::showsTransformHandlesChanged})
        connect(&m_editor->stageView(), changed, this, &ViewerControls::refresh);
    connect(m_playback, &PlaybackController::errorMessageChanged, this, &ViewerControls::refresh);
    connect(m_playback, &PlaybackController::previewResolutionChanged, this, &ViewerControls::refresh);
    // The key that the signal carries is dropped, so a change to any setting refreshes the whole
    // row.
    connect(&ViewerControlsSettings::shared(), &ViewerControlsSettings::changed, this, &ViewerControls::refresh);
    // The signals report later changes only, so the first texts, check marks and enabled states
    // come from this call.
    refresh();
}

// The player's last build problem, elided, with its warning sign.
void ViewerControls::buildProblem(QHBoxLayout& row)
{
    m_problem = new QWidget(this);
    m_problem->setObjectName(QStringLiteral("buildProblem"));
    auto* problemRow = new QHBoxLayout(m_problem);
    problemRow->setContentsMargins(0, 0, 0, 0);
    problemRow->setSpacing(QMTheme::PixelSpacing::tight);
    auto* problemIcon = new QLabel(m_problem);
    {
        QPixmap icon =
            SymbolIcon::icon(QStringLiteral("exclamationmark.triangle.fill"))
                .pixmap(QMTheme::Metrics::Viewer::statusSymbolSize, QMTheme::Metrics::Viewer::statusSymbolSize);
        // A painter cannot be opened on a null pixmap, so a symbol that yields no picture is left
        // untinted.
        if (!icon.isNull()) {
            QPainter tint(&icon);
            // SourceIn keeps the icon's transparency and replaces its colour, so filling the whole
            // rectangle tints only the drawn shape.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(icon.rect(), QMTheme::Palette::warning());
        }
        problemIcon->setPixmap(icon);
    }
    // A long problem ("Missing media: …" naming many files) is elided, with
    // the whole text as its tooltip.
    m_problemText = new ElidedLabel(m_problem);
    m_problemText->setFont(QMTheme::Typography::label());
    QPalette problemPalette = m_problemText->palette();
    problemPalette.setColor(QPalette::WindowText, QMTheme::Palette::warning());
    m_problemText->setPalette(problemPalette);
    m_problemText->setObjectName(QStringLiteral("buildProblemLabel"));
    // Display switches leave the row before the problem shrinks below this.
    m_problemText->setReadableWidth(QMTheme::Metrics::Viewer::problemReadableWidth);
    problemRow->addWidget(problemIcon);
    problemRow->addWidget(m_problemText, 1);
    // The problem is the one item of the row with a stretch factor, so spare width goes to its
    // text while the other items keep their own widths.
    row.addWidget(m_problem, 1);
}

// What the picture is: the composition size, the preview resolution, the
// zoom group and the surround colour.
void ViewerControls::buildPictureControls(QHBoxLayout& row)
{
    // The composition size.
    m_size = themedLabel(QMTheme::Typography::value(), QMTheme::Palette::textTertiary(), this);
    m_size->setObjectName(QStringLiteral("compositionSize"));
    row.addWidget(m_size);

    // The preview resolution.
    m_resolution = new ResolutionMenuButton(this);
    m_resolution->setObjectName(QStringLiteral("previewResolution"));
    // setMenu() does not take ownership, so the menu gets the button as its parent. It must be set
    // before buildResolutionMenu, which fetches it from the button.
    m_resolution->setMenu(new QMenu(m_resolution));
    buildResolutionMenu();
    applyStatusTip(m_resolution, tr("Preview resolution \u2014 lower for speed while editing; export is always full"));
    row.addWidget(m_resolution);

    // Zoom.
    m_zoom = new ZoomControls(m_editor, this);
    row.addWidget(m_zoom);

    // The surround colour.
    m_swatch = new SurroundColorSwatch(this);
    m_swatch->setObjectName(QStringLiteral("surroundSwatch"));
    row.addWidget(m_swatch);
}

// One switch per entry of the display table, in its order.
void ViewerControls::buildDisplaySwitches(QHBoxLayout& row)
{
    for (const ToggleSpec& spec : viewerToggleSpecs) {
        auto* button = new StageIconButton(QString::fromLatin1(spec.symbol), this);
        button->setLook(StageIconButton::Look::toggle);
        button->setObjectName(QString::fromLatin1(spec.symbol));
        const Toggle toggle = spec.toggle;
        connect(button, &QAbstractButton::clicked, this, [this, toggle] { flip(toggle); });
        // Pushed in table order, so a button's position equals its Toggle value; toggleButton
        // depends on this.
        m_toggles.push_back(button);
        row.addWidget(button);
    }
}

// Presentation, a divider and the assistant; returns the divider, which
// leaves the row with them.
QWidget* ViewerControls::buildWindowButtons(QHBoxLayout& row)
{
    m_present = new StageIconButton(QStringLiteral("play.rectangle.fill"), this);
    m_present->setObjectName(QStringLiteral("present"));
    applyStatusTip(m_present, tr("Present full screen \u2014 Space pauses, Esc returns (Ctrl+Shift+Return)"));
    // Whether presenting is possible is asked again at the click, because the button's enabled
    // state dates from the last refresh. The assistant button does the same.
    connect(m_present, &QAbstractButton::clicked, this, [this] {
        if (m_services.canPresent())
            m_services.present();
    });
    row.addWidget(m_present);

    QWidget* presentDivider = verticalDivider(QMTheme::Metrics::toolbarDividerHeight, this);
    row.addWidget(presentDivider, 0, Qt::AlignVCenter);

    // The assistant.
    m_assistant = new StageIconButton(QStringLiteral("sparkles"), this);
    m_assistant->setObjectName(QStringLiteral("assistant"));
    m_assistant->setSymbolSize(QMTheme::Metrics::Viewer::assistantSymbolSize);
    m_assistant->setColor(QMTheme::Palette::accent());
    applyStatusTip(m_assistant, tr("Open AI Assistant"));
    connect(m_assistant, &QAbstractButton::clicked, this, [this] {
        if (m_services.canShowAssistant())
            m_services.showAssistant();
    });
    row.addWidget(m_assistant);
    return presentDivider;
}

// Whatever the header's width cannot hold leaves it for the overflow
// menu: the less used display switches first, the composition size last;
// the zoom group always stays.
void ViewerControls::buildOverflow(QHBoxLayout& row, QWidget* presentDivider)
{
    m_overflow = new RowOverflow(this);
    row.addWidget(m_overflow->button());
    // The two helpers are local, so the group callbacks capture them by copy and can still use
    // them after this function has returned.
    const auto switchItems = [this](QMenu& menu, std::initializer_list<Toggle> toggles) {
        for (const Toggle toggle : toggles) {
            QAction* item = menu.addAction(toggleTip(toggle), this, [this, toggle] { flip(toggle); });
            item->setCheckable(true);
            // The state is read when the callback fills the menu, so the check mark shows the
            // switch as it is then, with the tip to match.
            item->setChecked(isToggleOn(toggle));
        }
    };
    const auto buttonItem = [](QMenu& menu, QAbstractButton* button) {
        // The item clicks the real button, so both take the same path. click() works on a hidden
        // button but does nothing on a disabled one, hence the copied enabled state.
        menu.addAction(button->toolTip(), button, &QAbstractButton::click)->setEnabled(button->isEnabled());
    };
    m_overflow->addGroup({{toggleButton(Toggle::motionPaths), toggleButton(Toggle::masks),
                           toggleButton(Toggle::transformHandles), toggleButton(Toggle::gpuStagePreview)},
                          [switchItems](QMenu& menu) {
                              switchItems(menu, {Toggle::motionPaths, Toggle::masks, Toggle::transformHandles,
                                                 Toggle::gpuStagePreview});
                          }});
    m_overflow->addGroup(
        {{toggleButton(Toggle::grid), toggleButton(Toggle::safeAreas), toggleButton(Toggle::centreGuides),
          toggleButton(Toggle::smartGuides)},
         [switchItems](QMenu& menu) {
             switchItems(menu, {Toggle::grid, Toggle::safeAreas, Toggle::centreGuides, Toggle::smartGuides});
         }});
    m_overflow->addGroup({{m_present, presentDivider, m_assistant}, [this, buttonItem](QMenu& menu) {
                              buttonItem(menu, m_present);
                              buttonItem(menu, m_assistant);
                          }});
    m_overflow->addGroup({{m_swatch}, [this](QMenu& menu) {
                              menu.addAction(tr("Stage Surround Colour..."), m_swatch,
                                             &SurroundColorSwatch::openColorPanel);
                          }});
    m_overflow->addGroup({{m_resolution}, [this](QMenu& menu) {
                              QMenu* resolutions = m_resolution->menu();
                              // The button's own menu is reused as a submenu, so its actions and
                              // check marks are the same objects in both places. It was created
                              // without a title, which a submenu needs for its entry.
                              resolutions->setTitle(tr("Preview Resolution"));
                              menu.addMenu(resolutions);
                          }});
    // Disabled because the entry only informs; it has no action behind it.
    m_overflow->addGroup({{m_size}, [this](QMenu& menu) { menu.addAction(m_size->text())->setEnabled(false); }});
}

// The full width counts as the upper limit under the Maximum size policy, and minimumSizeHint
// gives the lower one. Between the two, fit() decides what stays in the row. These methods use
// m_overflow unchecked, so it must exist before the row is laid out.
QSize ViewerControls::sizeHint() const
{
    return QSize(m_overflow->fullWidth(), QWidget::sizeHint().height());
}

QSize ViewerControls::minimumSizeHint() const
{
    return QSize(m_overflow->compactWidth(), QWidget::minimumSizeHint().height());
}

void ViewerControls::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_overflow->fit();
}

void ViewerControls::setCompositionSize(const QSizeF& compositionSize)
{
    // Told after every edit: only the size label and the zoom follow it.
    if (compositionSize.width() == m_compositionSize.width() && compositionSize.height() == m_compositionSize.height())
        return;
    // Stored as well as passed on, because refresh writes the size label again from this copy.
    m_compositionSize = compositionSize;
    m_zoom->setCompositionSize(compositionSize);
    m_size->setText(sizeText(m_compositionSize));
}

StageIconButton* ViewerControls::toggleButton(Toggle toggle) const
{
    // Valid only once buildDisplaySwitches has filled the list.
    return m_toggles[size_t(toggle)];
}

bool ViewerControls::isToggleOn(Toggle toggle) const
{
    const ViewerControlsSettings& settings = ViewerControlsSettings::shared();
    switch (toggle) {
    case Toggle::grid:
        return m_editor->stageView().showsGrid();
    case Toggle::safeAreas:
        return m_editor->stageView().showsSafeAreas();
    case Toggle::centreGuides:
        return m_editor->stageView().showsGuides();
    case Toggle::smartGuides:
        return settings.smartGuidesEnabled();
    case Toggle::motionPaths:
        return m_editor->stageView().showsMotionPaths();
    case Toggle::masks:
        return m_editor->stageView().showsMasks();
    case Toggle::transformHandles:
        return m_editor->stageView().showsTransformHandles();
    case Toggle::gpuStagePreview:
        return settings.usesGPUStagePreview();
    }
    // Reached only for a value outside the enum; the cases above cover the switches of the table.
    return false;
}

QString ViewerControls::toggleTip(Toggle toggle) const
{
    const ToggleSpec& spec = toggleSpec(toggle);
    // Grid has no second tip and reads "Show grid" in both states, while masks reads "Hide mask
    // paths" when on and "Show mask paths" when off.
    if (!spec.offTip || isToggleOn(toggle))
        return tr(spec.onTip);
    return tr(spec.offTip);
}

// Writes the opposite of the current value to whichever object owns it. The button is not touched
// here: its look and tip follow from refresh, through the signals connected in the constructor. A
// new switch needs a case both here and in isToggleOn.
void ViewerControls::flip(Toggle toggle)
{
    const bool on = isToggleOn(toggle);
    ViewerControlsSettings& settings = ViewerControlsSettings::shared();
    switch (toggle) {
    case Toggle::grid:
        m_editor->stageView().setShowsGrid(!on);
        break;
    case Toggle::safeAreas:
        m_editor->stageView().setShowsSafeAreas(!on);
        break;
    case Toggle::centreGuides:
        m_editor->stageView().setShowsGuides(!on);
        break;
    case Toggle::smartGuides:
        settings.setSmartGuidesEnabled(!on);
        break;
    case Toggle::motionPaths:
        m_editor->stageView().setShowsMotionPaths(!on);
        break;
    case Toggle::masks:
        m_editor->stageView().setShowsMasks(!on);
        break;
    case Toggle::transformHandles:
        m_editor->stageView().setShowsTransformHandles(!on);
        break;
    case Toggle::gpuStagePreview:
        settings.setUsesGPUStagePreview(!on);
        break;
    }
}

void ViewerControls::refresh()
{
    const std::optional<QString>& problem = m_playback->errorMessage();
    m_problem->setVisible(problem.has_value());
    // With no problem the text is emptied too, so an old message does not linger in the hidden
    // label.
    m_problemText->setFullText(problem.value_or(QString()));
    m_size->setText(sizeText(m_compositionSize));
    m_resolution->setText(displayName(m_playback->previewResolution()));
    const QString current = rawValue(m_playback->previewResolution());
    // Matched by the raw value stored in each action, not by its displayed text. setChecked() does
    // not emit triggered, so this cannot set the resolution again.
    for (QAction* action : m_resolution->menu()->actions())
        action->setChecked(action->data().toString() == current);
    for (const ToggleSpec& spec : viewerToggleSpecs) {
        StageIconButton* button = toggleButton(spec.toggle);
        button->setOn(isToggleOn(spec.toggle));
        applyStatusTip(button, toggleTip(spec.toggle));
    }
    m_present->setEnabled(m_services.canPresent());
    m_assistant->setEnabled(m_services.canShowAssistant());
}

void ViewerControls::buildResolutionMenu()
{
    QMenu* menu = m_resolution->menu();
    for (PreviewResolution resolution : allCases<PreviewResolution>()) {
        QAction* action = menu->addAction(displayName(resolution), this, [this, resolution] {
            m_playback->setPreviewResolution(resolution);
            // Choosing the current case changes nothing, yet the menu has
            // already flipped its check mark.
            refresh();
        });
        // refresh compares this value with the player's resolution to find the action to check.
        action->setData(rawValue(resolution));
        // The menu draws the check mark beside the current case.
        action->setCheckable(true);
    }
}

// ---- Building indicator ----

namespace {

constexpr int badgeSpinnerSide = 14;

} // namespace

BuildingIndicator::BuildingIndicator(PlaybackController* playback, QWidget* parent)
    : QWidget(parent), m_playback(playback)
{
    // Mouse events pass through the badge to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setFont(QMTheme::Typography::label());
    resize(sizeHint());
    connect(m_playback, &PlaybackController::isBuildingChanged, this, &BuildingIndicator::follow);
    // The signal tells of changes only, so a build already running when the badge is created would
    // otherwise go unseen.
    follow();
}

QSize BuildingIndicator::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(tr("Preparing preview"));
    const int contentHeight = qMax(badgeSpinnerSide, metrics.height());
    // An outer margin and an inner padding, each of medium on both sides, around spinner, gap and
    // text. If medium were 8, small 4 and the text 100 wide, this gives 16 + 14 + 4 + 100 + 16 =
    // 150. paintEvent takes off the same amounts and starts the text at 34, which leaves it
    // exactly 100, so the two must change together.
    const int width = QMTheme::PixelSpacing::medium * 2 + badgeSpinnerSide + QMTheme::PixelSpacing::small + textWidth
                    + QMTheme::PixelSpacing::medium * 2;
    const int height = QMTheme::PixelSpacing::medium * 2 + QMTheme::PixelSpacing::small * 2 + contentHeight;
    return {width, height};
}

void BuildingIndicator::follow()
{
    resize(sizeHint());
    setVisible(m_playback->isBuilding());
    // Raised each time it appears, so that sibling widgets stacked above it since do not cover it.
    if (isVisible())
        raise();
}

void BuildingIndicator::showEvent(QShowEvent*)
{
    // A show event can arrive while the timer is already running; a second timer would overwrite
    // the id and could no longer be stopped. Zero means that none is running.
    if (!m_spinTimer)
        m_spinTimer = startTimer(80);
}

void BuildingIndicator::hideEvent(QHideEvent*)
{
    // Stopping here means a hidden badge causes no wake-ups. The id goes back to zero so that the
    // next show starts a new timer.
    if (m_spinTimer) {
        killTimer(m_spinTimer);
        m_spinTimer = 0;
    }
}

void BuildingIndicator::timerEvent(QTimerEvent* event)
{
    // Ticks of other timers belong to the base class and must not advance the spinner.
    if (event->timerId() != m_spinTimer)
        return QWidget::timerEvent(event);
    // Twelve steps of 80 ms make a full turn in about a second.
    m_spinStep = (m_spinStep + 1) % 12;
    update();
}

void BuildingIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF badge = QRectF(rect()).adjusted(QMTheme::PixelSpacing::medium, QMTheme::PixelSpacing::medium,
                                                 -QMTheme::PixelSpacing::medium, -QMTheme::PixelSpacing::medium);
    QPainterPath background;
    background.addRoundedRect(badge, QMTheme::Radius::medium, QMTheme::Radius::medium);
    painter.fillPath(background, QMTheme::withAlpha(QMTheme::Palette::panelElevated(), 0.9));

    const QRectF content = badge.adjusted(QMTheme::PixelSpacing::medium, QMTheme::PixelSpacing::small,
                                          -QMTheme::PixelSpacing::medium, -QMTheme::PixelSpacing::small);
    // An indeterminate spinner: twelve spokes, the newest brightest.
    QRectF spinner(0, 0, badgeSpinnerSide, badgeSpinnerSide);
    spinner.moveCenter(QPointF(content.left() + badgeSpinnerSide / 2.0, content.center().y()));
    // The shift and rotation apply to the spokes alone; restoring afterwards lets the text be
    // drawn in plain widget coordinates.
    painter.save();
    painter.translate(spinner.center());
    for (int spoke = 0; spoke < 12; ++spoke) {
        // Steps since this spoke was the newest; adding 12 keeps the remainder from going
        // negative. At step 2, spoke 2 has age 0 and is opaque, while spoke 5 gives (2 - 5 + 12) %
        // 12 = 9 and an opacity of about 0.31. Dividing by 13 leaves even age 11 faintly visible.
        const int age = (m_spinStep - spoke + 12) % 12;
        painter.setPen(QPen(QMTheme::withAlpha(QMTheme::Palette::textSecondary(), 1.0 - age / 13.0), 1.5,
                            Qt::SolidLine, Qt::RoundCap));
        // Each spoke is drawn pointing up, from 3.5 to 7 pixels off the centre; the 30 degree turn
        // after it places the next one, and twelve turns close the circle.
        painter.drawLine(QPointF(0, -badgeSpinnerSide / 4.0), QPointF(0, -badgeSpinnerSide / 2.0));
        painter.rotate(30);
    }
    painter.restore();

    // restore() also brought back the pen from before the spokes, so the text colour has to be set
    // here.
    painter.setPen(QMTheme::Palette::textSecondary());
    const QRectF text = content.adjusted(badgeSpinnerSide + QMTheme::PixelSpacing::small, 0, 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, tr("Preparing preview"));
}
