#pragma once

// The typed value of an animatable property: one of nine kinds.

#include "model/animation/MaskPath.h"
#include "model/animation/QMColor.h"
#include "model/animation/QMPoint.h"

#include <QString>

#include <optional>
#include <variant>

class PropertyValue {
public:
    // Declaration order is the kind's index (used by hashing).
    enum class Kind { double_, point, size, color, bool_, integer, choice, text, maskPath };

    PropertyValue() : m_storage(std::in_place_index<0>, 0.0) {}

    static PropertyValue fromDouble(double v) { return PropertyValue(Storage(std::in_place_index<0>, v)); }
    static PropertyValue fromPoint(const QMPoint& v) { return PropertyValue(Storage(std::in_place_index<1>, v)); }
    static PropertyValue fromSize(const QMSize& v) { return PropertyValue(Storage(std::in_place_index<2>, v)); }
    static PropertyValue fromColor(const QMColor& v) { return PropertyValue(Storage(std::in_place_index<3>, v)); }
    static PropertyValue fromBool(bool v) { return PropertyValue(Storage(std::in_place_index<4>, v)); }
    static PropertyValue fromInteger(qint64 v) { return PropertyValue(Storage(std::in_place_index<5>, v)); }
    static PropertyValue fromChoice(const QString& v) { return PropertyValue(Storage(std::in_place_index<6>, v)); }
    static PropertyValue fromText(const QString& v) { return PropertyValue(Storage(std::in_place_index<7>, v)); }
    static PropertyValue fromMaskPath(const MaskPath& v) { return PropertyValue(Storage(std::in_place_index<8>, v)); }

    Kind kind() const { return Kind(m_storage.index()); }

    // Typed readings; absent when the value cannot be read that way.
    std::optional<double> doubleValue() const; // double; bool as 1/0; integer converted
    std::optional<QMPoint> pointValue() const;
    std::optional<QMSize> sizeValue() const;
    std::optional<QMColor> colorValue() const;
    std::optional<bool> boolValue() const;      // bool; double or integer != 0
    std::optional<qint64> integerValue() const; // integer; double rounded half away from zero
    std::optional<QString> stringValue() const; // choice or text
    std::optional<MaskPath> maskPathValue() const;
    // The mask path without a copy, or null for other kinds.
    const MaskPath* maskPathIf() const { return std::get_if<8>(&m_storage); }

    // Same kind; payloads are not compared.
    bool isCompatible(const PropertyValue& other) const { return kind() == other.kind(); }

    // The blend of this value towards `to` at an eased progress: exact copies
    // at 0 and 1, numeric kinds component by component (also beyond 0…1, so
    // overshooting curves overshoot), everything else switching at 0.5.
    PropertyValue interpolated(const PropertyValue& to, double progress) const;

    bool operator==(const PropertyValue& other) const;
    void hashInto(Hasher& h) const;

private:
    using Storage = std::variant<double, QMPoint, QMSize, QMColor, bool, qint64, QString, QString, MaskPath>;
    explicit PropertyValue(Storage storage) : m_storage(std::move(storage)) {}
    Storage m_storage;
};

QM_DECLARE_HASH(PropertyValue)

// {"t": kind tag, "v": payload}
QJsonValue toJson(const PropertyValue& value);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const PropertyValue& value);
template <>
PropertyValue fromJson<PropertyValue>(const json::Value& json);
