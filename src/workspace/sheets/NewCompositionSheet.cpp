/*
 * Lets the user describe a new composition, by preset or by hand, and adds it to the project
 * document once the entries are valid. The member values are the truth and the widgets only show
 * them: typing reaches the members through nameEdited and numberEdited, while presets and setters
 * change the members first and then write the fields and the picker. Changes end in refresh, which
 * derives the mode detail, the row tint, the summary, the refusal message and the state of the
 * Create button from those members. The constructor has to build all the widgets before the first
 * showNumbers or refresh, because both dereference them. create tests validity again, hands the
 * document rounded sides and a trimmed name, and closes the sheet.
 */
#include "workspace/sheets/NewCompositionSheet.h"

#include "document/ProjectDocument.h"
#include "model/animation/QMTime.h"
#include "model/animation/Rounding.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A number as the user's locale writes it, grouping included, with at most
// `maximumDecimals` fraction digits and no trailing zeros among them.
QString sheetNumberText(double value, int maximumDecimals)
{
    // The default locale is used here and in numberEdited, so text written by this function can be
    // read back there.
    const QLocale locale;
    QString text = locale.toString(value, 'f', maximumDecimals);
    // Without fraction digits there is nothing to trim, and the text of an infinity or NaN has no
    // digits to trim either.
    if (maximumDecimals > 0 && std::isfinite(value)) {
        const QString point = locale.decimalPoint();
        const QString zero = locale.zeroDigit();
        // Searching from the end finds the fraction's own point; the zeros of a whole number such
        // as 300 are touched only if a point follows them.
        const qsizetype pointAt = text.lastIndexOf(point);
        if (pointAt >= 0) {
            // Stops at the decimal point, so zeros before it survive: "10.00" has its point at 2
            // and shrinks to "10." and no further, while "12.50" stops at "12.5". The sizes of the
            // zero and the point are asked for rather than taken as one, since a locale's digit
            // may need two UTF-16 units.
            while (text.endsWith(zero) && text.size() > pointAt + point.size())
                text.chop(zero.size());
            // A point with nothing after it goes too, so "10." becomes "10".
            if (text.size() == pointAt + point.size())
                text.chop(point.size());
        }
    }
    return text;
}

// The longest duration the sheet accepts: what a composition's time can
// hold, with room left to add times together.
constexpr double sheetMaximumSeconds =
    double(std::numeric_limits<qint64>::max() / 2) / double(QMTime::defaultTimescale);

// One preset of the list: its name over its one-line detail, on the accent
// tint while it is the selected one; the label dims while pressed.
class SheetPresetRow : public QAbstractButton {
public:
    SheetPresetRow(const CompositionPreset& preset, QWidget* parent)
        : QAbstractButton(parent), m_name(preset.name), m_detail(preset.detail)
    {
        setObjectName(QStringLiteral("presetRow.") + preset.id);
        // A click leaves the keyboard focus where it was, so picking a preset does not take the
        // user out of the field being edited.
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        applyStatusTip(this, preset.name);
    }

    // refresh calls this on each row after every change of the form; the early return limits
    // repainting to the rows whose state really changes.
    void setSelected(bool selected)
    {
        if (selected == m_selected)
            return;
        m_selected = selected;
        update();
    }
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override
    {
        // The height adds up the same parts that paintEvent lays out: tight padding above and
        // below, the name, a gap of one pixel and the detail. Change both together or the detail
        // line is cut off.
        const QFontMetrics nameMetrics(nameFont());
        const QFontMetrics detailMetrics(QMTheme::Typography::label());
        return QSize(2 * QMTheme::PixelSpacing::small
                         + std::max(nameMetrics.horizontalAdvance(m_name), detailMetrics.horizontalAdvance(m_detail)),
                     2 * QMTheme::PixelSpacing::tight + nameMetrics.height() + 1 + detailMetrics.height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_selected) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), QMTheme::Radius::small, QMTheme::Radius::small);
            painter.fillPath(shape, QMTheme::Palette::accentMuted());
        }
        // Set after the tint is filled, so pressing a selected row dims its two texts but not its
        // background.
        painter.setOpacity(isDown() ? 0.6 : 1.0);
        const QFontMetrics nameMetrics(nameFont());
        const QRect text = rect().adjusted(QMTheme::PixelSpacing::small, QMTheme::PixelSpacing::tight,
                                           -QMTheme::PixelSpacing::small, -QMTheme::PixelSpacing::tight);
        painter.setFont(nameFont());
        painter.setPen(QMTheme::Palette::textPrimary());
        // Both texts are elided to the width left inside the padding, as the list has a fixed
        // width and no horizontal scroll bar.
        painter.drawText(QRect(text.left(), text.top(), text.width(), nameMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         nameMetrics.elidedText(m_name, Qt::ElideRight, text.width()));
        painter.setFont(QMTheme::Typography::label());
        painter.setPen(QMTheme::Palette::textSecondary());
        const QFontMetrics detailMetrics(QMTheme::Typography::label());
        painter.drawText(
            QRect(text.left(), text.top() + nameMetrics.height() + 1, text.width(), detailMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, detailMetrics.elidedText(m_detail, Qt::ElideRight, text.width()));
    }

private:
    static const QFont& nameFont() { return QMTheme::Typography::labelStrong(); }

    QString m_name;
    QString m_detail;
    bool m_selected = false;
};

} // namespace

// Starts from the default preset's id, size, rate and duration, but leaves the name empty;
// showEvent fills that in.
NewCompositionSheet::NewCompositionSheet(WorkspaceContext& context, QWidget* parent)
    : QDialog(parent), m_document(&context.document()), m_editor(&context.editor()),
      m_undoManager(context.undoManager()), m_selectedPresetID(CompositionPreset::defaultPreset().id),
      m_width(CompositionPreset::defaultPreset().size.width), m_height(CompositionPreset::defaultPreset().size.height),
      m_frameRate(CompositionPreset::defaultPreset().frameRate),
      m_seconds(CompositionPreset::defaultPreset().duration.seconds())
{
    setObjectName(QStringLiteral("newCompositionSheet"));
    setWindowTitle(tr("New Composition"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(QMTheme::Metrics::Sheets::newCompositionWidth, QMTheme::Metrics::Sheets::newCompositionHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QMTheme::Palette::panelBackground());
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textPrimary());
    palette.setColor(QPalette::Base, QMTheme::Palette::panelElevated());
    palette.setColor(QPalette::Text, QMTheme::Palette::textPrimary());
    palette.setColor(QPalette::Button, QMTheme::Palette::buttonBackground());
    palette.setColor(QPalette::ButtonText, QMTheme::Palette::textPrimary());
    palette.setColor(QPalette::Highlight, QMTheme::Palette::accent());
    // setColor without a group writes the colour for all groups, so the disabled colours must come
    // after the general ones or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QMTheme::Palette::textTertiary());
    palette.setColor(QPalette::Disabled, QPalette::Text, QMTheme::Palette::textTertiary());
    setPalette(palette);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(QMTheme::PixelSpacing::medium, QMTheme::PixelSpacing::medium,
                               QMTheme::PixelSpacing::medium, QMTheme::PixelSpacing::medium);
    header->addWidget(
        plainLabel(tr("New Composition"), QMTheme::Typography::sectionHeading(), QMTheme::Palette::textPrimary()));
    header->addStretch(1);
    stack->addLayout(header);
    stack->addWidget(new DividerLine(Qt::Horizontal));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(makePresetList());
    body->addWidget(new DividerLine(Qt::Vertical));
    body->addWidget(makeSettingsForm(), 1);
    stack->addLayout(body, 1);
    stack->addWidget(new DividerLine(Qt::Horizontal));
    stack->addWidget(makeFooter());

    // From here on every widget exists. showNumbers fills the number fields, and setFrameRate
    // selects the matching entry in the picker and runs the first refresh, which tints the default
    // preset's row.
    showNumbers();
    setFrameRate(m_frameRate);
}

NewCompositionSheet::~NewCompositionSheet() = default;

// Builds one row for each preset under its group's title and returns the scroll area that owns
// them. Rows are also kept by preset id, for refresh to tint and for showEvent to scroll to.
QWidget* NewCompositionSheet::makePresetList()
{
    auto* list = new QWidget;
    auto* sections = new QVBoxLayout(list);
    sections->setContentsMargins(0, QMTheme::PixelSpacing::small, 0, QMTheme::PixelSpacing::small);
    sections->setSpacing(QMTheme::PixelSpacing::medium);
    for (const auto& [group, presets] : CompositionPreset::grouped()) {
        auto* section = new QVBoxLayout;
        section->setSpacing(QMTheme::PixelSpacing::tight);
        QLabel* title =
            plainLabel(rawValue(group).toUpper(), QMTheme::Typography::panelTitle(), QMTheme::Palette::textTertiary());
        title->setContentsMargins(QMTheme::PixelSpacing::small, 0, QMTheme::PixelSpacing::small, 0);
        section->addWidget(title);
        for (const CompositionPreset& preset : presets) {
            auto* row = new SheetPresetRow(preset, list);
            // The lambda keeps its own copy of the preset, so a later click does not depend on the
            // list being walked here.
            connect(row, &QAbstractButton::clicked, this, [this, preset] { apply(preset); });
            // refresh casts the values of this hash to SheetPresetRow without a check, so nothing
            // else may be put in it.
            m_presetButtons.insert(preset.id, row);
            auto* inset = new QHBoxLayout;
            inset->setContentsMargins(QMTheme::PixelSpacing::small, 0, QMTheme::PixelSpacing::small, 0);
            inset->addWidget(row);
            section->addLayout(inset);
        }
        sections->addLayout(section);
    }
    sections->addStretch(1);

    auto* scroll = new QScrollArea;
    m_presetScroll = scroll;
    scroll->setObjectName(QStringLiteral("presetList"));
    scroll->setFixedWidth(QMTheme::Metrics::Sheets::presetListWidth);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Makes the list as wide as the viewport, so that the rows' expanding width policy has effect.
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    return scroll;
}

// Puts a label of fixed width before the content, so the fields of all form rows line up. The
// content is forced to the common field width as well; a compound content such as the duration
// with its unit shares that width among its parts.
QWidget* NewCompositionSheet::labelled(const QString& title, const QString& tip, QWidget* content)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(QMTheme::PixelSpacing::small);
    QLabel* label = plainLabel(title, QMTheme::Typography::label(), QMTheme::Palette::textSecondary());
    label->setFixedWidth(QMTheme::Metrics::Sheets::settingLabelWidth);
    line->addWidget(label);
    content->setFixedWidth(QMTheme::Metrics::Sheets::settingFieldWidth);
    content->setFont(QMTheme::Typography::value());
    line->addWidget(content);
    line->addStretch(1);
    applyStatusTip(row, tip.isEmpty() ? title : tip);
    return row;
}

QLineEdit* NewCompositionSheet::makeNumberField(int maximumDecimals)
{
    auto* field = new QLineEdit;
    // The number of fraction digits travels with the field, and both showNumbers and the
    // editingFinished handler read it back: 0 for the sides, 2 for the duration.
    field->setProperty("maximumDecimals", maximumDecimals);
    return field;
}

QWidget* NewCompositionSheet::makeSettingsForm()
{
    auto* form = new QWidget;
    auto* rows = new QVBoxLayout(form);
    rows->setContentsMargins(QMTheme::PixelSpacing::medium, QMTheme::PixelSpacing::medium,
                             QMTheme::PixelSpacing::medium, QMTheme::PixelSpacing::medium);
    rows->setSpacing(QMTheme::PixelSpacing::medium);

    m_nameField = new QLineEdit;
    m_nameField->setObjectName(QStringLiteral("nameField"));
    // textEdited reports only the user's typing, not setText, so names set by code do not come in
    // this way; setName calls nameEdited itself.
    connect(m_nameField, &QLineEdit::textEdited, this, &NewCompositionSheet::nameEdited);
    rows->addWidget(labelled(tr("Name"), tr("Name"), m_nameField));

    const QString timelineTip = tr("Composition gives each layer its own row; Sequence gives you tracks");
    auto* timeline = new QWidget;
    auto* timelineStack = new QVBoxLayout(timeline);
    timelineStack->setContentsMargins(0, 0, 0, 0);
    timelineStack->setSpacing(QMTheme::PixelSpacing::tight);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    // The chosen segment on the accent, the other plain, as one control.
    const QString segmentStyle =
        QStringLiteral(
            "QToolButton { border: 1px solid %1; background: %2; color: %3; padding: 2px 6px; }"
            "QToolButton:checked { background: %4; border-color: %4; color: %5; }")
            .arg(QMTheme::Palette::divider().name(), QMTheme::Palette::segmentBackground().name(),
                 QMTheme::Palette::textPrimary().name(), QMTheme::Palette::accent().name(),
                 QMTheme::Palette::onAccent().name());
    auto* modes = new QButtonGroup(this);
    for (const EditingMode mode : allCases<EditingMode>()) {
        auto* segment = new QToolButton;
        segment->setObjectName(QStringLiteral("mode.") + rawValue(mode));
        segment->setText(displayName(mode));
        segment->setCheckable(true);
        segment->setChecked(mode == m_editingMode);
        segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        segment->setStyleSheet(segmentStyle);
        applyStatusTip(segment, timelineTip);
        modes->addButton(segment);
        segments->addWidget(segment);
        // clicked is not emitted by setChecked, so setEditingMode can check the button without
        // being called again.
        connect(segment, &QAbstractButton::clicked, this, [this, mode] { setEditingMode(mode); });
        (mode == EditingMode::layers ? m_layersButton : m_sequenceButton) = segment;
    }
    modes->setExclusive(true);
    timelineStack->addLayout(segments);
    m_modeDetail = plainLabel(QString(), QMTheme::Typography::label(), QMTheme::Palette::textTertiary());
    m_modeDetail->setWordWrap(true);
    timelineStack->addWidget(m_modeDetail);
    rows->addWidget(labelled(tr("Timeline"), timelineTip, timeline));

    m_widthField = makeNumberField(0);
    m_widthField->setObjectName(QStringLiteral("widthField"));
    rows->addWidget(labelled(tr("Width"), tr("Width"), m_widthField));
    m_heightField = makeNumberField(0);
    m_heightField->setObjectName(QStringLiteral("heightField"));
    rows->addWidget(labelled(tr("Height"), tr("Height"), m_heightField));

    m_frameRatePicker = new QComboBox;
    m_frameRatePicker->setObjectName(QStringLiteral("frameRatePicker"));
    // The entries follow the order of standardRates, because both the handler below and
    // setFrameRate use a position in that list as the picker's index.
    for (const FrameRate& rate : FrameRate::standardRates())
        m_frameRatePicker->addItem(rate.displayName());
    // activated is emitted for the user's choice only; the setCurrentIndex in setFrameRate does
    // not lead back here.
    connect(m_frameRatePicker, &QComboBox::activated, this, [this](int index) {
        const auto& rates = FrameRate::standardRates();
        if (index >= 0 && size_t(index) < rates.size())
            setFrameRate(rates[size_t(index)]);
    });
    rows->addWidget(labelled(tr("Frame Rate"), tr("Frame Rate"), m_frameRatePicker));

    auto* duration = new QWidget;
    auto* durationLine = new QHBoxLayout(duration);
    durationLine->setContentsMargins(0, 0, 0, 0);
    durationLine->setSpacing(QMTheme::PixelSpacing::tight);
    m_durationField = makeNumberField(2);
    m_durationField->setObjectName(QStringLiteral("durationField"));
    durationLine->addWidget(m_durationField);
    durationLine->addWidget(plainLabel(tr("sec"), QMTheme::Typography::label(), QMTheme::Palette::textSecondary()));
    rows->addWidget(labelled(tr("Duration"), tr("Duration"), duration));

    for (const auto& [field, target] : {std::pair{m_widthField, &m_width}, std::pair{m_heightField, &m_height},
                                        std::pair{m_durationField, &m_seconds}}) {
        // As setText does not emit textEdited, showing a rounded number never writes it back:
        // after setSeconds(1.2345) the field shows 1.23 in an English locale while m_seconds stays
        // 1.2345. The targets are members of this sheet, which is also the receiver, so the
        // pointers last as long as the connection.
        connect(field, &QLineEdit::textEdited, this,
                [this, field = field, target = target] { numberEdited(field, target); });
        // Leaving the field shows the number it holds, rounded as the field shows numbers.
        connect(field, &QLineEdit::editingFinished, this, [field = field, target = target] {
            // Text that numberEdited could not read is replaced here by the last number it
            // accepted. The member itself keeps its full precision.
            field->setText(sheetNumberText(*target, field->property("maximumDecimals").toInt()));
        });
    }

    // The stretch takes up the spare height, which keeps the refusal and the summary at the bottom
    // of the form.
    rows->addStretch(1);
    m_refusalLabel = plainLabel(QString(), QMTheme::Typography::label(), QMTheme::Palette::warning());
    m_refusalLabel->setObjectName(QStringLiteral("refusalLabel"));
    m_refusalLabel->setWordWrap(true);
    rows->addWidget(m_refusalLabel);
    m_summaryLabel = plainLabel(QString(), QMTheme::Typography::label(), QMTheme::Palette::textSecondary());
    m_summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    rows->addWidget(m_summaryLabel);
    return form;
}

QWidget* NewCompositionSheet::makeFooter()
{
    auto* footer = new QWidget;
    auto* line = new QHBoxLayout(footer);
    line->setContentsMargins(QMTheme::PixelSpacing::medium, QMTheme::PixelSpacing::medium,
                             QMTheme::PixelSpacing::medium, QMTheme::PixelSpacing::medium);
    line->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // A push button in a dialog is otherwise auto-default and would take over the Enter key when
    // focused; this way Create remains the default.
    m_cancelButton->setAutoDefault(false);
    applyStatusTip(m_cancelButton, tr("Close without creating anything"));
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    line->addWidget(m_cancelButton);
    m_createButton = new QPushButton(tr("Create"));
    m_createButton->setObjectName(QStringLiteral("createButton"));
    m_createButton->setDefault(true);
    applyStatusTip(m_createButton, tr("Create it and make it the active composition"));
    connect(m_createButton, &QPushButton::clicked, this, &NewCompositionSheet::create);
    line->addWidget(m_createButton);
    return footer;
}

// Answers the sequence button for whatever is not layers, matching the way makeSettingsForm stores
// the two buttons.
QAbstractButton* NewCompositionSheet::modeButton(EditingMode mode) const
{
    return mode == EditingMode::layers ? m_layersButton : m_sequenceButton;
}

void NewCompositionSheet::setName(const QString& name)
{
    // Setting a line edit's text moves its cursor to the end, so the field is left alone when it
    // already holds the name.
    if (m_nameField->text() != name)
        m_nameField->setText(name);
    nameEdited(name);
}

void NewCompositionSheet::nameEdited(const QString& name)
{
    // Leaves m_nameIsUserSupplied as it was when the name does not change.
    if (name == m_name)
        return;
    m_name = name;
    // The suggestion, and an empty field, never count as the user's choice.
    m_nameIsUserSupplied = !name.isEmpty() && name != suggestedName();
    refresh();
}

void NewCompositionSheet::setWidth(double width)
{
    // Taken as given, even zero or negative; refresh then shows the refusal and disables Create
    // instead of the setter rejecting the number.
    m_width = width;
    showNumbers();
    refresh();
}

void NewCompositionSheet::setHeight(double height)
{
    m_height = height;
    showNumbers();
    refresh();
}

void NewCompositionSheet::setFrameRate(const FrameRate& rate)
{
    m_frameRate = rate;
    const auto& rates = FrameRate::standardRates();
    // A rate from the standard list has the same position there as in the picker.
    const auto found = std::find(rates.begin(), rates.end(), rate);
    if (found != rates.end()) {
        m_frameRatePicker->setCurrentIndex(int(found - rates.begin()));
    } else {
        m_frameRatePicker->addItem(rate.displayName());
        m_frameRatePicker->setCurrentIndex(m_frameRatePicker->count() - 1);
    }
    refresh();
}

void NewCompositionSheet::setSeconds(double seconds)
{
    m_seconds = seconds;
    showNumbers();
    refresh();
}

void NewCompositionSheet::setEditingMode(EditingMode mode)
{
    // Done even when the mode is already the current one, so the buttons agree with the member.
    // The exclusive group unchecks the other button.
    modeButton(mode)->setChecked(true);
    if (mode == m_editingMode)
        return;
    m_editingMode = mode;
    // A suggested name follows the mode, whereas a name the user chose stays. The mode is already
    // stored, so the new suggestion is not mistaken for the user's choice.
    if (!m_nameIsUserSupplied)
        setName(suggestedName());
    // Still needed after setName, which is skipped for a user's name and does not refresh when the
    // name is unchanged; the mode detail has to change in either case.
    refresh();
}

QString NewCompositionSheet::suggestedName() const
{
    // Asks the project on each call, so the answer can change as compositions are added.
    return m_document->project().uniqueCompositionName(displayName(m_editingMode));
}

QString NewCompositionSheet::summary() const
{
    const qint64 frames = m_frameRate.frameCountFor(QMTime::fromSeconds(m_seconds));
    // The arguments go in with a single call, so a percent sign inside one of them is not taken
    // for a placeholder. QString::number writes no grouping, unlike the fields: 1920 here, 1,920
    // in an English field.
    return tr("%1 x %2 - %3 - %4 frames")
        .arg(QString::number(roundToInt64(m_width)), QString::number(roundToInt64(m_height)),
             m_frameRate.displayName(), QString::number(frames));
}

// Reports only the first reason that applies. The tests for positive numbers must come before
// those for the maximum, since NaN compares false with every limit and would pass them.
std::optional<QString> NewCompositionSheet::refusal() const
{
    const auto positive = [](double x) { return std::isfinite(x) && x > 0; };
    if (!positive(m_width) || !positive(m_height))
        return tr("Width and height must be positive numbers.");
    // The limit itself is allowed: a side of 16384 passes and 16385 is refused.
    if (m_width > maximumSide || m_height > maximumSide)
        return tr("Width and height can be at most %1 pixels.").arg(qint64(maximumSide));
    if (!positive(m_frameRate.fps()))
        return tr("The frame rate must be a positive number.");
    if (!positive(m_seconds))
        return tr("The duration must be a positive number of seconds.");
    if (m_seconds > sheetMaximumSeconds)
        return tr("The duration is longer than a composition can be.");
    return std::nullopt;
}

bool NewCompositionSheet::isValid() const
{
    // Stricter than refusal: a side below 16 or a blank name disables Create without a message.
    // With 8 x 1080, for example, refusal finds nothing, yet this returns false. The sides are
    // tested before rounding, so 15.6 fails although its field shows 16.
    return m_width >= 16 && m_height >= 16 && m_seconds > 0 && !m_name.trimmed().isEmpty() && !refusal();
}

void NewCompositionSheet::apply(const CompositionPreset& preset)
{
    // Later edits of size, rate or duration do not touch the id, so the tint marks the preset
    // picked last, not one that matches the current entries.
    m_selectedPresetID = preset.id;
    m_width = preset.size.width;
    m_height = preset.size.height;
    showNumbers();
    setFrameRate(preset.frameRate);
    // setFrameRate above has refreshed with the previous duration, so the numbers are shown again
    // and the summary is brought up to date below.
    m_seconds = preset.duration.seconds();
    showNumbers();
    const auto& presets = CompositionPreset::all();
    // A blank name or one that equals a preset's name is replaced, so clicking through the presets
    // swaps one preset name for the next, while another name is kept.
    const bool isPresetName =
        std::any_of(presets.begin(), presets.end(), [this](const CompositionPreset& p) { return p.name == m_name; });
    if (m_name.trimmed().isEmpty() || isPresetName)
        setName(preset.name);
    // setName may have been skipped, or may have returned early on an unchanged name, so the new
    // duration reaches the summary for certain only through this call.
    refresh();
}

void NewCompositionSheet::create()
{
    // The disabled button stops clicks, but create is public and can be called directly; the sheet
    // then stays open.
    if (!isValid())
        return;
    const QString name = m_name.trimmed();
    // The sides go through the same roundToInt64 as in summary, so the composition gets the size
    // announced there. The duration is passed on unrounded, even where its field shows fewer
    // digits.
    const CompositionPreset preset(QStringLiteral("custom"), name, CompositionPreset::Group::custom,
                                   double(roundToInt64(m_width)), double(roundToInt64(m_height)), m_frameRate,
                                   m_seconds);
    m_document->createComposition(preset, name, m_editingMode, m_undoManager);
    m_editor->clearLayerSelection();
    m_editor->showStatus(tr("Created \"%1\".").arg(name));
    // Comes last, as it ends the dialog with the accepted result, which the Cancel button's reject
    // does not.
    accept();
}

void NewCompositionSheet::showEvent(QShowEvent* event)
{
    // Only an empty name is filled, so one given through setName before the sheet opens is kept.
    // Setting it also refreshes, which enables Create if the other entries allow it.
    if (m_name.isEmpty())
        setName(suggestedName());
    QDialog::showEvent(event);
    // value gives null for an id without a row, and the list then stays where it is.
    if (QAbstractButton* selected = m_presetButtons.value(m_selectedPresetID))
        m_presetScroll->ensureWidgetVisible(selected, 0, QMTheme::PixelSpacing::small);
}

void NewCompositionSheet::changeEvent(QEvent* event)
{
    // numberEdited reads by the current default locale, so the fields must be rewritten when it
    // changes: 2.5 in English is 2,5 in German.
    if (event->type() == QEvent::LocaleChange)
        showNumbers();
    QDialog::changeEvent(event);
}

// Stores what the user typed if it reads as a number, and never rewrites the field, so the cursor
// and a half-typed number are left in peace.
void NewCompositionSheet::numberEdited(QLineEdit* field, double* target)
{
    bool ok = false;
    const double value = QLocale().toDouble(field->text().trimmed(), &ok);
    // Unreadable text, including an emptied field, keeps the last number: clearing a width of 1920
    // leaves m_width at 1920 and the summary unchanged. A readable but unusable number such as 0
    // is stored and refused by refresh.
    if (!ok)
        return;
    *target = value;
    refresh();
}

// Writes all three fields from the members, so a call made for one value also replaces unfinished
// text in the other two.
void NewCompositionSheet::showNumbers()
{
    for (const auto& [field, value] : {std::pair{m_widthField, m_width}, std::pair{m_heightField, m_height},
                                       std::pair{m_durationField, m_seconds}}) {
        const QString text = sheetNumberText(value, field->property("maximumDecimals").toInt());
        // Unchanged text is not set again, as that would move the cursor and drop the selection.
        if (field->text() != text)
            field->setText(text);
    }
}

// Brings everything derived from the form's state up to date. It only reads the members and calls
// none of the setters, so they can all end here without a loop.
void NewCompositionSheet::refresh()
{
    m_modeDetail->setText(detail(m_editingMode));
    for (auto it = m_presetButtons.cbegin(); it != m_presetButtons.cend(); ++it)
        static_cast<SheetPresetRow*>(it.value())->setSelected(it.key() == m_selectedPresetID);
    m_summaryLabel->setText(summary());
    const std::optional<QString> refused = refusal();
    m_refusalLabel->setText(refused.value_or(QString()));
    // Hidden rather than merely empty, so the label takes no room in the form while there is
    // nothing to refuse.
    m_refusalLabel->setVisible(refused.has_value());
    m_createButton->setEnabled(isValid());
}
