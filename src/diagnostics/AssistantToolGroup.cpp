/*
 * Runs a fixed sequence of tool calls on the run's open document and notes each answer. The calls
 * build on one another: the shape layer is found again by its name, and its id goes into the
 * arguments of the keyframe, blend mode and effect calls. Without that layer those calls and the
 * result line are skipped, and only the context size is still noted. The result line is read from
 * the document itself, not from the tools' answers, so it shows what the calls really changed.
 */
#include "diagnostics/AssistantToolGroup.h"

#include "assistant/AIWindowTarget.h"
#include "assistant/engine/AIProjectContext.h"
#include "assistant/engine/AIToolExecutor.h"
#include "diagnostics/LogText.h"
#include "diagnostics/ModelText.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "ui/WorkspaceContext.h"

namespace StageDiagnostics {

namespace {

// Looks at the layer's first effect only and reads the parameter at time zero, so an animated one
// shows its value there. A layer without effects and an effect without the parameter both give
// none.
std::optional<PropertyValue> firstEffectParameter(const Layer& layer, const QString& parameter)
{
    if (layer.effects.empty())
        return std::nullopt;
    const auto& parameters = layer.effects.front().parameters;
    const auto found = parameters.find(parameter);
    if (found == parameters.end())
        return std::nullopt;
    return found->second.valueAt(QMTime::zero);
}

QString pointRecord(const QMPoint& point)
{
    return LogText::record(QStringLiteral("QMPoint"), {{QStringLiteral("x"), LogText::number(point.x)},
                                                       {QStringLiteral("y"), LogText::number(point.y)}});
}

} // namespace

// With no layer the line keeps all its fields: posKeys is -1, which tells a missing layer from one
// without position keyframes, which gives 0.
QString assistantResultLine(const Layer* ball, const Composition* active)
{
    const qint64 positionKeys = ball ? qint64(ball->transform.position.keyframes.size()) : -1;
    // One second is halfway between the group's position keys, 200, 200 at 0 s and 1700, 900 at 2
    // s; a linear run gives 950, 550 there. The opacity below is likewise read midway between its
    // keys at 0 s and 1 s.
    const QMPoint at1s = ball ? ball->transform.position.pointValueAt(QMTime::fromSeconds(1.0)) : QMPoint::zero;
    const double opacity = ball ? ball->transform.opacity.doubleValueAt(QMTime::fromSeconds(0.5), -1) : -1;
    const QString blend = ball ? rawValue(ball->blendMode) : QStringLiteral("?");
    const std::optional<PropertyValue> radius =
        ball ? firstEffectParameter(*ball, QStringLiteral("radius")) : std::nullopt;
    const std::optional<PropertyValue> spread =
        ball ? firstEffectParameter(*ball, QStringLiteral("spread")) : std::nullopt;
    // One arg call fills all seven places at once, so a percent sign and digit inside a value is
    // not taken for a place.
    return QStringLiteral(
               "ai: result posKeys=%1 posAt1s=%2 opacityAt0_5=%3 blend=%4 radius=%5 spread=%6 transparent=%7")
        .arg(LogText::integer(positionKeys), pointRecord(at1s), LogText::number(opacity), blend,
             LogText::optionalPropertyValue(radius), LogText::optionalPropertyValue(spread),
             LogText::flag(active && active->isTransparent));
}

SelfTestTask<GroupEnd> runAssistantToolGroup(SelfTestRun& run)
{
    if (!run.context)
        co_return GroupEnd::stop;
    ProjectDocument& document = run.context->document();
    AIEditorSelection selection(run.context->editor());
    AIToolExecutor::TurnLimits limits;
    // Each call is made while its line is built, as the line's message.
    const auto call = [&](const QString& tool, const QString& arguments) {
        // The tool's name fills the first two fields of the call. A refused call comes back as
        // text marked ERROR and does not end the group, so the calls after it are still made.
        const AIToolResult answer = AIToolExecutor::execute({tool, tool, arguments}, {document, selection, limits});
        return answer.isError ? QStringLiteral("ERROR ") + answer.content : answer.content;
    };
    // The document is edited when note runs this function, and the steps below count on that
    // having happened. The arguments are captured by reference, so it must run before callLine
    // returns.
    const auto callLine = [&](const QString& tool, const QString& arguments) {
        note([&] { return QStringLiteral("ai: ") + call(tool, arguments); });
    };

    callLine(QStringLiteral("update_composition"),
             QStringLiteral(R"({"transparent": true, "background": {"r": 0.1, "g": 0.2, "b": 0.3}})"));
    callLine(QStringLiteral("add_shape_layer"),
             QStringLiteral(R"({"shape": "ellipse", "name": "AI Ball", "x": 200, "y": 200})"));

    std::optional<QUuid> ball;
    if (const Composition* active = document.activeComposition()) {
        for (const Layer& layer : active->layers) {
            if (layer.name == QLatin1String("AI Ball")) {
                // The id is kept and not a pointer to the layer, since the calls below edit the
                // document and could leave a pointer dangling. If several layers bear the name,
                // the first in the list is taken.
                ball = layer.id;
                break;
            }
        }
    }
    if (ball) {
        const QString id = LogText::identifier(*ball);
        const QString keyframe = QStringLiteral("add_keyframe");
        callLine(keyframe,
                 QStringLiteral(R"({"layer_id": "%1", "property": "position", "time_seconds": 0, "x": 200, "y": 200})")
                     .arg(id));
        callLine(
            keyframe,
            QStringLiteral(
                R"({"layer_id": "%1", "property": "position", "time_seconds": 2, "x": 1700, "y": 900, "easing": "linear"})")
                .arg(id));
        callLine(
            keyframe,
            QStringLiteral(R"({"layer_id": "%1", "property": "opacity", "time_seconds": 0, "value": 0})").arg(id));
        callLine(
            keyframe,
            QStringLiteral(R"({"layer_id": "%1", "property": "opacity", "time_seconds": 1, "value": 100})").arg(id));
        callLine(QStringLiteral("set_blend_mode"),
                 QStringLiteral(R"({"layer_id": "%1", "blend_mode": "screen"})").arg(id));
        callLine(QStringLiteral("add_effect"),
                 QStringLiteral(R"({"layer_id": "%1", "effect_id": "blur.gaussian"})").arg(id));

        // Looks the layer up again at each use, because tool calls are made in between. Null when
        // there is no active composition or the layer is no longer in it.
        const auto ballLayer = [&]() -> const Layer* {
            const Composition* active = document.activeComposition();
            return active ? active->layer(*ball) : nullptr;
        };
        // The effect's instance id is known only after add_effect has worked, so it is read back
        // from the layer. If the layer has no effect, this call is left out and the result line
        // has no radius or spread to show.
        if (const Layer* layer = ballLayer(); layer && !layer->effects.empty()) {
            const QString effect = LogText::identifier(layer->effects.front().id);
            callLine(
                QStringLiteral("set_effect_parameters"),
                QStringLiteral(
                    R"({"layer_id": "%1", "effect_instance_id": "%2", "parameters": {"radius": 40, "spread": true}})")
                    .arg(id, effect));
        }
        note([&] { return assistantResultLine(ballLayer(), document.activeComposition()); });
        // Made after the result line, so nothing this call does can show there.
        note([&] {
            return QStringLiteral("ai: unknown property → ")
                 + call(keyframe,
                        QStringLiteral(R"({"layer_id": "%1", "property": "wobble", "time_seconds": 0})").arg(id));
        });
    }
    // Stands outside the block above, so it is noted even when the layer was not found. The size
    // is in UTF-8 bytes, not characters: an é counts as two.
    note([&] {
        return QStringLiteral("ai: context bytes=")
             + LogText::integer(AIProjectContext::systemPrompt(document.project()).toUtf8().size());
    });
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics
