/*
 * Builds the inspector's audio group for one layer and keeps its controls in step with the
 * document. The section holds a copy of the layer; setLayer() replaces that copy and refreshes the
 * controls from it. Edits go the other way, through the document together with the undo manager,
 * and are not written into the copy here. Echo, reverb and pitch sliders share one mechanism: a
 * record in m_sliders with a function that reads the value, and a setter passed on to
 * writeAudio(). Normalizing runs in the background, with m_isNormalizing blocking a second start
 * until it ends.
 */
#include "inspector/audio/AudioSection.h"

#include "document/ProjectDocument.h"
#include "inspector/InspectorRow.h"
#include "inspector/InspectorSection.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "inspector/properties/ValueSlider.h"
#include "inspector/sections/SectionParts.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/controls/SwitchControl.h"
#include "ui/state/EditorState.h"
#include "ui/controls/PushButtonLook.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QComboBox>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

// In percent. It agrees with the whole-number readout: a mix of 0.4 reads 0% and hides the rows
// that depend on it, 0.6 reads 1% and shows them.
constexpr double audioRowThreshold = 0.5;
// Fixed, so the sliders keep their width and line up whatever number is shown.
constexpr int readoutWidth = 52;
// Beyond this a stored pitch value is not shown as a whole number.
constexpr double largestWholePitch = 1e9;
// Semitones for the step buttons. Each is the shift to set, not an amount to add to the present
// one.
constexpr int pitchIntervals[] = {-12, -5, 0, 5, 12};

bool gainIsSet(double gain)
{
    // A small tolerance around 1 keeps rounding noise from counting as a gain: 1.0005 is unset,
    // 1.002 is set.
    return std::abs(gain - 1) > 0.001;
}

QPushButton* miniButton(const QString& text, const QString& objectName)
{
    // Made without a parent; the caller has to put it in a layout, which gives it one.
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    // The mini control size: as wide as its title, not a dialog button's width.
    PushButtonLook::apply(button, PushButtonLook::Size::mini);
    button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return button;
}

QLabel* secondaryLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(QMTheme::Typography::label());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textSecondary());
    label->setPalette(palette);
    return label;
}

} // namespace

AudioSection::AudioSection(WorkspaceContext& context, const Layer& layer, const QMTime& time, QWidget* parent)
    : QWidget(parent), m_context(context), m_layer(layer)
{
    setObjectName(QStringLiteral("audioSection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_section = new InspectorSection(tr("Audio"), QStringLiteral("waveform"));
    layout->addWidget(m_section);

    // Bound to this layer's id and not touched by setLayer(), so later setLayer() calls are
    // expected to bring the same layer.
    m_section->addRow(new AnimatablePropertyRow(context, tr("Volume"), PropertyAddress::audioVolume(layer.id),
                                                PropertyEditorKind::slider({0, 200}, QStringLiteral("%")), time));

    m_mute = new SwitchControl;
    m_mute->setObjectName(QStringLiteral("audioMute"));
    connect(m_mute, &QAbstractButton::clicked, this, &AudioSection::toggleMute);
    m_section->addRow(new InspectorRow(tr("Mute"), m_mute));

    m_sourceAudio = new SwitchControl;
    m_sourceAudio->setObjectName(QStringLiteral("sourceAudio"));
    // The switch shows the stored flag; a click asks for its negation.
    connect(m_sourceAudio, &QAbstractButton::clicked, this, [this] { setUsesSourceAudio(!m_layer.usesSourceAudio); });
    m_sourceAudioRow = new InspectorRow(tr("Source Audio"), m_sourceAudio);
    m_sourceAudioRow->setObjectName(QStringLiteral("sourceAudioRow"));
    m_section->addRow(m_sourceAudioRow);
    m_sourceAudioCaption = SectionParts::caption(
        tr("Turn off to replace this clip's own audio with a separate layer."), QStringLiteral("sourceAudioCaption"));
    m_section->addRow(m_sourceAudioCaption);
    m_section->addRow(SectionParts::caption(tr("Fades are made by keyframing volume."), QStringLiteral("fadesNote")));
    m_section->addRow(new DividerLine);
    m_section->addRow(makeNormalizeRow());
    m_section->addRow(new DividerLine);

    const QString percent = QStringLiteral("%");
    // The object names given here matter: setLayer() finds the echo delay, echo feedback and
    // reverb decay rows by them, and a name that does not match is passed over silently.
    addEffectSlider(
        QStringLiteral("echoMix"), tr("Echo Mix"), 0, 100, percent, [](const AudioProperties& a) { return a.echoMix; },
        [](AudioProperties& a, double v) { a.echoMix = v; });
    addEffectSlider(
        QStringLiteral("echoDelay"), tr("Echo Delay"), 20, 800, QStringLiteral(" ms"),
        [](const AudioProperties& a) { return a.echoDelayMs; },
        [](AudioProperties& a, double v) { a.echoDelayMs = v; });
    addEffectSlider(
        QStringLiteral("echoFeedback"), tr("Echo Feedback"), 0, 95, percent,
        [](const AudioProperties& a) { return a.echoFeedback; },
        [](AudioProperties& a, double v) { a.echoFeedback = v; });
    addEffectSlider(
        QStringLiteral("reverbMix"), tr("Reverb Mix"), 0, 100, percent,
        [](const AudioProperties& a) { return a.reverbMix; }, [](AudioProperties& a, double v) { a.reverbMix = v; });
    addEffectSlider(
        QStringLiteral("reverbDecay"), tr("Reverb Decay"), 0, 100, percent,
        [](const AudioProperties& a) { return a.reverbDecay; },
        [](AudioProperties& a, double v) { a.reverbDecay = v; });
    m_section->addRow(new DividerLine);
    m_section->addRow(makePitchControls());
    // Has to come last, as it fills in widgets and slider records that the lines above create.
    setLayer(layer);
}

void AudioSection::addEffectSlider(const QString& objectName, const QString& title, double lower, double upper,
                                   const QString& suffix, std::function<double(const AudioProperties&)> read,
                                   std::function<void(AudioProperties&, double)> set)
{
    auto* content = new QWidget;
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(QMTheme::PixelSpacing::small);
    auto* slider = new ValueSlider(lower, upper);
    slider->setObjectName(QStringLiteral("audioSlider"));
    layout->addWidget(slider, 1);
    auto* readout = new QLabel;
    readout->setObjectName(QStringLiteral("audioReadout"));
    readout->setFont(QMTheme::Typography::value());
    readout->setFixedWidth(readoutWidth);
    readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = readout->palette();
    palette.setColor(QPalette::WindowText, QMTheme::Palette::textSecondary());
    readout->setPalette(palette);
    layout->addWidget(readout);
    // The inner function refers to set and value by reference, so the document has to run it
    // before setAudioEffect() returns. The outer one holds its own copy of set for as long as the
    // slider lives.
    connect(slider, &ValueSlider::valueEdited, this,
            [this, set](double value) { writeAudio([&](AudioProperties& audio) { set(audio, value); }); });

    auto* row = new InspectorRow(title, content);
    row->setObjectName(objectName);
    m_section->addRow(row);
    // The new record goes at the end, where makePitchControls() picks up its row through
    // m_sliders.back().
    m_sliders.push_back({row, slider, readout, suffix, std::move(read)});
}

QWidget* AudioSection::makeNormalizeRow()
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(QMTheme::PixelSpacing::tight);
    auto* line = new QHBoxLayout;
    line->addWidget(secondaryLabel(tr("Normalize")));
    line->addStretch(1);
    // Has no text yet; showNormalizeState() supplies it, as it does for the caption below.
    m_normalize = miniButton(QString(), QStringLiteral("normalizeButton"));
    connect(m_normalize, &QPushButton::clicked, this, &AudioSection::runNormalize);
    line->addWidget(m_normalize);
    m_normalizeReset = miniButton(tr("Reset"), QStringLiteral("normalizeReset"));
    connect(m_normalizeReset, &QPushButton::clicked, this, &AudioSection::resetNormalize);
    line->addWidget(m_normalizeReset);
    layout->addLayout(line);
    m_normalizeCaption = SectionParts::caption(QString(), QStringLiteral("normalizeCaption"));
    layout->addWidget(m_normalizeCaption);
    return box;
}

QWidget* AudioSection::makePitchControls()
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(QMTheme::PixelSpacing::tight);

    m_pitchMode = SectionParts::popUp(QStringLiteral("pitchMode"));
    // The enum value is stored with each item, so reading a choice and finding the current mode do
    // not depend on the order of the items.
    for (const EnumCase<AudioPitchMode>& c : EnumTraits<AudioPitchMode>::cases)
        m_pitchMode->addItem(tr(c.displayName), int(c.value));
    // The activated signal comes from the user's choice, not from setCurrentIndex(), so refreshing
    // the box does not write to the document.
    connect(m_pitchMode, &QComboBox::activated, this,
            [this](int index) { setPitchMode(AudioPitchMode(m_pitchMode->itemData(index).toInt())); });
    layout->addWidget(new InspectorRow(tr("Pitch Mode"), m_pitchMode));
    m_pitchHelp = SectionParts::caption(QString(), QStringLiteral("pitchHelp"));
    layout->addWidget(m_pitchHelp);

    // The two pitch sliders are made like the echo and reverb rows and
    // moved into this block.
    const auto pitchSlider = [&](const QString& name, const QString& title, double range, const QString& suffix,
                                 double AudioProperties::*field) {
        // The setter rounds, so dragging to 6.6 stores 7 and both pitch values stay whole when set
        // here. The range is symmetric: 24 gives -24 to 24.
        addEffectSlider(
            name, title, -range, range, suffix, [field](const AudioProperties& a) { return a.*field; },
            [field](AudioProperties& a, double v) { a.*field = roundedWhole(v); });
        layout->addWidget(m_sliders.back().row);
    };
    pitchSlider(QStringLiteral("semitones"), tr("Semitones"), 24, QStringLiteral(" st"),
                &AudioProperties::pitchSemitones);
    pitchSlider(QStringLiteral("cents"), tr("Cents"), 100, QStringLiteral(" ¢"), &AudioProperties::pitchCents);

    auto* steps = new QHBoxLayout;
    steps->setSpacing(QMTheme::PixelSpacing::tight);
    for (const int interval : pitchIntervals) {
        // The sign flag gives "+5" and "-12"; zero is handled apart because it would come out as
        // "+0".
        const QString label = interval == 0 ? QStringLiteral("0") : QString::asprintf("%+d", interval);
        QPushButton* button = miniButton(label, QStringLiteral("pitchStep.") + QString::number(interval));
        applyStatusTip(button,
                       interval == 0 ? tr("No pitch shift") : tr("Shift the pitch by %1 semitones").arg(interval));
        connect(button, &QPushButton::clicked, this, [this, interval] { shiftPitch(interval); });
        steps->addWidget(button);
    }
    steps->addStretch(1);
    m_resetPitch = miniButton(tr("Reset Pitch"), QStringLiteral("resetPitch"));
    applyStatusTip(m_resetPitch, tr("Back to the clip's own pitch"));
    connect(m_resetPitch, &QPushButton::clicked, this, &AudioSection::resetPitch);
    steps->addWidget(m_resetPitch);
    layout->addLayout(steps);

    m_pitchSummary = SectionParts::caption(QString(), QStringLiteral("pitchSummary"));
    layout->addWidget(m_pitchSummary);
    return box;
}

void AudioSection::setLayer(const Layer& layer)
{
    // Copied first: showNormalizeState() below and the click handlers read m_layer, not the
    // argument.
    m_layer = layer;
    const AudioProperties& audio = layer.audio;
    m_mute->setChecked(audio.isMuted);
    const bool video = layer.kind() == LayerKind::video;
    m_sourceAudioRow->setVisible(video);
    m_sourceAudioCaption->setVisible(video);
    m_sourceAudio->setChecked(layer.usesSourceAudio);

    for (const EffectSlider& s : m_sliders) {
        const double value = s.read(audio);
        // A slider in use keeps its position, so a refresh caused by its own edit does not pull it
        // from under the pointer. The readout still follows the stored value.
        if (!s.slider->isEditing())
            s.slider->setValue(value);
        s.readout->setText(formatted(value, s.suffix, 0));
    }
    const auto show = [this](const char* name, bool visible) {
        for (const EffectSlider& s : m_sliders)
            if (s.row->objectName() == QLatin1String(name))
                s.row->setVisible(visible);
    };
    // Hiding a row leaves its stored value alone, so raising the mix again brings back the earlier
    // delay and feedback.
    show("echoDelay", audio.echoMix > audioRowThreshold);
    show("echoFeedback", audio.echoMix > audioRowThreshold);
    show("reverbDecay", audio.reverbMix > audioRowThreshold);

    {
        // Keeps the index change from being signalled as it is set. The braces end the block right
        // after. A mode without an item gives index -1, which shows no selection.
        const QSignalBlocker blocker(m_pitchMode);
        m_pitchMode->setCurrentIndex(m_pitchMode->findData(int(audio.pitchMode)));
    }
    m_pitchHelp->setText(helpText(audio.pitchMode));
    m_resetPitch->setVisible(audio.hasPitchShift());
    m_pitchSummary->setText(pitchSummary(audio));
    showNormalizeState();
}

void AudioSection::showNormalizeState()
{
    const double gain = m_layer.audio.normalizeGain;
    // Depends on the flag as well as the layer, so a setLayer() during the analysis keeps the
    // button disabled with its "Analyzing…" text.
    m_normalize->setText(m_isNormalizing ? tr("Analyzing…") : tr("Peak Normalize"));
    // Without an asset in the layer's content the button stays disabled.
    m_normalize->setEnabled(!m_isNormalizing && m_layer.content.assetID().has_value());
    m_normalizeReset->setVisible(gainIsSet(gain));
    m_normalizeCaption->setText(gainIsSet(gain)
                                    ? QString::asprintf("Gain ×%.2f", gain)
                                    : tr("Raises the clip so its loudest sample sits just below clipping."));
}

// Milliseconds are shown whole whatever decimals asks for: 320.4 with " ms" and 2 gives "320 ms",
// while 12.34 with "%" and 1 gives "12.3%".
QString AudioSection::formatted(double value, const QString& suffix, qint64 decimals)
{
    // QString::asprintf formats like C's printf in the C locale.
    if (suffix.contains(QLatin1String("ms")) || decimals == 0)
        return QString::asprintf("%.0f", value) + suffix;
    // The precision argument of printf must be an int, hence the cast after limiting the range; a
    // negative count becomes 0 and 30 becomes 17.
    const int digits = int(std::clamp<qint64>(decimals, 0, 17));
    return QString::asprintf("%.*f", digits, value) + suffix;
}

double AudioSection::roundedWhole(double value)
{
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return std::round(value);
}

QString AudioSection::pitchSummary(const AudioProperties& audio)
{
    const double st = roundedWhole(audio.pitchSemitones);
    const double ct = roundedWhole(audio.pitchCents);
    const bool whole = std::isfinite(st) && std::isfinite(ct) && std::abs(st) <= largestWholePitch
                    && std::abs(ct) <= largestWholePitch;
    // Tested before the conversions to int below, which are undefined for infinities, NaN and
    // values beyond int's range. The limit of 1e9 fits a 32-bit int.
    if (!whole)
        return QString::asprintf("%+.0f st %+.0f ¢ — %.3f×", st, ct, audio.pitchRatio());
    if (st == 0 && ct == 0)
        return QStringLiteral("Unison — ratio 1.00×");
    // Going through int also drops a negative zero: cents of -0.3 round to -0 and print as "+0",
    // where the floating-point format would print "-0".
    return QString::asprintf("%+d st %+d ¢ — %.3f×", int(st), int(ct), audio.pitchRatio());
}

void AudioSection::writeAudio(const std::function<void(AudioProperties&)>& change)
{
    m_context.document().setAudioEffect(m_layer.id, m_context.undoManager(), change);
}

void AudioSection::toggleMute()
{
    m_context.document().toggleMute({m_layer.id}, m_context.undoManager());
    // A click may have moved the switch by itself; this sets it to the flag held in m_layer.
    m_mute->setChecked(m_layer.audio.isMuted);
}

void AudioSection::setUsesSourceAudio(bool on)
{
    if (on)
        m_context.document().relinkAudio(m_layer.id, m_context.undoManager());
    else
        m_context.document().unlinkAudio(m_layer.id, m_context.undoManager());
    // As with mute, the switch ends up at the stored flag, not at the position asked for.
    m_sourceAudio->setChecked(m_layer.usesSourceAudio);
}

void AudioSection::setPitchMode(AudioPitchMode mode)
{
    writeAudio([mode](AudioProperties& audio) { audio.pitchMode = mode; });
}

void AudioSection::shiftPitch(int semitones)
{
    // Sets both parts in one change. From 3 st 20 ¢, the -5 button gives -5 st 0 ¢, and pressing
    // it again changes nothing further.
    writeAudio([semitones](AudioProperties& audio) {
        audio.pitchSemitones = semitones;
        audio.pitchCents = 0;
    });
}

void AudioSection::resetPitch()
{
    // Zeroes semitones and cents; the pitch mode stays as chosen.
    shiftPitch(0);
}

void AudioSection::resetNormalize()
{
    m_context.document().resetNormalizeGain(m_layer.id, m_context.undoManager());
}

void AudioSection::runNormalize()
{
    if (m_isNormalizing)
        return;
    // Set before the refresh, which reads it to disable the button.
    m_isNormalizing = true;
    showNormalizeState();
    EditorState* editor = &m_context.editor();
    QPointer<AudioSection> self(this);
    // The watcher belongs to the editor state, so the message still reaches
    // the status bar when this section has gone meanwhile.
    auto* watcher = new QFutureWatcher<QString>(editor);
    connect(watcher, &QFutureWatcherBase::finished, editor, [watcher, editor, self] {
        // A cancelled or empty future has no message, and asking for its result would be invalid,
        // so the count is checked first.
        if (!watcher->isCanceled() && watcher->future().resultCount() > 0)
            editor->showStatus(watcher->result());
        // Null once the section is destroyed. Otherwise the flag is cleared after cancellation
        // too, so the button can be used again.
        if (self) {
            self->m_isNormalizing = false;
            self->showNormalizeState();
        }
        // Deferred, because the watcher is still emitting the signal that runs this function.
        watcher->deleteLater();
    });
    // Given only after the connection is made, so the end of a future that finishes at once is not
    // missed.
    watcher->setFuture(m_context.document().normalizeAudio(m_layer.id, m_context.undoManager()));
}
