#pragma once

// The sheet in which the user turns a composition into a queued export:
// start from a built-in or saved preset, adjust the settings in the panes
// (output channels, video, audio, range, summary), choose the destination
// file and add a job to the window's export queue. Settings can be kept as a
// named preset and saved presets deleted. The sheet stays open after
// queueing and shows the queue and the state of the running or last
// finished export.
//
// Every appearance starts again from the preset recommended for the
// composition. Nothing the sheet changes reaches the document.
//
// Its controls carry object names ("presetPicker", "exportButton",
// "widthField", "rangePicker", …) by which tests and tools find them.

#include "export/ExportPreset.h"
#include "export/ExportSettings.h"
#include "export/UserExportPreset.h"
#include "model/project/Composition.h"

#include <QDialog>
#include <QRect>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class EditorState;
class ExportQueue;
class ExportQueueList;
class ExportStatusBanner;
class NumericField;
class ProjectDocument;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace sheetwidgets {
class LinkButton;
class SegmentedPicker;
} // namespace sheetwidgets

class ExportSheet : public QDialog {
    Q_OBJECT

public:
    // What the save dialog is asked for.
    struct SaveRequest {
        QString title;
        QString proposedName;  // file name with extension
        QString fileExtension; // without the dot
        QString contentType;   // MIME type
        QString nameFilter;    // "MPEG-4 Movie (*.mp4)"
    };
    // Asks the user for the destination; the absolute path chosen, or none
    // when the user cancels.
    using DestinationChooser = std::function<std::optional<QString>(QWidget* parent, const SaveRequest& request)>;
    // The desktop's save dialog.
    static std::optional<QString> chooseWithFileDialog(QWidget* parent, const SaveRequest& request);

    // The sides the video fields accept, in pixels.
    static constexpr double minimumSide = 1;
    static constexpr double maximumSide = ExportSettings::maximumSide;
    static constexpr double fieldMaximum = 100000;
    static constexpr double minimumAudioBitrateKbps = 32;
    static constexpr double maximumShutterAngle = 360;
    // The sheet's width: two columns of panes.
    static constexpr int sheetWidth = 860;

    ExportSheet(ProjectDocument& document, EditorState& editor, ExportQueue& queue, Composition composition,
                QWidget* parent = nullptr);
    ~ExportSheet() override;

    void setDestinationChooser(DestinationChooser chooser) { m_chooseDestination = std::move(chooser); }

    const Composition& composition() const { return m_composition; }

    // The sheet's state.
    const QString& presetID() const { return m_presetID; }
    // Selecting another preset replaces the settings with its own.
    void setPresetID(const QString& id);
    const std::optional<ExportSettings>& settings() const { return m_settings; }
    bool useWorkArea() const { return m_useWorkArea; }
    void setUseWorkArea(bool useWorkArea);
    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& fileName);
    const std::vector<UserExportPreset>& userPresets() const { return m_userPresets; }
    bool isShowingSavePresetAlert() const { return m_savePresetAlert != nullptr; }
    const QString& newPresetName() const { return m_newPresetName; }
    void setNewPresetName(const QString& name);

    // Derived state.
    std::vector<ExportPreset> allPresets() const;
    ExportPreset preset() const;
    std::optional<QUuid> selectedUserPresetID() const;
    // The settings the panes show and an export uses: the explicit ones (or
    // the preset's), over the work area or the whole composition.
    ExportSettings resolvedSettings() const;
    // Frames in the resolved range at the composition's rate.
    qint64 frameCount() const;
    // The name the save dialog proposes, extension included.
    QString proposedFileName() const;

    // `name` as one safe component of a file name: no path separators, no
    // control characters, no leading dots or blanks, and not longer than a
    // file name may be; empty when nothing is left.
    static QString safeFileNameComponent(const QString& name);
    // What the byte count reads as in the summary ("12 KB", "1.5 MB").
    static QString byteCountText(qint64 bytes);
    // The status message of an export queued to the file `fileName`.
    static QString queuedMessage(const QString& fileName);

    // From now on the sheet is as tall as its panes, the queue and the
    // banner need, so that nothing scrolls, where `available` (a screen's
    // area less its panels) is tall enough, and as tall as it is otherwise.
    // Each appearance takes the area of the sheet's screen.
    void fitToArea(const QRect& available);

    // The appearing steps: saved presets, the recommended preset and its
    // settings, the proposed file name. Run each time the sheet is shown.
    void appear();
    // "Save as Preset…": opens the alert with a proposed name.
    void openSavePresetAlert();
    // The alert's "Save": keeps the resolved settings as a saved preset.
    void saveCurrentAsPreset();
    // "Delete Preset": removes the selected saved preset.
    void deleteSelectedPreset();
    // "Export...": asks for the destination and queues the export.
    void chooseDestinationAndQueue();

    // What the panes' controls write; each changes one field of the
    // explicit settings, and nothing while there are none.
    void setChannels(ExportMediaChannels channels);
    void setWidth(double width);
    void setHeight(double height);
    void setVideoBitrateMbps(double mbps);
    void setCodec(ExportCodec codec);
    void setMotionBlurEnabled(bool enabled);
    void setShutterAngle(double degrees);
    void setAudioBitrateKbps(double kbps);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Layout.
    QWidget* makeHeader();
    QWidget* makePresetPicker();
    QWidget* makeButtonRow();
    QWidget* makeMediaChannelsPane();
    QWidget* makeVideoPane();
    QWidget* makeAudioPane();
    QWidget* makeRangePane();
    QWidget* makeSummaryPane();
    QWidget* row(const QString& title, const std::optional<QString>& tip, QWidget* content);
    NumericField* numberField(double value, int decimals, std::function<void(double)> onChange,
                              double maximum = fieldMaximum);

    // Sizes the sheet to the area, once the panes have settled.
    void scheduleFit();
    void fit();
    // Shows the current state in every control.
    void refresh();
    void refreshPresetPicker();
    // The queue list, the banner and the running note.
    void refreshQueueParts();
    void refreshPanes(const ExportSettings& resolved);
    // Applies the preset change handler when `id` differs from the current one.
    void changePreset(const QString& id);
    void reloadUserPresets();
    // One field of the explicit settings, through `edit`.
    template <class Edit>
    void editSettings(Edit&& edit);

    ProjectDocument& m_document;
    EditorState& m_editor;
    ExportQueue& m_queue;
    Composition m_composition;
    DestinationChooser m_chooseDestination;

    QString m_presetID;
    std::optional<ExportSettings> m_settings;
    bool m_useWorkArea = true;
    QString m_fileName;
    std::vector<UserExportPreset> m_userPresets;
    QString m_newPresetName;
    bool m_refreshing = false;
    QRect m_area;
    bool m_fitScheduled = false;
    size_t m_fittedJobCount = 0;

    QComboBox* m_presetPicker = nullptr;
    QLabel* m_presetDetail = nullptr;
    sheetwidgets::LinkButton* m_savePresetButton = nullptr;
    sheetwidgets::LinkButton* m_deletePresetButton = nullptr;
    QDialog* m_savePresetAlert = nullptr;
    QLineEdit* m_savePresetNameField = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QLabel* m_runningNote = nullptr;
    QScrollArea* m_scroll = nullptr;
    ExportQueueList* m_queueList = nullptr;
    QWidget* m_queueDivider = nullptr;
    ExportStatusBanner* m_banner = nullptr;
    QWidget* m_bannerDivider = nullptr;

    sheetwidgets::SegmentedPicker* m_channelPicker = nullptr;
    QLabel* m_channelDetail = nullptr;
    QLabel* m_noAudioNote = nullptr;
    QWidget* m_videoPane = nullptr;
    QWidget* m_videoDivider = nullptr;
    NumericField* m_widthField = nullptr;
    NumericField* m_heightField = nullptr;
    QWidget* m_videoBitrateRow = nullptr;
    NumericField* m_videoBitrateField = nullptr;
    QLabel* m_frameRateLabel = nullptr;
    QComboBox* m_codecPicker = nullptr;
    QLabel* m_codecDetail = nullptr;
    QLabel* m_transparencyNote = nullptr;
    QCheckBox* m_motionBlurSwitch = nullptr;
    QWidget* m_shutterAngleRow = nullptr;
    NumericField* m_shutterAngleField = nullptr;
    QLabel* m_motionBlurNote = nullptr;
    QWidget* m_audioPane = nullptr;
    QWidget* m_audioDivider = nullptr;
    QWidget* m_audioBitrateRow = nullptr;
    NumericField* m_audioBitrateField = nullptr;
    QWidget* m_audioCodecRow = nullptr;
    QLabel* m_audioCodecLabel = nullptr;
    QLabel* m_noAudioTrackNote = nullptr;
    sheetwidgets::SegmentedPicker* m_rangePicker = nullptr;
    QLabel* m_rangeLabel = nullptr;
    QLabel* m_rangeHint = nullptr;
    QLineEdit* m_fileNameField = nullptr;
    QLabel* m_fileExtensionLabel = nullptr;
    QLabel* m_framesLabel = nullptr;
    QLabel* m_estimatedSizeLabel = nullptr;
};
