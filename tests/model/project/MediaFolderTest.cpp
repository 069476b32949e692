/*
 * Checks a media folder as a value: its JSON form with and without a parent, equality and hashing
 * over each field, and the errors for damaged input. The keys are short ("n", "c", "p"), and the
 * parent is the one optional part, so several tests come down to how its absence is written and
 * read.
 */
#include "model/project/MediaFolder.h"

#include "model/DecodeFailure.h"
#include "platform/json/JsonDates.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

TEST(MediaFolder, JsonRoundTripWithAndWithoutParent)
{
    const QDateTime created(QDate(2024, 5, 1), QTime(12, 0, 0, 250), Qt::UTC);
    const MediaFolder top{.name = QStringLiteral("B-roll"), .dateCreated = created};
    const QJsonObject topJson = toJson(top).toObject();
    // QJsonObject lists its keys sorted, hence this order. A folder without a parent has no "p"
    // key at all.
    EXPECT_EQ(topJson.keys(), (QStringList{QStringLiteral("c"), QStringLiteral("id"), QStringLiteral("n")}));
    EXPECT_EQ(topJson.value(QStringLiteral("c")).toString(), QStringLiteral("2024-05-01T12:00:00.250Z"));
    EXPECT_EQ(fromJson<MediaFolder>(topJson), top);

    const MediaFolder child{.name = QStringLiteral("Interviews"), .parentFolderID = top.id};
    const QJsonObject childJson = toJson(child).toObject();
    EXPECT_EQ(childJson.value(QStringLiteral("p")).toString(), json::uuidText(top.id));
    const MediaFolder read = fromJson<MediaFolder>(childJson);
    EXPECT_EQ(read.parentFolderID, top.id);
    EXPECT_EQ(read, child); // the current date survives: dates are kept to the millisecond
}

TEST(MediaFolder, EqualityCoversEveryField)
{
    const MediaFolder folder{.name = QStringLiteral("A")};
    EXPECT_EQ(folder, folder);
    EXPECT_EQ(hashOf(folder), hashOf(MediaFolder(folder)));
    // Four variants for the four fields, each with one change; a new field needs a fifth.
    std::vector<MediaFolder> variants(4, folder);
    variants[0].id = QUuid::createUuid();
    variants[1].name = QStringLiteral("a");
    variants[2].parentFolderID = QUuid::createUuid();
    variants[3].dateCreated = folder.dateCreated.addMSecs(1);
    for (const MediaFolder& v : variants)
        EXPECT_NE(v, folder);
    // New folders get their own identifiers.
    EXPECT_NE(MediaFolder{}.id, MediaFolder{}.id);
}

TEST(MediaFolder, ReadingFailures)
{
    const QJsonObject full =
        toJson(MediaFolder{.name = QStringLiteral("A"), .parentFolderID = QUuid::createUuid()}).toObject();
    // "p" is not listed because a folder at the root has none.
    std::vector<DecodeFailureCase> cases =
        missingKeyCases(full, {QStringLiteral("id"), QStringLiteral("n"), QStringLiteral("c")});
    cases.push_back(replacedKeyCase(full, QStringLiteral("n"), 3, DecodeError::Kind::TypeMismatch));
    // A string is the right type for an identifier, so text that is no UUID counts as corrupted
    // data, not as a type mismatch.
    cases.push_back(
        replacedKeyCase(full, QStringLiteral("p"), QStringLiteral("parent"), DecodeError::Kind::DataCorrupted));
    // A day without a time is refused, not read as midnight.
    cases.push_back(
        replacedKeyCase(full, QStringLiteral("c"), QStringLiteral("2024-05-01"), DecodeError::Kind::DataCorrupted));
    // The failure is at the top level, so the path to it is empty.
    cases.push_back({QStringLiteral("[]"), DecodeError::Kind::TypeMismatch, {}});
    expectDecodeFailures<MediaFolder>(cases);

    QJsonObject withoutParent = full;
    withoutParent.remove(QStringLiteral("p"));
    EXPECT_FALSE(fromJson<MediaFolder>(withoutParent).parentFolderID.has_value());
    // A null parent reads like a missing one: the folder is at the root.
    withoutParent.insert(QStringLiteral("p"), QJsonValue::Null);
    EXPECT_FALSE(fromJson<MediaFolder>(withoutParent).parentFolderID.has_value());
}

} // namespace
