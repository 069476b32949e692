/*
 * Builds the export dialog for one composition and turns its settings into jobs for an
 * ExportQueue. The state is a preset id, optional explicit settings, a work-area flag and a file
 * name; setters such as setPresetID() change it and then call refresh(), which writes it back into
 * the controls. resolvedSettings() turns that state into the settings of an export, so the
 * proposed file name, a saved preset and a queued job agree. Queue signals take a shorter path
 * through refreshQueueParts(). Height changes that follow are gathered by scheduleFit() and
 * carried out by fit() once control is back in the event loop.
 */
#include "workspace/sheets/ExportSheet.h"

#include "document/ProjectDocument.h"
#include "export/ExportQueue.h"
#include "export/UserExportPresetStore.h"
#include "platform/text/TextHelpers.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/SheetWidgets.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "workspace/sheets/ExportQueueList.h"
#include "workspace/sheets/ExportStatusBanner.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

using namespace sheetwidgets;

namespace {

// Marks a preset id as that of a saved preset, with the UUID following it. It has to agree with
// the ids that UserExportPreset::asBuiltIn() hands out, because selectedUserPresetID() tells saved
// from built-in presets by this prefix alone.
constexpr char sheetUserPresetPrefix[] = "user.";
// However small the screen, the sheet keeps room for its buttons and a
// few settings.
constexpr int minimumSheetHeight = 320;

// The save dialog's filter for the settings' file type.
QString sheetNameFilter(const QString& extension)
{
    // The extension comes without its dot and is compared exactly, case included. Whatever is
    // neither "mov" nor "m4a" gets the MPEG-4 movie filter at the end.
    if (extension == QLatin1String("mov"))
        return QCoreApplication::translate("ExportSheet", "QuickTime Movie (*.mov)");
    if (extension == QLatin1String("m4a"))
        return QCoreApplication::translate("ExportSheet", "MPEG-4 Audio (*.m4a)");
    return QCoreApplication::translate("ExportSheet", "MPEG-4 Movie (*.mp4)");
}

} // namespace

// The document, the editor state and the queue are kept by reference and must outlive the sheet.
// The composition is held by value, so what is exported is the state handed in here. m_settings
// stays empty until appear() runs; until then resolvedSettings() falls back on the preset named by
// m_presetID.
ExportSheet::ExportSheet(ProjectDocument& document, EditorState& editor, ExportQueue& queue, Composition composition,
                         QWidget* parent)
    : QDialog(parent), m_document(document), m_editor(editor), m_queue(queue), m_composition(std::move(composition)),
      m_presetID(ExportPreset::matchComposition().id)
{
    using namespace QMTheme;
    setObjectName(QStringLiteral("exportSheet"));
    setWindowTitle(tr("Export Composition"));
    setWindowModality(Qt::WindowModal);
    // The settings stand in two columns, so that they all show at once on a
    // laptop's screen; the height follows what the panes show (fitToArea).
    setFixedSize(sheetWidth, Metrics::Sheets::exportHeight);
    applySheetPalette(this);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(makeHeader());
    stack->addWidget(new DividerLine);

    auto* column = new QWidget;
    auto* items = new QVBoxLayout(column);
    const int inset = int(Spacing::medium);
    items->setContentsMargins(inset, inset, inset, inset);
    items->setSpacing(int(Spacing::medium));
    // The layout is returned without a parent. It and the widgets put into it get their owner when
    // addLayout() joins it to `columns`, and that to `items`, which belongs to `column`.
    const auto paneColumn = [] {
        auto* panes = new QVBoxLayout;
        panes->setContentsMargins(0, 0, 0, 0);
        panes->setSpacing(int(Spacing::medium));
        return panes;
    };
    // What the movie is made from on the left, what goes into it on the right.
    QVBoxLayout* left = paneColumn();
    left->addWidget(makePresetPicker());
    left->addWidget(new DividerLine);
    left->addWidget(makeMediaChannelsPane());
    left->addWidget(m_videoDivider = new DividerLine);
    left->addWidget(makeVideoPane());
    left->addStretch(1);
    QVBoxLayout* right = paneColumn();
    right->addWidget(makeAudioPane());
    right->addWidget(m_audioDivider = new DividerLine);
    right->addWidget(makeRangePane());
    right->addWidget(new DividerLine);
    right->addWidget(makeSummaryPane());
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(int(Spacing::large));
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    items->addLayout(columns);
    // The divider and the list are kept as members because refreshQueueParts() shows and hides
    // them together, depending on whether the queue has jobs.
    items->addWidget(m_queueDivider = new DividerLine);
    items->addWidget(m_queueList = new ExportQueueList(m_queue));
    m_queueList->setObjectName(QStringLiteral("queueList"));
    items->addStretch(1);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("exportSettings"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The settings widget takes the viewport's width, which matters because horizontal scrolling
    // is turned off above.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(column);
    // The stretch gives the settings whatever height the other rows leave. Header, banner and
    // buttons sit outside the scroll area, so they stay in view when the screen is too low for
    // everything.
    stack->addWidget(m_scroll, 1);

    stack->addWidget(m_bannerDivider = new DividerLine);
    stack->addWidget(m_banner = new ExportStatusBanner(m_queue));
    m_banner->setObjectName(QStringLiteral("statusBanner"));
    connect(m_banner, &ExportStatusBanner::revealUnavailable, this,
            [this](const QString& message) { m_editor.showStatus(message, 12); });
    stack->addWidget(new DividerLine);
    stack->addWidget(makeButtonRow());

    // Progress reports come often: they change only what shows the queue.
    connect(&m_queue, &ExportQueue::jobsChanged, this, &ExportSheet::refreshQueueParts);
    // The banner depends on the latest finished job as well as on the running one, so this signal
    // needs the same update as a change to the job list.
    connect(&m_queue, &ExportQueue::latestFinishedJobChanged, this, &ExportSheet::refreshQueueParts);
    // This comes last because refresh() writes to the controls created above, among them the
    // picker, the banner and the buttons.
    refresh();
}

ExportSheet::~ExportSheet() = default;

// ---- Layout ----

QWidget* ExportSheet::makeHeader()
{
    using namespace QMTheme;
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    const int inset = int(Spacing::medium);
    row->setContentsMargins(inset, inset, inset, inset);
    row->addWidget(styledLabel(tr("Export Composition"), Typography::sectionHeading(), Palette::textPrimary()));
    row->addStretch(1);
    return header;
}

QWidget* ExportSheet::makePresetPicker()
{
    using namespace QMTheme;
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(Spacing::tight));
    column->addWidget(styledLabel(tr("PRESET"), Typography::panelTitle(), Palette::textTertiary()));

    m_presetPicker = new QComboBox;
    m_presetPicker->setObjectName(QStringLiteral("presetPicker"));
    m_presetPicker->setFont(Typography::label());
    m_presetPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_presetPicker->setMinimumWidth(QMTheme::Metrics::Sheets::exportPresetMinWidth);
    applyStatusTip(m_presetPicker, tr("Start from a ready-made set of export settings"));
    // activated is emitted for a user's choice only, so the setCurrentIndex() in
    // refreshPresetPicker() does not come back here as a new selection. Section titles and
    // separators carry no id and are passed over.
    connect(m_presetPicker, &QComboBox::activated, this, [this](int index) {
        const QString id = m_presetPicker->itemData(index).toString();
        if (!id.isEmpty())
            setPresetID(id);
    });
    auto* pickerRow = new QHBoxLayout;
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->addWidget(m_presetPicker);
    pickerRow->addStretch(1);
    column->addLayout(pickerRow);

    m_presetDetail = styledLabel(QString(), Typography::label(), Palette::textSecondary());
    m_presetDetail->setObjectName(QStringLiteral("presetDetailLabel"));
    m_presetDetail->setWordWrap(true);
    column->addWidget(m_presetDetail);

    auto* links = new QHBoxLayout;
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(int(Spacing::small));
    m_savePresetButton = new LinkButton(tr("Save as Preset…"));
    m_savePresetButton->setObjectName(QStringLiteral("saveAsPresetButton"));
    applyStatusTip(m_savePresetButton, tr("Keep these settings for next time"));
    connect(m_savePresetButton, &QAbstractButton::clicked, this, &ExportSheet::openSavePresetAlert);
    links->addWidget(m_savePresetButton);
    m_deletePresetButton = new LinkButton(tr("Delete Preset"), true);
    m_deletePresetButton->setObjectName(QStringLiteral("deletePresetButton"));
    applyStatusTip(m_deletePresetButton, tr("Remove this saved preset"));
    connect(m_deletePresetButton, &QAbstractButton::clicked, this, &ExportSheet::deleteSelectedPreset);
    links->addWidget(m_deletePresetButton);
    links->addStretch(1);
    column->addLayout(links);
    return pane;
}

QWidget* ExportSheet::makeButtonRow()
{
    using namespace QMTheme;
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    const int inset = int(Spacing::medium);
    row->setContentsMargins(inset, inset, inset, inset);
    m_runningNote = styledLabel(tr("An export is already running; this one will start after it."), Typography::label(),
                                Palette::textSecondary());
    m_runningNote->setObjectName(QStringLiteral("runningNote"));
    row->addWidget(m_runningNote);
    row->addStretch(1);

    m_closeButton = new QPushButton(tr("Close"));
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would take over Return. Turning that off here leaves Return to the export button.
    m_closeButton->setAutoDefault(false);
    applyStatusTip(m_closeButton, tr("Close without exporting"));
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(m_closeButton);

    m_exportButton = new QPushButton(tr("Export..."));
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setDefault(true);
    applyStatusTip(m_exportButton, tr("Choose where to save, then add this export to the queue"));
    connect(m_exportButton, &QPushButton::clicked, this, &ExportSheet::chooseDestinationAndQueue);
    row->addWidget(m_exportButton);
    return bar;
}

// ---- State ----

void ExportSheet::showEvent(QShowEvent* event)
{
    // A window coming back from the window system is no new appearance.
    if (!event->spontaneous()) {
        // The parent's window decides the screen, since the sheet itself may not have been placed
        // yet. Without a parent the sheet's own screen counts, and if there is no screen the area
        // known so far stays.
        const QWidget* over = parentWidget() ? parentWidget()->window() : this;
        if (const QScreen* shown = over->screen())
            m_area = shown->availableGeometry();
        // Runs after m_area is set, because the refresh at its end schedules a fit to that area,
        // and before the base class handles the event, so the controls are filled first.
        appear();
    }
    QDialog::showEvent(event);
}

void ExportSheet::fitToArea(const QRect& available)
{
    // Fits at once rather than through scheduleFit(), so the new height holds when the call
    // returns. The area lasts until another call or the next appearance replaces it.
    m_area = available;
    fit();
}

void ExportSheet::scheduleFit()
{
    // Several requests in one pass of the event loop lead to a single fit. A refresh that also
    // changes the banner, for instance, asks twice but resizes once.
    if (m_fitScheduled)
        return;
    m_fitScheduled = true;
    // A zero timer waits until control returns to the event loop, when the visibility and text
    // changes made by the caller are complete. With `this` as context the call is dropped if the
    // sheet is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Lowered before fitting, so that a request raised during fit() schedules another pass
        // instead of being lost.
        m_fitScheduled = false;
        fit();
    });
}

// Adds up the height of all rows, limits it to what the screen leaves inside the window frame, and
// keeps at least minimumSheetHeight. With 768 pixels of area and 38 of decoration, 730 are
// available: a need of 900 gives 730, a need of 500 gives 500. In an area of only 300 the minimum
// wins and the sheet is 320 high.
void ExportSheet::fit()
{
    // No area is known before the first appearance or fitToArea(), so the height from the
    // constructor stays.
    if (m_area.isEmpty())
        return;
    // Wrapped text grows taller as it gets narrower, so items that support it are measured at the
    // sheet's actual width instead of by their size hint.
    const auto heightOf = [this](QLayoutItem* item) {
        return item->hasHeightForWidth() ? item->heightForWidth(width()) : item->sizeHint().height();
    };
    // Everything around the settings, as it shows now, and the settings at
    // the sheet's width.
    int needed = 0;
    // The scroll area is left out because its own size hint does not tell the height of its
    // content, which is added below. Hidden rows, such as the banner without a job, count as empty
    // and add nothing.
    for (int i = 0; i < layout()->count(); ++i) {
        QLayoutItem* item = layout()->itemAt(i);
        if (item->widget() != m_scroll && !item->isEmpty())
            needed += heightOf(item);
    }
    QLayout* settings = m_scroll->widget()->layout();
    // Brings the layout up to date with rows just shown or hidden before it is measured; otherwise
    // the height could still be that of the earlier state.
    settings->activate();
    needed +=
        settings->hasHeightForWidth() ? settings->totalHeightForWidth(width()) : settings->totalSizeHint().height();
    // What the window manager puts around the sheet; before it has been
    // shown, a title bar and borders.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // Null margins mean that no frame is known, so the style's title bar height plus 8 stands in:
    // a title bar of 24 gives 32.
    const int decoration =
        frame.isNull() ? style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8 : frame.top() + frame.bottom();
    // The minimum is applied last and so takes precedence over the screen's limit.
    const int height = std::max(minimumSheetHeight, std::min(needed, m_area.height() - decoration));
    if (height != this->height())
        setFixedSize(sheetWidth, height);
    // On screen, moved up as far as it must to stay on it.
    const int below = frameGeometry().bottom() - m_area.bottom();
    // `below` is how many pixels the frame reaches past the area's bottom. With 30 too many, a
    // sheet at y 100 moves to 70, while in an area that starts at 0 one at y 20 stops at 0, so
    // that the title bar stays reachable.
    if (isVisible() && below > 0)
        move(x(), std::max(m_area.top(), y() - below));
}

void ExportSheet::appear()
{
    // The saved presets are read first, so that the refresh at the end fills the picker from the
    // current list.
    reloadUserPresets();
    const ExportPreset& recommended = ExportPreset::recommendedFor(m_composition);
    m_presetID = recommended.id;
    m_settings = recommended.settingsFor(m_composition);
    // The name can be empty in two ways: blank from the start, which orIfBlank() replaces, or made
    // up only of characters that the cleaning removes, which the check below catches.
    m_fileName = safeFileNameComponent(orIfBlank(m_composition.name, tr("Composition")));
    if (m_fileName.isEmpty())
        m_fileName = tr("Composition");
    refresh();
}

void ExportSheet::reloadUserPresets()
{
    m_userPresets = UserExportPresetStore::load();
}

// Built-in presets come first, then the saved ones in stored order, converted to the same type so
// that preset() can search a single list by id.
std::vector<ExportPreset> ExportSheet::allPresets() const
{
    std::vector<ExportPreset> presets = ExportPreset::all();
    for (const UserExportPreset& saved : m_userPresets)
        presets.push_back(saved.asBuiltIn());
    return presets;
}

ExportPreset ExportSheet::preset() const
{
    // The list is a temporary that lives as long as the loop, so the match can be moved out of it.
    // An id found nowhere, for example that of a saved preset no longer in the store, gives the
    // match-composition preset instead.
    for (ExportPreset& candidate : allPresets()) {
        if (candidate.id == m_presetID)
            return std::move(candidate);
    }
    return ExportPreset::matchComposition();
}

std::optional<QUuid> ExportSheet::selectedUserPresetID() const
{
    if (!m_presetID.startsWith(QLatin1String(sheetUserPresetPrefix)))
        return std::nullopt;
    // sizeof counts the terminating zero, so "user." has size 6 and the UUID starts at index 5.
    // Text that does not parse gives a null UUID, which is treated as no saved preset.
    const QUuid id = QUuid::fromString(QStringView(m_presetID).mid(qsizetype(sizeof(sheetUserPresetPrefix) - 1)));
    if (id.isNull())
        return std::nullopt;
    return id;
}

// Explicit settings win over the preset's, and the range is set anew on each call, whatever range
// they carried. For a composition of 10 s, a render range from 4 to 12 s becomes 4 to 10 s; one
// from 12 to 15 s does not meet it and becomes an empty range at 10 s.
ExportSettings ExportSheet::resolvedSettings() const
{
    ExportSettings resolved = m_settings ? *m_settings : preset().settingsFor(m_composition);
    // The export keeps a work area within the composition: the sheet shows
    // the same range, and nothing at all for one wholly past the end.
    const QMTimeRange whole(QMTime::zero, m_composition.duration);
    const QMTimeRange chosen = m_useWorkArea ? m_composition.renderRange() : whole;
    resolved.range = chosen.intersection(whole).value_or(QMTimeRange(m_composition.duration, QMTime::zero));
    return resolved;
}

qint64 ExportSheet::frameCount() const
{
    // Counts over the clipped range, so a work area wholly past the end contributes a duration of
    // zero.
    return m_composition.frameRate.frameCountFor(resolvedSettings().range.duration);
}

QString ExportSheet::proposedFileName() const
{
    // m_fileName keeps the text as it was set; cleaning happens only here. A name of nothing but
    // dots is not blank, yet nothing is left of it, hence the second fallback. The extension
    // follows the resolved settings: "Intro" becomes "Intro.mov" when they call for mov.
    QString base = safeFileNameComponent(orIfBlank(m_fileName, tr("Composition")));
    if (base.isEmpty())
        base = tr("Composition");
    return base + QLatin1Char('.') + resolvedSettings().fileExtension();
}

void ExportSheet::setPresetID(const QString& id)
{
    changePreset(id);
    refresh();
}

void ExportSheet::changePreset(const QString& id)
{
    // Choosing the preset already chosen keeps the changes made in the panes.
    if (id == m_presetID)
        return;
    // The id must be set before preset() is called, since that looks the preset up by m_presetID.
    // For a saved preset m_userPresets must already contain it, or the settings would be those of
    // the fallback.
    m_presetID = id;
    m_settings = preset().settingsFor(m_composition);
}

void ExportSheet::setUseWorkArea(bool useWorkArea)
{
    m_useWorkArea = useWorkArea;
    refresh();
}

void ExportSheet::setFileName(const QString& fileName)
{
    m_fileName = fileName;
    refresh();
}

void ExportSheet::setNewPresetName(const QString& name)
{
    m_newPresetName = name;
    // The field exists only while the alert is open. Comparing first avoids moving the cursor for
    // a text that is already there, and setText() does not emit textEdited, so the change does not
    // return here.
    if (m_savePresetNameField && m_savePresetNameField->text() != name)
        m_savePresetNameField->setText(name);
}

// ---- Presets ----

void ExportSheet::openSavePresetAlert()
{
    // Only one alert at a time: the two member pointers describe a single dialog.
    if (m_savePresetAlert)
        return;
    // The number is the count of saved presets plus one: with two saved, the proposal is "Custom
    // 3". It is set before the field is created, which takes its text from it.
    m_newPresetName = tr("Custom %1").arg(m_userPresets.size() + 1);

    using namespace QMTheme;
    auto* alert = new QDialog(this);
    m_savePresetAlert = alert;
    alert->setObjectName(QStringLiteral("savePresetAlert"));
    alert->setWindowTitle(tr("Save Export Preset"));
    alert->setWindowModality(Qt::WindowModal);
    // The alert deletes itself when closed, so the pointers to it and its name field have to be
    // cleared in the finished handler below.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    applySheetPalette(alert);
    auto* column = new QVBoxLayout(alert);
    column->setSpacing(int(Spacing::small));
    column->addWidget(styledLabel(tr("Save Export Preset"), Typography::sectionHeading(), Palette::textPrimary()));
    QLabel* message = styledLabel(tr("Stores size, bitrate, and video/audio mode for reuse."), Typography::label(),
                                  Palette::textSecondary());
    message->setWordWrap(true);
    column->addWidget(message);
    m_savePresetNameField = new QLineEdit(m_newPresetName);
    m_savePresetNameField->setObjectName(QStringLiteral("presetNameField"));
    m_savePresetNameField->setPlaceholderText(tr("Preset name"));
    m_savePresetNameField->selectAll();
    connect(m_savePresetNameField, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_newPresetName = text; });
    column->addWidget(m_savePresetNameField);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, alert, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* save = new QPushButton(tr("Save"));
    save->setObjectName(QStringLiteral("savePresetButton"));
    save->setDefault(true);
    // Saves before closing. The name is read from m_newPresetName, which the textEdited handler
    // keeps in step with the field.
    connect(save, &QPushButton::clicked, alert, [this, alert] {
        saveCurrentAsPreset();
        alert->accept();
    });
    buttons->addWidget(save);
    column->addLayout(buttons);
    // finished follows both accept and reject, so Save, Cancel and Escape all clear the pointers
    // here. The comparison leaves them alone if they already belong to another alert.
    connect(alert, &QDialog::finished, this, [this, alert] {
        if (m_savePresetAlert == alert) {
            m_savePresetAlert = nullptr;
            m_savePresetNameField = nullptr;
        }
    });
    // open() returns at once, unlike exec(); the rest happens in the handlers connected above.
    alert->open();
}

void ExportSheet::saveCurrentAsPreset()
{
    // A name of blanks only stores nothing. The trimmed name is the one that is stored and shown
    // in the status message.
    const QString name = m_newPresetName.trimmed();
    if (name.isEmpty())
        return;
    const ExportSettings resolved = resolvedSettings();
    // Decides whether the saved preset follows the composition's size or keeps fixed numbers. In a
    // 1920 × 1080 composition, unchanged sides under a preset without its own size count as
    // matching, while a width of 1280 does not. A preset that does name a size stays fixed even if
    // it happens to equal the composition's. Half a pixel of tolerance absorbs rounding in the
    // floating-point sides.
    const bool sizeMatches = !preset().size && std::abs(resolved.size.width - m_composition.size.width) < 0.5
                          && std::abs(resolved.size.height - m_composition.size.height) < 0.5;
    // An audio-only export has no picture, so its width and height are not worth fixing in the
    // preset.
    const bool matchCompositionSize = sizeMatches || resolved.channels == ExportMediaChannels::audioOnly;
    const UserExportPreset saved = UserExportPreset::fromSettings(name, resolved, matchCompositionSize);
    if (!UserExportPresetStore::add(saved)) {
        // Nothing was stored: say so rather than selecting a preset that is not there.
        reloadUserPresets();
        refresh();
        m_editor.showError(UserExportPresetStore::unreadableMessage());
        return;
    }
    // The order matters: the list must contain the new preset before changePreset() looks it up,
    // and refresh() then rebuilds the picker and selects it.
    reloadUserPresets();
    changePreset(saved.asBuiltIn().id);
    refresh();
    m_editor.showStatus(tr("Saved export preset “%1”").arg(name));
}

void ExportSheet::deleteSelectedPreset()
{
    const std::optional<QUuid> id = selectedUserPresetID();
    // With a built-in preset selected there is nothing to delete.
    if (!id)
        return;
    // On failure the selection and the settings stay as they were.
    if (!UserExportPresetStore::remove(*id)) {
        m_editor.showError(UserExportPresetStore::unreadableMessage());
        return;
    }
    reloadUserPresets();
    changePreset(ExportPreset::matchComposition().id);
    m_settings = ExportPreset::matchComposition().settingsFor(m_composition);
    refresh();
}

// ---- Destination and queueing ----

std::optional<QString> ExportSheet::chooseWithFileDialog(QWidget* parent, const SaveRequest& request)
{
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(request.nameFilter);
    dialog.setDefaultSuffix(request.fileExtension);
    // Starts in the user's movie folder, or in the home folder when there is none or the reported
    // path is not an existing directory.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    dialog.setDirectory(folder);
    dialog.selectFile(request.proposedName);
    dialog.setWindowModality(Qt::ApplicationModal);
    // exec() runs its own event loop, so queue signals can still update the sheet while the user
    // is choosing.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}

void ExportSheet::chooseDestinationAndQueue()
{
    // Return reaches here even while the button is disabled.
    if (m_composition.layers.empty())
        return;
    // Resolved once, before the dialog opens, so the job gets the settings whose extension and
    // file type the dialog offered, even if the sheet's state changes while it is open.
    const ExportSettings resolved = resolvedSettings();
    const SaveRequest request{tr("Export Composition"), proposedFileName(), resolved.fileExtension(),
                              resolved.contentType(), sheetNameFilter(resolved.fileExtension())};
    // Uses the chooser set through setDestinationChooser() if there is one, otherwise the
    // desktop's dialog. Its answer is an empty optional when the user cancels, and an empty path
    // is treated the same.
    const DestinationChooser& choose = m_chooseDestination ? m_chooseDestination : chooseWithFileDialog;
    const std::optional<QString> path = choose(this, request);
    if (!path || path->isEmpty())
        return;
    // A relative path from a chooser is resolved against the current directory before it becomes a
    // file URL.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(*path).absoluteFilePath());
    m_queue.enqueue(m_composition, m_document.project(), resolved, url);
    m_editor.showStatus(queuedMessage(url.fileName()));
}

QString ExportSheet::queuedMessage(const QString& fileName)
{
    return tr("Export queued: %1").arg(fileName);
}

// ---- Showing the state ----

void ExportSheet::refresh()
{
    // Filling the controls can set off handlers that call refresh() again; such a nested call
    // returns at once and the outer one finishes the work.
    if (m_refreshing)
        return;
    m_refreshing = true;
    refreshPresetPicker();
    const ExportPreset current = preset();
    m_presetDetail->setText(current.detail);
    m_deletePresetButton->setVisible(selectedUserPresetID().has_value());
    refreshPanes(resolvedSettings());
    m_exportButton->setEnabled(!m_composition.layers.empty());
    refreshQueueParts();
    m_refreshing = false;
    // The preset's description and the panes' visible rows may have changed, and with them the
    // height needed.
    scheduleFit();
}

void ExportSheet::refreshQueueParts()
{
    const bool hasJobs = !m_queue.jobs().empty();
    const bool hasBanner = m_queue.activeJob() || m_queue.latestFinishedJob();
    // A card more or less, or the banner coming or going, changes the height
    // needed; a progress report does not.
    if (m_fittedJobCount != m_queue.jobs().size() || m_banner->isVisibleTo(this) != hasBanner) {
        m_fittedJobCount = m_queue.jobs().size();
        scheduleFit();
    }
    m_queueDivider->setVisible(hasJobs);
    m_queueList->setVisible(hasJobs);
    m_bannerDivider->setVisible(hasBanner);
    m_banner->setVisible(hasBanner);
    // Only while a job really waits behind the running one: the only export
    // running has nothing to start after. The queue lowers its running flag
    // only after its last report of a finished job, so a queue without a
    // pending job counts as idle.
    const bool waits = std::any_of(m_queue.jobs().begin(), m_queue.jobs().end(), [](const ExportJob& job) {
        return job.state.kind() == ExportJob::State::Kind::waiting;
    });
    // With one job rendering and another waiting the note shows; with a single job rendering it
    // does not.
    m_runningNote->setVisible(m_queue.isExporting() && waits);
}

void ExportSheet::refreshPresetPicker()
{
    // The items are built anew only when the saved presets change, so an
    // open list is not pulled from under the pointer by a progress report.
    QStringList wanted;
    // Id and name together form the key, so adding, removing, renaming or reordering saved presets
    // leads to a rebuild. The list last shown is stored as a property on the picker itself.
    for (const UserExportPreset& saved : m_userPresets)
        wanted << saved.id.toString() + saved.name;
    const QStringList shown = m_presetPicker->property("savedPresets").toStringList();
    if (m_presetPicker->count() == 0 || shown != wanted) {
        // clear() and the first addItem() change the current index; blocking keeps these steps
        // from being reported as selections.
        const QSignalBlocker blocker(m_presetPicker);
        m_presetPicker->clear();
        auto* model = qobject_cast<QStandardItemModel*>(m_presetPicker->model());
        const auto addSection = [&](const QString& title) {
            // Both the separator and the title go at the end. With five built-in presets the first
            // title is item 0, the presets are 1 to 5, the separator is 6, "Saved" is 7 and the
            // saved presets start at 8.
            if (m_presetPicker->count() > 0)
                m_presetPicker->insertSeparator(m_presetPicker->count());
            m_presetPicker->addItem(title);
            if (QStandardItem* item = model ? model->item(m_presetPicker->count() - 1) : nullptr) {
                // Without these flags the title can be neither clicked nor reached with the
                // keyboard.
                item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
                QFont font = QMTheme::Typography::labelStrong();
                item->setFont(font);
            }
        };
        addSection(tr("Built-in"));
        for (const ExportPreset& builtIn : ExportPreset::all())
            m_presetPicker->addItem(builtIn.name, builtIn.id);
        if (!m_userPresets.empty()) {
            addSection(tr("Saved"));
            for (const UserExportPreset& saved : m_userPresets)
                m_presetPicker->addItem(saved.name, saved.asBuiltIn().id);
        }
        m_presetPicker->setProperty("savedPresets", wanted);
    }
    const QSignalBlocker blocker(m_presetPicker);
    // Runs on each refresh, rebuilt or not, so the picker follows m_presetID. An id that is not in
    // the list gives index -1, which leaves the picker without a selection.
    m_presetPicker->setCurrentIndex(m_presetPicker->findData(m_presetID));
}
