/*
 * A table from byte-string keys to ints is filled, overwritten, searched and copied, and each
 * result is checked against values worked out from the key's number. The first test grows one
 * table far past its starting size; the second takes its keys from buffers that change or go away
 * before the lookups.
 */
#include "sources/byte_key_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
QByteArray keyNumber(int n)
{
    return "/DCIM/" + QByteArray::number(n) + ".jpg";
}
} // namespace

TEST(ByteKeyTable, FindsEveryKeyThroughGrowthAndReplacement)
{
    // Grown from empty, so the index is rebuilt many times on the way.
    ByteKeyTable<int> table;
    EXPECT_FALSE(table.find("/DCIM/0.jpg"));
    constexpr int count = 5000;
    for (int n = 0; n < count; ++n)
        table.insert(keyNumber(n), n);
    // Even keys are stored a second time with the sign turned: key 4 now gives -4 while key 7
    // still gives 7. The size must stay at 5000, as a known key replaces its value and adds no
    // entry.
    for (int n = 0; n < count; n += 2)
        table.insert(keyNumber(n), -n);
    EXPECT_EQ(table.size(), count);
    for (int n = 0; n < count; ++n) {
        const int *value = table.find(keyNumber(n));
        ASSERT_TRUE(value) << n;
        EXPECT_EQ(*value, n % 2 ? n : -n);
    }
    EXPECT_FALSE(table.find(keyNumber(count)));
    // A cut-off key must not match the longer one it begins.
    EXPECT_FALSE(table.find("/DCIM/1.jp"));
    EXPECT_FALSE(table.find(""));

    // Entries come back in the order their keys were first inserted.
    std::vector<QByteArray> order;
    table.forEach([&](QByteArrayView key, int) { order.push_back(key.toByteArray()); });
    ASSERT_EQ(order.size(), size_t(count));
    for (int n = 0; n < count; ++n)
        EXPECT_EQ(order[size_t(n)], keyNumber(n));
}

TEST(ByteKeyTable, KeysFromItsTextAndOthersLiveAsLongAsTheTable)
{
    QByteArray text = "/a.jpg/b.jpg";
    ByteKeyTable<int> table(text);
    table.reserve(3);
    table.insert(QByteArrayView(text).sliced(0, 6), 1);
    {
        const QByteArray elsewhere = "/c.jpg";
        table.insert(elsewhere, 3);
    }
    table.insert(QByteArrayView(text).sliced(6, 6), 2);
    // Two keys were cut from this text, so their bytes must survive its change, as the third must
    // survive the end of its block.
    text = "changed";
    // A copy keeps the keys as well.
    const ByteKeyTable<int> copy = table;
    table = {};
    for (const auto &[key, value] : {std::pair("/a.jpg", 1), std::pair("/b.jpg", 2), std::pair("/c.jpg", 3)}) {
        const int *found = copy.find(key);
        ASSERT_TRUE(found) << key;
        EXPECT_EQ(*found, value);
    }
    EXPECT_EQ(copy.size(), 3);
}
