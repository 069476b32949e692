#pragma once

// The arguments of one tool call and the failure a tool reports. The
// readers are lenient in the ways a model's JSON calls for (numbers given as
// text, flags given as numbers), and every value that comes out of them is
// finite: a model's number may become a time, a size or an index.

#include "model/animation/QMTime.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace AIToolExecutor {

// The most identifiers one call may list. A reply holds a few thousand words
// (the Claude requests ask for at most 4096 tokens), so no request the model
// means carries this many; a call that does is refused before any lookup,
// and one within it is carried out in one pass over the layers.
inline constexpr qsizetype maxIdentifiersPerCall = 1000;

// A failed tool call. Its description is the content of the error result
// the model receives.
class ToolError : public std::exception {
public:
    static ToolError unknownTool(const QString& name);
    static ToolError message(QString text) { return ToolError(std::move(text)); }

    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    explicit ToolError(QString description)
        : m_description(std::move(description)), m_what(m_description.toStdString())
    {
    }

    QString m_description;
    std::string m_what;
};

// The decoded arguments of one call. A JSON null counts as a missing key
// for every reader, and a reader's message names the key, never the value.
class Args {
public:
    // Reads the call's argument text: an object, or "{}" for no arguments.
    // Throws ToolError with the JSON reader's own description for text that
    // is not JSON (or is a bare number, string or literal), and with
    // "Invalid tool arguments JSON." for an array.
    static Args fromJSON(const QString& text);
    explicit Args(QJsonObject object = {}) : m_object(std::move(object)) {}

    const QJsonObject& object() const { return m_object; }

    // A JSON string, the empty one included; nothing for any other value.
    std::optional<QString> string(const QString& key) const;
    // A JSON number; true as 1 and false as 0; a string whose whole text
    // reads as a number. A value that is not finite reads as nothing.
    std::optional<double> number(const QString& key) const;
    // JSON true or false; a number, false only for 0; a string, true for
    // "true", "yes", "on" or "1" in any letter case and false otherwise.
    std::optional<bool> flag(const QString& key) const;
    std::optional<QJsonObject> object(const QString& key) const;
    // `string(key)` when not empty; else "Missing string '<key>'.".
    QString requireString(const QString& key) const;
    // `requireString(key)` in the standard UUID text form; else
    // "Invalid UUID for '<key>'.".
    QUuid uuid(const QString& key) const;
    // An array of UUID texts, in order, duplicates kept: "Missing array
    // '<key>'." for anything but an array, "Too many identifiers in
    // '<key>'; at most 1000 are taken." for a longer one (see
    // maxIdentifiersPerCall), "Invalid UUID in '<key>'." when any element is
    // not one.
    std::vector<QUuid> uuidArray(const QString& key) const;
    // `number(key)` as a composition time at the default timescale; a number
    // whose time leaves the 64-bit range fails with "Invalid number for '<key>'.".
    std::optional<QMTime> seconds(const QString& key) const;

private:
    std::optional<QJsonValue> present(const QString& key) const;

    QJsonObject m_object;
};

// The number that the whole of `text` reads as, in the plain floating-point
// form whatever the locale (sign, digits, point, exponent; hexadecimal
// floating point and the words for infinity and not-a-number too). Nothing
// is trimmed; anything else reads as nothing.
std::optional<double> numberFromText(const QString& text);

// `seconds` as a time at the default timescale; none when that is not a
// storable time or `seconds` is not finite.
std::optional<QMTime> timeFromSeconds(double seconds);

// The standard 36-character UUID text, letters in either case.
std::optional<QUuid> uuidFromText(const QString& text);

// The message of a number a tool cannot take: "Invalid number for '<key>'.".
ToolError invalidNumber(const QString& key);

} // namespace AIToolExecutor
