// The tool schema: the names and order the executor dispatches, and the
// shape of every parameter schema.

#include "assistant/AssistantFixtures.h"

#include "assistant/engine/AIToolSchema.h"

#include <QJsonArray>

namespace {

QJsonObject parsed(const AIToolDefinition& definition)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(definition.parametersJSON.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << definition.name.toStdString();
    return document.object();
}

} // namespace

TEST(AIToolSchemaTest, EighteenToolsInOrderEachOneTheExecutorKnows)
{
    const QStringList expected{
        QStringLiteral("create_composition"),  QStringLiteral("update_composition"),
        QStringLiteral("add_text_layer"),      QStringLiteral("add_shape_layer"),
        QStringLiteral("add_solid_layer"),     QStringLiteral("add_adjustment_layer"),
        QStringLiteral("add_media_layer"),     QStringLiteral("delete_layers"),
        QStringLiteral("rename_layer"),        QStringLiteral("set_layer_timing"),
        QStringLiteral("set_layer_transform"), QStringLiteral("set_text_content"),
        QStringLiteral("add_effect"),          QStringLiteral("add_keyframe"),
        QStringLiteral("set_blend_mode"),      QStringLiteral("set_effect_parameters"),
        QStringLiteral("apply_behavior"),      QStringLiteral("select_layers"),
    };
    QStringList names;
    for (const AIToolDefinition& definition : AIToolSchema::all())
        names.append(definition.name);
    EXPECT_EQ(names, expected);

    for (const QString& name : names) {
        ToolBench bench;
        EXPECT_NE(bench.run(name, QStringLiteral("{}")).content, QStringLiteral("Unknown tool '%1'.").arg(name));
    }
}

TEST(AIToolSchemaTest, ParameterSchemasAreClosedObjectsWithRequiredOnlyWhenAny)
{
    const QStringList withoutRequired{QStringLiteral("create_composition"), QStringLiteral("update_composition"),
                                      QStringLiteral("add_solid_layer"), QStringLiteral("add_adjustment_layer"),
                                      QStringLiteral("add_media_layer")};
    for (const AIToolDefinition& definition : AIToolSchema::all()) {
        const QJsonObject schema = parsed(definition);
        const std::string name = definition.name.toStdString();
        EXPECT_EQ(schema.value(QStringLiteral("type")), QStringLiteral("object")) << name;
        EXPECT_EQ(schema.value(QStringLiteral("additionalProperties")), QJsonValue(false)) << name;
        EXPECT_EQ(schema.contains(QStringLiteral("required")), !withoutRequired.contains(definition.name)) << name;
        // Every required name is one of the properties.
        const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
        for (const QJsonValue& required : schema.value(QStringLiteral("required")).toArray())
            EXPECT_TRUE(properties.contains(required.toString())) << name;
        EXPECT_FALSE(definition.description.isEmpty());
        EXPECT_FALSE(definition.parametersJSON.contains(QLatin1Char('\n'))) << name;
    }
}

TEST(AIToolSchemaTest, OpenObjectsListsAndTheEnDashSurviveTheRoundTrip)
{
    const std::vector<AIToolDefinition> all = AIToolSchema::all();
    const QJsonObject update = parsed(all[1]).value(QStringLiteral("properties")).toObject();
    const QJsonObject background = update.value(QStringLiteral("background")).toObject();
    EXPECT_EQ(background.value(QStringLiteral("additionalProperties")), QJsonValue(true));
    EXPECT_EQ(background.value(QStringLiteral("description")),
              QStringLiteral("Background colour {r,g,b} in 0\u20131"));

    const QJsonObject parameters =
        parsed(all[15]).value(QStringLiteral("properties")).toObject().value(QStringLiteral("parameters")).toObject();
    EXPECT_EQ(parameters.value(QStringLiteral("additionalProperties")), QJsonValue(true));
    EXPECT_EQ(parameters.value(QStringLiteral("type")), QStringLiteral("object"));

    // The written example, read back: key order carries no meaning.
    const QJsonObject rename = parsed(all[8]);
    const QJsonDocument example = QJsonDocument::fromJson(
        R"({"type":"object","properties":{"layer_id":{"type":"string","description":"Layer UUID"},)"
        R"("name":{"type":"string","description":"New name"}},"additionalProperties":false,)"
        R"("required":["layer_id","name"]})");
    EXPECT_EQ(rename, example.object());

    const QJsonObject ids =
        parsed(all[7]).value(QStringLiteral("properties")).toObject().value(QStringLiteral("layer_ids")).toObject();
    EXPECT_EQ(ids, (QJsonObject{
                       {QStringLiteral("type"), QStringLiteral("array")},
                       {QStringLiteral("description"), QStringLiteral("Layer UUIDs")},
                       {QStringLiteral("items"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}}}}));
}
