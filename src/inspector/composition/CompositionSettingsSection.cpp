/*
 * Builds the inspector panel for a composition's settings and works with two sets of values. Name,
 * size, frame rate, duration, background and transparency are edited in m_draft and reach the
 * document together through apply(). The overlaps switch, motion blur and the fit button write to
 * the document directly. m_composition is the stored copy that the draft is compared with and
 * reloaded from. showDraft() fills the widgets from the draft, showComposition() fills those that
 * mirror stored values, and both end in updateButtons(), which works out whether Apply and Revert
 * are enabled.
 */
#include "inspector/composition/CompositionSettingsSection.h"

#include "document/ProjectDocument.h"
#include "inspector/InspectorRow.h"
#include "inspector/InspectorSection.h"
#include "inspector/sections/SectionParts.h"
#include "platform/undo/UndoManager.h"
#include "ui/controls/NumericField.h"
#include "ui/controls/PlainText.h"
#include "ui/controls/SharedControls.h"
#include "ui/controls/StatusTip.h"
#include "ui/controls/SwitchControl.h"
#include "ui/controls/color/ColorWheelPicker.h"
#include "ui/state/EditorState.h"
#include "ui/theme/Theme.h"
#include "ui/WorkspaceContext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Whole-number part, toward zero; not finite counts as different from all.
bool sameWholeNumber(double draft, double stored)
{
    // Without this test two infinities would compare equal below. With it, a draft that is not
    // finite counts as a change, even against a stored value that is not finite either.
    if (!std::isfinite(draft) || !std::isfinite(stored))
        return false;
    // For example 1920.0 and 1920.9 both truncate to 1920 and count as the same, while 1919.9
    // truncates to 1919 and differs.
    return std::trunc(draft) == std::trunc(stored);
}

} // namespace

// Makes a number field bound to one member of the draft. The pointer to member lets width, height
// and seconds share this code: the handler stores the new value through it and refreshes the
// widgets. The document is not touched here. The handler captures this, so the field must not
// outlive the section.
NumericField* CompositionSettingsSection::draftField(double Draft::*draft, NumericField::Range range,
                                                     double sensitivity, int decimals, std::optional<QString> suffix)
{
    NumericField::Handlers handlers;
    // The field shows what it is given back: the drafts as they now are.
    handlers.onChange = [this, draft](double v) {
        m_draft.*draft = v;
        showDraft();
    };
    return new NumericField(m_draft.*draft, range, sensitivity, decimals, std::move(suffix), std::nullopt,
                            std::move(handlers));
}

// The three sections are built before anything is loaded, because showDraft() and
// showComposition() use the widgets they create without null checks; only the overlaps row is
// tested. Loading the draft earlier would go through unset pointers.
CompositionSettingsSection::CompositionSettingsSection(WorkspaceContext& context, const Composition& composition,
                                                       QWidget* parent)
    : QWidget(parent), m_context(context), m_composition(composition)
{
    setObjectName(QStringLiteral("compositionSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeSettingsSection());
    layout->addWidget(makeTimingSection());
    layout->addWidget(makeMotionBlurSection());
    loadDraft();
    showComposition();
}

// Builds the rows for the drafted settings. The heading, the symbol and the presence of the
// overlaps row follow the composition passed to the constructor. setComposition() does not build
// them again, so a later change of editing mode leaves them as they are.
QWidget* CompositionSettingsSection::makeSettingsSection()
{
    const EditingMode mode = m_composition.editingMode;
    auto* section = new InspectorSection(displayName(mode), symbolName(mode));
    section->setObjectName(QStringLiteral("compositionSettingsSection"));

    auto* symbol = new SymbolLabel(symbolName(mode), QMTheme::Metrics::Symbol::standard);
    symbol->setColor(QMTheme::Palette::accent());
    m_timelineText = plainLabel(QString(), QMTheme::Typography::label(), QMTheme::Palette::textSecondary());
    m_timelineText->setObjectName(QStringLiteral("timelineSummary"));
    // The summary takes the row's width and wraps only where that is too
    // narrow, rather than taking the room of the row's name.
    m_timelineText->setWordWrap(true);
    QSizePolicy timelinePolicy = m_timelineText->sizePolicy();
    timelinePolicy.setHorizontalPolicy(QSizePolicy::Expanding);
    m_timelineText->setSizePolicy(timelinePolicy);
    auto* timeline = new QWidget;
    auto* timelineLayout = new QHBoxLayout(timeline);
    timelineLayout->setContentsMargins(0, 0, 0, 0);
    timelineLayout->setSpacing(QMTheme::PixelSpacing::tight);
    timelineLayout->addWidget(symbol);
    timelineLayout->addWidget(m_timelineText, 1);
    section->addRow(new InspectorRow(tr("Timeline"), timeline));

    // Only a sequence gets this row. For other compositions m_overlaps stays unset, which is why
    // showComposition() tests it before using the switch or its note.
    if (m_composition.isSequence()) {
        m_overlapsRow = new QWidget;
        auto* overlapsLayout = new QVBoxLayout(m_overlapsRow);
        overlapsLayout->setContentsMargins(0, 0, 0, 0);
        overlapsLayout->setSpacing(0);
        m_overlaps = new SwitchControl;
        m_overlaps->setObjectName(QStringLiteral("overlapsSwitch"));
        applyStatusTip(m_overlaps, tr("On: pushing a clip into its neighbour overlaps them and the overlap "
                                      "crossfades. Off: clips stay butted together."));
        // Goes straight to the document as an undoable edit and bypasses the draft, so Apply and
        // Revert have no part in it. The clicked signal fires for the user's clicks but not for
        // setChecked(), so showing a stored value writes nothing back.
        connect(m_overlaps, &QAbstractButton::clicked, this,
                [this](bool on) { m_context.document().setOverlapsCrossfade(on, m_context.undoManager()); });
        overlapsLayout->addWidget(new InspectorRow(tr("Overlaps"), m_overlaps));
        m_overlapsNote = plainLabel(QString(), QMTheme::Typography::label(), QMTheme::Palette::textTertiary());
        m_overlapsNote->setObjectName(QStringLiteral("overlapsNote"));
        m_overlapsNote->setWordWrap(true);
        m_overlapsNote->setContentsMargins(QMTheme::PixelSpacing::small, 0, QMTheme::PixelSpacing::small, 0);
        overlapsLayout->addWidget(m_overlapsNote);
        section->addRow(m_overlapsRow);
    }

    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("compositionName"));
    m_name->setFont(QMTheme::Typography::label());
    m_name->setFixedWidth(QMTheme::Metrics::Inspector::wideFieldWidth);
    // textEdited is emitted for typing but not for setText(), so showDraft() can fill the field
    // without coming back here. Typing refreshes only the buttons, as the field already shows the
    // text.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_draft.name = text;
        updateButtons();
    });
    section->addRow(new InspectorRow(tr("Name"), m_name));

    m_template = new QToolButton;
    m_template->setObjectName(QStringLiteral("templateMenu"));
    m_template->setAutoRaise(true);
    m_template->setPopupMode(QToolButton::InstantPopup);
    m_template->setFixedWidth(QMTheme::Metrics::Inspector::wideFieldWidth);
    // Hides the style's own menu arrow, since the button carries a chevron label of its own.
    m_template->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* templateLayout = new QHBoxLayout(m_template);
    templateLayout->setContentsMargins(QMTheme::PixelSpacing::minimal, 0, QMTheme::PixelSpacing::minimal, 0);
    templateLayout->setSpacing(QMTheme::PixelSpacing::tight);
    m_templateTitle = plainLabel(QString(), QMTheme::Typography::label(), QMTheme::Palette::textPrimary());
    m_templateTitle->setObjectName(QStringLiteral("templateTitle"));
    // The labels lie on top of the button. Letting the mouse through means that a click on the
    // title or the chevron still reaches the button and opens the menu.
    m_templateTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    templateLayout->addWidget(m_templateTitle);
    auto* chevron = new SymbolLabel(QStringLiteral("chevron.up.chevron.down"), QMTheme::Metrics::Symbol::small);
    chevron->setColor(QMTheme::Palette::textTertiary());
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    templateLayout->addWidget(chevron);
    templateLayout->addStretch(1);
    applyStatusTip(m_template, tr("Apply a YouTube, social or general size template"));
    auto* menu = new QMenu(m_template);
    for (const auto& [group, presets] : CompositionPreset::grouped()) {
        // Skipping an empty group here also avoids a heading and a separator with nothing below
        // them.
        if (presets.empty())
            continue;
        // A disabled heading rather than a menu section, which some styles
        // show as a bare line.
        menu->addSeparator();
        menu->addAction(QString::fromUtf8(enumCase(group).rawValue))->setEnabled(false);
        for (const CompositionPreset& preset : presets) {
            const QString text = preset.name + QStringLiteral("  ") + QString::number(std::llround(preset.size.width))
                               + QStringLiteral(" × ") + QString::number(std::llround(preset.size.height));
            QAction* item = menu->addAction(menuItemText(text));
            item->setObjectName(QStringLiteral("template.") + preset.id);
            // The preset is captured by copy, so the menu item does not depend on the list from
            // grouped() outliving this loop. Choosing an item changes only the draft.
            connect(item, &QAction::triggered, this, [this, preset] { applyTemplate(preset); });
        }
    }
    m_template->setMenu(menu);
    section->addRow(new InspectorRow(tr("Template"), m_template));

    m_width = draftField(&Draft::width, {16, 16384}, 1.0, 0, std::nullopt);
    m_width->setObjectName(QStringLiteral("compositionWidth"));
    m_width->setFixedWidth(QMTheme::Metrics::Inspector::sizeFieldWidth);
    m_height = draftField(&Draft::height, {16, 16384}, 1.0, 0, std::nullopt);
    m_height->setObjectName(QStringLiteral("compositionHeight"));
    m_height->setFixedWidth(QMTheme::Metrics::Inspector::sizeFieldWidth);
    section->addRow(
        new InspectorRow(tr("Size"), SectionParts::leadingRow({m_width, m_height}, QMTheme::PixelSpacing::tight)));

    m_frameRate = new QComboBox;
    m_frameRate->setObjectName(QStringLiteral("frameRate"));
    m_frameRate->setFixedWidth(QMTheme::Metrics::Inspector::frameRateWidth);
    // Items are added in the order of standardRates(), and the item index is the only link back to
    // a rate. The handler below and showDraft() both rely on that order, so sorting or filtering
    // the items would select wrong rates.
    for (const FrameRate& rate : FrameRate::standardRates())
        m_frameRate->addItem(rate.displayName());
    // activated is emitted when the user picks an item, not for setCurrentIndex(), so showDraft()
    // can select a rate without changing the draft.
    connect(m_frameRate, &QComboBox::activated, this, [this](int index) {
        const std::vector<FrameRate>& rates = FrameRate::standardRates();
        if (index < 0 || size_t(index) >= rates.size())
            return;
        m_draft.frameRate = rates[size_t(index)];
        updateButtons();
    });
    section->addRow(new InspectorRow(tr("Frame Rate"), m_frameRate));

    // The field accepts 0.1 to 36000 seconds, which is ten hours, so a duration of zero cannot be
    // entered here.
    m_duration = draftField(&Draft::seconds, {0.1, 36000}, 0.1, 2, QStringLiteral("s"));
    m_duration->setObjectName(QStringLiteral("compositionDuration"));
    m_duration->setFixedWidth(QMTheme::Metrics::Inspector::durationWidth);
    section->addRow(new InspectorRow(tr("Duration"), m_duration));

    // The picker reads the colour through the first function instead of keeping the draft's value,
    // so code that changes m_draft.background elsewhere has to call refresh(), as showDraft()
    // does.
    m_background = new ColorWheelPicker({[this] { return m_draft.background; },
                                         [this](const QMColor& c) {
                                             m_draft.background = c;
                                             updateButtons();
                                         }},
                                        false);
    m_background->setObjectName(QStringLiteral("compositionBackground"));
    section->addRow(new InspectorRow(tr("Background"), m_background));

    m_transparent = new SwitchControl;
    m_transparent->setObjectName(QStringLiteral("compositionTransparent"));
    connect(m_transparent, &QAbstractButton::clicked, this, [this](bool on) {
        m_draft.transparent = on;
        // Only the picker is disabled. The drafted colour is kept, still counts in hasChanges()
        // and is still passed on by apply(), so switching transparency off again brings it back.
        m_background->setEnabled(!on);
        updateButtons();
    });
    section->addRow(new InspectorRow(tr("Transparent"), m_transparent));

    m_apply = new QPushButton(tr("Apply"));
    m_apply->setObjectName(QStringLiteral("applySettings"));
    applyStatusTip(m_apply, tr("Apply the size, frame rate and duration changes"));
    connect(m_apply, &QPushButton::clicked, this, &CompositionSettingsSection::apply);
    m_revert = new QPushButton(tr("Revert"));
    m_revert->setObjectName(QStringLiteral("revertSettings"));
    // Reverting is simply reloading the draft from the stored copy; the document is not involved.
    connect(m_revert, &QPushButton::clicked, this, &CompositionSettingsSection::loadDraft);
    QWidget* buttons = SectionParts::leadingRow({m_apply, m_revert}, QMTheme::PixelSpacing::small);
    buttons->layout()->setContentsMargins(QMTheme::PixelSpacing::small, QMTheme::PixelSpacing::small, 0,
                                          QMTheme::PixelSpacing::tight);
    section->addRow(buttons);
    return section;
}

// Builds the read-only figures and the fit button. Both figures come from the stored composition,
// so a drafted duration does not alter them before it is applied.
QWidget* CompositionSettingsSection::makeTimingSection()
{
    auto* section = new InspectorSection(tr("Timing"), QStringLiteral("clock"));
    section->setObjectName(QStringLiteral("timingSection"));
    m_frames = plainLabel(QString(), QMTheme::Typography::value(), QMTheme::Palette::textSecondary());
    m_frames->setObjectName(QStringLiteral("frameCount"));
    section->addRow(new InspectorRow(tr("Frames"), m_frames));
    m_contentEnds = plainLabel(QString(), QMTheme::Typography::value(), QMTheme::Palette::textSecondary());
    m_contentEnds->setObjectName(QStringLiteral("contentEnds"));
    section->addRow(new InspectorRow(tr("Content Ends"), m_contentEnds));
    auto* fit = new QPushButton(tr("Fit Duration to Layers"));
    fit->setObjectName(QStringLiteral("fitDuration"));
    fit->setFlat(true);
    fit->setCursor(Qt::PointingHandCursor);
    fit->setFont(QMTheme::Typography::label());
    QPalette palette = fit->palette();
    palette.setColor(QPalette::ButtonText, QMTheme::Palette::accent());
    fit->setPalette(palette);
    connect(fit, &QPushButton::clicked, this, &CompositionSettingsSection::fitDurationToLayers);
    QWidget* row = SectionParts::leadingRow({fit}, 0);
    row->layout()->setContentsMargins(QMTheme::PixelSpacing::small, 0, 0, QMTheme::PixelSpacing::tight);
    section->addRow(row);
    return section;
}

// Builds the motion blur controls, which edit the document without a draft. The document calls
// take the switch and the angle together, so each control passes its own new value along with the
// other one from m_composition. That copy must therefore be kept current through setComposition().
QWidget* CompositionSettingsSection::makeMotionBlurSection()
{
    auto* section = new InspectorSection(tr("Motion Blur"), QStringLiteral("wind"));
    section->setObjectName(QStringLiteral("motionBlurSection"));
    m_motionBlur = new SwitchControl;
    m_motionBlur->setObjectName(QStringLiteral("motionBlurSwitch"));
    connect(m_motionBlur, &QAbstractButton::clicked, this, [this](bool on) {
        m_context.document().setMotionBlur(on, m_composition.motionBlurShutterAngle, m_context.undoManager());
    });
    section->addRow(new InspectorRow(tr("Enabled"), m_motionBlur));

    NumericField::Handlers handlers;
    // One change of the angle is bracketed: begin opens the interaction, each change updates the
    // document live without the undo manager, and the commit closes it under a single name with
    // the undo manager. Dropping either end would leave the live edits outside that bracket.
    handlers.onBegin = [this] { m_context.document().beginInteraction(); };
    handlers.onChange = [this](double v) {
        m_context.document().setMotionBlurInteractively(m_composition.motionBlurEnabled, v);
    };
    handlers.onCommit = [this] { m_context.document().endInteraction(tr("Motion Blur"), m_context.undoManager()); };
    m_shutter = new NumericField(m_composition.motionBlurShutterAngle, NumericField::Range{1, 360}, 1.0, 0,
                                 QStringLiteral("°"), std::nullopt, std::move(handlers));
    m_shutter->setObjectName(QStringLiteral("shutterAngle"));
    m_shutter->setFixedWidth(QMTheme::Metrics::Inspector::durationWidth);
    section->addRow(new InspectorRow(tr("Shutter"), m_shutter));
    QLabel* note = plainLabel(tr("Blurs animated transforms across the shutter angle (export can override)."),
                              QMTheme::Typography::label(), QMTheme::Palette::textTertiary());
    note->setWordWrap(true);
    note->setContentsMargins(QMTheme::PixelSpacing::small, 0, QMTheme::PixelSpacing::small,
                             QMTheme::PixelSpacing::tight);
    section->addRow(note);
    return section;
}

// Takes a fresh copy of the composition. A draft in progress survives updates to the same
// composition: after typing a new name, toggling motion blur does not wipe it. Only a different id
// reloads the draft.
void CompositionSettingsSection::setComposition(const Composition& composition)
{
    // Has to be worked out before the assignment below, after which the two ids would always
    // match.
    const bool other = composition.id != m_composition.id;
    m_composition = composition;
    if (other)
        loadDraft();
    showComposition();
}

void CompositionSettingsSection::setDraft(const Draft& draft)
{
    m_draft = draft;
    showDraft();
}

// Copies the stored settings over the whole draft, so any edit not yet applied is dropped.
void CompositionSettingsSection::loadDraft()
{
    m_draft.name = m_composition.name;
    m_draft.width = m_composition.size.width;
    m_draft.height = m_composition.size.height;
    m_draft.seconds = m_composition.duration.seconds();
    m_draft.frameRate = m_composition.frameRate;
    m_draft.background = m_composition.backgroundColor;
    m_draft.transparent = m_composition.isTransparent;
    showDraft();
}

// Tells whether the draft differs from the stored copy. Width and height are compared by whole
// number and the duration with a tolerance; the other settings must match exactly.
bool CompositionSettingsSection::hasChanges() const
{
    const Composition& c = m_composition;
    if (m_draft.name != c.name)
        return true;
    if (!sameWholeNumber(m_draft.width, c.size.width) || !sameWholeNumber(m_draft.height, c.size.height))
        return true;
    if (!(m_draft.frameRate == c.frameRate))
        return true;
    // Written as a negated "within" test so that a NaN duration counts as a change; a plain
    // "greater than" would be false for it. Against a stored 10 s, 10.0005 is unchanged and 10.01
    // is a change. The tolerance is well below one frame at 60 fps, about 0.0167 s.
    if (!(std::abs(m_draft.seconds - c.duration.seconds()) <= 0.001))
        return true;
    if (!(m_draft.background == c.backgroundColor))
        return true;
    return m_draft.transparent != c.isTransparent;
}

// Names the template from the drafted width and height alone, so picking another frame rate
// afterwards keeps the template's name. Sizes that are not finite are answered before the lookup.
QString CompositionSettingsSection::templateMenuTitle() const
{
    if (!std::isfinite(m_draft.width) || !std::isfinite(m_draft.height))
        return tr("Custom");
    const std::optional<CompositionPreset> preset = CompositionPreset::matching(m_draft.width, m_draft.height);
    return preset ? preset->name : tr("Custom");
}

// Sets size and frame rate in the draft and leaves name, duration, background and transparency
// alone. The document changes only when the user applies.
void CompositionSettingsSection::applyTemplate(const CompositionPreset& preset)
{
    m_draft.width = preset.size.width;
    m_draft.height = preset.size.height;
    m_draft.frameRate = preset.frameRate;
    showDraft();
}

void CompositionSettingsSection::apply()
{
    const Draft& d = m_draft;
    // Drafts that are not finite never reach the document.
    if (std::isfinite(d.width) && std::isfinite(d.height) && std::isfinite(d.seconds)) {
        // Sizes are rounded to whole pixels, halves away from zero: 1919.5 becomes 1920.
        const QMSize size(std::round(d.width), std::round(d.height));
        m_context.document().updateCompositionSettings(d.name, size, d.frameRate, QMTime::fromSeconds(d.seconds),
                                                       d.background, d.transparent, m_context.undoManager());
    }
    m_context.editor().showStatus(tr("Composition settings updated."));
    // The comparison runs against m_composition, which this method does not assign. The buttons
    // follow the edit once setComposition() has delivered the updated composition.
    updateButtons();
}

// Edits the document at once, then takes the result back into the panel. Because loadDraft()
// replaces the whole draft, pending edits such as a typed name are dropped along with the old
// duration.
void CompositionSettingsSection::fitDurationToLayers()
{
    m_context.document().fitCompositionToContent(m_context.undoManager());
    // Copying the result here lets loadDraft() read the fitted duration. The context may have no
    // composition, or another one than this panel shows; then the stored copy stays as it was.
    if (const Composition* fitted = m_context.composition(); fitted && fitted->id == m_composition.id)
        m_composition = *fitted;
    loadDraft();
    showComposition();
}

void CompositionSettingsSection::showDraft()
{
    // Setting the same text again would still move the cursor to the end and clear the selection,
    // so the field is touched only when the name really differs.
    if (m_name->text() != m_draft.name)
        m_name->setText(m_draft.name);
    m_width->setValue(m_draft.width);
    m_height->setValue(m_draft.height);
    m_duration->setValue(m_draft.seconds);
    const std::vector<FrameRate>& rates = FrameRate::standardRates();
    const auto found = std::find(rates.begin(), rates.end(), m_draft.frameRate);
    // A rate outside the standard list selects nothing, as -1 leaves the box blank. The draft
    // keeps that rate, and applying passes it on unchanged unless the user picks another.
    m_frameRate->setCurrentIndex(found == rates.end() ? -1 : int(found - rates.begin()));
    m_background->refresh();
    m_background->setEnabled(!m_draft.transparent);
    m_transparent->setChecked(m_draft.transparent);
    updateButtons();
}

// Shows the values that come from the stored composition. It ends in updateButtons() because a new
// stored copy can change the outcome of hasChanges() even though the draft is the same.
void CompositionSettingsSection::showComposition()
{
    const Composition& c = m_composition;
    m_timelineText->setText(c.isSequence() ? tr("Sequence — %1 tracks, clips end to end").arg(c.tracks.size())
                                           : tr("Composition — one row per layer"));
    if (m_overlaps) {
        m_overlaps->setChecked(c.overlapsCrossfade);
        m_overlapsNote->setText(c.overlapsCrossfade
                                    ? tr("Pushing clips together crossfades over the overlap (up to half the "
                                         "shorter clip).")
                                    : tr("Clips never overlap; cuts are hard."));
    }
    m_frames->setText(QString::number(c.frameCount()));
    m_contentEnds->setText(c.timecode().stringFor(c.contentEnd()));
    m_motionBlur->setChecked(c.motionBlurEnabled);
    m_shutter->setValue(c.motionBlurShutterAngle);
    // The angle stays visible while blur is off but cannot be edited.
    m_shutter->setEnabled(c.motionBlurEnabled);
    updateButtons();
}

// Has to run after every change to the draft or the stored copy, since nothing else recomputes the
// button states. The template title is refreshed here too, because it depends on the drafted size.
void CompositionSettingsSection::updateButtons()
{
    const bool changed = hasChanges();
    m_apply->setEnabled(changed);
    m_revert->setEnabled(changed);
    m_templateTitle->setText(templateMenuTitle());
}
