#pragma once

// The text forms of values in the self-test's lines. The lines are read by
// scripts, so every group writes its values through these: flags as "true"
// or "false"; doubles in the shortest form that reads back to the same value
// and always with a fractional part ("0.0", "100.0"), in exponent form below
// 0.0001 and from 1e16 up ("1e-05", "1e+16"); points, sizes and rectangles
// as their numbers in parentheses ("(1.0, 2.5)"); optionals as "nil" or
// "Optional(…)"; identifiers in upper case; lists of texts as quoted,
// escaped entries in brackets; records as "Name(label: value, …)".

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace LogText {

QString flag(bool value);
QString number(double value);
QString integer(qint64 value);
QString point(const QPointF& value);
QString size(const QSizeF& value);
QString rect(const QRectF& value);
QString identifier(const QUuid& value);
// One text as a quoted literal: \" \\ \n \r \t \0 escaped, other control
// characters as \u{hex}, everything else as it stands.
QString quoted(const QString& text);
QString textList(const QStringList& texts);
QString record(const QString& name, const std::vector<std::pair<QString, QString>>& fields);

QString optional(const std::optional<QString>& formed);
// An optional value through one of the forms above, e.g.
// optionalOf(box, LogText::point).
template <class T, class Form>
QString optionalOf(const std::optional<T>& value, Form&& form)
{
    return value ? optional(form(*value)) : optional(std::nullopt);
}

// A window location with its coordinates cut toward zero: "(12,-3)" — no
// blank, as the monitor and the drags write them.
QString windowPoint(const QPointF& value);

} // namespace LogText
