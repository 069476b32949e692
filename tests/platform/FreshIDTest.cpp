#include "platform/value/FreshID.h"

#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

// Fresh identifiers have createUuid's form (random, version 4, the DCE
// variant) and repeat neither within a thread nor across threads, each of
// which seeds a generator of its own.
TEST(FreshIDTest, RandomFormAndNoRepeats)
{
    QSet<QUuid> seen;
    for (int i = 0; i < 100000; ++i) {
        const QUuid id = freshID();
        ASSERT_FALSE(id.isNull());
        ASSERT_EQ(id.version(), QUuid::Random);
        ASSERT_EQ(id.variant(), QUuid::DCE);
        ASSERT_FALSE(seen.contains(id));
        seen.insert(id);
    }
    std::vector<QUuid> fromOther;
    QThread* other = QThread::create([&fromOther] {
        for (int i = 0; i < 1000; ++i)
            fromOther.push_back(freshID());
    });
    other->start();
    other->wait();
    delete other;
    for (const QUuid& id : fromOther)
        EXPECT_FALSE(seen.contains(id));
}
