// Ownership, growth, walks and sorts of the owning collection, and the root object's rules.
#include "tolvexframework/core/fccollection.h"
#include "tolvexframework/core/fcnumber.h"
#include "tolvexframework/core/fcsorters.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/fcstrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An element that records its own deletion, so ownership is visible.
class Tracked : public __FCBase {
public:
    Tracked(int id, std::vector<int>* deleted) : id(id), _deleted(deleted) {}
    ~Tracked() override { _deleted->push_back(id); }
    const char* ClassName() override { return "Tracked"; }
    int id;

private:
    std::vector<int>* _deleted;
};

int IdAt(const __FCCollection& list, int index) {
    auto* item = static_cast<Tracked*>(list.GetItemAt(index));
    return item ? item->id : -1;
}

std::vector<int> Ids(const __FCCollection& list) {
    std::vector<int> ids;
    for (int i = 0; i < list.GetCount(); ++i) {
        ids.push_back(IdAt(list, i));
    }
    return ids;
}

// Counts every call and stops on the element with a chosen id.
class StopAt : public FCIteratorHandler {
public:
    explicit StopAt(int stopId) : _stopId(stopId) {}
    bool Iterate(__FCBase* item) override {
        seen.push_back(static_cast<Tracked*>(item)->id);
        return static_cast<Tracked*>(item)->id != _stopId;
    }
    bool IterateIndex(__FCBase* item, int index) override {
        indexes.push_back(index);
        return Iterate(item);
    }
    bool Match(__FCBase* item) override {
        seen.push_back(static_cast<Tracked*>(item)->id);
        return static_cast<Tracked*>(item)->id == _stopId;
    }
    int Compare(__FCBase*, __FCBase*) override {
        ++compares;
        return 0;
    }
    std::vector<int> seen;
    std::vector<int> indexes;
    int compares = 0;

private:
    int _stopId;
};

class ById : public FCIteratorHandler {
public:
    int Compare(__FCBase* a, __FCBase* b) override {
        ++compares;
        return static_cast<Tracked*>(a)->id - static_cast<Tracked*>(b)->id;
    }
    int compares = 0;
};

class CollectionTest : public ::testing::Test {
public:
    Tracked* Make(int id) { return new Tracked(id, &deleted); }
    void Fill(__FCCollection& list, std::initializer_list<int> ids) {
        for (int id : ids) {
            list.Add(id < 0 ? nullptr : Make(id));
        }
    }
    std::vector<int> deleted;
};

TEST_F(CollectionTest, EmptyCollectionCallsNoHandlerAndAnswersNeutralValues) {
    __FCCollection list;
    StopAt handler(-1);
    EXPECT_EQ(list.ForEach(&handler), 0);
    EXPECT_EQ(list.ForEachIndex(&handler), 0);
    EXPECT_EQ(list.ToEndFrom(0, &handler), 0);
    EXPECT_EQ(list.FindFirst(&handler), nullptr);
    EXPECT_FALSE(list.Sort(&handler));
    EXPECT_TRUE(handler.seen.empty());
    EXPECT_EQ(handler.compares, 0);
    EXPECT_EQ(list.GetItemAt(0), nullptr);
    EXPECT_EQ(list.GetItemAt(-1), nullptr);
    EXPECT_EQ(list.DetachItemAt(0), nullptr);
    EXPECT_FALSE(list.ClearItemAt(0));
    EXPECT_FALSE(list.Swap(0, 1));
    EXPECT_EQ(list._GetCapacity(), 0) << "nothing is allocated before the first addition";
}

TEST_F(CollectionTest, CapacityGrowsInStepsOfTenKeepingOrder) {
    __FCCollection list;
    std::vector<int> capacities;
    for (int i = 0; i < 31; ++i) {
        const int before = list._GetCapacity();
        list.Add(Make(i));
        capacities.push_back(list._GetCapacity());
        for (int slot = list.GetCount(); before != list._GetCapacity() && slot < list._GetCapacity();
             ++slot) {
            EXPECT_EQ(list._GetSlot(slot), nullptr) << "slot " << slot << " above the count after a growth";
        }
    }
    EXPECT_EQ(capacities[0], 10);
    EXPECT_EQ(capacities[9], 10) << "ten elements fit the first allocation";
    EXPECT_EQ(capacities[10], 20) << "the eleventh raises it to 20";
    EXPECT_EQ(capacities[19], 20);
    EXPECT_EQ(capacities[20], 30);
    EXPECT_EQ(capacities[30], 40);
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(IdAt(list, i), i);
    }
    // ClearAll keeps the slot array.
    list.ClearAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list._GetCapacity(), 40);
    EXPECT_EQ(deleted.size(), 31u);
}

TEST_F(CollectionTest, WalkStopsWhereHandlerSaysAndDoesNotCountTheStopper) {
    __FCCollection list;
    Fill(list, {1, 2, 3, 4, 5});
    StopAt handler(3);
    EXPECT_EQ(list.ForEach(&handler), 2);
    EXPECT_EQ(handler.seen, (std::vector<int>{1, 2, 3}));

    StopAt indexed(3);
    EXPECT_EQ(list.ForEachIndex(&indexed), 2);
    EXPECT_EQ(indexed.indexes, (std::vector<int>{0, 1, 2}));
}

// Appends an element while the walk runs, up to a limit, then stops on a chosen id.
class Appender : public FCIteratorHandler {
public:
    Appender(__FCCollection* list, std::vector<int>* deleted) : _list(list), _deleted(deleted) {}
    bool Iterate(__FCBase* item) override {
        const int id = static_cast<Tracked*>(item)->id;
        seen.push_back(id);
        if (id < 12) {
            _list->Add(new Tracked(id + 10, _deleted));
        }
        return id != 13;
    }
    std::vector<int> seen;

private:
    __FCCollection* _list;
    std::vector<int>* _deleted;
};

TEST_F(CollectionTest, WalkSeesElementsAppendedDuringIt) {
    __FCCollection list;
    Fill(list, {1, 2, 3});
    Appender handler(&list, &deleted);
    // 1, 2, 3 append 11, 12, 13; 11 appends 21; 12 and 13 append nothing; 13 stops the walk.
    EXPECT_EQ(list.ForEach(&handler), 5);
    EXPECT_EQ(handler.seen, (std::vector<int>{1, 2, 3, 11, 12, 13}));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3, 11, 12, 13, 21}));
}

TEST_F(CollectionTest, NullSlotIsCountedButSkippedByWalksSortAndUserDataSearch) {
    __FCCollection list;
    Fill(list, {5, -1, 3, -1, 1});
    EXPECT_EQ(list.GetCount(), 5);

    StopAt walker(-99);
    EXPECT_EQ(list.ForEach(&walker), 3);
    EXPECT_EQ(walker.seen, (std::vector<int>{5, 3, 1}));

    ById byId;
    EXPECT_TRUE(list.Sort(&byId));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, -1, 3, -1, 5})) << "null slots stay where they are";
    EXPECT_LE(byId.compares, 3) << "only the pairs of non-null slots are compared";

    EXPECT_EQ(list.FindUserData(nullptr), list.GetItemAt(0)) << "the null slots are passed over";
}

TEST_F(CollectionTest, ToEndFromStartsAtSlot) {
    struct Row {
        const char* name;
        int start;
        std::vector<int> seen;
    };
    const Row rows[] = {
        {"from the middle", 2, {3, 4}},
        {"negative start behaves like 0", -3, {1, 2, 3, 4}},
        {"start at the count", 4, {}},
        {"start beyond the count", 9, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        __FCCollection list;
        Fill(list, {1, 2, 3, 4});
        StopAt handler(-99);
        EXPECT_EQ(list.ToEndFrom(row.start, &handler), static_cast<int>(row.seen.size()));
        EXPECT_EQ(handler.seen, row.seen);
    }
}

TEST_F(CollectionTest, FindFirstReturnsFirstMatchAfterSkippingNulls) {
    __FCCollection list;
    Fill(list, {-1, 7, 8, 7});
    StopAt handler(7);
    EXPECT_EQ(list.FindFirst(&handler), list.GetItemAt(1));
    EXPECT_EQ(handler.seen, (std::vector<int>{7}));
    StopAt none(42);
    EXPECT_EQ(list.FindFirst(&none), nullptr);
}

TEST_F(CollectionTest, InsertRemoveAndSwapByIndex) {
    struct Row {
        const char* name;
        void (*edit)(__FCCollection&, CollectionTest&);
        std::vector<int> ids;
        std::vector<int> deleted;
    };
    const Row rows[] = {
        {"insert in the middle",
         [](__FCCollection& l, CollectionTest& t) { l.InsertItemAt(t.Make(9), 1); },
         {1, 9, 2, 3},
         {}},
        {"insert at count + 5 appends",
         [](__FCCollection& l, CollectionTest& t) { l.InsertItemAt(t.Make(9), 8); },
         {1, 2, 3, 9},
         {}},
        {"insert at a negative index goes to the front",
         [](__FCCollection& l, CollectionTest& t) { l.InsertItemAt(t.Make(9), -2); },
         {9, 1, 2, 3},
         {}},
        {"clear the middle element deletes it",
         [](__FCCollection& l, CollectionTest&) { EXPECT_TRUE(l.ClearItemAt(1)); },
         {1, 3},
         {2}},
        {"clear out of range changes nothing",
         [](__FCCollection& l, CollectionTest&) { EXPECT_FALSE(l.ClearItemAt(3)); },
         {1, 2, 3},
         {}},
        {"swap two slots",
         [](__FCCollection& l, CollectionTest&) { EXPECT_TRUE(l.Swap(0, 2)); },
         {3, 2, 1},
         {}},
        {"swap a slot with itself",
         [](__FCCollection& l, CollectionTest&) { EXPECT_FALSE(l.Swap(2, 2)); },
         {1, 2, 3},
         {}},
        {"swap past the end",
         [](__FCCollection& l, CollectionTest&) { EXPECT_FALSE(l.Swap(0, 3)); },
         {1, 2, 3},
         {}},
        {"swap a negative slot",
         [](__FCCollection& l, CollectionTest&) { EXPECT_FALSE(l.Swap(-1, 0)); },
         {1, 2, 3},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        deleted.clear();
        {
            __FCCollection list;
            Fill(list, {1, 2, 3});
            row.edit(list, *this);
            EXPECT_EQ(Ids(list), row.ids);
            EXPECT_EQ(deleted, row.deleted);
        }
    }
}

TEST_F(CollectionTest, DetachHandsElementBackWithoutDeletingIt) {
    __FCBase* detached = nullptr;
    {
        __FCCollection list;
        Fill(list, {1, 2, 3});
        detached = list.DetachItemAt(1);
        ASSERT_NE(detached, nullptr);
        EXPECT_EQ(Ids(list), (std::vector<int>{1, 3}));
        EXPECT_FALSE(list.ElementExists(detached));
        EXPECT_EQ(list.DetachItemAt(2), nullptr);
    }
    EXPECT_EQ(deleted, (std::vector<int>{1, 3})) << "the destructor deletes what the list still owns";
    delete detached;
    EXPECT_EQ(deleted.back(), 2);
}

TEST_F(CollectionTest, LookupsArePointerIdentity) {
    __FCCollection list;
    Fill(list, {1, 2, 2});
    Tracked outsider(2, &deleted);
    EXPECT_EQ(list.GetIndexOf(list.GetItemAt(2)), 2);
    EXPECT_EQ(list.GetIndexOf(&outsider), -1) << "an equal element elsewhere is not found";
    int tag = 0;
    list.GetItemAt(1)->SetUserData(&tag);
    EXPECT_EQ(list.FindUserData(&tag), list.GetItemAt(1));
    EXPECT_EQ(list.FindUserData(&outsider), nullptr);
}

TEST_F(CollectionTest, SortOrdersAscendingAndReportsWhetherAnythingMoved) {
    __FCCollection list;
    Fill(list, {4, 1, 3, 2});
    ById byId;
    EXPECT_TRUE(list.Sort(&byId));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_LE(byId.compares, 6);
    EXPECT_FALSE(list.Sort(&byId)) << "a sorted list moves nothing";

    __FCCollection single;
    Fill(single, {1});
    EXPECT_FALSE(single.Sort(&byId));
}

TEST(SorterTest, AlphaSorterIsByteOrderWithNullFirst) {
    FCStrings list;
    list.AddCopy("b");
    list.AddCopy("B");
    list.AddCopy("a");
    EXPECT_TRUE(list.SortAlphabetical());
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetItemAt(0)->GetCString(), "B");
    EXPECT_STREQ(list.GetItemAt(1)->GetCString(), "a");
    EXPECT_STREQ(list.GetItemAt(2)->GetCString(), "b");

    __FCAlphaSorter sorter;
    FCString a("a");
    EXPECT_EQ(sorter.Compare(nullptr, &a), -1);
    EXPECT_EQ(sorter.Compare(&a, nullptr), 1);
    EXPECT_EQ(sorter.Compare(nullptr, nullptr), 0);
    FCString ab("ab");
    EXPECT_LT(sorter.Compare(&a, &ab), 0) << "a prefix sorts first";
    FCString high("\xE9");
    EXPECT_GT(sorter.Compare(&high, &a), 0) << "bytes compare as unsigned, as strcmp does";
}

TEST(SorterTest, KeySortersUseTheElementsReader) {
    FCNumbers numbers;
    for (int v : {300, -5, 70000}) {
        numbers.AddNumber(v);
    }
    // A part's order ID is unsigned 16-bit: -5 reads as 65531 and 70000 as 4464.
    __FCPartSorterByID parts(
        [](__FCBase* b) { return static_cast<unsigned short>(static_cast<FCNumber*>(b)->GetNumber()); });
    numbers.Sort(&parts);
    EXPECT_EQ(numbers.GetNumberAt(0), 300);
    EXPECT_EQ(numbers.GetNumberAt(1), 70000);
    EXPECT_EQ(numbers.GetNumberAt(2), -5);

    __FCTempoElementSorter tempo(
        [](__FCBase* b) { return static_cast<short>(static_cast<FCNumber*>(b)->GetNumber()); });
    numbers.Sort(&tempo);
    EXPECT_EQ(numbers.GetNumberAt(0), -5);
    EXPECT_EQ(numbers.GetNumberAt(1), 300);
    EXPECT_EQ(numbers.GetNumberAt(2), 70000);

    __FCPartSorterByID noReader;
    FCNumber x(1), y(2);
    EXPECT_EQ(noReader.Compare(&y, &x), 0);
}

TEST(BaseTest, IsIdenticalComparesKindOnly) {
    FCString a("one"), b("two");
    FCStrings list;
    EXPECT_TRUE(a.IsIdentical(&b));
    EXPECT_FALSE(a.IsIdentical(&list));
    EXPECT_FALSE(a.IsIdentical(nullptr));
    FCNumber n;
    EXPECT_STREQ(n.ClassName(), "FCNumber");
    EXPECT_STREQ(list.ClassName(), "FCStrings");
    EXPECT_STREQ(a.ClassName(), "FCString");
    FCIteratorHandler handler;
    EXPECT_STREQ(handler.ClassName(), "FCIteratorHandler");
    __FCCollection plain;
    EXPECT_STREQ(plain.ClassName(), "__FCCollection");
}

TEST(BaseTest, FlagHelpersTouchOnlyTheMaskBits) {
    __FCBase base;
    unsigned short word16 = 0x0F0F;
    base.Set16BitFlag(&word16, 0x00F0, true);
    EXPECT_EQ(word16, 0x0FFF);
    base.Set16BitFlag(&word16, 0x0F00, false);
    EXPECT_EQ(word16, 0x00FF);
    unsigned long word32 = 0x80000001UL;
    base.Set32BitFlag(&word32, 0x80000000UL, false);
    EXPECT_EQ(word32, 1UL);
    base.Set32BitFlag(&word32, 0x00010000UL, true);
    EXPECT_EQ(word32, 0x00010001UL);
    EXPECT_EQ(base.GetUserData(), nullptr);
}

TEST(BaseTest, HandlerDefaults) {
    FCIteratorHandler handler;
    FCNumber n;
    EXPECT_TRUE(handler.Iterate(&n));
    EXPECT_FALSE(handler.SecondPassIterate(&n));
    EXPECT_TRUE(handler.IterateIndex(&n, 0));
    EXPECT_FALSE(handler.Match(&n));
    EXPECT_TRUE(handler.PreProcess());
    EXPECT_TRUE(handler.PreProcessIfExist());
}

TEST(NumbersTest, NeutralValueOnBadIndex) {
    FCNumbers numbers;
    numbers.AddNumber(7);
    numbers.Add(nullptr);
    EXPECT_EQ(numbers.GetNumberAt(0), 7);
    EXPECT_EQ(numbers.GetNumberAt(1), 0);
    EXPECT_EQ(numbers.GetNumberAt(5), 0);
    EXPECT_EQ(numbers.GetItemAt(5), nullptr);
    EXPECT_TRUE(numbers.ContainsNumber(7));
    EXPECT_FALSE(numbers.ContainsNumber(0));
}

} // namespace
