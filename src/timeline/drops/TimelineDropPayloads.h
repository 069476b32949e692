#pragma once

// What the timeline reads from a drop: the library's payloads of one
// behaviour, one media asset or one composition, each a compact JSON object
// with one member under its own format name, and dropped files and
// addresses. A payload whose member is missing, not a string, or (for an
// asset or a composition) not an identifier reads as none.

#include <QString>
#include <QUuid>

#include <optional>

class QMimeData;

namespace TimelineDropPayloads {

inline constexpr const char* behaviorFormat = "com.quorvale.quillmoor.behavior";
inline constexpr const char* assetFormat = "com.quorvale.quillmoor.asset";
inline constexpr const char* compositionFormat = "com.quorvale.quillmoor.composition";

std::optional<QString> behaviorID(const QMimeData& data);
std::optional<QUuid> assetID(const QMimeData& data);
std::optional<QUuid> compositionID(const QMimeData& data);
// Whether the drop offers one of the three payloads, files or addresses.
bool isAccepted(const QMimeData& data);

} // namespace TimelineDropPayloads
