#pragma once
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
    virtual DataLink *asDataLink() { return nullptr; }

    const Reporter *owner;
    ItemFifo *fifo = nullptr;
    FifoLink *newer = nullptr;
    FifoLink *older = nullptr;
    int32_t hidden = 0; // item queries pass over a link whose flag is set
};

// A link carrying one item (owned), its lock flag and a module's private data (not owned).
class DataLink : public FifoLink {
public:
    explicit DataLink(const Reporter *owner, Item *item = nullptr, int32_t locked = 0);
    // Warns when private data is still attached; destroys the item.
    ~DataLink() override;

    // Reads one serialised item and makes it the link's item.
    void read(BinaryReader &reader) override;
    // Appends the item in serialised form; nothing without an item or for an OUTPUT item.
    void write(GrowableBuffer &out) const override;
    void dump(Reporter &reporter, bool printLock) const override;
    DataLink *asDataLink() override { return this; }

    // Replaces the carried item (destroying the previous one) and points it at this link.
    void attach(std::unique_ptr<Item> newItem);
    // Gives the item back to the caller, unlinked.
    Item *detach();

    std::unique_ptr<Item> item;
    int32_t locked = 0;
    void *privateData = nullptr;
};

// The chain of links of one module, oldest to newest in stream order. The fifo owns the links
// it holds: destroying it destroys them with their items. No operation locks: a fifo is used by
// the one thread that runs its module.
class ItemFifo {
public:
    // owner creates the links of the item operations and reports their failures.
    explicit ItemFifo(const Reporter *owner = nullptr) : owner(owner) {}
    ItemFifo(const ItemFifo &) = delete;
    ItemFifo &operator=(const ItemFifo &) = delete;
    ~ItemFifo() { clear(); }

    void setOwner(const Reporter *reporter) { owner = reporter; }
    const Reporter *getOwner() const { return owner; }
    bool isEmpty() const { return oldest == nullptr; }
    // Destroys every link.
    void clear();

    // Link operations; each throws 5 without a message when its precondition fails.
    void push(FifoLink *link);
    void insertAfter(FifoLink *reference, FifoLink *link);
    void insertBefore(FifoLink *reference, FifoLink *link);
    // Unlinks a link of this fifo (others are ignored), destroying it when asked.
    void remove(FifoLink *link, bool destroy);
    void *getPrivateData(DataLink *link) const;
    void setPrivateData(DataLink *link, void *data);
    FifoLink *firstVisibleLink() const;
    FifoLink *lastVisibleLink() const;
    static FifoLink *nextVisibleLink(const FifoLink *link);
    static FifoLink *previousVisibleLink(const FifoLink *link);

    // Item operations. Linking an item that already has a link reports and throws 5; a link
    // that cannot be allocated throws 4. The fifo then owns the item.
    DataLink *pushItem(Item *item, int32_t locked);
    DataLink *insertItemAfter(Item *reference, Item *item, int32_t locked);
    DataLink *insertItemBefore(Item *reference, Item *item, int32_t locked);
    void lockItem(Item *item);
    void unlockItem(Item *item);
    // The item's lock flag; 5 when it is not linked in this fifo.
    int32_t getLinkValue(const Item *item) const;
    // Unlinks the item. With destroy set the item is destroyed; otherwise it is returned and
    // belongs to the caller. An unlinked item is left alone (and returned).
    Item *removeItem(Item *item, bool destroy);
    void *getPrivateData(const Item *item) const;
    void setPrivateData(const Item *item, void *data);

    // Queries over visible links; locked items are returned like any other.
    Item *getFirstItem() const;
    Item *getLastItem() const;
    Item *getNextItem(const Item *item) const;
    Item *getPrevItem(const Item *item) const;
    Item *getFirstItemOfType(int type) const;
    Item *getLastItemOfType(int type) const;
    Item *getNextItemOfType(const Item *item, int type) const;
    Item *getPrevItemOfType(const Item *item, int type) const;
    // As getNextItemOfType, stopping (null) when the walk reaches end.
    Item *getNextItemOfTypeUntil(const Item *item, int type, const Item *end) const;

    FifoLink *oldest = nullptr;
    FifoLink *newest = nullptr;

private:
    void checkUnlinked(const Item *item, const char *operation) const;
    DataLink *makeLink(Item *item, int32_t locked, const char *operation);
    DataLink *linkOf(const Item *item) const;

    const Reporter *owner;
};

} // namespace tessivane
