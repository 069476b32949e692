/*
 * Lays out the settings dialog and keeps its widgets in step with an AISettingsSheetState. Edits
 * go from widget signals to the state's setters; the state emits `changed`, and `refresh` copies
 * its fields back into the widgets. That circle does not feed itself, because the signals
 * connected here are those Qt emits for user actions and not for values set from code. The form
 * and footer have to be built before the first `refresh`, which uses their widgets. The first show
 * starts the state's loading, and Save closes the sheet later, once `saveEnded` reports success.
 */
#include "assistant/settings/AISettingsSheet.h"

#include "ui/controls/SharedControls.h"
#include "ui/controls/SheetWidgets.h"
#include "ui/controls/StatusTip.h"
#include "ui/theme/Theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

QLabel* settingsRowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(QMTheme::Typography::label());
    sheetwidgets::setTextColor(label, QMTheme::Palette::textSecondary());
    return label;
}

QPushButton* smallSettingsButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(QMTheme::Typography::label());
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // whichever has the focus. Turning it off leaves Enter to Save.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The state is a child of the sheet and is deleted with it. `settings` is held by reference
// further down, so it has to outlive the sheet.
AISettingsSheet::AISettingsSheet(AISettings& settings, AISettingsSheetState::Service service, QWidget* parent)
    : QDialog(parent), m_state(new AISettingsSheetState(settings, std::move(service), this))
{
    using namespace QMTheme;
    setObjectName(QStringLiteral("aiSettingsSheet"));
    setWindowTitle(tr("AI Settings"));
    setWindowModality(Qt::WindowModal);
    // With the width fixed and the long labels wrapping, only the height varies; `refresh` adjusts
    // it.
    setFixedWidth(sheetWidth);
    sheetwidgets::applySheetPalette(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(PixelSpacing::medium, PixelSpacing::medium, PixelSpacing::medium,
                                  PixelSpacing::medium);
    auto* title = new QLabel(tr("AI Settings"), header);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(Typography::sectionHeading());
    sheetwidgets::setTextColor(title, Palette::textPrimary());
    headerRow->addWidget(title);
    headerRow->addStretch();
    column->addWidget(header);
    column->addWidget(new DividerLine(Qt::Horizontal, this));
    column->addWidget(buildForm());
    column->addWidget(new DividerLine(Qt::Horizontal, this));
    column->addWidget(buildFooter());

    // Connected after the widgets exist, as `refresh` uses them without null checks. The explicit
    // call that follows shows the state's initial values, for which no `changed` is emitted.
    connect(m_state, &AISettingsSheetState::changed, this, &AISettingsSheet::refresh);
    refresh();
}

// Fills the grid from top to bottom. A label and its field share `row`, and the field's `row++`
// moves on to the next one, so a new row must keep that order. Rows without a label use column 1
// alone, lining up with the fields.
QWidget* AISettingsSheet::buildForm()
{
    using namespace QMTheme;
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("form"));
    applyStatusTip(form, tr("Send a short request to check the key and model"));
    m_grid = new QGridLayout(form);
    m_grid->setContentsMargins(PixelSpacing::medium, PixelSpacing::medium, PixelSpacing::medium, PixelSpacing::medium);
    m_grid->setHorizontalSpacing(PixelSpacing::medium);
    m_grid->setVerticalSpacing(PixelSpacing::small);
    m_grid->setColumnStretch(1, 1);
    const Qt::Alignment labelAlignment = Qt::AlignRight | Qt::AlignVCenter;
    int row = 0;

    m_provider = new QComboBox(form);
    m_provider->setObjectName(QStringLiteral("provider"));
    // Entries follow the order of `cases`, and the handler below uses the menu index as an index
    // into it. `refresh` selects by the numeric value of the provider, so the enum's values have
    // to count up from 0 in the same order.
    for (const EnumCase<AIProviderKind>& kind : EnumTraits<AIProviderKind>::cases)
        m_provider->addItem(tr(kind.displayName), QString::fromLatin1(kind.rawValue));
    applyStatusTip(m_provider, tr("Claude, OpenAI, or any OpenAI-compatible endpoint"));
    // Only the user's choice changes the provider; loading the stored one does not.
    connect(m_provider, &QComboBox::activated, this,
            [this](int index) { m_state->chooseProvider(EnumTraits<AIProviderKind>::cases[index].value); });
    m_grid->addWidget(settingsRowLabel(tr("Provider"), form), row, 0, labelAlignment);
    m_grid->addWidget(m_provider, row++, 1);

    // Kept as a member, unlike the other row labels, because it is hidden together with its field.
    m_baseURLLabel = settingsRowLabel(tr("Base URL"), form);
    m_baseURL = new QLineEdit(form);
    m_baseURL->setObjectName(QStringLiteral("baseURL"));
    m_baseURL->setPlaceholderText(tr("https://…/v1"));
    applyStatusTip(m_baseURL, tr("Base URL of your OpenAI-compatible endpoint"));
    // `textEdited` is emitted for typing but not for `setText`, so a value written by `refresh`
    // does not come back as an edit.
    connect(m_baseURL, &QLineEdit::textEdited, m_state, &AISettingsSheetState::setBaseURL);
    m_grid->addWidget(m_baseURLLabel, row, 0, labelAlignment);
    m_grid->addWidget(m_baseURL, row++, 1);

    m_model = new QComboBox(form);
    m_model->setObjectName(QStringLiteral("model"));
    applyStatusTip(m_model, tr("Model to use for assistant turns"));
    // The id is read from the entry's user data, where `showModels` puts it; the visible label may
    // differ from it.
    connect(m_model, &QComboBox::activated, this,
            [this](int index) { m_state->setModel(m_model->itemData(index).toString()); });
    m_modelID = new QLineEdit(form);
    m_modelID->setObjectName(QStringLiteral("modelID"));
    m_modelID->setPlaceholderText(tr("Model ID"));
    applyStatusTip(m_modelID, tr("Exact model identifier to send with each request"));
    connect(m_modelID, &QLineEdit::textEdited, m_state, &AISettingsSheetState::setModel);
    // The menu and the text field share one grid cell, and `refresh` shows one of them at a time,
    // so switching does not move the rows.
    auto* modelCell = new QWidget(form);
    auto* modelStack = new QHBoxLayout(modelCell);
    modelStack->setContentsMargins(0, 0, 0, 0);
    modelStack->addWidget(m_model);
    modelStack->addWidget(m_modelID);
    m_grid->addWidget(settingsRowLabel(tr("Model"), form), row, 0, labelAlignment);
    m_grid->addWidget(modelCell, row++, 1);

    auto* listControls = new QHBoxLayout;
    listControls->setSpacing(PixelSpacing::medium);
    m_useCustomModelID = new QCheckBox(tr("Enter model ID manually"), form);
    m_useCustomModelID->setObjectName(QStringLiteral("useCustomModelID"));
    m_useCustomModelID->setFont(Typography::label());
    applyStatusTip(m_useCustomModelID, tr("Type a model id instead of choosing from the list"));
    // `clicked` passes the new check state and, unlike `toggled`, is not emitted by the
    // `setChecked` in `refresh`.
    connect(m_useCustomModelID, &QCheckBox::clicked, m_state, &AISettingsSheetState::setUseCustomModelID);
    m_refresh = smallSettingsButton(tr("Refresh List"), QStringLiteral("refreshModels"), form);
    connect(m_refresh, &QPushButton::clicked, m_state, &AISettingsSheetState::refreshModels);
    listControls->addWidget(m_useCustomModelID);
    listControls->addWidget(m_refresh);
    listControls->addStretch();
    m_grid->addLayout(listControls, row++, 1);

    m_apiKey = new QLineEdit(form);
    m_apiKey->setObjectName(QStringLiteral("apiKey"));
    // Masked, with no way to reveal it, and kept out of the input method.
    m_apiKey->setEchoMode(QLineEdit::Password);
    m_apiKey->setPlaceholderText(tr("Paste your key"));
    applyStatusTip(m_apiKey, tr("Stored in the system keyring, never in the project"));
    // This setter also marks the key as typed, which keeps a late keyring answer from overwriting
    // the field.
    connect(m_apiKey, &QLineEdit::textEdited, m_state, &AISettingsSheetState::setAPIKey);
    m_grid->addWidget(settingsRowLabel(tr("API Key"), form), row, 0, labelAlignment);
    m_grid->addWidget(m_apiKey, row++, 1);

    auto* testRow = new QHBoxLayout;
    testRow->setSpacing(PixelSpacing::medium);
    m_test = smallSettingsButton(tr("Test Connection"), QStringLiteral("testConnection"), form);
    // Testing saves the form first, so this button writes the settings and perhaps the key without
    // closing the sheet.
    connect(m_test, &QPushButton::clicked, m_state, &AISettingsSheetState::testConnection);
    auto* note = new QLabel(tr("Stored in the system keyring, never in the project file."), form);
    note->setObjectName(QStringLiteral("keyNote"));
    note->setFont(Typography::label());
    note->setWordWrap(true);
    sheetwidgets::setTextColor(note, Palette::textTertiary());
    testRow->addWidget(m_test);
    testRow->addWidget(note);
    testRow->addStretch();
    m_grid->addLayout(testRow, row++, 1);

    m_status = new QLabel(form);
    m_status->setObjectName(QStringLiteral("status"));
    // Service text: a body of HTML stays text.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setWordWrap(true);
    // Selectable, so that an error message can be copied.
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_status->setFont(Typography::label());
    sheetwidgets::setTextColor(m_status, Palette::textSecondary());
    m_grid->addWidget(m_status, row++, 1);
    return form;
}

QWidget* AISettingsSheet::buildFooter()
{
    using namespace QMTheme;
    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(PixelSpacing::medium, PixelSpacing::medium, PixelSpacing::medium, PixelSpacing::medium);
    auto* cancel = new QPushButton(tr("Cancel"), footer);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    applyStatusTip(cancel, tr("Close without saving these settings"));
    // `reject` is also what Escape triggers in a dialog, so both ways out behave alike.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_save = new QPushButton(tr("Save"), footer);
    m_save->setObjectName(QStringLiteral("save"));
    // Makes Enter in any of the text fields press Save.
    m_save->setDefault(true);
    applyStatusTip(m_save, tr("Save the provider, model and key to the system keyring"));
    // The sheet closes once the keyring has stored the key, and stays open
    // with the status line's word when it could not.
    connect(m_save, &QPushButton::clicked, this, [this] {
        // Has to be set before `save()`, which can emit `saveEnded` before it returns: with an
        // empty key field, an unread stored key and no write under way, it reports success at
        // once. Set afterwards, the flag would miss that and the sheet would stay open.
        m_closeWhenSaved = true;
        m_state->save();
    });
    // `saveEnded` also follows key writes begun by Refresh List or Test Connection, which must not
    // close the sheet; the flag tells them apart. Taking and clearing it in one step means a
    // failed save does not leave it set for some later write to close the sheet.
    connect(m_state, &AISettingsSheetState::saveEnded, this, [this](bool stored) {
        if (!std::exchange(m_closeWhenSaved, false))
            return;
        if (stored)
            accept();
    });
    row->addWidget(cancel);
    row->addStretch();
    row->addWidget(m_save);
    return footer;
}

void AISettingsSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for instance after being hidden. `appear` reloads the
    // fields from the settings, so running it again would discard edits not yet saved.
    if (m_appeared)
        return;
    m_appeared = true;
    m_state->appear();
}

void AISettingsSheet::showModels(std::vector<AIModelInfo> models, const QString& selected)
{
    // Swapping the entries and the selection would otherwise emit index changes while the menu is
    // half updated.
    const QSignalBlocker blocker(m_model);
    // The menu is filled again only when its entries change (every edit of
    // the form refreshes the sheet), and then in one go: a listing can hold
    // thousands of models.
    if (models != m_shownModels) {
        // Parenting the new entries to the menu is what lets the menu delete them at the next
        // refill.
        auto* entries = new QStandardItemModel(m_model);
        QList<QStandardItem*> items;
        items.reserve(qsizetype(models.size()));
        for (const AIModelInfo& info : models) {
            auto* item = new QStandardItem(info.pickerLabel());
            item->setData(info.id, Qt::UserRole);
            items.append(item);
        }
        entries->invisibleRootItem()->appendRows(items);
        // The menu deletes the model it had, which it owns.
        m_model->setModel(entries);
        // Moved only after the loop has read `models`; from here on the list is reached through
        // `m_shownModels`, as in the search below.
        m_shownModels = std::move(models);
    }
    const auto chosen = std::find_if(m_shownModels.begin(), m_shownModels.end(),
                                     [&](const AIModelInfo& info) { return info.id == selected; });
    // Position in the list equals position in the menu, so the third model gives index 2. An
    // identifier not listed gives -1, which leaves the menu without a selection.
    m_model->setCurrentIndex(chosen == m_shownModels.end() ? -1 : int(chosen - m_shownModels.begin()));
}

// Copies the whole state each time instead of tracking what changed, so a new field needs just one
// line here. It runs on each keystroke too, which is why the costly or disruptive updates below
// are guarded.
void AISettingsSheet::refresh()
{
    const AISettingsSheetState& s = *m_state;
    {
        const QSignalBlocker blocker(m_provider);
        m_provider->setCurrentIndex(int(s.provider()));
    }
    const bool custom = s.provider() == AIProviderKind::custom;
    m_baseURLLabel->setVisible(custom);
    m_baseURL->setVisible(custom);
    // Setting a text moves the cursor to the end, so typing in the middle of a word would jump
    // away after one letter. After a user's edit the two texts are already equal and the field is
    // left alone. The same holds for the model and key fields.
    if (m_baseURL->text() != s.baseURL())
        m_baseURL->setText(s.baseURL());

    showModels(s.pickerModels(), s.model());
    m_model->setVisible(!s.useCustomModelID());
    m_modelID->setVisible(s.useCustomModelID());
    // Kept current while hidden too, so that ticking the manual entry box shows the model chosen
    // so far.
    if (m_modelID->text() != s.model())
        m_modelID->setText(s.model());
    m_useCustomModelID->setChecked(s.useCustomModelID());

    m_refresh->setText(s.isLoadingModels() ? tr("Loading…") : tr("Refresh List"));
    const bool hasUsableKey = s.hasUsableKey();
    // Disabled while a listing runs, so the button cannot start a second one, and without a typed
    // or stored key.
    m_refresh->setEnabled(!s.isLoadingModels() && hasUsableKey);
    if (m_apiKey->text() != s.apiKey())
        m_apiKey->setText(s.apiKey());
    m_test->setText(s.isTesting() ? tr("Testing…") : tr("Test Connection"));
    m_test->setEnabled(!s.isTesting() && hasUsableKey);
    m_save->setText(s.isSaving() ? tr("Saving…") : tr("Save"));
    // Without a status the label is hidden, so its row takes no height.
    m_status->setVisible(s.status().has_value());
    m_status->setText(s.status().value_or(QString()));
    // The height follows the rows shown; the width stays.
    if (isVisible())
        adjustSize();
}
