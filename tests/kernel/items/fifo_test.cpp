#include <gtest/gtest.h>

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

class FifoTest : public testing::Test {
protected:
    FifoTest() : node(&trace, 2, nullptr, "node"), fifo(&node) {}

    SgmItem *sgm(int16_t number) {
        auto *item = new SgmItem;
        item->code = SGM_PHR;
        item->number = number;
        return item;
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
    SgmItem *a = sgm(1);
    DataLink *link = fifo.pushItem(a, 0);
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
    SgmItem *a = sgm(1);
    SgmItem *b = sgm(2);
    fifo.pushItem(a, 0);
    fifo.pushItem(b, 1);
    fifo.insertItemAfter(b, sgm(3), 0);  // after the newest: new newest
    fifo.insertItemBefore(a, sgm(0), 0); // before the oldest: new oldest
    fifo.insertItemAfter(a, sgm(10), 0);
    fifo.insertItemBefore(b, sgm(11), 0);
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 10, 11, 2, 3}));
    EXPECT_EQ(fifo.getLinkValue(b), 1);
    EXPECT_EQ(fifo.getLinkValue(a), 0);
}

TEST_F(FifoTest, LinkingALinkedItemIsRefused) {
    SgmItem *a = sgm(1);
    fifo.pushItem(a, 0);
    fifo.pushItem(sgm(2), 0);
    const struct {
        const char *message;
        void (*call)(ItemFifo &, SgmItem *);
    } cases[] = {
        {"pushItem : item already linked", [](ItemFifo &f, SgmItem *i) { f.pushItem(i, 0); }},
        {"insertItemAfter : item already linked",
         [](ItemFifo &f, SgmItem *i) { f.insertItemAfter(f.getLastItem(), i, 0); }},
        {"insertItemBefore : item already linked",
         [](ItemFifo &f, SgmItem *i) { f.insertItemBefore(f.getLastItem(), i, 0); }},
    };
    for (const auto &c : cases) {
        trace.clear();
        try {
            c.call(fifo, a);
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

TEST_F(FifoTest, ReferenceFromAnotherFifoLeavesNoLink) {
    ItemFifo other(&node);
    SgmItem *foreign = sgm(7);
    other.pushItem(foreign, 0);
    fifo.pushItem(sgm(1), 0);
    SgmItem *loose = sgm(2);
    SgmItem unlinked;
    for (Item *reference : {static_cast<Item *>(foreign), static_cast<Item *>(&unlinked),
                            static_cast<Item *>(nullptr)}) {
        EXPECT_THROW(fifo.insertItemAfter(reference, loose, 0), int);
        EXPECT_THROW(fifo.insertItemBefore(reference, loose, 0), int);
        EXPECT_EQ(loose->link, nullptr);
    }
    EXPECT_EQ(order(), (std::vector<int>{1}));
    EXPECT_TRUE(trace.records.empty());
    delete loose;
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

    SgmItem *a = sgm(1);
    fifo.pushItem(a, 0);
    fifo.lockItem(a);
    EXPECT_EQ(fifo.getLinkValue(a), 1);
    fifo.unlockItem(a);
    EXPECT_EQ(fifo.getLinkValue(a), 0);
}

TEST_F(FifoTest, RemoveWithoutDeleteGivesTheItemBack) {
    SgmItem *a = sgm(1);
    fifo.pushItem(a, 1);
    fifo.pushItem(sgm(2), 0);
    int data = 0;
    fifo.setPrivateData(a, &data);
    EXPECT_EQ(fifo.getPrivateData(a), &data);
    Item *back = fifo.removeItem(a, false);
    EXPECT_EQ(back, a);
    EXPECT_EQ(a->link, nullptr);
    ASSERT_EQ(trace.records.size(), 1u);
    EXPECT_EQ(trace.records[0].level, 2);
    EXPECT_EQ(trace.records[0].text, "removeItem: deleted item that has (undeleted) private data");
    trace.clear();
    DataLink *again = fifo.pushItem(a, 0);
    EXPECT_TRUE(trace.records.empty());
    EXPECT_EQ(again->privateData, nullptr);
    EXPECT_EQ(order(), (std::vector<int>{2, 1}));

    // An unlinked item is left alone; one of another fifo is refused.
    SgmItem loose;
    EXPECT_EQ(fifo.removeItem(&loose, true), &loose);
    ItemFifo other(&node);
    SgmItem *foreign = sgm(9);
    other.pushItem(foreign, 0);
    EXPECT_THROW(fifo.removeItem(foreign, true), int);
    EXPECT_EQ(foreign->link->fifo, &other);
}

TEST_F(FifoTest, PrivateDataNeedsALinkOfThisFifo) {
    SgmItem loose;
    EXPECT_THROW(fifo.getPrivateData(&loose), int);
    EXPECT_THROW(fifo.setPrivateData(&loose, this), int);
    ItemFifo other(&node);
    SgmItem *foreign = sgm(1);
    other.pushItem(foreign, 0);
    EXPECT_THROW(fifo.getPrivateData(foreign), int);
    EXPECT_THROW(fifo.getPrivateData(foreign->link), int);
}

TEST_F(FifoTest, LinkDestroyedWithPrivateDataWarns) {
    SgmItem *a = sgm(1);
    fifo.pushItem(a, 0);
    int data = 0;
    fifo.setPrivateData(a, &data);
    fifo.removeItem(a, true);
    EXPECT_TRUE(trace.contains(
        "DataLink::~DataLink(), found private data that should have already been deleted"));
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
    SgmItem *a = sgm(1);
    fifo.pushItem(a, 1);
    fifo.push(hidden2);
    auto *sil = new SilItem;
    fifo.pushItem(sil, 0);
    SgmItem *b = sgm(2);
    fifo.pushItem(b, 1);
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
    SgmItem *a = sgm(1);
    fifo.pushItem(a, 0);
    fifo.pushItem(nullptr, 0);
    fifo.pushItem(new SilItem, 0);
    EXPECT_EQ(fifo.getNextItemOfType(a, ITEM_SIL), nullptr);
    EXPECT_EQ(fifo.getNextItem(a), nullptr);
    EXPECT_EQ(fifo.getLastItemOfType(ITEM_SGM), nullptr);
}

TEST_F(FifoTest, DestroyingTheFifoDestroysItsLinks) {
    auto fifo2 = std::make_unique<ItemFifo>(&node);
    for (int i = 0; i < 5; ++i)
        fifo2->pushItem(sgm(static_cast<int16_t>(i)), i & 1);
    fifo2->push(new HiddenLink(&node));
    fifo2.reset(); // the sanitizer build checks nothing leaks
    SUCCEED();
}
