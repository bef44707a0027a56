#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/item_fifo.h"
#include "kernel/items/items.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// A link that item queries must never see.
class HiddenLink : public FifoLink {
public:
    explicit HiddenLink(const Reporter *owner) : FifoLink(owner) { hidden = 1; }
    void read(BinaryReader &) override {}
    void write(GrowableBuffer &) const override {}
    void dump(Reporter &, bool) const override {}
};

// Counts its destructions, to show who destroyed what.
class CountedData : public LinkData {
public:
    explicit CountedData(int *destroyed) : destroyed(destroyed) {}
    ~CountedData() override { ++*destroyed; }
    int *destroyed;
};

class OtherData : public LinkData {};

class CountedSgm : public SgmItem {
public:
    explicit CountedSgm(int *destroyed) : destroyed(destroyed) {}
    ~CountedSgm() override { ++*destroyed; }
    int *destroyed;
};

class CountedLink : public DataLink {
public:
    CountedLink(const Reporter *owner, int *destroyed) : DataLink(owner), destroyed(destroyed) {}
    ~CountedLink() override { ++*destroyed; }
    int *destroyed;
};

class FifoTest : public testing::Test {
protected:
    FifoTest() : node(&trace, 2, nullptr, "node"), fifo(&node) {}

    static std::unique_ptr<SgmItem> sgm(int16_t number) {
        auto item = std::make_unique<SgmItem>();
        item->code = SGM_PHR;
        item->number = number;
        return item;
    }

    // Pushes a new SGM item and returns it, as the fifo now owns it.
    SgmItem *pushed(int16_t number, int32_t locked = 0, ItemFifo *into = nullptr) {
        auto item = sgm(number);
        SgmItem *raw = item.get();
        (into ? into : &fifo)->pushItem(std::move(item), locked);
        return raw;
    }

    // The item numbers in fifo order, oldest first, checked against the newest-first walk.
    std::vector<int> order() {
        std::vector<int> forward, backward;
        for (FifoLink *l = fifo.oldest; l; l = l->newer) {
            DataLink *d = l->asDataLink();
            forward.push_back(d && d->item ? static_cast<SgmItem *>(d->item.get())->number : -99);
            EXPECT_EQ(l->fifo, &fifo);
        }
        for (FifoLink *l = fifo.newest; l; l = l->older) {
            DataLink *d = l->asDataLink();
            backward.insert(backward.begin(),
                            d && d->item ? static_cast<SgmItem *>(d->item.get())->number : -99);
        }
        EXPECT_EQ(forward, backward);
        return forward;
    }

    test::CaptureTrace trace;
    Reporter node;
    ItemFifo fifo;
};

} // namespace

TEST_F(FifoTest, PushIntoEmptyFifoThenRemove) {
    auto owned = sgm(1);
    SgmItem *a = owned.get();
    DataLink *link = fifo.pushItem(std::move(owned), 0);
    EXPECT_EQ(fifo.oldest, link);
    EXPECT_EQ(fifo.newest, link);
    EXPECT_EQ(a->link, link);
    EXPECT_EQ(link->owner, &node);
    EXPECT_EQ(link->hidden, 0);
    EXPECT_EQ(link->privateData, nullptr);
    EXPECT_EQ(fifo.removeItem(a, true), nullptr);
    EXPECT_TRUE(fifo.isEmpty());
    EXPECT_EQ(fifo.newest, nullptr);
}

TEST_F(FifoTest, InsertionPositions) {
    SgmItem *a = pushed(1);
    SgmItem *b = pushed(2, 1);
    fifo.insertItemAfter(b, sgm(3), 0);  // after the newest: new newest
    fifo.insertItemBefore(a, sgm(0), 0); // before the oldest: new oldest
    fifo.insertItemAfter(a, sgm(10), 0);
    fifo.insertItemBefore(b, sgm(11), 0);
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 10, 11, 2, 3}));
    EXPECT_EQ(fifo.getLinkValue(b), 1);
    EXPECT_EQ(fifo.getLinkValue(a), 0);
}

TEST_F(FifoTest, LinkingALinkedItemIsRefusedAndLeavesItInItsLink) {
    SgmItem *a = pushed(1);
    pushed(2);
    // A caller that wrongly claims a linked item: the item stays with the link that owns it.
    const struct {
        const char *message;
        void (*call)(ItemFifo &, std::unique_ptr<Item>);
    } cases[] = {
        {"pushItem : item already linked",
         [](ItemFifo &f, std::unique_ptr<Item> i) { f.pushItem(std::move(i), 0); }},
        {"insertItemAfter : item already linked",
         [](ItemFifo &f, std::unique_ptr<Item> i) {
             f.insertItemAfter(f.getLastItem(), std::move(i), 0);
         }},
        {"insertItemBefore : item already linked",
         [](ItemFifo &f, std::unique_ptr<Item> i) {
             f.insertItemBefore(f.getLastItem(), std::move(i), 0);
         }},
    };
    for (const auto &c : cases) {
        trace.clear();
        try {
            c.call(fifo, std::unique_ptr<Item>(a));
            FAIL() << c.message;
        } catch (int code) {
            EXPECT_EQ(code, 5);
        }
        ASSERT_EQ(trace.records.size(), 1u);
        EXPECT_EQ(trace.records[0].text, c.message);
        EXPECT_EQ(trace.records[0].level, 0);
        EXPECT_EQ(trace.records[0].engineNumber, 2);
        EXPECT_EQ(order(), (std::vector<int>{1, 2}));
    }
}

TEST_F(FifoTest, RefusedItemIsDestroyedNotLeaked) {
    ItemFifo other(&node);
    SgmItem *foreign = pushed(7, 0, &other);
    pushed(1);
    SgmItem unlinked;
    int destroyed = 0;
    for (Item *reference : {static_cast<Item *>(foreign), static_cast<Item *>(&unlinked),
                            static_cast<Item *>(nullptr)}) {
        EXPECT_THROW(fifo.insertItemAfter(reference, std::make_unique<CountedSgm>(&destroyed), 0),
                     int);
        EXPECT_THROW(fifo.insertItemBefore(reference, std::make_unique<CountedSgm>(&destroyed), 0),
                     int);
    }
    EXPECT_EQ(destroyed, 6);
    EXPECT_EQ(order(), (std::vector<int>{1}));
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(FifoTest, FreedLinksServeLaterItems) {
    DataLink *first = fifo.pushItem(sgm(1), 1);
    first->hidden = 1;
    fifo.setPrivateData(first, std::make_unique<OtherData>());
    fifo.remove(first, true); // warns about the private data, keeps the emptied link
    trace.clear();
    DataLink *second = fifo.pushItem(sgm(2), 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->owner, &node);
    EXPECT_EQ(second->hidden, 0);
    EXPECT_EQ(second->locked, 0);
    EXPECT_EQ(second->privateData, nullptr);
    EXPECT_EQ(second->older, nullptr);
    EXPECT_EQ(order(), (std::vector<int>{2}));
    // A link handed back by an item removed without destroy is kept too.
    std::unique_ptr<Item> back = fifo.removeItem(second->item.get(), false);
    EXPECT_EQ(fifo.pushItem(std::move(back), 1), first);
    // Links the fifo did not make are destroyed, not kept.
    int destroyed = 0;
    auto *foreign = new CountedLink(&node, &destroyed);
    fifo.push(foreign);
    fifo.remove(foreign, true);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(trace.records.empty());
}

TEST_F(FifoTest, LockingNeedsALinkedItem) {
    SgmItem loose;
    try {
        fifo.lockItem(&loose);
        FAIL();
    } catch (int code) {
        EXPECT_EQ(code, 5);
    }
    EXPECT_TRUE(trace.contains("lockItem : item is not linked to fifo"));
    EXPECT_THROW(fifo.unlockItem(&loose), int);
    EXPECT_TRUE(trace.contains("unlockItem : item is not linked to fifo"));
    EXPECT_THROW(fifo.getLinkValue(&loose), int);

    SgmItem *a = pushed(1);
    fifo.lockItem(a);
    EXPECT_EQ(fifo.getLinkValue(a), 1);
    fifo.unlockItem(a);
    EXPECT_EQ(fifo.getLinkValue(a), 0);
}

TEST_F(FifoTest, RemoveWithoutDeleteGivesTheItemBack) {
    SgmItem *a = pushed(1, 1);
    pushed(2);
    int destroyed = 0;
    fifo.setPrivateData(a, std::make_unique<CountedData>(&destroyed));
    std::unique_ptr<Item> back = fifo.removeItem(a, false);
    EXPECT_EQ(back.get(), a);
    EXPECT_EQ(a->link, nullptr);
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(trace.records.size(), 1u);
    EXPECT_EQ(trace.records[0].level, 2);
    EXPECT_EQ(trace.records[0].text, "removeItem: deleted item that has (undeleted) private data");
    trace.clear();
    DataLink *again = fifo.pushItem(std::move(back), 0);
    EXPECT_TRUE(trace.records.empty());
    EXPECT_EQ(again->privateData, nullptr);
    EXPECT_EQ(order(), (std::vector<int>{2, 1}));

    // An unlinked item is left alone with its owner; one of another fifo is refused.
    SgmItem loose;
    EXPECT_EQ(fifo.removeItem(&loose, true), nullptr);
    EXPECT_EQ(fifo.removeItem(nullptr, false), nullptr);
    ItemFifo other(&node);
    SgmItem *foreign = pushed(9, 0, &other);
    EXPECT_THROW(fifo.removeItem(foreign, true), int);
    EXPECT_EQ(foreign->link->fifo, &other);
}

TEST_F(FifoTest, PrivateDataIsTypedAndOwnedByTheLink) {
    SgmItem *a = pushed(1);
    int destroyed = 0;
    auto data = std::make_unique<CountedData>(&destroyed);
    CountedData *raw = data.get();
    fifo.setPrivateData(a, std::move(data));
    EXPECT_EQ(fifo.getPrivateData(a), raw);
    EXPECT_EQ(fifo.getPrivateData(a->link), raw);
    EXPECT_EQ(fifo.getPrivateDataAs<CountedData>(a), raw);
    EXPECT_EQ(fifo.getPrivateDataAs<OtherData>(a), nullptr);
    // Replacing or clearing destroys what the link had, without a warning.
    fifo.setPrivateData(a, std::make_unique<CountedData>(&destroyed));
    EXPECT_EQ(destroyed, 1);
    fifo.setPrivateData(a->link, nullptr);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(fifo.getPrivateDataAs<CountedData>(a), nullptr);
    EXPECT_TRUE(trace.records.empty());
    // A purge frees what modules left behind.
    fifo.setPrivateData(a, std::make_unique<CountedData>(&destroyed));
    fifo.setPrivateData(pushed(2), std::make_unique<CountedData>(&destroyed));
    fifo.clear();
    EXPECT_EQ(destroyed, 4);
}

TEST_F(FifoTest, PrivateDataNeedsALinkOfThisFifo) {
    SgmItem loose;
    int destroyed = 0;
    EXPECT_THROW(fifo.getPrivateData(&loose), int);
    EXPECT_THROW(fifo.setPrivateData(&loose, std::make_unique<CountedData>(&destroyed)), int);
    EXPECT_EQ(destroyed, 1);
    ItemFifo other(&node);
    SgmItem *foreign = pushed(1, 0, &other);
    EXPECT_THROW(fifo.getPrivateData(foreign), int);
    EXPECT_THROW(fifo.getPrivateData(foreign->link), int);
}

TEST_F(FifoTest, LinkDestroyedWithPrivateDataWarns) {
    SgmItem *a = pushed(1);
    int destroyed = 0;
    fifo.setPrivateData(a, std::make_unique<CountedData>(&destroyed));
    fifo.removeItem(a, true);
    EXPECT_TRUE(trace.contains(
        "DataLink::~DataLink(), found private data that should have already been deleted"));
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(fifo.isEmpty());
}

TEST_F(FifoTest, LinkLevelPreconditions) {
    HiddenLink linked(&node), loose(&node), outsider(&node);
    fifo.push(&linked);
    EXPECT_THROW(fifo.push(&linked), int);
    EXPECT_THROW(fifo.insertAfter(&outsider, &loose), int);
    EXPECT_THROW(fifo.insertBefore(nullptr, &loose), int);
    EXPECT_THROW(fifo.insertAfter(&linked, &linked), int);
    ItemFifo other;
    other.remove(&linked, true); // a link of another fifo is ignored
    EXPECT_EQ(linked.fifo, &fifo);
    fifo.remove(&linked, false);
    EXPECT_EQ(linked.fifo, nullptr);
    EXPECT_EQ(linked.newer, nullptr);
    EXPECT_TRUE(fifo.isEmpty());
}

TEST_F(FifoTest, QueriesPassOverHiddenLinksNotLockedOnes) {
    auto *hidden1 = new HiddenLink(&node);
    auto *hidden2 = new HiddenLink(&node);
    auto *hidden3 = new HiddenLink(&node);
    fifo.push(hidden1);
    SgmItem *a = pushed(1, 1);
    fifo.push(hidden2);
    auto owned = std::make_unique<SilItem>();
    SilItem *sil = owned.get();
    fifo.pushItem(std::move(owned), 0);
    SgmItem *b = pushed(2, 1);
    fifo.push(hidden3);

    EXPECT_EQ(fifo.getFirstItem(), a);
    EXPECT_EQ(fifo.getLastItem(), b);
    EXPECT_EQ(fifo.firstVisibleLink(), a->link);
    EXPECT_EQ(fifo.lastVisibleLink(), b->link);
    EXPECT_EQ(fifo.getNextItem(a), sil);
    EXPECT_EQ(fifo.getPrevItem(sil), a);
    EXPECT_EQ(fifo.getNextItem(b), nullptr);
    EXPECT_EQ(fifo.getPrevItem(a), nullptr);
    EXPECT_EQ(fifo.getNextItem(nullptr), nullptr);
    EXPECT_EQ(fifo.getLinkValue(fifo.getFirstItem()), 1);

    EXPECT_EQ(fifo.getFirstItemOfType(ITEM_SIL), sil);
    EXPECT_EQ(fifo.getLastItemOfType(ITEM_SGM), b);
    EXPECT_EQ(fifo.getNextItemOfType(a, ITEM_SGM), b);
    EXPECT_EQ(fifo.getPrevItemOfType(b, ITEM_SGM), a);
    EXPECT_EQ(fifo.getNextItemOfType(b, ITEM_SGM), nullptr);
    EXPECT_EQ(fifo.getFirstItemOfType(ITEM_PHO), nullptr);
    EXPECT_EQ(fifo.getNextItemOfTypeUntil(a, ITEM_SGM, b), nullptr);
    EXPECT_EQ(fifo.getNextItemOfTypeUntil(a, ITEM_SIL, b), sil);
    EXPECT_EQ(fifo.getNextItemOfTypeUntil(a, ITEM_SGM, nullptr), b);
}

TEST_F(FifoTest, TypedQueriesStopAtAVisibleLinkWithoutItem) {
    SgmItem *a = pushed(1);
    fifo.pushItem(nullptr, 0);
    fifo.pushItem(std::make_unique<SilItem>(), 0);
    EXPECT_EQ(fifo.getNextItemOfType(a, ITEM_SIL), nullptr);
    EXPECT_EQ(fifo.getNextItem(a), nullptr);
    EXPECT_EQ(fifo.getLastItemOfType(ITEM_SGM), nullptr);
}

TEST_F(FifoTest, DestroyingTheFifoDestroysItsLinks) {
    auto fifo2 = std::make_unique<ItemFifo>(&node);
    for (int i = 0; i < 5; ++i)
        fifo2->pushItem(sgm(static_cast<int16_t>(i)), i & 1);
    fifo2->removeItem(fifo2->getFirstItem(), true); // leaves a spare link
    fifo2->push(new HiddenLink(&node));
    fifo2.reset(); // the sanitizer build checks nothing leaks
    SUCCEED();
}

// The scheduler's move of the oldest item: items come back oldest first and unlinked, and the
// emptied links serve later items, except one still holding private data, destroyed with the
// warning a destroyed link gives.
TEST_F(FifoTest, TakingTheOldestItemKeepsItsLink) {
    SgmItem *a = pushed(1);
    DataLink *aLink = a->link;
    SgmItem *b = pushed(2, 1);
    std::unique_ptr<Item> taken = fifo.takeOldestItem();
    EXPECT_EQ(taken.get(), a);
    EXPECT_EQ(a->link, nullptr);
    EXPECT_EQ(order(), (std::vector<int>{2}));
    EXPECT_EQ(fifo.oldest, b->link);
    EXPECT_EQ(b->link->older, nullptr);
    EXPECT_EQ(fifo.pushItem(std::move(taken), 0), aLink);
    EXPECT_EQ(order(), (std::vector<int>{2, 1}));
    EXPECT_TRUE(trace.records.empty());

    int destroyed = 0;
    fifo.setPrivateData(b, std::make_unique<CountedData>(&destroyed));
    taken = fifo.takeOldestItem();
    EXPECT_EQ(taken.get(), b);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(trace.contains(
        "DataLink::~DataLink(), found private data that should have already been deleted"));
    EXPECT_EQ(fifo.takeOldestItem().get(), a);
    EXPECT_TRUE(fifo.isEmpty());
    EXPECT_EQ(fifo.newest, nullptr);
}

// The scheduler's move of an item to the next fifo: the item goes on in its own link, which
// takes the new fifo's owner and flags; once its item leaves, the link serves the fifos sharing
// the stock. A link with private data or one no fifo made hands its item to a link of the stock
// instead; a link given up and not adopted is emptied and kept.
TEST_F(FifoTest, PassedLinksMoveWithTheirItemsWithinTheSharedStock) {
    Reporter other(&trace, 3, nullptr, "other");
    LinkStock shared;
    ItemFifo next(&other);
    // A spare link the fifo kept before sharing goes to the shared stock.
    DataLink *spare = fifo.pushItem(sgm(0), 0);
    fifo.removeItem(spare->item.get(), true);
    fifo.shareStock(shared);
    next.shareStock(shared);
    EXPECT_EQ(next.pushItem(sgm(9), 0), spare);
    next.removeItem(next.getFirstItem(), true);

    SgmItem *a = pushed(1);
    DataLink *aLink = a->link;
    aLink->hidden = 1;
    SgmItem *b = pushed(2, 1);
    DataLink *passed = fifo.passOldestLink();
    EXPECT_EQ(passed, aLink);
    EXPECT_EQ(passed->fifo, nullptr);
    EXPECT_EQ(passed->newer, nullptr);
    EXPECT_EQ(a->link, passed);
    EXPECT_EQ(fifo.oldest, b->link);
    EXPECT_EQ(b->link->older, nullptr);
    next.adoptLink(passed);
    EXPECT_EQ(passed->fifo, &next);
    EXPECT_EQ(passed->owner, &other);
    EXPECT_EQ(passed->hidden, 0);
    EXPECT_EQ(next.getFirstItem(), a);
    EXPECT_EQ(next.takeOldestItem().get(), a);
    EXPECT_TRUE(next.isEmpty());
    // The link a left in the last fifo serves the first one's next item.
    SgmItem *c = pushed(3);
    EXPECT_EQ(c->link, aLink);
    EXPECT_EQ(aLink->owner, &node);
    EXPECT_EQ(order(), (std::vector<int>{2, 3}));
    EXPECT_TRUE(trace.records.empty());

    // Private data is destroyed with a warning; the item goes on in another link.
    int destroyed = 0;
    fifo.unlockItem(b);
    fifo.setPrivateData(b, std::make_unique<CountedData>(&destroyed));
    passed = fifo.passOldestLink();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(trace.contains(
        "DataLink::~DataLink(), found private data that should have already been deleted"));
    EXPECT_EQ(passed->item.get(), b);
    EXPECT_EQ(b->link, passed);
    EXPECT_EQ(passed->privateData, nullptr);
    next.adoptLink(passed);
    EXPECT_EQ(next.getFirstItem(), b);

    // A link no fifo made is destroyed; its item goes on in a link of the stock.
    int linksDestroyed = 0;
    fifo.removeItem(c, true);
    auto *foreign = new CountedLink(&node, &linksDestroyed);
    foreign->attach(sgm(4));
    Item *d = foreign->item.get();
    fifo.push(foreign);
    passed = fifo.passOldestLink();
    EXPECT_EQ(linksDestroyed, 1);
    EXPECT_NE(passed, foreign);
    EXPECT_EQ(passed->item.get(), d);
    EXPECT_EQ(d->link, passed);

    // Discarded: the item is destroyed, the link kept for the next item.
    int itemsDestroyed = 0;
    next.discardLink(passed);
    passed = nullptr;
    auto counted = std::make_unique<CountedSgm>(&itemsDestroyed);
    fifo.pushItem(std::move(counted), 0);
    DataLink *given = fifo.passOldestLink();
    next.discardLink(given);
    EXPECT_EQ(itemsDestroyed, 1);
    EXPECT_EQ(next.pushItem(sgm(5), 0), given);
    EXPECT_TRUE(fifo.isEmpty());
    EXPECT_EQ(next.getFirstItem(), b);
}
