#pragma once

// The "Audio" section of the Layer tab, for layers whose content can sound
// (video, audio, nested compositions): the animatable volume, the mute
// switch, "Source Audio" for video layers, the peak normalisation row, the
// echo and reverb sliders (delay and feedback only while the echo mix is
// above 0.5, decay only while the reverb mix is), and the pitch controls.
//
// Every control reads the layer copy the section was last handed and writes
// one document edit; switches write the negation of what they show. The
// sliders report doubles and every reported value is written at once as its
// own "Audio Effect" step, unrounded for echo and reverb, rounded half away
// from zero for semitones and cents.
//
// A normalisation keeps running when the section goes away: its message is
// shown by the editor state, which outlives the section.
//
// Children by object name: "audioSection", "audioMute", "sourceAudioRow",
// "sourceAudio", "sourceAudioCaption", "fadesNote", "normalizeButton",
// "normalizeReset", "normalizeCaption", the slider rows "echoMix",
// "echoDelay", "echoFeedback", "reverbMix", "reverbDecay", "semitones" and
// "cents" (each with an "audioSlider" and an "audioReadout"), "pitchMode",
// "pitchHelp", "pitchStep.<interval>", "resetPitch", "pitchSummary".

#include "model/layer/Layer.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class InspectorRow;
class InspectorSection;
class QComboBox;
class QLabel;
class QPushButton;
class SwitchControl;
class ValueSlider;
class WorkspaceContext;

class AudioSection : public QWidget {
    Q_OBJECT

public:
    AudioSection(WorkspaceContext& context, const Layer& layer, const QMTime& time, QWidget* parent = nullptr);

    void setLayer(const Layer& layer);
    InspectorSection* section() const { return m_section; }
    bool isNormalizing() const { return m_isNormalizing; }

    // The readout beside a slider: printf formats, never the locale's
    // digits. A suffix holding "ms" always shows a whole number.
    static QString formatted(double value, const QString& suffix, qint64 decimals);
    // "Unison — ratio 1.00×", or "+5 st +0 ¢ — 1.335×".
    static QString pitchSummary(const AudioProperties& audio);
    // Whole number, halves away from zero.
    static double roundedWhole(double value);

    void toggleMute();
    void setUsesSourceAudio(bool on);
    void setPitchMode(AudioPitchMode mode);
    void shiftPitch(int semitones);
    void resetPitch();
    void runNormalize();
    void resetNormalize();

private:
    struct EffectSlider {
        InspectorRow* row = nullptr;
        ValueSlider* slider = nullptr;
        QLabel* readout = nullptr;
        QString suffix;
        std::function<double(const AudioProperties&)> read;
    };

    void addEffectSlider(const QString& objectName, const QString& title, double lower, double upper,
                         const QString& suffix, std::function<double(const AudioProperties&)> read,
                         std::function<void(AudioProperties&, double)> set);
    QWidget* makeNormalizeRow();
    QWidget* makePitchControls();
    void writeAudio(const std::function<void(AudioProperties&)>& change);
    void showNormalizeState();

    WorkspaceContext& m_context;
    Layer m_layer;
    bool m_isNormalizing = false;
    InspectorSection* m_section = nullptr;
    SwitchControl* m_mute = nullptr;
    QWidget* m_sourceAudioRow = nullptr;
    SwitchControl* m_sourceAudio = nullptr;
    QWidget* m_sourceAudioCaption = nullptr;
    QPushButton* m_normalize = nullptr;
    QPushButton* m_normalizeReset = nullptr;
    QLabel* m_normalizeCaption = nullptr;
    std::vector<EffectSlider> m_sliders;
    QComboBox* m_pitchMode = nullptr;
    QLabel* m_pitchHelp = nullptr;
    QPushButton* m_resetPitch = nullptr;
    QLabel* m_pitchSummary = nullptr;
};
