/*
 * Hashes a text layer's content and carries it to and from JSON. The three functions name the
 * fields one by one, so a field added to the struct must be added to each of them, while the
 * defaulted operator== follows by itself. The box size is the one value that may be absent.
 */
#include "model/layer/TextContent.h"

#include <QJsonObject>

// Takes in every field that operator== compares, including those with no visible effect at the
// moment: a shadow blur changed while hasShadow is false still changes what is hashed.
void TextContent::hashInto(Hasher& h) const
{
    h.add(string);
    h.add(fontName);
    h.add(fontSize);
    h.add(color);
    // The alignment counts by its position in the enum, center as 1, so reordering the cases
    // changes the hash.
    h.add(int(alignment));
    h.add(lineSpacing);
    h.add(letterSpacing);
    h.add(strokeColor);
    h.add(strokeWidth);
    h.add(backgroundColor);
    h.add(backgroundPadding);
    h.add(shadowColor);
    h.add(shadowOffset);
    h.add(shadowBlur);
    h.add(hasShadow);
    h.add(boxSize);
}

QJsonValue toJson(const TextContent& text)
{
    QJsonObject obj{
        {QStringLiteral("string"), text.string},
        {QStringLiteral("fontName"), text.fontName},
        {QStringLiteral("fontSize"), text.fontSize},
        {QStringLiteral("color"), toJson(text.color)},
        {QStringLiteral("alignment"), enumToJson(text.alignment)},
        {QStringLiteral("lineSpacing"), text.lineSpacing},
        {QStringLiteral("letterSpacing"), text.letterSpacing},
        {QStringLiteral("strokeColor"), toJson(text.strokeColor)},
        {QStringLiteral("strokeWidth"), text.strokeWidth},
        {QStringLiteral("backgroundColor"), toJson(text.backgroundColor)},
        {QStringLiteral("backgroundPadding"), text.backgroundPadding},
        {QStringLiteral("shadowColor"), toJson(text.shadowColor)},
        {QStringLiteral("shadowOffset"), toJson(text.shadowOffset)},
        {QStringLiteral("shadowBlur"), text.shadowBlur},
        {QStringLiteral("hasShadow"), text.hasShadow},
    };
    // An absent size leaves the key out altogether, which fromJson reads back as no size.
    if (text.boxSize)
        obj.insert(QStringLiteral("boxSize"), toJson(*text.boxSize));
    return obj;
}

template <>
TextContent fromJson<TextContent>(const json::Value& json)
{
    // No key has a default here: the initialiser's defaults are for new
    // layers, not for repairing stored ones.
    const json::Object obj = json::object(json);
    // Starts with a new layer's values, such as font size 96, and replaces every one; a forgotten
    // read would let such a default pass for stored data.
    TextContent text;
    text.string = json::required(obj, QLatin1String("string"), json::string);
    text.fontName = json::required(obj, QLatin1String("fontName"), json::string);
    text.fontSize = json::required(obj, QLatin1String("fontSize"), json::number);
    text.color = json::required(obj, QLatin1String("color"), fromJson<QMColor>);
    text.alignment = json::required(obj, QLatin1String("alignment"), enumFromJson<TextContent::Alignment>);
    text.lineSpacing = json::required(obj, QLatin1String("lineSpacing"), json::number);
    text.letterSpacing = json::required(obj, QLatin1String("letterSpacing"), json::number);
    text.strokeColor = json::required(obj, QLatin1String("strokeColor"), fromJson<QMColor>);
    text.strokeWidth = json::required(obj, QLatin1String("strokeWidth"), json::number);
    text.backgroundColor = json::required(obj, QLatin1String("backgroundColor"), fromJson<QMColor>);
    text.backgroundPadding = json::required(obj, QLatin1String("backgroundPadding"), json::number);
    text.shadowColor = json::required(obj, QLatin1String("shadowColor"), fromJson<QMColor>);
    text.shadowOffset = json::required(obj, QLatin1String("shadowOffset"), fromJson<QMPoint>);
    text.shadowBlur = json::required(obj, QLatin1String("shadowBlur"), json::number);
    text.hasShadow = json::required(obj, QLatin1String("hasShadow"), json::boolean);
    text.boxSize = json::optional(obj, QLatin1String("boxSize"), fromJson<QMSize>);
    return text;
}
