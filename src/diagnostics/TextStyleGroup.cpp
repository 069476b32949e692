/*
 * Takes one text layer through a chain of edits, each a full TextContent built on a copy of the
 * one before, so bold carries into the green text and both into the last face. After each edit the
 * coroutine waits, checks that the workspace and player still exist, then counts light pixels in a
 * frame of the player's current plan. Results go only to the log: no count is compared here, and a
 * changed one does not end the run.
 */
#include "diagnostics/TextStyleGroup.h"

#include "diagnostics/GroupMath.h"
#include "diagnostics/GroupSetUp.h"
#include "diagnostics/LogText.h"
#include "document/ProjectDocument.h"
#include "platform/font/FontLookup.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "ui/WorkspaceContext.h"
#include "ui/controls/SharedControls.h"

#include <QPointer>

#include <chrono>

namespace StageDiagnostics {

namespace {

// Returns a copy, so the caller holds no pointer into the document across a wait. None covers
// three cases: no active composition, no such layer, or a layer that is not text.
std::optional<TextContent> textOfLayer(const ProjectDocument& document, const QUuid& id)
{
    const Composition* composition = document.activeComposition();
    const Layer* layer = composition ? composition->layer(id) : nullptr;
    const TextContent* text = layer ? layer->content.textContent() : nullptr;
    if (!text)
        return std::nullopt;
    return *text;
}

} // namespace

// The −1 keeps a frame that could not be had apart from one without light pixels, which counts 0.
qint64 lightPixelsNow(const PlaybackController& playback)
{
    const std::optional<QImage> frame = currentPlanFrame(playback, QMTime::zero);
    const std::optional<PixelRows> rows = frame ? pixelRowsOf(*frame) : std::nullopt;
    return rows ? lightSampledPixels(*rows) : -1;
}

std::optional<QString> lastFaceOfFamily(const QString& family)
{
    std::vector<FontLookup::Member> members = FontLookup::membersOfFamily(family);
    if (members.empty()) {
        if (const std::optional<FontLookup::Face> standIn = FontLookup::faceNamed(family))
            members = FontLookup::membersOfFamily(standIn->family);
    }
    // A last face without a PostScript name also gives none; the face before it is not tried.
    if (members.empty() || members.back().postScriptName.isEmpty())
        return std::nullopt;
    return members.back().postScriptName;
}

// The coroutine keeps `run` by reference, so the run must outlive it.
SelfTestTask<GroupEnd> runTextStyleGroup(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    if (const std::optional<GroupEnd> end = emptyActiveComposition(run))
        co_return *end;
    // Either object may be destroyed during a wait, which sets its QPointer to null. `document` is
    // a plain reference without that signal, so after each wait it is used only once `context` has
    // been checked.
    const QPointer<WorkspaceContext> context = run.context;
    ProjectDocument& document = context->document();
    const QPointer<PlaybackController> playback = &context->playback();
    UndoManager& none = UndoManager::discarding();
    const std::optional<QUuid> id = document.addTextLayer(QMTime::zero, none);
    if (!id)
        co_return GroupEnd::goOn;
    co_await wait(1500ms);
    if (!context || !playback)
        co_return GroupEnd::stop;
    // Read back from the document, so the first line logs what a new layer really got, and the
    // later edits start from it.
    const std::optional<TextContent> added = textOfLayer(document, *id);
    if (!added)
        co_return GroupEnd::goOn;
    const QString arrow = QStringLiteral(" → ");

    note([&] {
        return QStringLiteral("text: font=%1 size=%2 color=%3 light=%4")
            .arg(added->fontName, LogText::number(added->fontSize), colorText(added->color),
                 LogText::integer(lightPixelsNow(*playback)));
    });
    note([&] {
        return QStringLiteral("text: wheel white") + arrow
             + LogText::optional(componentsText(colorFromHsb(0, 0, 1, 1)));
    });

    TextContent bold = *added;
    bold.fontName = QStringLiteral("Helvetica-Bold");
    document.setTextContent(bold, *id, none);
    co_await wait(1500ms);
    if (!context || !playback)
        co_return GroupEnd::stop;
    note([&] {
        const std::optional<FontLookup::Face> face = FontLookup::faceNamed(QStringLiteral("Helvetica-Bold"));
        return QStringLiteral("text: after Helvetica-Bold light=%1 nsfont=%2")
            .arg(LogText::integer(lightPixelsNow(*playback)),
                 face ? LogText::optional(LogText::quoted(face->postScriptName)) : LogText::optional(std::nullopt));
    });
    note([&] {
        return QStringLiteral("text: Color roundtrip white") + arrow + colorText(qmColor(QMColor::white.toQColor()));
    });

    // By the usual HSB formula the largest component is 0.95 and the smallest 0.95 × (1 − 0.2) =
    // 0.76, so the colour stays close to white.
    const QMColor paleGreen = colorFromHsb(0.33, 0.2, 0.95, 1);
    TextContent green = bold;
    green.color = paleGreen;
    document.setTextContent(green, *id, none);
    co_await wait(1500ms);
    if (!context || !playback)
        co_return GroupEnd::stop;
    note([&] {
        return QStringLiteral("text: pale green %1 light=%2 cg=%3")
            .arg(colorText(paleGreen), LogText::integer(lightPixelsNow(*playback)),
                 LogText::optional(drawingColorText(paleGreen.toQColor())));
    });

    // Without a face the edit, its wait and its log line are all skipped, and the group still goes
    // on.
    if (const std::optional<QString> face = lastFaceOfFamily(QStringLiteral("Helvetica"))) {
        TextContent family = green;
        family.fontName = *face;
        document.setTextContent(family, *id, none);
        co_await wait(1500ms);
        if (!context || !playback)
            co_return GroupEnd::stop;
        note([&] {
            return QStringLiteral("text: font %1 light=%2").arg(*face, LogText::integer(lightPixelsNow(*playback)));
        });
    }

    // Only looked at: the layer keeps its stroke.
    TextContent probe = green;
    // Zeroed on the copy alone, so hasStroke() answers for a text without stroke width while both
    // colours logged are still those carried over from the layer.
    probe.strokeWidth = 0;
    note([&] {
        return QStringLiteral("text: hasStroke=%1 strokeWidth=%2 strokeColor=%3 bg=%4")
            .arg(LogText::flag(probe.hasStroke()), LogText::number(probe.strokeWidth), colorText(probe.strokeColor),
                 colorText(probe.backgroundColor));
    });
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics
