#pragma once

// The editing tools a model may call, described to it as JSON-schema
// definitions: the wire contract between the model and the tool executor.
// The executor does not check a call against it; it reads what it needs
// with its own lenient readers.

#include "assistant/engine/AIConversation.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace AIToolSchema {

// The eighteen tools, in a fixed order; built anew on every call.
std::vector<AIToolDefinition> all();

// One definition: an object schema of `props` that admits no other
// properties, with "required" only when `required` names any.
AIToolDefinition tool(const QString& name, const QString& description, const QJsonObject& props,
                      const QStringList& required = {});

// The property schemas of the five shapes a parameter may have.
QJsonObject stringProp(const QString& description);
QJsonObject numberProp(const QString& description);
QJsonObject boolProp(const QString& description);
QJsonObject objectProp(const QString& description); // any members
QJsonObject arrayOfStrings(const QString& description);

} // namespace AIToolSchema
