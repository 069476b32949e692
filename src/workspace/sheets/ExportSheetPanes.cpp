// The settings panes of the export sheet: output channels, video, audio,
// range and the summary, and what their controls write.

#include "workspace/sheets/ExportSheet.h"

#include "ui/controls/NumericField.h"
#include "ui/controls/SheetWidgets.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace sheetwidgets;

namespace {

// Return in a number field commits the number and goes no further: the
// sheet's default button would otherwise take it too and open the save
// dialog.
class ReturnCommitsField final : public QObject {
public:
    // The field is the filter's parent, so the filter is deleted along with it and needs no other
    // owner.
    explicit ReturnCommitsField(NumericField* field) : QObject(field), m_field(field) {}

protected:
    // True consumes the event, so neither the edit box nor the dialog around it receives the key.
    // Everything other than a key press of Return or Enter gives false and is handled as usual.
    // Both keys are tested because Qt reports the keypad's Enter as a key of its own.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // The edit box never receives this key press, so the commit has to be made here.
        m_field->commitText();
        return true;
    }

private:
    NumericField* m_field;
};

// Creating the layout with `pane` installs it there, so a pane can have one such column only. The
// margins are zero, which leaves the distance around a pane to whoever places it. A fractional
// spacing is cut to whole pixels.
QVBoxLayout* paneColumn(QWidget* pane, double spacing)
{
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(spacing));
    return column;
}

QLabel* paneTitle(const QString& title)
{
    return styledLabel(title, QMTheme::Typography::panelTitle(), QMTheme::Palette::textTertiary());
}

// Wrapped, so that a long sentence grows in height and does not force the sheet wider.
QLabel* paneNote(const QString& text, const QColor& color)
{
    QLabel* note = styledLabel(text, QMTheme::Typography::label(), color);
    note->setWordWrap(true);
    return note;
}

QLabel* paneValue(const QString& text = {})
{
    return styledLabel(text, QMTheme::Typography::value(), QMTheme::Palette::textSecondary());
}

// A field followed by its unit, `tight` apart.
QWidget* paneFieldWithUnit(QWidget* field, const QString& unit)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(QMTheme::Spacing::tight));
    row->addWidget(field);
    row->addWidget(styledLabel(unit, QMTheme::Typography::label(), QMTheme::Palette::textSecondary()));
    return box;
}

// A number field's own tip, over the field and its edit box alike.
void paneFieldTip(NumericField* field, const QString& tip)
{
    applyStatusTip(field, tip);
    applyStatusTip(field->editBox(), tip);
}

// The position of a value in `allCases`, which is also the order the pickers are filled in, so a
// picker's index and its case convert both ways. A value that is not in the list gives the number
// of cases, one past the last item: 3 for a list of three.
template <class E>
int paneIndexOf(E value)
{
    const std::vector<E> cases = allCases<E>();
    return int(std::find(cases.begin(), cases.end(), value) - cases.begin());
}

} // namespace

// ---- Building blocks ----

QWidget* ExportSheet::row(const QString& title, const std::optional<QString>& tip, QWidget* content)
{
    auto* line = new QWidget;
    auto* items = new QHBoxLayout(line);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(int(QMTheme::Spacing::small));
    // The fixed width makes the contents of all rows start at the same x, whatever the length of
    // their titles.
    QLabel* label = styledLabel(title, QMTheme::Typography::label(), QMTheme::Palette::textSecondary());
    label->setFixedWidth(QMTheme::Metrics::Sheets::exportLabelWidth);
    items->addWidget(label, 0, Qt::AlignVCenter);
    items->addWidget(content, 0, Qt::AlignVCenter);
    items->addStretch(1);
    // Without a tip the title serves as one. An empty string passed on purpose is still a tip and
    // is used as it is.
    applyStatusTip(line, tip.value_or(title));
    return line;
}

// Every number field starts at 1, and `maximum` is its upper end. The value passed by the panes is
// only a placeholder until `refreshPanes` writes the real one. The setters behind `onChange` clamp
// once more, because their limits can be narrower than the field's.
NumericField* ExportSheet::numberField(double value, int decimals, std::function<void(double)> onChange,
                                       double maximum)
{
    NumericField::Handlers handlers;
    handlers.onChange = std::move(onChange);
    auto* field = new NumericField(value, NumericField::Range{1, maximum}, decimals == 0 ? 1.0 : 0.1, decimals,
                                   std::nullopt, std::nullopt, std::move(handlers));
    field->setFixedWidth(QMTheme::Metrics::Sheets::exportNumberWidth);
    // The filter goes on the edit box, not on the field, because the box has the keyboard focus
    // while a number is typed.
    field->editBox()->installEventFilter(new ReturnCommitsField(field));
    return field;
}

// ---- The panes ----

QWidget* ExportSheet::makeMediaChannelsPane()
{
    auto* pane = new QWidget;
    QVBoxLayout* column = paneColumn(pane, QMTheme::Spacing::small);
    column->addWidget(paneTitle(tr("OUTPUT")));
    QStringList titles;
    // The titles follow `allCases`, and the handler below turns the picked index back into a case
    // through the same list. Reordering or skipping a title here would make a segment choose the
    // wrong channels.
    for (const ExportMediaChannels channels : allCases<ExportMediaChannels>())
        titles << displayName(channels);
    m_channelPicker = new SegmentedPicker(titles);
    m_channelPicker->setObjectName(QStringLiteral("channelPicker"));
    applyStatusTip(m_channelPicker, tr("Export video and audio, video only, or audio only"));
    connect(m_channelPicker, &SegmentedPicker::picked, this,
            [this](int index) { setChannels(allCases<ExportMediaChannels>()[size_t(index)]); });
    column->addWidget(m_channelPicker);
    // Created empty: the text depends on the chosen channels and is written by `refreshPanes`.
    m_channelDetail = paneNote(QString(), QMTheme::Palette::textSecondary());
    m_channelDetail->setObjectName(QStringLiteral("channelDetailLabel"));
    column->addWidget(m_channelDetail);
    // Always created, then shown only while the composition has no audible layers.
    m_noAudioNote = paneNote(tr("This composition has no audible layers — audio options will export silent or "
                                "fail for Audio Only."),
                             QMTheme::Palette::textTertiary());
    m_noAudioNote->setObjectName(QStringLiteral("noAudioNote"));
    column->addWidget(m_noAudioNote);
    return pane;
}

// Builds the video controls once, with placeholder values. The rows and notes that depend on the
// codec or on motion blur are kept as members, so that `refreshPanes` can hide a whole row, label
// and unit included, without rebuilding the pane.
QWidget* ExportSheet::makeVideoPane()
{
    using namespace QMTheme;
    m_videoPane = new QWidget;
    m_videoPane->setObjectName(QStringLiteral("videoPane"));
    QVBoxLayout* column = paneColumn(m_videoPane, Spacing::small);
    column->addWidget(paneTitle(tr("VIDEO")));

    // Sides beyond what a written frame may have are not offered.
    m_widthField = numberField(
        1, 0, [this](double v) { setWidth(v); }, maximumSide);
    m_widthField->setObjectName(QStringLiteral("widthField"));
    m_heightField = numberField(
        1, 0, [this](double v) { setHeight(v); }, maximumSide);
    m_heightField->setObjectName(QStringLiteral("heightField"));
    // Their tips say where they stop, which would otherwise look like a
    // larger side being ignored.
    paneFieldTip(m_widthField,
                 tr("Width in pixels, at most %1 \u2014 no encoder here writes wider frames").arg(int(maximumSide)));
    paneFieldTip(m_heightField,
                 tr("Height in pixels, at most %1 \u2014 no encoder here writes taller frames").arg(int(maximumSide)));
    auto* size = new QWidget;
    auto* sizeRow = new QHBoxLayout(size);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    sizeRow->setSpacing(int(Spacing::tight));
    sizeRow->addWidget(m_widthField);
    auto* times = new QLabel(QStringLiteral("x"));
    setTextColor(times, Palette::textTertiary());
    sizeRow->addWidget(times);
    sizeRow->addWidget(m_heightField);
    column->addWidget(row(tr("Size"), std::nullopt, size));

    // One decimal, so 7.5 Mbps can be entered. The row is kept along with the field because codecs
    // that use no bitrate hide both.
    m_videoBitrateField = numberField(1, 1, [this](double v) { setVideoBitrateMbps(v); });
    m_videoBitrateField->setObjectName(QStringLiteral("videoBitrateField"));
    m_videoBitrateRow = row(tr("Bitrate"), std::nullopt, paneFieldWithUnit(m_videoBitrateField, tr("Mbps")));
    m_videoBitrateRow->setObjectName(QStringLiteral("videoBitrateRow"));
    column->addWidget(m_videoBitrateRow);

    // A plain label, as the rate belongs to the composition and is not an export setting.
    // `refreshPanes` does not write it, so it shows the rate the composition had when the pane was
    // built.
    m_frameRateLabel = paneValue(m_composition.frameRate.displayName());
    m_frameRateLabel->setObjectName(QStringLiteral("frameRateLabel"));
    column->addWidget(row(tr("Frame Rate"), std::nullopt, m_frameRateLabel));

    m_codecPicker = new QComboBox;
    m_codecPicker->setObjectName(QStringLiteral("codecPicker"));
    m_codecPicker->setFont(Typography::label());
    // Items are added in `allCases` order, which both the handler below and `paneIndexOf` depend
    // on.
    for (const ExportCodec codec : allCases<ExportCodec>())
        m_codecPicker->addItem(displayName(codec));
    // `activated` is emitted for a choice made by the user and not for `setCurrentIndex`, so a
    // refresh that selects the codec does not come back as an edit.
    connect(m_codecPicker, &QComboBox::activated, this,
            [this](int index) { setCodec(allCases<ExportCodec>()[size_t(index)]); });
    column->addWidget(row(tr("Codec"), std::nullopt, m_codecPicker));
    m_codecDetail = paneNote(QString(), Palette::textSecondary());
    m_codecDetail->setObjectName(QStringLiteral("codecDetailLabel"));
    column->addWidget(m_codecDetail);
    m_transparencyNote = paneNote(tr("Exports with a transparent background — the composition's background colour "
                                     "is not rendered."),
                                  Palette::textTertiary());
    m_transparencyNote->setObjectName(QStringLiteral("transparencyNote"));
    column->addWidget(m_transparencyNote);

    m_motionBlurSwitch = new QCheckBox;
    m_motionBlurSwitch->setObjectName(QStringLiteral("motionBlurSwitch"));
    // `clicked` and not `toggled`: `setChecked` in `refreshPanes` emits only the latter, which
    // would lead from the refresh into `editSettings` and from there into another refresh.
    connect(m_motionBlurSwitch, &QCheckBox::clicked, this, [this](bool on) { setMotionBlurEnabled(on); });
    column->addWidget(row(tr("Motion Blur"), std::nullopt, m_motionBlurSwitch));
    // The upper limit of the angle is not given to the field. `setShutterAngle` applies it, and
    // the refresh that follows hands the clamped number back to the field.
    m_shutterAngleField = numberField(1, 0, [this](double v) { setShutterAngle(v); });
    m_shutterAngleField->setObjectName(QStringLiteral("shutterAngleField"));
    m_shutterAngleRow = row(tr("Shutter Angle"), std::nullopt, paneFieldWithUnit(m_shutterAngleField, tr("°")));
    m_shutterAngleRow->setObjectName(QStringLiteral("shutterAngleRow"));
    column->addWidget(m_shutterAngleRow);
    m_motionBlurNote = paneNote(tr("Samples animated transforms across the shutter angle for natural motion blur."),
                                Palette::textTertiary());
    column->addWidget(m_motionBlurNote);
    return m_videoPane;
}

// Holds two alternatives: the bitrate and codec rows for an export with audio, and a note for one
// without. `refreshPanes` shows one or the other.
QWidget* ExportSheet::makeAudioPane()
{
    using namespace QMTheme;
    m_audioPane = new QWidget;
    m_audioPane->setObjectName(QStringLiteral("audioPane"));
    QVBoxLayout* column = paneColumn(m_audioPane, Spacing::small);
    column->addWidget(paneTitle(tr("AUDIO")));
    // The minimum is just the starting value here, since the field accepts numbers from 1. A lower
    // entry is raised to the minimum by `setAudioBitrateKbps`.
    m_audioBitrateField = numberField(minimumAudioBitrateKbps, 0, [this](double v) { setAudioBitrateKbps(v); });
    m_audioBitrateField->setObjectName(QStringLiteral("audioBitrateField"));
    m_audioBitrateRow = row(tr("Bitrate"), std::nullopt, paneFieldWithUnit(m_audioBitrateField, tr("kbps")));
    column->addWidget(m_audioBitrateRow);
    m_audioCodecLabel = paneValue();
    m_audioCodecLabel->setObjectName(QStringLiteral("audioCodecLabel"));
    m_audioCodecRow = row(tr("Codec"), std::nullopt, m_audioCodecLabel);
    column->addWidget(m_audioCodecRow);
    m_noAudioTrackNote = paneNote(tr("No audio track will be written."), Palette::textSecondary());
    m_noAudioTrackNote->setObjectName(QStringLiteral("noAudioTrackNote"));
    column->addWidget(m_noAudioTrackNote);
    return m_audioPane;
}

QWidget* ExportSheet::makeRangePane()
{
    using namespace QMTheme;
    auto* pane = new QWidget;
    QVBoxLayout* column = paneColumn(pane, Spacing::small);
    column->addWidget(paneTitle(tr("RANGE")));
    // The order of the two segments is fixed by its users: index 0 means the work area both in the
    // handler below and in `refreshPanes`.
    m_rangePicker = new SegmentedPicker({tr("Work Area"), tr("Full Composition")});
    m_rangePicker->setObjectName(QStringLiteral("rangePicker"));
    applyStatusTip(m_rangePicker, tr("Export the yellow work area or the whole composition"));
    connect(m_rangePicker, &SegmentedPicker::picked, this, [this](int index) { setUseWorkArea(index == 0); });
    column->addWidget(m_rangePicker);
    m_rangeLabel = paneValue();
    m_rangeLabel->setObjectName(QStringLiteral("rangeLabel"));
    column->addWidget(m_rangeLabel);
    m_rangeHint = paneNote(QString(), Palette::textTertiary());
    m_rangeHint->setObjectName(QStringLiteral("rangeHint"));
    column->addWidget(m_rangeHint);
    return pane;
}

QWidget* ExportSheet::makeSummaryPane()
{
    using namespace QMTheme;
    auto* pane = new QWidget;
    QVBoxLayout* column = paneColumn(pane, Spacing::tight);

    auto* name = new QWidget;
    auto* nameRow = new QHBoxLayout(name);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(QMTheme::PixelSpacing::minimal);
    m_fileNameField = new QLineEdit;
    m_fileNameField->setObjectName(QStringLiteral("fileNameField"));
    m_fileNameField->setFixedWidth(QMTheme::Metrics::Sheets::exportFileNameWidth);
    m_fileNameField->setFont(Typography::label());
    // `textEdited` reports typing only. `textChanged` would also fire when `refreshPanes` sets the
    // name, and a proposed name would then count as one typed by the user.
    connect(m_fileNameField, &QLineEdit::textEdited, this, [this](const QString& text) { setFileName(text); });
    nameRow->addWidget(m_fileNameField);
    // The extension stands outside the edit box, so it can follow the settings without touching
    // the typed name.
    m_fileExtensionLabel = styledLabel(QString(), Typography::label(), Palette::textSecondary());
    m_fileExtensionLabel->setObjectName(QStringLiteral("fileExtensionLabel"));
    nameRow->addWidget(m_fileExtensionLabel);
    column->addWidget(row(tr("File Name"), std::nullopt, name));

    m_framesLabel = paneValue();
    m_framesLabel->setObjectName(QStringLiteral("framesLabel"));
    column->addWidget(row(tr("Frames"), std::nullopt, m_framesLabel));
    m_estimatedSizeLabel = paneValue();
    m_estimatedSizeLabel->setObjectName(QStringLiteral("estimatedSizeLabel"));
    column->addWidget(row(tr("Estimated Size"), std::nullopt, m_estimatedSizeLabel));
    return pane;
}

// Writes the state of the sheet into the controls, never the other way round. The panes and both
// dividers must have been created before the first call, as none of the pointers is tested.
// Controls in hidden panes are filled too, so they are up to date as soon as their pane is shown
// again.
void ExportSheet::refreshPanes(const ExportSettings& resolved)
{
    const bool silent = m_composition.audibleLayers().empty();

    m_channelPicker->setCurrent(paneIndexOf(resolved.channels));
    m_channelDetail->setText(detail(resolved.channels));
    m_noAudioNote->setVisible(silent);

    m_videoPane->setVisible(resolved.includeVideo());
    m_videoDivider->setVisible(resolved.includeVideo());
    m_widthField->setValue(resolved.size.width);
    m_heightField->setValue(resolved.size.height);
    m_videoBitrateRow->setVisible(usesBitrate(resolved.codec));
    m_videoBitrateField->setValue(resolved.videoBitrateMbps);
    {
        // The blocker lives for this block only, so the picker is silent during the programmatic
        // selection and emits again right after it.
        const QSignalBlocker blocker(m_codecPicker);
        m_codecPicker->setCurrentIndex(paneIndexOf(resolved.codec));
    }
    m_codecDetail->setText(detail(resolved.codec));
    m_transparencyNote->setVisible(preservesAlpha(resolved.codec));
    m_motionBlurSwitch->setChecked(resolved.enableMotionBlur);
    m_shutterAngleRow->setVisible(resolved.enableMotionBlur);
    m_motionBlurNote->setVisible(resolved.enableMotionBlur);
    m_shutterAngleField->setValue(resolved.motionBlurShutterAngle);

    // The audio pane also stays for a silent composition. Video only with audible layers hides it,
    // while video only without any shows it with the note that no track will be written. When
    // audio is included the pane is shown in both cases, with its bitrate and codec rows.
    const bool showsAudio = resolved.includeAudio() || silent;
    m_audioPane->setVisible(showsAudio);
    m_audioDivider->setVisible(showsAudio);
    m_audioBitrateRow->setVisible(resolved.includeAudio());
    m_audioCodecRow->setVisible(resolved.includeAudio());
    m_noAudioTrackNote->setVisible(!resolved.includeAudio());
    m_audioBitrateField->setValue(resolved.audioBitrateKbps);
    m_audioCodecLabel->setText(resolved.includeVideo() ? tr("AAC in MP4") : tr("AAC · M4A"));

    // The pick comes from `m_useWorkArea`, while the times below come from the resolved range.
    m_rangePicker->setCurrent(m_useWorkArea ? 0 : 1);
    const Timecode timecode = m_composition.timecode();
    m_rangeLabel->setText(
        tr("%1 to %2").arg(timecode.stringFor(resolved.range.start), timecode.stringFor(resolved.range.end())));
    // The hint depends on whether the composition has a work area, not on which segment is picked.
    m_rangeHint->setText(m_composition.workArea
                             ? tr("Adjust the yellow bar on the timeline ruler to change this range.")
                             : tr("No work area set — drag the yellow bar on the timeline ruler, or press B / N at "
                                  "the playhead."));

    // `setText` moves the cursor to the end and clears the undo history, so it is skipped when the
    // text already matches. Otherwise a refresh while someone types in the middle of the name
    // would throw the cursor out of place.
    if (m_fileNameField->text() != m_fileName)
        m_fileNameField->setText(m_fileName);
    m_fileExtensionLabel->setText(QLatin1Char('.') + resolved.fileExtension());
    // An audio export has no frames to count, so a dash stands in for the number.
    m_framesLabel->setText(resolved.includeVideo() ? QString::number(frameCount()) : QStringLiteral("—"));
    m_estimatedSizeLabel->setText(byteCountText(resolved.estimatedByteCount()));
}

// ---- What the controls write ----

template <class Edit>
void ExportSheet::editSettings(Edit&& edit)
{
    // Until a preset has filled the settings there is nothing to change.
    if (!m_settings)
        return;
    // The refresh follows even when the edit stored the value that was there before. A control may
    // still show a number that was clamped away, and this is what gives it the stored one back.
    edit(*m_settings);
    refresh();
}

// Changes the channels alone. Size, codec and bitrates are left as they are, so turning video off
// and on again does not reset them here.
void ExportSheet::setChannels(ExportMediaChannels channels)
{
    editSettings([&](ExportSettings& s) { s.channels = channels; });
}

// Width and height are set independently, with no fixed ratio between them. The clamp keeps the
// side within the limits, so 0 becomes `minimumSide`, but it does not round a fraction.
void ExportSheet::setWidth(double width)
{
    editSettings([&](ExportSettings& s) { s.size.width = std::clamp(width, minimumSide, maximumSide); });
}

void ExportSheet::setHeight(double height)
{
    editSettings([&](ExportSettings& s) { s.size.height = std::clamp(height, minimumSide, maximumSide); });
}

// Clamped to at least 1 Mbps: 0.4 is stored as 1.0, and 7.5 stays 7.5.
void ExportSheet::setVideoBitrateMbps(double mbps)
{
    editSettings([&](ExportSettings& s) { s.videoBitrateMbps = std::clamp(mbps, 1.0, fieldMaximum); });
}

// The video bitrate is kept even if the new codec does not use it. Its row is merely hidden and
// shows the same number once a codec with a bitrate is chosen.
void ExportSheet::setCodec(ExportCodec codec)
{
    editSettings([&](ExportSettings& s) { s.codec = codec; });
}

// The shutter angle is not touched, so switching the blur off and on brings back the last angle.
void ExportSheet::setMotionBlurEnabled(bool enabled)
{
    editSettings([&](ExportSettings& s) { s.enableMotionBlur = enabled; });
}

// An angle of 0 is raised to 1 degree. No blur at all is expressed by the switch, not by the
// angle.
void ExportSheet::setShutterAngle(double degrees)
{
    editSettings([&](ExportSettings& s) { s.motionBlurShutterAngle = std::clamp(degrees, 1.0, maximumShutterAngle); });
}

// The lower limit is the audio minimum and not the 1 that the field allows, so this clamp is the
// one that decides for small entries.
void ExportSheet::setAudioBitrateKbps(double kbps)
{
    editSettings(
        [&](ExportSettings& s) { s.audioBitrateKbps = std::clamp(kbps, minimumAudioBitrateKbps, fieldMaximum); });
}
