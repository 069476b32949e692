#pragma once

// The sheet in which the user adds a composition or a sequence to the open
// project: the built-in presets by group on the left, a form for name,
// timeline kind, size, frame rate and duration on the right, closed by a
// one-line summary. Create adds the composition as the active one in one
// undo step and reports it in the status bar; Cancel changes nothing.
//
// The form's state starts afresh with every sheet. Invalid entries disable
// Create; sizes and durations no composition can hold are refused with a
// message beside the summary.
//
// Its controls carry object names by which tests and tools find them:
// "nameField", "widthField", "heightField", "durationField",
// "frameRatePicker", "mode.layers" and "mode.sequence", "presetRow.<preset
// id>", "createButton", "cancelButton", "summaryLabel" and "refusalLabel".

#include "model/animation/FrameRate.h"
#include "model/project/CompositionPreset.h"
#include "model/project/EditingMode.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <optional>

class EditorState;
class ProjectDocument;
class UndoManager;
class WorkspaceContext;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

class NewCompositionSheet : public QDialog {
    Q_OBJECT

public:
    // The largest side, in pixels, the sheet accepts.
    static constexpr double maximumSide = 16384;

    // `undoManager` may be none: the composition is then added without an undo step.
    explicit NewCompositionSheet(WorkspaceContext& context, QWidget* parent = nullptr);
    ~NewCompositionSheet() override;

    // The form's state.
    const QString& selectedPresetID() const { return m_selectedPresetID; }
    const QString& name() const { return m_name; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    const FrameRate& frameRate() const { return m_frameRate; }
    double seconds() const { return m_seconds; }
    EditingMode editingMode() const { return m_editingMode; }
    bool nameIsUserSupplied() const { return m_nameIsUserSupplied; }

    void setName(const QString& name);
    void setWidth(double width);
    void setHeight(double height);
    void setFrameRate(const FrameRate& rate);
    void setSeconds(double seconds);
    void setEditingMode(EditingMode mode);

    // The next free "Composition N" or "Sequence N" for the current mode.
    QString suggestedName() const;
    // "1920 x 1080 - 30 fps - 300 frames"
    QString summary() const;
    // Why the entries cannot make a composition at all (a side beyond the
    // largest or not a positive number, a duration that is not a positive
    // number or is too long to be held); none otherwise.
    std::optional<QString> refusal() const;
    bool isValid() const;

    // What a click on a preset row does: fills size, rate and duration, and
    // the name unless the user chose one.
    void apply(const CompositionPreset& preset);
    // Adds the composition and closes the sheet; nothing while invalid.
    void create();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* makePresetList();
    QWidget* makeSettingsForm();
    QWidget* makeFooter();
    QWidget* labelled(const QString& title, const QString& tip, QWidget* content);
    QLineEdit* makeNumberField(int maximumDecimals);
    QAbstractButton* modeButton(EditingMode mode) const;

    void nameEdited(const QString& name);
    void numberEdited(QLineEdit* field, double* target);
    void showNumbers();
    void refresh();

    ProjectDocument* m_document;
    EditorState* m_editor;
    UndoManager& m_undoManager;

    QString m_selectedPresetID;
    QString m_name;
    double m_width;
    double m_height;
    FrameRate m_frameRate;
    double m_seconds;
    EditingMode m_editingMode = EditingMode::layers;
    bool m_nameIsUserSupplied = false;

    QLineEdit* m_nameField = nullptr;
    QLineEdit* m_widthField = nullptr;
    QLineEdit* m_heightField = nullptr;
    QLineEdit* m_durationField = nullptr;
    QComboBox* m_frameRatePicker = nullptr;
    QAbstractButton* m_layersButton = nullptr;
    QAbstractButton* m_sequenceButton = nullptr;
    QLabel* m_modeDetail = nullptr;
    QScrollArea* m_presetScroll = nullptr;
    QHash<QString, QAbstractButton*> m_presetButtons;
    QPushButton* m_createButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QLabel* m_summaryLabel = nullptr;
    QLabel* m_refusalLabel = nullptr;
};
