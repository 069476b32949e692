/*
 * Takes an asset identifier through a whole drag: encoded to JSON bytes, put into mime data under
 * one private format, read back and handed to a callback. Reading goes item by item, so one
 * payload can hold several objects separated by newlines, and an item that fails to decode does
 * not stop the rest. Delivery waits for the event loop and depends on the receiver still being
 * alive, so the load test pumps events before it looks at the results.
 */
#include "ui/drag/MediaAssetDrag.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMimeData>

#include <memory>

namespace {

const QUuid someAsset = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));

TEST(MediaAssetDragTest, ThePayloadIsOneCompactObjectWithTheIdentifierInCapitals)
{
    const QByteArray bytes = MediaAssetDrag{someAsset}.encoded();
    EXPECT_EQ(bytes, QByteArray(R"({"assetID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"})"));

    // mimeData() returns a raw pointer, and no QDrag takes it over here, so the test owns it.
    const std::unique_ptr<QMimeData> data(MediaAssetDrag{someAsset}.mimeData());
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("com.quorvale.quillmoor.asset")})
        << "no text, file or URL form rides along";
    EXPECT_EQ(data->data(MediaAssetDrag::mimeType()), bytes);
}

TEST(MediaAssetDragTest, ReadingIsStrictAboutTheKeyAndTheIdentifier)
{
    struct Case {
        const char* body;
        bool reads;
    };
    const Case cases[] = {
        {R"({"assetID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"})", true},
        {R"({"assetID":"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"})", true},            // lower case
        {R"({"assetID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","name":"x"})", true}, // an extra key
        {R"({})", false},                                                           // the key missing
        {R"({"assetId":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"})", false},           // another key
        {R"({"assetID":42})", false},                                               // a number
        {R"({"assetID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4"})", false},            // one digit short
        {R"({"assetID":"{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}"})", false},         // braces
        {R"({"assetID":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3CXD"})", false},           // not hexadecimal
        {R"(["0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"])", false},                     // not an object
        {"", false},                                                                // empty
    };
    for (const Case& c : cases) {
        const std::optional<MediaAssetDrag> read = MediaAssetDrag::decoded(QByteArray(c.body));
        EXPECT_EQ(read.has_value(), c.reads) << c.body;
        if (read) {
            // Both letter cases give the same QUuid, as the comparison is on the value and not on
            // the text.
            EXPECT_EQ(read->assetID, someAsset) << c.body;
        }
    }
}

TEST(MediaAssetDragTest, EachItemIsReadOnItsOwnAndHandedOnAfterTheDrop)
{
    const QUuid other = QUuid::createUuid();
    QMimeData data;
    // Three items under one format: a good one, one whose identifier is a number, and another good
    // one.
    data.setData(MediaAssetDrag::mimeType(),
                 MediaAssetDrag{someAsset}.encoded() + "\n{\"assetID\":7}\n" + MediaAssetDrag{other}.encoded());
    std::vector<QUuid> received;
    QObject receiver;
    MediaAssetDrag::load(data, &receiver, [&](const QUuid& id) { received.push_back(id); });
    EXPECT_TRUE(received.empty()) << "nothing arrives while the drop is handled";
    QCoreApplication::processEvents();
    EXPECT_EQ(received, (std::vector<QUuid>{someAsset, other})) << "the bad item is passed over";

    // Gone before the calls come: nothing is called.
    received.clear();
    auto gone = std::make_unique<QObject>();
    MediaAssetDrag::load(data, gone.get(), [&](const QUuid& id) { received.push_back(id); });
    // Destroyed after load has returned but before events run, while the delivery is still
    // pending.
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty());

    QMimeData text;
    // The same digits as plain text do not count as an asset.
    text.setText(QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
    EXPECT_FALSE(MediaAssetDrag::isCarriedBy(text));
    EXPECT_TRUE(MediaAssetDrag::payloads(text).empty());
}

} // namespace
