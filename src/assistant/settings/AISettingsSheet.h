#pragma once

// "AI Settings": the window-modal sheet over the assistant window in which
// the provider, the address of a compatible server, the model and the API
// key are chosen, the model list is fetched and the connection is tested.
// It shows and drives an AISettingsSheetState; Save writes the form and
// closes once the keyring has the key, Cancel (or Escape) only closes.

#include "assistant/settings/AISettingsSheetState.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class AISettingsSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 480;

    // The state is made here over `settings` and `service`.
    AISettingsSheet(AISettings& settings, AISettingsSheetState::Service service, QWidget* parent = nullptr);

    AISettingsSheetState& state() const { return *m_state; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* buildFooter();
    // The widgets take the state's fields; user edits are not echoed back.
    void refresh();
    // Fills the model menu with `models` (when they changed) and selects `selected`.
    void showModels(std::vector<AIModelInfo> models, const QString& selected);

    AISettingsSheetState* m_state;
    bool m_appeared = false;
    QGridLayout* m_grid = nullptr;
    QComboBox* m_provider = nullptr;
    QLabel* m_baseURLLabel = nullptr;
    QLineEdit* m_baseURL = nullptr;
    QComboBox* m_model = nullptr;
    // What the model menu lists.
    std::vector<AIModelInfo> m_shownModels;
    QLineEdit* m_modelID = nullptr;
    QCheckBox* m_useCustomModelID = nullptr;
    QPushButton* m_refresh = nullptr;
    QLineEdit* m_apiKey = nullptr;
    QPushButton* m_test = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_save = nullptr;
    // Save was pressed: the sheet closes when the save has stored the form.
    bool m_closeWhenSaved = false;
};
