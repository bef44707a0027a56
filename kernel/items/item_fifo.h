#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>

#include "kernel/items/items.h"

namespace tessivane {

class BinaryReader;
class DataLink;
class GrowableBuffer;
class ItemFifo;
class Reporter;

// A link of an item fifo. A link is either linked (fifo set) or free (fifo, newer, older null).
class FifoLink {
public:
    explicit FifoLink(const Reporter *owner) : owner(owner) {}
    FifoLink(const FifoLink &) = delete;
    FifoLink &operator=(const FifoLink &) = delete;
    // Unlinks the link from its fifo when it is linked.
    virtual ~FifoLink();

    virtual void read(BinaryReader &reader) = 0;
    virtual void write(GrowableBuffer &out) const = 0;
    virtual void dump(Reporter &reporter, bool printLock) const = 0;

    // The link as a data link, null for other links.
    DataLink *asDataLink();

    const Reporter *owner;
    ItemFifo *fifo = nullptr;
    FifoLink *newer = nullptr;
    FifoLink *older = nullptr;
    int32_t hidden = 0; // item queries pass over a link whose flag is set

private:
    friend class DataLink;
    // Set by DataLink's constructor: the walks over a fifo tell the kinds apart without a
    // virtual call.
    bool carriesItem = false;
};

// Data a module attaches to the link of one of its items. The link owns it: replacing it,
// removing the item or destroying the link destroys it, so nothing is lost when a chain is
// purged after an error.
class LinkData {
public:
    virtual ~LinkData();
};

// A link carrying one item (owned), its lock flag and a module's private data (owned).
class DataLink : public FifoLink {
public:
    explicit DataLink(const Reporter *owner, std::unique_ptr<Item> item = nullptr,
                      int32_t locked = 0);
    // Destroys the private data (with a warning: its module should have released it) and the
    // item.
    ~DataLink() override;

    // Reads one serialised item and makes it the link's item.
    void read(BinaryReader &reader) override;
    // Appends the item in serialised form; nothing without an item or for an OUTPUT item.
    void write(GrowableBuffer &out) const override;
    void dump(Reporter &reporter, bool printLock) const override;

    // Replaces the carried item (destroying the previous one) and points it at this link.
    void attach(std::unique_ptr<Item> newItem) {
        item = std::move(newItem);
        if (item)
            item->link = this;
    }
    // Gives the item back to the caller, unlinked.
    std::unique_ptr<Item> detach() {
        if (item)
            item->link = nullptr;
        return std::move(item);
    }

    std::unique_ptr<Item> item;
    int32_t locked = 0;
    std::unique_ptr<LinkData> privateData;

private:
    friend class ItemFifo;
    // Warns about and destroys private data still attached, then destroys the item.
    void releaseContents();

    bool recyclable = false; // made by a fifo, which may keep it for a later item once free
};

inline DataLink *FifoLink::asDataLink() {
    return carriesItem ? static_cast<DataLink *>(this) : nullptr;
}

// Free links kept for later items: as many as the fifos using the stock have had in use at once
// (a module whose output is drained in batches finds a link for each item of the next batch), at
// least FLOOR and at most LIMIT; beyond that, freed links are deleted. A fifo has its own stock;
// the fifos of a chain may share one, so that a link can move on with its item from one fifo to
// the next and be kept only where the item finally leaves. A stock is used by one thread at a time
// and must outlive the fifos that share it.
class LinkStock {
public:
    static constexpr int FLOOR = 64;
    static constexpr int LIMIT = 4096;

    LinkStock() = default;
    LinkStock(const LinkStock &) = delete;
    LinkStock &operator=(const LinkStock &) = delete;
    // Deletes the spare links.
    ~LinkStock();

private:
    friend class ItemFifo;
    DataLink *spareLinks = nullptr; // chained through their older pointers
    int spareCount = 0;
    int linksInUse = 0; // links taken from the stock or made for it and not given back since
    int spareLimit = FLOOR;
};

// The chain of links of one module, oldest to newest in stream order. The fifo owns the links
// it holds: destroying it destroys them with their items. The links it makes for items are kept in
// its stock for later items once they are free; the fifos of a chain share one, so that an item
// moves through the chain in one link. No operation locks: a fifo is used by the one thread that
// runs its module.
class ItemFifo {
public:
    // owner creates the links of the item operations and reports their failures.
    explicit ItemFifo(const Reporter *owner = nullptr) : owner(owner) {}
    ItemFifo(const ItemFifo &) = delete;
    ItemFifo &operator=(const ItemFifo &) = delete;
    ~ItemFifo();

    void setOwner(const Reporter *reporter) { owner = reporter; }
    const Reporter *getOwner() const { return owner; }
    bool isEmpty() const { return oldest == nullptr; }
    // Destroys every link.
    void clear();

    // Link operations; each throws 5 without a message when its precondition fails. The fifo
    // owns a link once it is linked.
    void push(FifoLink *link);
    void insertAfter(FifoLink *reference, FifoLink *link);
    void insertBefore(FifoLink *reference, FifoLink *link);
    // Unlinks a link of this fifo (others are ignored), destroying it when asked.
    void remove(FifoLink *link, bool destroy);
    LinkData *getPrivateData(DataLink *link) const;
    // Replaces the link's private data, destroying what it had.
    void setPrivateData(DataLink *link, std::unique_ptr<LinkData> data);
    FifoLink *firstVisibleLink() const {
        FifoLink *link = oldest;
        while (link && link->hidden)
            link = link->newer;
        return link;
    }
    FifoLink *lastVisibleLink() const {
        FifoLink *link = newest;
        while (link && link->hidden)
            link = link->older;
        return link;
    }
    static FifoLink *nextVisibleLink(const FifoLink *link) {
        FifoLink *next = link ? link->newer : nullptr;
        while (next && next->hidden)
            next = next->newer;
        return next;
    }
    static FifoLink *previousVisibleLink(const FifoLink *link) {
        FifoLink *previous = link ? link->older : nullptr;
        while (previous && previous->hidden)
            previous = previous->older;
        return previous;
    }

    // Item operations. They take the item over in every case: when they throw, the item is
    // destroyed with its owning pointer, except an item that already has a link, which belongs
    // to that link and is left there ("... : item already linked", 5). A reference that is not
    // linked in this fifo throws 5; a link that cannot be allocated throws 4.
    DataLink *pushItem(std::unique_ptr<Item> item, int32_t locked) {
        checkUnlinked(item, "pushItem");
        DataLink *link = makeLink(std::move(item), locked);
        linkNewest(link);
        return link;
    }
    DataLink *insertItemAfter(const Item *reference, std::unique_ptr<Item> item, int32_t locked) {
        checkUnlinked(item, "insertItemAfter");
        DataLink *at = referenceLink(reference);
        DataLink *link = makeLink(std::move(item), locked);
        linkAfter(at, link);
        return link;
    }
    DataLink *insertItemBefore(const Item *reference, std::unique_ptr<Item> item, int32_t locked) {
        checkUnlinked(item, "insertItemBefore");
        DataLink *at = referenceLink(reference);
        DataLink *link = makeLink(std::move(item), locked);
        linkBefore(at, link);
        return link;
    }
    // The oldest link whose item may move on, with the links before it that carry no item
    // removed; null when the fifo is empty or its oldest item is held by a lock.
    DataLink *oldestMovable() {
        while (FifoLink *link = oldest) {
            DataLink *data = link->asDataLink();
            if (data && data->locked)
                return nullptr;
            if (data && data->item)
                return data;
            remove(link, true);
        }
        return nullptr;
    }
    // Unlinks the oldest link, which must be a data link carrying an item, and hands the item
    // back; the emptied link is kept for a later item (destroyed, with a warning, when it
    // still holds private data).
    std::unique_ptr<Item> takeOldestItem() {
        DataLink *link = static_cast<DataLink *>(oldest);
        oldest = link->newer;
        if (oldest)
            oldest->older = nullptr;
        else
            newest = nullptr;
        link->fifo = nullptr;
        link->newer = nullptr;
        std::unique_ptr<Item> item = std::move(link->item);
        item->link = nullptr;
        if (link->privateData || !link->recyclable || stock->spareCount >= stock->spareLimit) {
            releaseLink(link);
        } else {
            if (stock->linksInUse > 0)
                --stock->linksInUse;
            link->hidden = 0;
            link->locked = 0;
            link->older = stock->spareLinks;
            stock->spareLinks = link;
            ++stock->spareCount;
        }
        return item;
    }
    // Unlinks the oldest link, which must be a data link carrying an unlocked item, for another
    // fifo to take over with adoptLink: the item stays in its link. A link with private data
    // (destroyed with a warning) or one the fifo did not make gives its item to a link of the
    // stock instead.
    DataLink *passOldestLink() {
        DataLink *link = static_cast<DataLink *>(oldest);
        if (link->privateData || !link->recyclable)
            return repackOldestItem();
        oldest = link->newer;
        if (oldest)
            oldest->older = nullptr;
        else
            newest = nullptr;
        link->fifo = nullptr;
        link->newer = nullptr;
        return link;
    }
    // Links, unlocked at the newest end, a link another fifo gave up with passOldestLink.
    void adoptLink(DataLink *link) {
        link->owner = owner;
        link->hidden = 0;
        link->locked = 0;
        linkNewest(link);
    }
    // Destroys the item of a link that passOldestLink gave up and keeps the link as a spare.
    void discardLink(DataLink *link) { releaseLink(link); }
    // Makes the fifo take its free links from shared and keep them there (with the spares it
    // holds); shared must outlive the fifo.
    void shareStock(LinkStock &shared);
    void lockItem(Item *item) {
        DataLink *link = linkOf(item);
        if (!link)
            refuseItem("lockItem");
        link->locked = 1;
    }
    void unlockItem(Item *item) {
        DataLink *link = linkOf(item);
        if (!link)
            refuseItem("unlockItem");
        link->locked = 0;
    }
    // The item's lock flag; 5 when it is not linked in this fifo.
    int32_t getLinkValue(const Item *item) const;
    // Unlinks the item. With destroy set the item is destroyed and null returned; otherwise the
    // item is handed back (private data still attached is destroyed with a warning). An item
    // without a link is left alone and null returned; one linked in another fifo throws 5.
    std::unique_ptr<Item> removeItem(Item *item, bool destroy);
    // The private data of an item linked in this fifo (5 otherwise); set replaces and destroys
    // what the link had.
    LinkData *getPrivateData(const Item *item) const;
    void setPrivateData(const Item *item, std::unique_ptr<LinkData> data);
    // The private data as the type its module gave it; null when none or of another type.
    template <class T> T *getPrivateDataAs(const Item *item) const {
        return dynamic_cast<T *>(getPrivateData(item));
    }

    // Queries over visible links; locked items are returned like any other.
    Item *getFirstItem() const { return itemOf(firstVisibleLink()); }
    Item *getLastItem() const { return itemOf(lastVisibleLink()); }
    Item *getNextItem(const Item *item) const {
        return item && item->link ? itemOf(nextVisibleLink(item->link)) : nullptr;
    }
    Item *getPrevItem(const Item *item) const {
        return item && item->link ? itemOf(previousVisibleLink(item->link)) : nullptr;
    }
    Item *getFirstItemOfType(int type) const {
        return findAlong<nextVisibleLink>(firstVisibleLink(), type);
    }
    Item *getLastItemOfType(int type) const {
        return findAlong<previousVisibleLink>(lastVisibleLink(), type);
    }
    Item *getNextItemOfType(const Item *item, int type) const {
        return item && item->link ? findAlong<nextVisibleLink>(nextVisibleLink(item->link), type)
                                  : nullptr;
    }
    Item *getPrevItemOfType(const Item *item, int type) const {
        return item && item->link
                   ? findAlong<previousVisibleLink>(previousVisibleLink(item->link), type)
                   : nullptr;
    }
    // As getNextItemOfType, stopping (null) when the walk reaches end.
    Item *getNextItemOfTypeUntil(const Item *item, int type, const Item *end) const {
        if (!item || !item->link)
            return nullptr;
        return findAlong<nextVisibleLink>(nextVisibleLink(item->link), type,
                                          end ? end->link : nullptr);
    }

    FifoLink *oldest = nullptr;
    FifoLink *newest = nullptr;

private:
    void checkUnlinked(std::unique_ptr<Item> &item, const char *operation) const {
        if (item && item->link)
            refuseLinked(item, operation);
    }
    [[noreturn]] void refuseLinked(std::unique_ptr<Item> &item, const char *operation) const;
    // Throws 5: the reference is not linked in this fifo.
    [[noreturn]] static void refuseReference();
    // The link of an insert's reference; throws 5 when it is not linked in this fifo.
    DataLink *referenceLink(const Item *reference) const {
        DataLink *at = linkOf(reference);
        if (!at)
            refuseReference();
        return at;
    }
    // Reports "<operation> : item is not linked to fifo" and throws 5.
    [[noreturn]] void refuseItem(const char *operation) const;
    // A free link carrying item: a spare one, else a new one.
    DataLink *makeLink(std::unique_ptr<Item> item, int32_t locked) {
        DataLink *link = stock->spareLinks;
        if (!link)
            return makeNewLink(std::move(item), locked);
        stock->spareLinks = static_cast<DataLink *>(link->older);
        --stock->spareCount;
        link->older = nullptr;
        link->owner = owner;
        link->locked = locked;
        countLinkInUse();
        // A spare link carries no item (releaseLink and takeOldestItem empty it), so the item
        // goes in without a check for one to destroy.
        link->item.release();
        link->item.reset(item.release());
        if (link->item)
            link->item->link = link;
        return link;
    }
    DataLink *makeNewLink(std::unique_ptr<Item> item, int32_t locked);
    void countLinkInUse() {
        if (++stock->linksInUse > stock->spareLimit)
            stock->spareLimit = std::min(stock->linksInUse, LinkStock::LIMIT);
    }
    // The oldest item in a new link, for passOldestLink.
    DataLink *repackOldestItem();
    // Links a free link beside reference, a link of this fifo: on its `toward` side (newer or
    // older), `end` being that side's end of the fifo.
    template <FifoLink *FifoLink::*toward, FifoLink *FifoLink::*back, FifoLink *ItemFifo::*end>
    void linkBeside(FifoLink *reference, FifoLink *link) {
        link->fifo = this;
        link->*back = reference;
        link->*toward = reference->*toward;
        if (FifoLink *beyond = reference->*toward)
            beyond->*back = link;
        else
            this->*end = link;
        reference->*toward = link;
    }
    void linkAfter(FifoLink *reference, FifoLink *link) {
        linkBeside<&FifoLink::newer, &FifoLink::older, &ItemFifo::newest>(reference, link);
    }
    void linkBefore(FifoLink *reference, FifoLink *link) {
        linkBeside<&FifoLink::older, &FifoLink::newer, &ItemFifo::oldest>(reference, link);
    }
    // Links a free link at the newest end.
    void linkNewest(FifoLink *link) {
        link->fifo = this;
        link->older = newest;
        if (newest)
            newest->newer = link;
        else
            oldest = link;
        newest = link;
    }
    // Destroys an unlinked link, or empties it and keeps it as a spare.
    void releaseLink(FifoLink *link);
    DataLink *linkOf(const Item *item) const {
        if (!item || !item->link || item->link->fifo != this)
            return nullptr;
        return item->link;
    }
    static Item *itemOf(FifoLink *link) {
        DataLink *data = link ? link->asDataLink() : nullptr;
        return data ? data->item.get() : nullptr;
    }
    // Walks visible links from start, one Step at a time (nextVisibleLink or
    // previousVisibleLink), until an item of the type; null at the end, at a visible link
    // without an item, or at stop.
    template <FifoLink *(*Step)(const FifoLink *)>
    static Item *findAlong(FifoLink *start, int type, const FifoLink *stop = nullptr) {
        for (FifoLink *link = start; link && link != stop; link = Step(link)) {
            Item *item = itemOf(link);
            if (!item)
                return nullptr;
            if (item->type == type)
                return item;
        }
        return nullptr;
    }

    const Reporter *owner;
    LinkStock ownStock;
    LinkStock *stock = &ownStock; // where the fifo takes and keeps its free links
};

} // namespace tessivane
