/*
 * Builds the transport row and ties it to the document, the playback controller, the editor state
 * and the shared viewer settings. Clicks and scrubs go out as calls on those objects, and their
 * change signals come back to the follow, refresh and show methods, which redraw the controls. The
 * bar keeps its own copy of the active composition, which supplies the timecode format, the
 * duration and the work area, so followComposition has to run before anything that reads it. When
 * a text in the row changes width, or the bar is resized, RowOverflow decides again which groups
 * stay in the row.
 */
#include "stage/controls/TransportBar.h"

#include "document/ProjectDocument.h"
#include "playback/PlaybackController.h"
#include "stage/controls/RowOverflow.h"
#include "stage/controls/TimecodeField.h"
#include "stage/controls/ViewerControlsButtons.h"
#include "stage/controls/ViewerControlsSettings.h"
#include "ui/controls/StatusTip.h"
#include "ui/controls/ToolButtonLook.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Scrub positions are milliseconds; a user's time is built at this timescale.
constexpr qint32 scrubTimescale = 600000;

// Rounds to whole milliseconds for the slider, so 1.5 s gives 1500. Negative times become 0, and
// so does a time whose seconds are not finite. The upper limit of 2.0e9 is below the largest
// 32-bit int (2147483647), so callers can narrow the result to int without overflow.
qint64 millisecondsOf(const QMTime& t)
{
    const double ms = std::round(t.seconds() * 1000);
    return std::isfinite(ms) ? qint64(std::clamp(ms, 0.0, 2.0e9)) : 0;
}

// A slider that jumps to the pointer on press and reports the press, every
// position the user gives it and the release; values set in code report
// nothing.
class ScrubSlider final : public QSlider {
public:
    // The three callbacks run in the order begin, one or more scrubs, end. A plain click gives one
    // scrub at the pressed position even when the pointer never moves. Each may be left empty.
    std::function<void()> onBegin;
    std::function<void(int)> onScrub;
    std::function<void()> onEnd;

    explicit ScrubSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setTracking(true);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        // The drag is marked and onBegin called before the first moveTo, so the receiver has
        // started its scrub by the time the first position arrives.
        m_dragging = true;
        setSliderDown(true);
        if (onBegin)
            onBegin();
        moveTo(event->position().toPoint());
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Only a left press sets m_dragging, so moves that belong to another button are passed on
        // and do not scrub.
        if (!m_dragging) {
            event->ignore();
            return;
        }
        moveTo(event->position().toPoint());
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_dragging || event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        m_dragging = false;
        setSliderDown(false);
        if (onEnd)
            onEnd();
        event->accept();
    }

private:
    // Puts the handle's centre under the pointer and reports the value there. onScrub is called
    // even if the value is the same as before, because it does not depend on the slider's
    // valueChanged.
    void moveTo(const QPoint& position)
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const int start = groove.x();
        // The span is how far the handle's left edge can travel, not the groove's width. With a
        // groove from 0 to 199 and a handle 20 wide it is 199 - 20 + 1 - 0 = 180; a pointer at x =
        // 100 gives 100 - 10 = 90, half of the span, so a range of 0 to 10000 yields 5000. The
        // lower limit of 1 keeps the span positive when the groove is narrower than the handle.
        const int span = std::max(1, groove.right() - handle.width() + 1 - start);
        const int value = QStyle::sliderValueFromPosition(
            minimum(), maximum(), position.x() - handle.width() / 2 - start, span, option.upsideDown);
        setValue(value);
        if (onScrub)
            onScrub(value);
    }

    bool m_dragging = false;
};

// A text button in the link style.
QToolButton* linkButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(QMTheme::Typography::label());
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ToolButtonLook::apply(button, QMTheme::Palette::accent());
    return button;
}

// The layout is made without a parent; the row that later takes it through addLayout becomes its
// owner.
QHBoxLayout* tightRow()
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(QMTheme::PixelSpacing::tight);
    return row;
}

// Shows `text` in a label or a button; whether it differs from what was shown.
template <class Shows>
bool showText(Shows& widget, const QString& text)
{
    // The result tells the caller whether the row may need a different width. Returning early also
    // spares the widget a needless layout pass.
    if (widget.text() == text)
        return false;
    widget.setText(text);
    return true;
}

// Marked for translation here but translated later by tr() with a run-time pointer, so the context
// given must be the name of the class whose tr() looks it up. The menu and the popover both take
// their wording from these two functions.
const char* cleanChoiceTitle()
{
    return QT_TRANSLATE_NOOP("TransportBar", "Clean playback \u2014 hide handles and guides");
}

const char* editingChoiceTitle()
{
    return QT_TRANSLATE_NOOP("TransportBar", "Editing playback \u2014 keep them on screen");
}

} // namespace

// The controls are built first, then the signals are connected, and the first values are filled in
// last, because the refresh methods use the control pointers without checking them. buildOverflow
// comes after the other build steps since its groups hold the widgets those steps make.
TransportBar::TransportBar(WorkspaceContext& context, QWidget* parent)
    : QWidget(parent), m_document(&context.document()), m_editor(&context.editor()), m_playback(&context.playback()),
      m_undoManager(context.undoManager())
{
    setFixedHeight(int(QMTheme::Metrics::transportHeight));
    // paintEvent fills the whole bar itself, so Qt need not fill the background first.
    setAutoFillBackground(false);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(QMTheme::PixelSpacing::medium, 0, QMTheme::PixelSpacing::medium, 0);
    row->setSpacing(QMTheme::PixelSpacing::medium);

    buildTimecode(*row);
    row->addWidget(verticalDivider(QMTheme::Metrics::Transport::dividerHeight, this), 0, Qt::AlignVCenter);
    buildPlayControls(*row);
    buildScrubber(*row);
    QWidget* workAreaDivider = buildWorkAreaControls(*row);
    row->addSpacing(QMTheme::PixelSpacing::small);
    // Takes up spare width, so that the modes and the frame rate sit at the right end of the bar.
    row->addStretch(1);
    buildModes(*row);
    buildFrameRate(*row);
    buildOverflow(*row, workAreaDivider);

    connect(m_document, &ProjectDocument::projectChanged, this, &TransportBar::followComposition);
    connect(m_playback, &PlaybackController::currentTimeChanged, this, &TransportBar::followPlayhead);
    connect(m_playback, &PlaybackController::isPlayingChanged, this, &TransportBar::refreshPlayState);
    connect(m_playback, &PlaybackController::isLoopingChanged, this, &TransportBar::refreshWorkArea);
    connect(m_editor, &EditorState::isAnimationModeEnabledChanged, this, &TransportBar::refreshModes);
    connect(&m_editor->timelineView(), &TimelineViewState::isSnappingEnabledChanged, this,
            &TransportBar::refreshModes);
    // The settings object is shared and reports changes to other keys too; only the playback
    // choice concerns the bar. Passing `this` as the context ends the connection when the bar is
    // destroyed.
    connect(&ViewerControlsSettings::shared(), &ViewerControlsSettings::changed, this, [this](const QString& key) {
        if (key == ViewerControlsSettings::cleanPlaybackKey)
            refreshPlaybackChoice();
    });

    // With the shown playhead already equal to the current time, the followPlayhead call below
    // only places the slider and leaves the field alone. The field is therefore filled here, after
    // followComposition has loaded the composition whose timecode formats it.
    m_shownPlayhead = m_playback->currentTime();
    followComposition();
    m_timecodeText = m_composition.timecode().stringFor(m_playback->currentTime());
    m_timecodeField->setText(m_timecodeText);
    followPlayhead();
    refreshPlayState();
    refreshModes();
    refreshPlaybackChoice();
}

// The playhead as an editable timecode, and the composition's duration.
void TransportBar::buildTimecode(QHBoxLayout& row)
{
    auto* timecodeGroup = new QHBoxLayout;
    timecodeGroup->setContentsMargins(0, 0, 0, 0);
    timecodeGroup->setSpacing(QMTheme::PixelSpacing::small);
    m_timecodeField = new TimecodeField(this);
    m_timecodeField->setObjectName(QStringLiteral("timecode"));
    m_timecodeField->setFrame(false);
    m_timecodeField->setFont(QMTheme::Typography::timecode());
    // The theme's width, or wider where the font needs it for a whole timecode.
    m_timecodeField->setFixedWidth(
        std::max(QMTheme::Metrics::Transport::timecodeWidth,
                 QFontMetrics(QMTheme::Typography::timecode()).horizontalAdvance(QStringLiteral("00:00:00:00"))
                     + QMTheme::PixelSpacing::small));
    m_timecodeField->setFocusPolicy(Qt::ClickFocus);
    m_timecodeField->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: none; }")
                                       .arg(QMTheme::Palette::accent().name()));
    // Lets eventFilter see the mouse press that starts an edit, before any key is typed.
    m_timecodeField->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so the bar's own updates of the
    // field do not count as editing.
    connect(m_timecodeField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_timecodeText = text;
        m_isEditingTimecode = true;
    });
    connect(m_timecodeField, &QLineEdit::returnPressed, this, &TransportBar::commitTimecode);
    m_durationLabel = new QLabel(this);
    m_durationLabel->setObjectName(QStringLiteral("duration"));
    m_durationLabel->setFont(QMTheme::Typography::value());
    m_durationLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_durationLabel->setStyleSheet(QStringLiteral("color: %1;").arg(QMTheme::Palette::textTertiary().name()));
    timecodeGroup->addWidget(m_timecodeField);
    timecodeGroup->addWidget(m_durationLabel);
    row.addLayout(timecodeGroup);
}

// The jumps, the frame steps and play, with the play button's long press
// and its menu of playback choices.
void TransportBar::buildPlayControls(QHBoxLayout& row)
{
    auto transportButton = [this](const char* symbol, const QString& tip, std::function<void()> action) {
        auto* button = new StageIconButton(QString::fromLatin1(symbol), this);
        // The symbol doubles as the object name. The play button gets a fixed name instead,
        // because refreshPlayState swaps its symbol between play and pause.
        button->setObjectName(QString::fromLatin1(symbol));
        button->setFrameSize(
            QSize(QMTheme::Metrics::Transport::buttonWidth, QMTheme::Metrics::Transport::buttonHeight));
        button->setSymbolSize(QMTheme::Metrics::Transport::symbolSize);
        button->setColor(QMTheme::Palette::textSecondary());
        applyStatusTip(button, tip);
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        return button;
    };
    m_goToStart = transportButton("backward.end.fill", tr("Go to start (Home)"), [this] { m_playback->goToStart(); });
    m_stepBackward =
        transportButton("backward.frame.fill", tr("Previous frame (Left)"), [this] { m_playback->stepFrames(-1); });
    m_play = new StageIconButton(QStringLiteral("play.fill"), this);
    m_play->setObjectName(QStringLiteral("play"));
    m_play->setFrameSize(
        QSize(QMTheme::Metrics::Transport::playButtonWidth, QMTheme::Metrics::Transport::buttonHeight));
    m_play->setSymbolSize(QMTheme::Metrics::Transport::playSymbolSize);
    m_play->setColor(QMTheme::Palette::onAccent());
    m_play->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_play->installEventFilter(this);
    connect(m_play, &QAbstractButton::clicked, this, [this] { m_playback->togglePlayback(); });
    m_stepForward =
        transportButton("forward.frame.fill", tr("Next frame (Right)"), [this] { m_playback->stepFrames(1); });
    m_goToEnd = transportButton("forward.end.fill", tr("Go to end (End)"), [this] { m_playback->goToEnd(); });
    auto* transport = tightRow();
    for (QWidget* button : {m_goToStart, m_stepBackward, m_play, m_stepForward, m_goToEnd})
        transport->addWidget(button);
    row.addLayout(transport);

    // Started by a left press on the play button in eventFilter. It opens the options when it runs
    // out, unless the release or a move beyond longPressSlop stops it first.
    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(longPressMilliseconds);
    connect(m_longPress, &QTimer::timeout, this, [this] { setShowsPlaybackOptions(true); });

    m_modeMenu = new QMenu(this);
    m_modeMenu->setObjectName(QStringLiteral("playbackModeMenu"));
    auto* choices = new QActionGroup(m_modeMenu);
    choices->setExclusive(true);
    for (bool clean : {true, false}) {
        QAction* choice = m_modeMenu->addAction(tr(clean ? cleanChoiceTitle() : editingChoiceTitle()));
        choice->setCheckable(true);
        choice->setData(clean);
        choices->addAction(choice);
        // triggered fires when the user picks an entry but not on setChecked, so
        // refreshPlaybackChoice can move the check mark without writing the setting again.
        connect(choice, &QAction::triggered, this, [this, clean] { setCleanPlayback(clean); });
    }
}

void TransportBar::buildScrubber(QHBoxLayout& row)
{
    auto* scrubber = new ScrubSlider(this);
    m_scrubber = scrubber;
    m_scrubber->setObjectName(QStringLiteral("scrubber"));
    m_scrubber->setMinimumWidth(QMTheme::Metrics::Transport::scrubberMinWidth);
    m_scrubber->setMaximumWidth(QMTheme::Metrics::Transport::scrubberMaxWidth);
    m_scrubber->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_scrubber->setAttribute(Qt::WA_MacSmallSize);
    applyStatusTip(m_scrubber, tr("Scrub the playhead"));
    scrubber->onBegin = [this] { m_playback->beginScrub(); };
    // Dividing by 1000.0 keeps the fraction that integer division would drop: position 1500
    // becomes 1.5 s, which is 900000 units at scrubTimescale, or 600 units for each millisecond.
    scrubber->onScrub = [this](int milliseconds) {
        m_playback->scrub(QMTime::fromSeconds(milliseconds / 1000.0, scrubTimescale));
    };
    scrubber->onEnd = [this] { (void)m_playback->endScrub(); };
    row.addWidget(m_scrubber, 1);
}

// Looping and the work area, after a divider of their own; returns the
// divider, which leaves the row with them.
QWidget* TransportBar::buildWorkAreaControls(QHBoxLayout& row)
{
    QWidget* workAreaDivider = verticalDivider(QMTheme::Metrics::Transport::dividerHeight, this);
    workAreaDivider->setObjectName(QStringLiteral("workAreaDivider"));
    row.addWidget(workAreaDivider, 0, Qt::AlignVCenter);
    m_loop = makeToggle("repeat", tr("Loop playback"), [this] { m_playback->setLooping(!m_playback->isLooping()); });
    // The playhead is read when the button is clicked, not when the button is made. The edit is
    // handed the undo manager along with the time.
    m_inPoint = makeToggle("arrow.left.to.line", tr("Work area start at playhead (B)"),
                           [this] { m_document->setWorkAreaStart(m_playback->currentTime(), m_undoManager); });
    m_outPoint = makeToggle("arrow.right.to.line", tr("Work area end at playhead (N)"),
                            [this] { m_document->setWorkAreaEnd(m_playback->currentTime(), m_undoManager); });
    m_workAreaButton = linkButton(this);
    m_workAreaButton->setObjectName(QStringLiteral("workArea"));
    connect(m_workAreaButton, &QToolButton::clicked, this, &TransportBar::toggleWorkArea);
    auto* workArea = tightRow();
    for (QWidget* item : {static_cast<QWidget*>(m_loop), static_cast<QWidget*>(m_inPoint),
                          static_cast<QWidget*>(m_outPoint), static_cast<QWidget*>(m_workAreaButton)})
        workArea->addWidget(item);
    row.addLayout(workArea);
    return workAreaDivider;
}

// The animation-mode and snapping switches.
void TransportBar::buildModes(QHBoxLayout& row)
{
    m_animationMode = makeToggle("smallcircle.filled.circle", tr("Animation mode: property edits create keyframes"),
                                 [this] { m_editor->setAnimationModeEnabled(!m_editor->isAnimationModeEnabled()); });
    m_snapping = makeToggle("arrow.left.and.right", tr("Snap clips and the playhead to nearby edges"), [this] {
        m_editor->timelineView().setSnappingEnabled(!m_editor->timelineView().isSnappingEnabled());
    });
    auto* modes = tightRow();
    modes->addWidget(m_animationMode);
    modes->addWidget(m_snapping);
    row.addLayout(modes);
}

void TransportBar::buildFrameRate(QHBoxLayout& row)
{
    m_frameRate = new QLabel(this);
    m_frameRate->setObjectName(QStringLiteral("frameRate"));
    m_frameRate->setFont(QMTheme::Typography::value());
    m_frameRate->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_frameRate->setStyleSheet(QStringLiteral("color: %1;").arg(QMTheme::Palette::textTertiary().name()));
    applyStatusTip(m_frameRate, tr("Composition frame rate"));
    row.addWidget(m_frameRate);
}

// Whatever the bar's width cannot hold leaves it for the overflow menu,
// the frame rate first and the work-area buttons last.
void TransportBar::buildOverflow(QHBoxLayout& row, QWidget* workAreaDivider)
{
    // Groups are added in the order they leave the row, so their order here is their priority. The
    // lambdas run each time the menu opens and so pick up the current texts, tips and on states.
    // They copy the two helpers below because they outlive this function.
    m_overflow = new RowOverflow(this);
    row.addWidget(m_overflow->button());
    const auto infoItem = [](QMenu& menu, const QString& text) { menu.addAction(text)->setEnabled(false); };
    const auto buttonItem = [](QMenu& menu, QAbstractButton* button, const QString& text, bool checkable) {
        // The entry clicks the real button, which works while that button is hidden, so the menu
        // and the row share one handler.
        QAction* item = menu.addAction(text, button, &QAbstractButton::click);
        if (checkable) {
            item->setCheckable(true);
            // The cast holds only for a StageIconButton, so `checkable` may be true only for one.
            // The work area button is a plain QToolButton and has to pass false.
            item->setChecked(static_cast<StageIconButton*>(button)->isOn());
        }
    };
    m_overflow->addGroup({{m_frameRate}, [this, infoItem](QMenu& menu) { infoItem(menu, m_frameRate->text()); }});
    m_overflow->addGroup(
        {{m_durationLabel}, [this, infoItem](QMenu& menu) { infoItem(menu, m_durationLabel->text()); }});
    m_overflow->addGroup({{m_animationMode, m_snapping}, [this, buttonItem](QMenu& menu) {
                              buttonItem(menu, m_animationMode, tr("Animation Mode"), true);
                              buttonItem(menu, m_snapping, tr("Snapping"), true);
                          }});
    m_overflow->addGroup({{m_workAreaButton}, [this, buttonItem](QMenu& menu) {
                              buttonItem(menu, m_workAreaButton, m_workAreaButton->text(), false);
                          }});
    // The divider belongs to this group so that it does not stay behind in the row once the loop
    // and range buttons have left.
    m_overflow->addGroup({{workAreaDivider, m_loop, m_inPoint, m_outPoint}, [this, buttonItem](QMenu& menu) {
                              buttonItem(menu, m_loop, m_loop->toolTip(), true);
                              buttonItem(menu, m_inPoint, m_inPoint->toolTip(), false);
                              buttonItem(menu, m_outPoint, m_outPoint->toolTip(), false);
                          }});
}

// Only the click is connected to `action`. The lit state is set separately with setOn by
// showWorkArea and refreshModes, which read it from the composition, the playback controller or
// the editor, so a change made elsewhere shows here as well.
StageIconButton* TransportBar::makeToggle(const char* symbol, const QString& tip, std::function<void()> action)
{
    auto* button = new StageIconButton(QString::fromLatin1(symbol), this);
    button->setObjectName(QString::fromLatin1(symbol));
    button->setLook(StageIconButton::Look::toggle);
    applyStatusTip(button, tip);
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    return button;
}

// Child widgets are deleted by the QWidget base destructor, after this class's own members are
// gone. A Hide event from an open popover must not reach eventFilter at that point, since it reads
// those members.
TransportBar::~TransportBar()
{
    // The popover tells the bar when it goes; not while the bar itself goes.
    if (m_popover)
        m_popover->removeEventFilter(this);
}

// Reporting the width of the whole row would keep a parent layout from ever narrowing the bar far
// enough for a group to leave it. The compact width allows that, and resizeEvent then fits the
// groups to the width actually given.
QSize TransportBar::minimumSizeHint() const
{
    return QSize(m_overflow->compactWidth(), height());
}

void TransportBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_overflow->fit();
}

bool TransportBar::cleanPlayback() const
{
    return ViewerControlsSettings::shared().cleanPlayback();
}

// Only writes the setting. The check marks and the play button's tip follow when the settings
// report the key as changed.
void TransportBar::setCleanPlayback(bool clean)
{
    ViewerControlsSettings::shared().setCleanPlayback(clean);
}

void TransportBar::followComposition()
{
    const Composition* active = m_document->activeComposition();
    // With no active composition an empty one of zero duration stands in, so the code below needs
    // no separate case. The duration then counts as 1 ms and the scrubber gets the range 0 to 1.
    m_composition = active ? *active : Composition::make({.duration = QMTime::zero});
    const Timecode timecode = m_composition.timecode();
    bool resized = showText(*m_durationLabel, tr("of %1").arg(timecode.stringFor(m_composition.duration)));
    // `|=` evaluates its right side every time. A short-circuiting `||` would skip updating this
    // label once the duration text had changed.
    resized |= showText(*m_frameRate, m_composition.frameRate.displayName());
    const qint64 durationMs = std::max<qint64>(1, millisecondsOf(m_composition.duration));
    {
        // The blocker keeps valueChanged and rangeChanged quiet during the update. The range is
        // set before the value, because the slider limits a value to the range it has at that
        // moment.
        const QSignalBlocker quiet(m_scrubber);
        m_scrubber->setRange(0, int(std::min<qint64>(durationMs, std::numeric_limits<int>::max())));
        m_scrubber->setValue(int(millisecondsOf(m_playback->currentTime())));
    }
    // Reads the work area from m_composition, so it has to come after the new copy is in place.
    resized |= showWorkArea();
    // Only a changed text can change what the row needs: a revision that
    // leaves every text as it was is not fitted again.
    if (resized)
        m_overflow->fit();
}

void TransportBar::followPlayhead()
{
    const QMTime& t = m_playback->currentTime();
    {
        const QSignalBlocker quiet(m_scrubber);
        m_scrubber->setValue(int(std::min<qint64>(millisecondsOf(t), m_scrubber->maximum())));
    }
    // The field follows the playhead only when it moves, and not while the
    // user has text of their own in it.
    if (t == m_shownPlayhead)
        return;
    // Recorded even while the user is editing, so that the next call compares with the latest time
    // and not with the last one written to the field.
    m_shownPlayhead = t;
    if (m_isEditingTimecode)
        return;
    m_timecodeText = m_composition.timecode().stringFor(t);
    m_timecodeField->setText(m_timecodeText);
}

void TransportBar::commitTimecode()
{
    // Cleared before the seek, so that followPlayhead may write the new time into the field when
    // the seek moves the playhead.
    m_isEditingTimecode = false;
    m_timecodeText = m_timecodeField->text();
    if (const std::optional<QMTime> t = m_composition.timecode().timeFrom(m_timecodeText)) {
        (void)m_playback->seek(*t, true);
        return;
    }
    // Text that is not a valid timecode is dropped, and the field shows the current playhead
    // again.
    m_timecodeText = m_composition.timecode().stringFor(m_playback->currentTime());
    m_timecodeField->setText(m_timecodeText);
}

void TransportBar::refreshPlayState()
{
    const bool playing = m_playback->isPlaying();
    m_play->setSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    m_play->setFill(QMTheme::withAlpha(QMTheme::Palette::accent(), playing ? 0.9 : 0.7), QMTheme::Radius::small);
}

void TransportBar::refreshWorkArea()
{
    // Looping can change without any text changing, and then no fitting is needed; only a new
    // caption on the work area button can alter the width.
    if (showWorkArea() && m_overflow)
        m_overflow->fit();
}

bool TransportBar::showWorkArea()
{
    const bool hasWorkArea = m_composition.workArea.has_value();
    m_loop->setOn(m_playback->isLooping());
    m_inPoint->setOn(hasWorkArea);
    m_outPoint->setOn(hasWorkArea);
    applyStatusTip(m_workAreaButton, hasWorkArea ? tr("Play and export the whole composition again")
                                                 : tr("Limit playback and export to a range you choose"));
    return showText(*m_workAreaButton, hasWorkArea ? tr("Clear Work Area") : tr("Enable Work Area"));
}

// Switching on starts with a range over the whole composition, which the in and out buttons can
// then narrow; switching off removes the range. The choice rests on the bar's copy of the
// composition, refreshed on projectChanged.
void TransportBar::toggleWorkArea()
{
    if (m_composition.workArea)
        m_document->setWorkArea(std::nullopt, m_undoManager);
    else
        m_document->setWorkArea(QMTimeRange(QMTime::zero, m_composition.duration), m_undoManager);
}

void TransportBar::refreshModes()
{
    m_animationMode->setOn(m_editor->isAnimationModeEnabled());
    m_snapping->setOn(m_editor->timelineView().isSnappingEnabled());
}

void TransportBar::refreshPlaybackChoice()
{
    const bool clean = cleanPlayback();
    applyStatusTip(m_play, clean
                               ? tr("Play or pause (Space) \u2014 overlays hide while playing \u00B7 hold for options")
                               : tr("Play or pause (Space) \u2014 overlays stay on screen \u00B7 hold for options"));
    for (QAction* choice : m_modeMenu->actions())
        choice->setChecked(choice->data().toBool() == clean);
    if (m_popover) {
        for (auto* option : m_popover->findChildren<QRadioButton*>()) {
            // Without the blocker, setting the mark would fire toggled and write the setting from
            // within its own refresh. The menu's actions above need none, as they are connected to
            // triggered.
            const QSignalBlocker quiet(option);
            option->setChecked(option->property("clean").toBool() == clean);
        }
    }
}

void TransportBar::setShowsPlaybackOptions(bool shows)
{
    // A repeated request changes nothing, so a second popover is not made while one is open.
    if (m_showsPlaybackOptions == shows)
        return;
    m_showsPlaybackOptions = shows;
    if (shows) {
        // m_popover has to be set before the refresh, which finds the radio buttons through it and
        // marks the current choice.
        m_popover = makePopover();
        refreshPlaybackChoice();
        m_popover->adjustSize();
        // Above the play button, pointing down at it.
        const QPoint anchor = m_play->mapToGlobal(QPoint(m_play->width() / 2, 0));
        // Centred on the play button and placed above it, hence the adjustSize before its width
        // and height are read. With the anchor at (500, 800) and a popover of 240 by 90, the left
        // edge is 500 - 120 = 380 and the top is 710 less the small gap.
        m_popover->move(anchor.x() - m_popover->width() / 2,
                        anchor.y() - m_popover->height() - QMTheme::PixelSpacing::tight);
        m_popover->show();
    } else if (m_popover) {
        // Closing sends a Hide event, and eventFilter then forgets the pointer.
        m_popover->close();
    }
}

QWidget* TransportBar::makePopover()
{
    auto* popover = new QFrame(this, Qt::Popup);
    popover->setObjectName(QStringLiteral("playbackOptions"));
    // The popover deletes itself once closed, so each opening builds a new one and m_popover must
    // not be used after it hides.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setMinimumWidth(QMTheme::Metrics::Transport::optionsWidth);
    popover->setAutoFillBackground(true);
    QPalette palette = popover->palette();
    palette.setColor(QPalette::Window, QMTheme::Palette::panelElevated());
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textPrimary());
    popover->setPalette(palette);
    auto* column = new QVBoxLayout(popover);
    column->setContentsMargins(QMTheme::PixelSpacing::medium, QMTheme::PixelSpacing::medium,
                               QMTheme::PixelSpacing::medium, QMTheme::PixelSpacing::medium);
    column->setSpacing(QMTheme::PixelSpacing::small);
    auto* heading = new QLabel(tr("While playing"), popover);
    heading->setFont(QMTheme::Typography::smallHeading());
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(QMTheme::Palette::textTertiary().name()));
    column->addWidget(heading);
    auto* group = new QButtonGroup(popover);
    for (bool clean : {true, false}) {
        auto* option = new QRadioButton(tr(clean ? cleanChoiceTitle() : editingChoiceTitle()), popover);
        // refreshPlaybackChoice reads this property to tell the two buttons apart. Neither is
        // checked here; the caller does that after storing the popover.
        option->setProperty("clean", clean);
        group->addButton(option);
        column->addWidget(option);
        connect(option, &QRadioButton::toggled, this, [this, clean](bool checked) {
            // toggled also fires for the button that loses its mark, so only the one that gains it
            // sets the choice.
            if (checked)
                setCleanPlayback(clean);
        });
    }
    // However it closes (a click outside, Escape), the bar's state follows.
    popover->installEventFilter(this);
    return popover;
}

bool TransportBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_timecodeField && event->type() == QEvent::MouseButtonPress) {
        // The click already counts as editing, so a playhead moving during playback does not
        // replace the text before the first key is typed.
        m_isEditingTimecode = true;
    } else if (m_popover && watched == m_popover && event->type() == QEvent::Hide) {
        // Resetting the flag matters as much as dropping the pointer: if it stayed true, the next
        // long press would return early in setShowsPlaybackOptions and open nothing.
        m_popover->removeEventFilter(this);
        m_popover = nullptr;
        m_showsPlaybackOptions = false;
    } else if (watched == m_play) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt delivers the second of two quick presses as a double click, so holding the button on
        // that press has to start the timer here too.
        case QEvent::MouseButtonDblClick: {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton) {
                m_pressPosition = press->position().toPoint();
                m_longPress->start();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(event);
            const QPointF moved = move->position() - QPointF(m_pressPosition);
            // The slop is measured in a straight line from the press: a move of 3 across and 4
            // down counts as 5. Small tremors of the hand thus do not cancel the hold.
            if (m_longPress->isActive() && std::hypot(moved.x(), moved.y()) > longPressSlop)
                m_longPress->stop();
            break;
        }
        case QEvent::MouseButtonRelease:
            m_longPress->stop();
            break;
        case QEvent::ContextMenu:
            m_modeMenu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            // The event ends here, so the button gets no context-menu event of its own.
            return true;
        default:
            break;
        }
    }
    // Apart from the context menu, watched events are only observed and still reach their widget,
    // so the play button keeps its click and the field its cursor placement.
    return QWidget::eventFilter(watched, event);
}

void TransportBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QMTheme::Palette::panelHeader());
    // Drawn after the background, which would otherwise cover this one-pixel line along the top
    // edge.
    painter.fillRect(QRect(0, 0, width(), 1), QMTheme::Palette::divider());
}
