/*
 * Reads the parts of a property's address out of a variant and derives a text key, a display name
 * and a hash from them. The small accessors return nothing when the stored alternative lacks the
 * part asked for; the larger methods switch on the kind and then dereference just the parts that
 * kind carries. That works only while kind() and the variant's index agree, so a change to the
 * alternatives or their order must be carried through the numbered lookups here.
 */
#include "document/PropertyAddress.h"

#include "platform/json/JsonDecode.h"

#include <QCoreApplication>

QUuid PropertyAddress::layerID() const
{
    // Compiles only if every alternative has a `layerID` member of the same type, so a new payload
    // needs one too.
    return std::visit([](const auto& payload) { return payload.layerID; }, m_storage);
}

std::optional<LayerTransform::Channel> PropertyAddress::channel() const
{
    // Looked up by position, not by type, so moving an alternative within the variant changes what
    // this finds.
    if (const auto* p = std::get_if<0>(&m_storage))
        return p->channel;
    return std::nullopt;
}

std::optional<LayerCrop::Edge> PropertyAddress::edge() const
{
    if (const auto* p = std::get_if<1>(&m_storage))
        return p->edge;
    return std::nullopt;
}

std::optional<QUuid> PropertyAddress::maskID() const
{
    // Two alternatives carry a mask: index 2 and index 3 both answer here.
    if (const auto* p = std::get_if<2>(&m_storage))
        return p->maskID;
    if (const auto* p = std::get_if<3>(&m_storage))
        return p->maskID;
    return std::nullopt;
}

std::optional<QUuid> PropertyAddress::effectID() const
{
    if (const auto* p = std::get_if<7>(&m_storage))
        return p->effectID;
    return std::nullopt;
}

std::optional<QString> PropertyAddress::parameterID() const
{
    if (const auto* p = std::get_if<7>(&m_storage))
        return p->parameterID;
    return std::nullopt;
}

// The prefix tells the kinds apart, so the path and the feather of one mask get different keys,
// "m:…" and "mf:…". A changed prefix or order of parts gives the same property another key.
QString PropertyAddress::key() const
{
    const QString layer = json::uuidText(layerID());
    const QChar colon = QLatin1Char(':');
    switch (kind()) {
    case Kind::transform:
        return QStringLiteral("t:") + layer + colon + rawValue(*channel());
    case Kind::crop:
        return QStringLiteral("c:") + layer + colon + rawValue(*edge());
    case Kind::maskPath:
        return QStringLiteral("m:") + layer + colon + json::uuidText(*maskID());
    case Kind::maskFeather:
        return QStringLiteral("mf:") + layer + colon + json::uuidText(*maskID());
    case Kind::textReveal:
        return QStringLiteral("tr:") + layer;
    case Kind::audioVolume:
        return QStringLiteral("av:") + layer;
    case Kind::audioPan:
        return QStringLiteral("ap:") + layer;
    case Kind::effectParameter:
        // The parameter's identifier goes last, so a colon inside it cannot be mistaken for the
        // start of another part.
        return QStringLiteral("e:") + layer + colon + json::uuidText(*effectID()) + colon + *parameterID();
    }
    // Reached only for a kind without a case above; the key is then empty.
    return {};
}

QString PropertyAddress::displayName() const
{
    switch (kind()) {
    case Kind::transform:
        // The leading "::" is needed: inside this class the plain name finds the member function,
        // which hides the free ones.
        return ::displayName(*channel());
    case Kind::crop:
        return QCoreApplication::translate("PropertyAddress", "Crop %1").arg(::displayName(*edge()));
    case Kind::maskPath:
        return QCoreApplication::translate("PropertyAddress", "Mask Path");
    case Kind::maskFeather:
        return QCoreApplication::translate("PropertyAddress", "Mask Feather");
    case Kind::textReveal:
        return QCoreApplication::translate("PropertyAddress", "Type On");
    case Kind::audioVolume:
        return QCoreApplication::translate("PropertyAddress", "Volume");
    case Kind::audioPan:
        return QCoreApplication::translate("PropertyAddress", "Pan");
    case Kind::effectParameter:
        // The identifier, not the catalog's label: it is what the address holds.
        return *parameterID();
    }
    return {};
}

bool PropertyAddress::isSpatial() const
{
    // An empty optional equals no channel, so every kind but a transform gives false without a
    // separate test.
    const auto c = channel();
    return c == LayerTransform::Channel::position || c == LayerTransform::Channel::anchorPoint;
}

void PropertyAddress::hashInto(Hasher& h) const
{
    // The index goes in first, so two kinds with the same payload, such as the path and the
    // feather of one mask, feed different values.
    h.add(int(m_storage.index()));
    h.add(layerID());
    switch (kind()) {
    case Kind::transform:
        h.add(int(*channel()));
        break;
    case Kind::crop:
        h.add(int(*edge()));
        break;
    case Kind::maskPath:
    case Kind::maskFeather:
        h.add(*maskID());
        break;
    case Kind::textReveal:
    case Kind::audioVolume:
    case Kind::audioPan:
        // Nothing to add: for these kinds the index and the layer already make up the whole
        // address, as in key().
        break;
    case Kind::effectParameter:
        h.add(*effectID());
        h.add(*parameterID());
        break;
    }
}
