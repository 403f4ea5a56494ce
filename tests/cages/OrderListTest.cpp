/*
 * Checks OrderList, which keeps for each item the position where it is shown: in "2,0,1" item 0 is
 * shown third, item 1 first and item 2 second. Tables cover reading from text and single edits,
 * and a long random run checks that the list stays a permutation of 0 to n - 1 and survives a trip
 * through text. The last test passes keys, so that edits also reach the global PreferenceStore.
 */
#include <gtest/gtest.h>

#include <QList>
#include <algorithm>
#include <random>

#include "TempDataDir.h"
#include "cages/OrderList.h"
#include "platform/PreferenceStore.h"

namespace {

// The item count is the number of commas plus one, so "2,0,1" gives 3, while an empty text must
// give 0 and not 1. EXPECT is used because ASSERT cannot return from a function that has a result.
OrderList FromText(const QString& text) {
    OrderList list;
    const int n = static_cast<int>(text.isEmpty() ? 0 : text.count(QLatin1Char(',')) + 1);
    EXPECT_TRUE(list.LoadFromString(n, text)) << text.toStdString();
    return list;
}

// Sorts a copy and wants each value to equal its index: 2,0,1 becomes 0,1,2 and passes, 0,1,1
// fails at index 2. An empty list passes.
bool IsPermutation(const OrderList& list) {
    QList<int> sorted = list.Order();
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < sorted.size(); ++i) {
        if (sorted.at(i) != i) {
            return false;
        }
    }
    return true;
}

TEST(OrderListTest, LoadFromStringAcceptsOnlyAPermutationOfTheRightLength) {
    struct Case {
        int numItems;
        const char* text;
        bool ok;
        const char* loaded;  // what the list holds afterwards
    };
    const Case cases[] = {
        {3, "2,0,1", true, "2,0,1"},
        {3, "0,1", false, "0,1"},    // too few
        {3, "0,1,1", false, "0,1"},  // a repeat stops the reading
        {3, "0,1,5", false, "0,1"},  // out of range
        {3, "0,-1,1", false, "0"},   // negative
        {2, "0,x,1", true, "0,1"},   // unreadable pieces are skipped
        {2, "0,,1", true, "0,1"},    // so are empty ones
        {2, " 1 ,+0", true, "1,0"},  // white space and a sign are fine
        {2, "1,0,", true, "1,0"},    // a trailing separator gives an empty piece
        {2, "1,0,0", false, "1,0"},  // every piece must be read
        {2, "1,0,7", false, "1,0"},
        {2, "0,99999999999", false, "0"},  // overflow is unreadable, so one entry is missing
        {0, "", true, ""},
        {0, "0", false, ""},
        {1, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OrderList list;
        // A failed load keeps what it had read, and "1,0,0" even leaves a whole permutation
        // behind, so only the result tells a good load from a bad one.
        EXPECT_EQ(list.LoadFromString(c.numItems, QString::fromLatin1(c.text)), c.ok);
        EXPECT_EQ(list.GetAsString(), QLatin1String(c.loaded));
    }
}

TEST(OrderListTest, EditsGiveTheExpectedOrder) {
    struct Case {
        const char* name;
        const char* before;
        void (*edit)(OrderList&);
        const char* after;
    };
    // ReorderList takes positions, not items, and those in between shift by one. On 3,0,2,1 a move
    // from 1 to 3 takes item 3 to the end, item 2 from 2 to 1 and item 0 from 3 to 2, giving
    // 2,0,1,3.
    const Case cases[] = {
        {"delete item 1", "2,0,1", [](OrderList& l) { l.DeleteItem(1, QString()); }, "1,0"},
        {"delete the only item", "0", [](OrderList& l) { l.DeleteItem(0, QString()); }, ""},
        {"delete out of range", "1,0", [](OrderList& l) { l.DeleteItem(2, QString()); }, "1,0"},
        {"add", "1,0", [](OrderList& l) { l.AddItem(QString()); }, "1,0,2"},
        {"add to empty", "", [](OrderList& l) { l.AddItem(QString()); }, "0"},
        {"move up", "0,1,2,3", [](OrderList& l) { l.ReorderList(3, 1); }, "0,2,3,1"},
        {"move down", "0,1,2,3", [](OrderList& l) { l.ReorderList(0, 2); }, "2,0,1,3"},
        {"move on a shuffled order", "3,0,2,1", [](OrderList& l) { l.ReorderList(1, 3); },
         "2,0,1,3"},
        {"move to the same place", "2,0,1", [](OrderList& l) { l.ReorderList(1, 1); }, "2,0,1"},
        {"move from out of range", "2,0,1", [](OrderList& l) { l.ReorderList(5, 0); }, "2,0,1"},
        {"default order", "2,0,1", [](OrderList& l) { l.SetDefaultOrder(4, QString()); },
         "0,1,2,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrderList list = FromText(QString::fromLatin1(c.before));
        c.edit(list);
        EXPECT_EQ(list.GetAsString(), QLatin1String(c.after));
    }
}

TEST(OrderListTest, LookupsBothWays) {
    const OrderList list = FromText(QStringLiteral("2,0,1"));
    EXPECT_EQ(list.GetIndexAtOrderedPosition(0), 1);
    EXPECT_EQ(list.GetIndexAtOrderedPosition(2), 0);
    EXPECT_EQ(list.GetIndexAtOrderedPosition(7), 0);  // nobody is shown there
    EXPECT_EQ(list.GetOrderedPosition(2), 1);
    // Item -1 does not exist and gives 0, the same answer as for an item shown first.
    EXPECT_EQ(list.GetOrderedPosition(-1), 0);
}

TEST(OrderListTest, StaysAPermutationThroughARandomRunOfEdits) {
    std::mt19937 random(424242);
    OrderList list;
    for (int step = 0; step < 5000; ++step) {
        const int n = list.Count();
        const int pick = std::uniform_int_distribution<int>(0, 9)(random);
        // Of ten picks four add, two delete and four move. An empty list forces an add, which
        // keeps the 0 to n - 1 ranges below valid.
        if (pick < 4 || n == 0) {
            list.AddItem(QString());
            ASSERT_EQ(list.GetOrderedPosition(n), n);  // a new item is shown last
        } else if (pick < 6) {
            const int index = std::uniform_int_distribution<int>(0, n - 1)(random);
            const int position = list.GetOrderedPosition(index);
            // The item shown after the deleted one takes its place.
            const int next = position + 1 < n ? list.GetIndexAtOrderedPosition(position + 1) : -1;
            list.DeleteItem(index, QString());
            ASSERT_EQ(list.Count(), n - 1);
            if (next >= 0) {
                // Items behind the deleted one move down by one index, so next is lowered when it
                // lay behind: deleting item 2 turns item 5 into item 4.
                ASSERT_EQ(list.GetOrderedPosition(next > index ? next - 1 : next), position);
            }
        } else {
            const int from = std::uniform_int_distribution<int>(0, n - 1)(random);
            const int to = std::uniform_int_distribution<int>(0, n - 1)(random);
            const int moved = list.GetIndexAtOrderedPosition(from);
            list.ReorderList(from, to);
            ASSERT_EQ(list.GetOrderedPosition(moved), to);
        }
        ASSERT_TRUE(IsPermutation(list))
            << "step " << step << ": " << list.GetAsString().toStdString();
        OrderList reread;
        ASSERT_TRUE(reread.LoadFromString(list.Count(), list.GetAsString()));
        ASSERT_EQ(reread, list);
    }
}

TEST(OrderListTest, KeyedOperationsWriteThroughAndAFailedLoadWritesTheDefault) {
    TempDataDir dir;
    auto store = PreferenceStore::Open(dir.File(QStringLiteral("prefs.db")));
    ASSERT_TRUE(store);
    PreferenceStore* previous = PreferenceStore::Instance();
    PreferenceStore::SetInstance(store.get());
    const QString key = QStringLiteral("k");

    OrderList list;
    list.AddItem(key);
    list.AddItem(key);
    EXPECT_EQ(store->GetString(key), QStringLiteral("0,1"));
    list.ReorderList(0, 1);  // the caller saves
    EXPECT_EQ(store->GetString(key), QStringLiteral("0,1"));
    // Memory holds 1,0 here while the store still has 0,1; deleting item 1 brings item 0 from
    // position 1 to 0.
    list.DeleteItem(1, key);
    EXPECT_EQ(store->GetString(key), QStringLiteral("0"));
    list.AddItem(QString());
    EXPECT_EQ(store->GetString(key), QStringLiteral("0"));

    store->SetString(key, QStringLiteral("1,0"));
    OrderList loaded;
    loaded.LoadFromStore(2, key);
    EXPECT_EQ(loaded.GetAsString(), QStringLiteral("1,0"));
    loaded.LoadFromStore(3, key);  // wrong length
    EXPECT_EQ(loaded.GetAsString(), QStringLiteral("0,1,2"));
    EXPECT_EQ(store->GetString(key), QStringLiteral("0,1,2"));
    // A key that is not there is treated like a text of the wrong length, so the default for one
    // item is written under it.
    loaded.LoadFromStore(1, QStringLiteral("missing"));
    EXPECT_EQ(store->GetString(QStringLiteral("missing")), QStringLiteral("0"));

    // The global must stop pointing at this store before the test ends and destroys it.
    PreferenceStore::SetInstance(previous);
}

}  // namespace
