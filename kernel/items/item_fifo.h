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
    DataLink *asDataLink() override { return this; }

    // Replaces the carried item (destroying the previous one) and points it at this link.
    void attach(std::unique_ptr<Item> newItem);
    // Gives the item back to the caller, unlinked.
    std::unique_ptr<Item> detach();

    std::unique_ptr<Item> item;
    int32_t locked = 0;
    std::unique_ptr<LinkData> privateData;

private:
    friend class ItemFifo;
    // Warns about and destroys private data still attached, then destroys the item.
    void releaseContents();

    bool recyclable = false; // made by a fifo, which may keep it for a later item once free
};

// The chain of links of one module, oldest to newest in stream order. The fifo owns the links
// it holds: destroying it destroys them with their items. The links it makes for items are kept
// for later items once they are free, so an item moving through a chain finds a link waiting at
// each stage. No operation locks: a fifo is used by the one thread that runs its module.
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
    FifoLink *firstVisibleLink() const;
    FifoLink *lastVisibleLink() const;
    static FifoLink *nextVisibleLink(const FifoLink *link);
    static FifoLink *previousVisibleLink(const FifoLink *link);

    // Item operations. They take the item over in every case: when they throw, the item is
    // destroyed with its owning pointer, except an item that already has a link, which belongs
    // to that link and is left there ("... : item already linked", 5). A reference that is not
    // linked in this fifo throws 5; a link that cannot be allocated throws 4.
    DataLink *pushItem(std::unique_ptr<Item> item, int32_t locked);
    DataLink *insertItemAfter(const Item *reference, std::unique_ptr<Item> item, int32_t locked);
    DataLink *insertItemBefore(const Item *reference, std::unique_ptr<Item> item, int32_t locked);
    void lockItem(Item *item);
    void unlockItem(Item *item);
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
    // Free links kept for later items: as many as the fifo has had in use at once (a module
    // whose output is drained in batches finds a link for each item of the next batch), at
    // least SPARE_LINK_FLOOR and at most SPARE_LINK_LIMIT; beyond that, freed links are deleted.
    static constexpr int SPARE_LINK_FLOOR = 64;
    static constexpr int SPARE_LINK_LIMIT = 4096;

    void checkUnlinked(std::unique_ptr<Item> &item, const char *operation) const;
    DataLink *makeLink(std::unique_ptr<Item> item, int32_t locked);
    // Destroys an unlinked link, or empties it and keeps it as a spare.
    void releaseLink(FifoLink *link);
    DataLink *linkOf(const Item *item) const;

    const Reporter *owner;
    DataLink *spareLinks = nullptr; // chained through their older pointers
    int spareCount = 0;
    int linksInUse = 0; // links made by this fifo and not released to it since
    int spareLimit = SPARE_LINK_FLOOR;
};

} // namespace tessivane
