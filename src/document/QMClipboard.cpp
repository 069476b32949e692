/*
 * Turns layer and keyframe payloads into JSON bytes on the system clipboard and back, and maps
 * property addresses to layer-independent channels and back. Writing runs from the public write
 * functions through toJson into writeData, which serialises, checks the size, sets the clipboard
 * and reads it back; failures on that path surface as ClipboardError. Reading runs from layers and
 * keyframes through readData into the fromJson specialisations, whose DecodeErrors end there as an
 * empty result. The toJson and fromJson pairs share key names and the case name table, so each
 * pair has to change together. No payload is cached here: a read decodes the clipboard's current
 * contents again.
 */
#include "document/QMClipboard.h"

#include "platform/json/JsonDates.h"
#include "platform/json/JsonWriter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

#include <cmath>

// The parameter is moved from first, so m_what is built from the member and not from description.
// This depends on m_description being declared before m_what, because members are initialised in
// declaration order.
ClipboardError::ClipboardError(QString description)
    : m_description(std::move(description)), m_what(m_description.toStdString())
{
}

const char* ClipboardError::what() const noexcept
{
    // The pointer refers to a string held by the exception, since a temporary converted here would
    // be gone before the caller could read it. It lasts as long as the exception object does.
    return m_what.c_str();
}

namespace {

using Channel = QMClipboard::KeyframePayload::Channel;

// QLatin1String keeps the pointer and copies nothing, so k has to outlive the result, as the
// string literals passed here do.
QLatin1String key(const char* k)
{
    return QLatin1String(k);
}

// The case names of a channel's JSON form, indexed by Channel::Kind.
constexpr const char* channelCaseNames[] = {"transform", "crop",       "audioVolume",
                                            "audioPan",  "textReveal", "effectParameter"};

// An asset's date on the clipboard is a number of seconds from this instant.
qint64 referenceDateMSecs()
{
    static const qint64 msecs = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return msecs;
}

QJsonValue assetToJson(const MediaAsset& asset)
{
    // The project form already supplies the other fields; inserting under the existing key
    // replaces just the date. An asset added 90,500 ms after the reference instant gets 90.5, so
    // milliseconds survive as the fraction.
    QJsonObject obj = toJson(asset).toObject();
    obj.insert(key("dateAdded"), double(asset.dateAdded.toMSecsSinceEpoch() - referenceDateMSecs()) / 1000.0);
    return obj;
}

QDateTime dateFromReferenceSeconds(const json::Value& value)
{
    const double seconds = json::number(value);
    // Beyond about ten thousand years either way no date could be written back.
    if (!std::isfinite(seconds) || std::abs(seconds) > 4.0e11)
        throw DecodeError::dataCorrupted(QStringLiteral("Unreadable date."));
    // The bound above has to come first: it keeps the product within 4.0e14 ms, which fits a
    // qint64, whereas llround has no defined result for a value out of range. Rounding rather than
    // truncating brings 90.5 back to exactly 90,500 ms even when the double is slightly off.
    const QDateTime date =
        QDateTime::fromMSecsSinceEpoch(referenceDateMSecs() + qint64(std::llround(seconds * 1000.0)), Qt::UTC);
    // The bound on seconds is looser than this one: 4.0e11 seconds is over 12,000 years, which
    // from 2001 reaches beyond year 9999. The year is therefore checked on the finished date.
    if (!date.isValid() || date.date().year() < 1 || date.date().year() > 9999)
        throw DecodeError::dataCorrupted(QStringLiteral("Unreadable date."));
    return date;
}

// The asset decoder reads the project file's date text, so the number is
// turned into that text first; everything else is read as in a project.
MediaAsset assetFromJson(const json::Value& value)
{
    // A copy that can be altered: the number is read from it first, then overwritten under the
    // same key with the text form.
    QJsonObject obj = json::object(value.toJsonValue());
    const QDateTime date = json::required(obj, key("dateAdded"), dateFromReferenceSeconds);
    obj.insert(key("dateAdded"), json::fromDate(date));
    return fromJson<MediaAsset>(obj);
}

// The system clipboard; none in a process without a GUI application.
QClipboard* systemClipboard()
{
    // The cast gives null both when no application object exists and when it is a plain
    // QCoreApplication, so QGuiApplication::clipboard is called only where it may be.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// The one writer of both payload types.
void writeData(const QString& type, const QJsonValue& payload)
{
    // Everything that can be refused because of the payload is settled before the clipboard is
    // touched, so a number that cannot be written or too large a selection leaves the earlier
    // contents in place.
    QByteArray data;
    try {
        data = JsonWriter::write(payload);
    } catch (const JsonWriteError& error) {
        throw ClipboardError(QCoreApplication::translate("QMClipboard", "The selection could not be copied. %1")
                                 .arg(error.description()));
    }
    // Counted in serialised bytes, and the limit itself passes: 16,777,216 bytes are written, one
    // more is refused. The reader compares in the same way, so the two agree at the edge.
    if (data.size() > QMClipboard::maximumPayloadBytes)
        throw ClipboardError(QCoreApplication::translate("QMClipboard", "The selection is too large to be copied."));
    QClipboard* clipboard = systemClipboard();
    if (!clipboard)
        throw ClipboardError(QCoreApplication::translate("QMClipboard", "The clipboard is not available."));

    // Setting new data replaces everything, of this program or another.
    auto* mime = new QMimeData;
    mime->setData(type, data);
    // The clipboard takes ownership of mime here, so it must not be deleted or used afterwards.
    clipboard->setMimeData(mime);
    // A cut relies on the payload really being there before it deletes.
    const QMimeData* now = clipboard->mimeData();
    // By now the former contents have been replaced, so this failure, unlike the earlier ones,
    // does not leave the clipboard as it was.
    if (!now || now->data(type) != data)
        throw ClipboardError(
            QCoreApplication::translate("QMClipboard", "The clipboard did not accept the selection."));
}

// The one reader of both payload types: any failure reads as none.
template <class Payload>
std::optional<Payload> readData(const QString& type)
{
    QClipboard* clipboard = systemClipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime || !mime->hasFormat(type))
        return std::nullopt;
    const QByteArray data = mime->data(type);
    // Checked before parsing, so an oversized payload costs no more than fetching its bytes.
    if (data.size() > QMClipboard::maximumPayloadBytes)
        return std::nullopt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    // The parser refuses numbers beyond the range of a double, so nothing
    // read here is infinite or NaN.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    try {
        // One exception from any nested decoder abandons the whole payload; a caller never
        // receives part of the layers or keyframes.
        return fromJson<Payload>(document.object());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

namespace QMClipboard {

const QString& layerType()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Writer and reader both take the format name from here.
    static const QString type = QStringLiteral("com.quorvale.quillmoor.layers");
    return type;
}

const QString& keyframeType()
{
    static const QString type = QStringLiteral("com.quorvale.quillmoor.keyframes");
    return type;
}

std::optional<LayerTransform::Channel> KeyframePayload::Channel::transformChannel() const
{
    // Alternatives are picked by index, as Kind is the variant's index; reordering either one
    // means changing the numbers in these accessors too.
    if (const auto* c = std::get_if<0>(&m_storage))
        return *c;
    return std::nullopt;
}

std::optional<LayerCrop::Edge> KeyframePayload::Channel::edge() const
{
    if (const auto* e = std::get_if<1>(&m_storage))
        return *e;
    return std::nullopt;
}

std::optional<QString> KeyframePayload::Channel::effectID() const
{
    if (const auto* p = std::get_if<5>(&m_storage))
        return p->effectID;
    return std::nullopt;
}

std::optional<QString> KeyframePayload::Channel::parameterID() const
{
    if (const auto* p = std::get_if<5>(&m_storage))
        return p->parameterID;
    return std::nullopt;
}

// Transform and crop are accepted for any layer, the other kinds only after a look at the layer.
// The accessors can be dereferenced without a test because kind() has already fixed which
// alternative is held.
std::optional<PropertyAddress> KeyframePayload::Channel::address(const QUuid& layerID, const Layer& layer) const
{
    switch (kind()) {
    case Kind::transform:
        return PropertyAddress::transform(layerID, *transformChannel());
    case Kind::crop:
        return PropertyAddress::crop(layerID, *edge());
    case Kind::audioVolume:
        if (!layer.content.canProduceAudio())
            return std::nullopt;
        return PropertyAddress::audioVolume(layerID);
    case Kind::audioPan:
        if (!layer.content.canProduceAudio())
            return std::nullopt;
        return PropertyAddress::audioPan(layerID);
    case Kind::textReveal:
        if (layer.kind() != LayerKind::text)
            return std::nullopt;
        return PropertyAddress::textReveal(layerID);
    case Kind::effectParameter: {
        const auto& parameter = std::get<5>(m_storage);
        for (const EffectInstance& instance : layer.effects) {
            // Matches on the effect kind but returns the instance's own identifier. With two
            // "blur.gaussian" instances A and B on the layer, the result names A, even if the
            // keyframes were copied from B.
            if (instance.effectID == parameter.effectID)
                return PropertyAddress::effectParameter(layerID, instance.id, parameter.parameterID);
        }
        return std::nullopt;
    }
    }
    return std::nullopt;
}

void KeyframePayload::Channel::hashInto(Hasher& h) const
{
    // The index goes in first because volume, pan and text reveal hold nothing else to tell them
    // apart, and because a transform channel and a crop edge may have the same integer value.
    h.add(int(m_storage.index()));
    switch (kind()) {
    case Kind::transform:
        h.add(int(*transformChannel()));
        break;
    case Kind::crop:
        h.add(int(*edge()));
        break;
    case Kind::effectParameter:
        h.add(*effectID());
        h.add(*parameterID());
        break;
    case Kind::audioVolume:
    case Kind::audioPan:
    case Kind::textReveal:
        break;
    }
}

std::optional<KeyframePayload::Channel> clipboardChannel(const PropertyAddress& address)
{
    // Translated case by case, since the two Kind enums number their cases differently:
    // audioVolume is 5 in an address but 2 in a channel, so a cast would yield the wrong property.
    switch (address.kind()) {
    case PropertyAddress::Kind::transform:
        return Channel::transform(*address.channel());
    case PropertyAddress::Kind::crop:
        return Channel::crop(*address.edge());
    case PropertyAddress::Kind::textReveal:
        return Channel::textReveal();
    case PropertyAddress::Kind::audioVolume:
        return Channel::audioVolume();
    case PropertyAddress::Kind::audioPan:
        return Channel::audioPan();
    case PropertyAddress::Kind::maskPath:
    case PropertyAddress::Kind::maskFeather:
    case PropertyAddress::Kind::effectParameter:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<KeyframePayload::Channel> clipboardChannel(const PropertyAddress& address, const Layer& layer)
{
    if (address.kind() != PropertyAddress::Kind::effectParameter)
        return clipboardChannel(address);
    for (const EffectInstance& instance : layer.effects) {
        // The reverse of Channel::address: it finds the instance by its identifier and keeps only
        // its effect kind, so the channel no longer depends on this layer. An instance that is not
        // on the layer gives none.
        if (instance.id == *address.effectID())
            return Channel::effectParameter(instance.effectID, *address.parameterID());
    }
    return std::nullopt;
}

void write(const LayerPayload& payload)
{
    writeData(layerType(), toJson(payload));
}

void write(const KeyframePayload& payload)
{
    writeData(keyframeType(), toJson(payload));
}

std::optional<LayerPayload> layers()
{
    return readData<LayerPayload>(layerType());
}

std::optional<KeyframePayload> keyframes()
{
    return readData<KeyframePayload>(keyframeType());
}

bool hasContent()
{
    // This decodes in full rather than just looking for the format, so data that is present but
    // unreadable counts as no content. It can cost as much as a paste; keyframes are tried only
    // when no layers can be read.
    return layers().has_value() || keyframes().has_value();
}

} // namespace QMClipboard

// The form is an object with one key, the case name, whose value is an object of arguments. A crop
// holds its edge under "_0", an effect parameter uses two named keys, and audioPan has an empty
// object.
QJsonValue toJson(const Channel& channel)
{
    QJsonObject value;
    switch (channel.kind()) {
    case Channel::Kind::transform:
        value.insert(key("_0"), enumToJson(*channel.transformChannel()));
        break;
    case Channel::Kind::crop:
        value.insert(key("_0"), enumToJson(*channel.edge()));
        break;
    case Channel::Kind::effectParameter:
        value.insert(key("effectID"), *channel.effectID());
        value.insert(key("parameterID"), *channel.parameterID());
        break;
    case Channel::Kind::audioVolume:
    case Channel::Kind::audioPan:
    case Channel::Kind::textReveal:
        break;
    }
    QJsonObject obj;
    // A new Kind needs its name at the same position in channelCaseNames, or this index picks
    // another case's name or runs past the end.
    obj.insert(QLatin1String(channelCaseNames[int(channel.kind())]), value);
    return obj;
}

template <>
Channel fromJson<Channel>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    // Keys that name no case are ignored; exactly one case must be present.
    std::optional<Channel::Kind> found;
    // Counting, rather than stopping at the first match, is what rejects an object with both
    // "transform" and "crop": the count reaches 2. An object with neither leaves it at 0 and is
    // refused as well, so found is set whenever it is dereferenced below.
    int caseKeys = 0;
    for (int i = 0; i < int(std::size(channelCaseNames)); ++i) {
        if (obj.contains(QLatin1String(channelCaseNames[i]))) {
            ++caseKeys;
            found = Channel::Kind(i);
        }
    }
    if (caseKeys != 1)
        throw DecodeError(DecodeError::Kind::TypeMismatch,
                          QStringLiteral("Invalid number of keys found, expected one."));

    const QString caseName = QLatin1String(channelCaseNames[int(*found)]);
    return json::member(obj.value(caseName), caseName, [&](const json::Value& v) {
        // Done before the switch, so the cases without arguments also have their value read as an
        // object.
        const json::Object value = json::object(v);
        switch (*found) {
        case Channel::Kind::transform:
            return Channel::transform(json::required(value, key("_0"), enumFromJson<LayerTransform::Channel>));
        case Channel::Kind::crop:
            return Channel::crop(json::required(value, key("_0"), enumFromJson<LayerCrop::Edge>));
        case Channel::Kind::audioVolume:
            return Channel::audioVolume();
        case Channel::Kind::audioPan:
            return Channel::audioPan();
        case Channel::Kind::textReveal:
            return Channel::textReveal();
        case Channel::Kind::effectParameter:
            return Channel::effectParameter(json::required(value, key("effectID"), json::string),
                                            json::required(value, key("parameterID"), json::string));
        }
        return Channel::audioVolume(); // unreachable: every case is handled
    });
}

QJsonValue toJson(const QMClipboard::LayerPayload& payload)
{
    QJsonObject obj;
    // toJson is overloaded and cannot be passed by name to a template, hence the lambda;
    // assetToJson has a single form and can.
    obj.insert(key("layers"), json::toArray(payload.layers, [](const Layer& l) { return toJson(l); }));
    // The assets go through assetToJson and not plain toJson, to match assetFromJson on the
    // reading side, which expects a numeric date.
    obj.insert(key("assets"), json::toArray(payload.assets, assetToJson));
    obj.insert(key("origin"), toJson(payload.origin));
    return obj;
}

// readData is instantiated with this type further up, so the specialisation has to be declared
// before that point, which the header does.
template <>
QMClipboard::LayerPayload fromJson<QMClipboard::LayerPayload>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    return QMClipboard::LayerPayload(
        json::required(obj, key("layers"), [](const json::Value& v) { return json::arrayOf(v, fromJson<Layer>); }),
        json::required(obj, key("assets"), [](const json::Value& v) { return json::arrayOf(v, assetFromJson); }),
        json::required(obj, key("origin"), fromJson<QMTime>));
}

QJsonValue toJson(const QMClipboard::KeyframePayload& payload)
{
    QJsonObject obj;
    // Each entry pairs a channel with its keyframes, and the array keeps the order of the entries.
    // The origin is stored once beside them, shared by the whole payload.
    obj.insert(key("entries"), json::toArray(payload.entries, [](const QMClipboard::KeyframePayload::Entry& e) {
                   QJsonObject entry;
                   entry.insert(key("channel"), toJson(e.channel));
                   entry.insert(key("keyframes"),
                                json::toArray(e.keyframes, [](const Keyframe& k) { return toJson(k); }));
                   return entry;
               }));
    obj.insert(key("origin"), toJson(payload.origin));
    return obj;
}

template <>
QMClipboard::KeyframePayload fromJson<QMClipboard::KeyframePayload>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    // Mirrors the entry object written by toJson above; both keys are required, so an entry
    // without "keyframes" fails instead of counting as empty.
    const auto entry = [](const json::Value& v) {
        const json::Object e = json::object(v);
        return QMClipboard::KeyframePayload::Entry(json::required(e, key("channel"), fromJson<Channel>),
                                                   json::required(e, key("keyframes"), [](const json::Value& k) {
                                                       return json::arrayOf(k, fromJson<Keyframe>);
                                                   }));
    };
    return QMClipboard::KeyframePayload(
        json::required(obj, key("entries"), [&](const json::Value& v) { return json::arrayOf(v, entry); }),
        json::required(obj, key("origin"), fromJson<QMTime>));
}
