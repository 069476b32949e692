/*
 * Implements a tagged value on top of a variant whose index is the kind. Typed readings convert
 * between some numeric kinds and come back empty otherwise, and blending, comparison, hashing and
 * JSON each switch on the kind. The enum order, the variant's alternatives, the tag table and the
 * literal indices in `std::get` all describe the same order and must change together. Equality and
 * hashing share one notion of equal text, so that equal values hash alike.
 */
#include "model/animation/PropertyValue.h"

#include "model/animation/Rounding.h"

#include <QJsonObject>

#include <array>
#include <cmath>

namespace {

using Kind = PropertyValue::Kind;

// The JSON tag of each kind, indexed by the kind.
constexpr std::array<const char*, 9> kindTags = {"d", "pt", "sz", "c", "b", "i", "ch", "tx", "mp"};

QString kindTag(Kind kind)
{
    return QString::fromLatin1(kindTags[size_t(kind)]);
}

// The position of the matching tag is the kind: "sz" is found at index 2, which is `Kind::size`.
// An unknown tag throws, so callers receive only one of the nine kinds.
Kind kindFromJson(const json::Value& json)
{
    const QString tag = json::string(json);
    for (size_t i = 0; i < kindTags.size(); ++i) {
        if (tag == QLatin1String(kindTags[i]))
            return Kind(i);
    }
    throw DecodeError::dataCorrupted(QStringLiteral("\"%1\" is not a kind of property value.").arg(tag));
}

// Choices and texts compare as Unicode text: canonically equivalent strings
// (precomposed or decomposed accents) are the same value.
bool sameText(const QString& a, const QString& b)
{
    // The direct comparison spares identical strings the normalisation. An é stored as one code
    // point and an e followed by a combining acute accent fail it but match in form C.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace

std::optional<double> PropertyValue::doubleValue() const
{
    switch (kind()) {
    case Kind::double_:
        return std::get<0>(m_storage);
    case Kind::bool_:
        return std::get<4>(m_storage) ? 1.0 : 0.0;
    case Kind::integer:
        // Integers with a magnitude above 2^53 may lose their low digits here.
        return double(std::get<5>(m_storage));
    default:
        return std::nullopt;
    }
}

std::optional<QMPoint> PropertyValue::pointValue() const
{
    // No conversion takes place: a size also holds two numbers but is not read as a point.
    if (const auto* v = std::get_if<1>(&m_storage))
        return *v;
    return std::nullopt;
}

std::optional<QMSize> PropertyValue::sizeValue() const
{
    if (const auto* v = std::get_if<2>(&m_storage))
        return *v;
    return std::nullopt;
}

std::optional<QMColor> PropertyValue::colorValue() const
{
    if (const auto* v = std::get_if<3>(&m_storage))
        return *v;
    return std::nullopt;
}

std::optional<bool> PropertyValue::boolValue() const
{
    switch (kind()) {
    case Kind::double_:
        return std::get<0>(m_storage) != 0; // a NaN is not 0, so it reads as true
    case Kind::bool_:
        return std::get<4>(m_storage);
    case Kind::integer:
        return std::get<5>(m_storage) != 0;
    default:
        return std::nullopt;
    }
}

std::optional<qint64> PropertyValue::integerValue() const
{
    // A flag has no integer reading, although `doubleValue` reads it as 1 or 0.
    switch (kind()) {
    case Kind::double_: {
        // A NaN has no nearest integer and reads as absent; infinities and
        // numbers beyond the 64-bit range saturate at its limits.
        const double d = std::get<0>(m_storage);
        if (std::isnan(d))
            return std::nullopt;
        return roundToInt64(d);
    }
    case Kind::integer:
        return std::get<5>(m_storage);
    default:
        return std::nullopt;
    }
}

std::optional<QString> PropertyValue::stringValue() const
{
    // Choice and text are both stored as `QString`, so they can be reached only by index; access
    // by type would not compile with the type occurring twice.
    if (const auto* v = std::get_if<6>(&m_storage))
        return *v;
    if (const auto* v = std::get_if<7>(&m_storage))
        return *v;
    return std::nullopt;
}

std::optional<MaskPath> PropertyValue::maskPathValue() const
{
    if (const auto* v = maskPathIf())
        return *v;
    return std::nullopt;
}

PropertyValue PropertyValue::interpolated(const PropertyValue& to, double progress) const
{
    // The ends are exact copies; a NaN progress stays at the start.
    if (progress == 0 || std::isnan(progress))
        return *this;
    // Returned before blending because `a + (b - a) * 1` can miss `b` through floating-point
    // rounding.
    if (progress == 1)
        return to;

    const double p = progress;
    // Progress outside 0 to 1 extrapolates: from 10 to 20, 1.2 gives 22 and -0.1 gives 9.
    auto blend = [p](double a, double b) { return a + (b - a) * p; };

    if (kind() == to.kind()) {
        switch (kind()) {
        case Kind::double_:
            return fromDouble(blend(std::get<0>(m_storage), std::get<0>(to.m_storage)));
        case Kind::point: {
            const QMPoint& a = std::get<1>(m_storage);
            const QMPoint& b = std::get<1>(to.m_storage);
            return fromPoint({blend(a.x, b.x), blend(a.y, b.y)});
        }
        case Kind::size: {
            const QMSize& a = std::get<2>(m_storage);
            const QMSize& b = std::get<2>(to.m_storage);
            return fromSize({blend(a.width, b.width), blend(a.height, b.height)});
        }
        case Kind::color: {
            const QMColor& a = std::get<3>(m_storage);
            const QMColor& b = std::get<3>(to.m_storage);
            return fromColor(
                {blend(a.red, b.red), blend(a.green, b.green), blend(a.blue, b.blue), blend(a.alpha, b.alpha)});
        }
        // From 3 to 8 at 0.5 the blend is 5.5, which is stored as 6.
        case Kind::integer:
            // Through doubles as the blend is defined; a result beyond the
            // 64-bit range (overshoot near the limits) saturates.
            return fromInteger(roundToInt64(blend(double(std::get<5>(m_storage)), double(std::get<5>(to.m_storage)))));
        // The kinds match, but the shapes may not; `MaskPath::interpolated` then switches whole
        // paths at 0.5 by itself.
        case Kind::maskPath:
            return fromMaskPath(std::get<8>(m_storage).interpolated(std::get<8>(to.m_storage), p));
        // These have no in-between value, so they leave the switch for the 0.5 step at the end,
        // where values of different kinds also arrive.
        case Kind::bool_:
        case Kind::choice:
        case Kind::text:
            break;
        }
    }
    return p < 0.5 ? *this : to;
}

bool PropertyValue::operator==(const PropertyValue& other) const
{
    if (kind() != other.kind())
        return false;
    // Comparing the variants directly would compare strings code unit by code unit, so the two
    // string kinds go through `sameText`. A double that is NaN is unequal even to itself.
    switch (kind()) {
    case Kind::choice:
        return sameText(std::get<6>(m_storage), std::get<6>(other.m_storage));
    case Kind::text:
        return sameText(std::get<7>(m_storage), std::get<7>(other.m_storage));
    default:
        return m_storage == other.m_storage;
    }
}

void PropertyValue::hashInto(Hasher& h) const
{
    // The index goes in first so that the double 1, the integer 1 and the flag true feed different
    // input, as do a choice and a text with the same characters. Reordering the kinds changes the
    // hashes.
    h.add(int(m_storage.index()));
    switch (kind()) {
    case Kind::double_:
        h.add(std::get<0>(m_storage));
        break;
    case Kind::point:
        h.add(std::get<1>(m_storage));
        break;
    case Kind::size:
        h.add(std::get<2>(m_storage));
        break;
    case Kind::color:
        h.add(std::get<3>(m_storage));
        break;
    case Kind::bool_:
        h.add(std::get<4>(m_storage));
        break;
    case Kind::integer:
        h.add(std::get<5>(m_storage));
        break;
    case Kind::choice:
        // The normal form, so canonically equivalent strings hash alike.
        h.add(std::get<6>(m_storage).normalized(QString::NormalizationForm_C));
        break;
    case Kind::text:
        // Same normal form as for choices, and the same one `sameText` compares; hashing the raw
        // text would let equal values hash differently.
        h.add(std::get<7>(m_storage).normalized(QString::NormalizationForm_C));
        break;
    case Kind::maskPath:
        h.add(std::get<8>(m_storage));
        break;
    }
}

QJsonValue toJson(const PropertyValue& value)
{
    QJsonValue payload;
    // Each case dereferences the reading that belongs to its own kind, which is then present. A
    // case paired with another kind's reading could dereference an empty optional.
    switch (value.kind()) {
    case Kind::double_:
        payload = *value.doubleValue();
        break;
    case Kind::point:
        payload = toJson(*value.pointValue());
        break;
    case Kind::size:
        payload = toJson(*value.sizeValue());
        break;
    case Kind::color:
        payload = toJson(*value.colorValue());
        break;
    case Kind::bool_:
        payload = *value.boolValue();
        break;
    case Kind::integer:
        payload = *value.integerValue();
        break;
    // Both string kinds write the same payload; only the tag "ch" or "tx" tells them apart on
    // decoding.
    case Kind::choice:
    case Kind::text:
        payload = *value.stringValue();
        break;
    case Kind::maskPath:
        payload = toJson(*value.maskPathIf());
        break;
    }
    return QJsonObject{{QStringLiteral("t"), kindTag(value.kind())}, {QStringLiteral("v"), payload}};
}

void writeJson(JsonStream& stream, const PropertyValue& value)
{
    ObjectWriter obj(stream);
    // The tag goes before the payload because "t" sorts before "v", the order `QJsonObject` gives
    // in `toJson`.
    obj.member("t", QLatin1String(kindTags[size_t(value.kind())]));
    switch (value.kind()) {
    case Kind::double_:
        obj.member("v", *value.doubleValue());
        break;
    case Kind::point:
        obj.member("v", *value.pointValue());
        break;
    case Kind::size:
        obj.member("v", *value.sizeValue());
        break;
    case Kind::color:
        obj.member("v", *value.colorValue());
        break;
    case Kind::bool_:
        obj.member("v", *value.boolValue());
        break;
    case Kind::integer:
        obj.member("v", *value.integerValue());
        break;
    case Kind::choice:
    case Kind::text:
        obj.member("v", *value.stringValue());
        break;
    case Kind::maskPath:
        obj.member("v", *value.maskPathIf());
        break;
    }
}

template <>
PropertyValue fromJson<PropertyValue>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    // The tag must be decoded before the payload, since it selects the payload's reader: a "v" of
    // 3 becomes a double under "d" and an integer under "i".
    const Kind kind = json::required(obj, QLatin1String("t"), kindFromJson);
    return json::required(obj, QLatin1String("v"), [kind](const json::Value& v) {
        switch (kind) {
        case Kind::double_:
            return PropertyValue::fromDouble(json::number(v));
        case Kind::point:
            return PropertyValue::fromPoint(fromJson<QMPoint>(v));
        case Kind::size:
            return PropertyValue::fromSize(fromJson<QMSize>(v));
        case Kind::color:
            return PropertyValue::fromColor(fromJson<QMColor>(v));
        case Kind::bool_:
            return PropertyValue::fromBool(json::boolean(v));
        case Kind::integer:
            return PropertyValue::fromInteger(json::int64(v));
        case Kind::choice:
            return PropertyValue::fromChoice(json::string(v));
        case Kind::text:
            return PropertyValue::fromText(json::string(v));
        case Kind::maskPath:
            return PropertyValue::fromMaskPath(fromJson<MaskPath>(v));
        }
        // Holds because `kindFromJson` either throws or returns one of the nine kinds handled
        // above. A new kind needs a case here as well as a tag, or decoding it would run into
        // undefined behaviour.
        Q_UNREACHABLE();
        return PropertyValue();
    });
}
