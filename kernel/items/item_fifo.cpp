#include "kernel/items/item_fifo.h"

#include <algorithm>
#include <new>

#include "kernel/core/reporter.h"

namespace tessivane {

FifoLink::~FifoLink() {
    if (fifo)
        fifo->remove(this, false);
}

LinkData::~LinkData() = default;

DataLink::DataLink(const Reporter *owner, std::unique_ptr<Item> carried, int32_t locked)
    : FifoLink(owner), item(std::move(carried)), locked(locked) {
    if (item)
        item->link = this;
}

DataLink::~DataLink() {
    releaseContents();
}

void DataLink::releaseContents() {
    if (privateData) {
        if (owner)
            owner->reportWarning(
                "DataLink::~DataLink(), found private data that should have already been deleted");
        privateData.reset();
    }
    item.reset();
}

void DataLink::attach(std::unique_ptr<Item> newItem) {
    item = std::move(newItem);
    if (item)
        item->link = this;
}

std::unique_ptr<Item> DataLink::detach() {
    if (item)
        item->link = nullptr;
    return std::move(item);
}

ItemFifo::~ItemFifo() {
    clear();
    while (DataLink *spare = spareLinks) {
        spareLinks = static_cast<DataLink *>(spare->older);
        spare->older = nullptr;
        delete spare;
    }
}

void ItemFifo::clear() {
    while (newest) {
        FifoLink *link = newest;
        remove(link, true);
    }
}

void ItemFifo::releaseLink(FifoLink *link) {
    DataLink *data = link->asDataLink();
    if (data && data->recyclable && linksInUse > 0)
        --linksInUse;
    if (!data || !data->recyclable || spareCount >= spareLimit) {
        delete link;
        return;
    }
    data->releaseContents();
    data->hidden = 0;
    data->locked = 0;
    data->older = spareLinks;
    spareLinks = data;
    ++spareCount;
}

void ItemFifo::push(FifoLink *link) {
    if (!link || link->fifo || link->newer || link->older)
        throwError(ERR_MISUSE);
    link->fifo = this;
    link->older = newest;
    if (newest)
        newest->newer = link;
    else
        oldest = link;
    newest = link;
}

void ItemFifo::insertAfter(FifoLink *reference, FifoLink *link) {
    if (!link || link->fifo || link->newer || link->older || !reference || reference->fifo != this)
        throwError(ERR_MISUSE);
    link->fifo = this;
    link->older = reference;
    link->newer = reference->newer;
    if (reference->newer)
        reference->newer->older = link;
    else
        newest = link;
    reference->newer = link;
}

void ItemFifo::insertBefore(FifoLink *reference, FifoLink *link) {
    if (!link || link->fifo || link->newer || link->older || !reference || reference->fifo != this)
        throwError(ERR_MISUSE);
    link->fifo = this;
    link->newer = reference;
    link->older = reference->older;
    if (reference->older)
        reference->older->newer = link;
    else
        oldest = link;
    reference->older = link;
}

void ItemFifo::remove(FifoLink *link, bool destroy) {
    if (!link || link->fifo != this)
        return;
    if (link->older)
        link->older->newer = link->newer;
    else
        oldest = link->newer;
    if (link->newer)
        link->newer->older = link->older;
    else
        newest = link->older;
    link->fifo = nullptr;
    link->newer = nullptr;
    link->older = nullptr;
    if (destroy)
        releaseLink(link);
}

LinkData *ItemFifo::getPrivateData(DataLink *link) const {
    if (!link || link->fifo != this)
        throwError(ERR_MISUSE);
    return link->privateData.get();
}

void ItemFifo::setPrivateData(DataLink *link, std::unique_ptr<LinkData> data) {
    if (!link || link->fifo != this)
        throwError(ERR_MISUSE);
    link->privateData = std::move(data);
}

FifoLink *ItemFifo::firstVisibleLink() const {
    FifoLink *link = oldest;
    while (link && link->hidden)
        link = link->newer;
    return link;
}

FifoLink *ItemFifo::lastVisibleLink() const {
    FifoLink *link = newest;
    while (link && link->hidden)
        link = link->older;
    return link;
}

FifoLink *ItemFifo::nextVisibleLink(const FifoLink *link) {
    FifoLink *next = link ? link->newer : nullptr;
    while (next && next->hidden)
        next = next->newer;
    return next;
}

FifoLink *ItemFifo::previousVisibleLink(const FifoLink *link) {
    FifoLink *previous = link ? link->older : nullptr;
    while (previous && previous->hidden)
        previous = previous->older;
    return previous;
}

void ItemFifo::checkUnlinked(std::unique_ptr<Item> &item, const char *operation) const {
    if (item && item->link) {
        // The item belongs to the link it is in, not to the caller.
        item.release();
        fail(owner, ERR_MISUSE, "%s : item already linked", operation);
    }
}

DataLink *ItemFifo::makeLink(std::unique_ptr<Item> item, int32_t locked) {
    DataLink *link = spareLinks;
    if (link) {
        spareLinks = static_cast<DataLink *>(link->older);
        --spareCount;
        link->older = nullptr;
        link->owner = owner;
        link->locked = locked;
    } else {
        link = new (std::nothrow) DataLink(owner, nullptr, locked);
        if (!link)
            throwError(ERR_MEMORY);
        link->recyclable = true;
    }
    if (++linksInUse > spareLimit)
        spareLimit = std::min(linksInUse, SPARE_LINK_LIMIT);
    link->attach(std::move(item));
    return link;
}

DataLink *ItemFifo::linkOf(const Item *item) const {
    if (!item || !item->link || item->link->fifo != this)
        return nullptr;
    return item->link;
}

DataLink *ItemFifo::pushItem(std::unique_ptr<Item> item, int32_t locked) {
    checkUnlinked(item, "pushItem");
    DataLink *link = makeLink(std::move(item), locked);
    push(link);
    return link;
}

DataLink *ItemFifo::insertItemAfter(const Item *reference, std::unique_ptr<Item> item,
                                    int32_t locked) {
    checkUnlinked(item, "insertItemAfter");
    DataLink *at = linkOf(reference);
    if (!at)
        throwError(ERR_MISUSE);
    DataLink *link = makeLink(std::move(item), locked);
    insertAfter(at, link);
    return link;
}

DataLink *ItemFifo::insertItemBefore(const Item *reference, std::unique_ptr<Item> item,
                                     int32_t locked) {
    checkUnlinked(item, "insertItemBefore");
    DataLink *at = linkOf(reference);
    if (!at)
        throwError(ERR_MISUSE);
    DataLink *link = makeLink(std::move(item), locked);
    insertBefore(at, link);
    return link;
}

void ItemFifo::lockItem(Item *item) {
    DataLink *link = linkOf(item);
    if (!link)
        fail(owner, ERR_MISUSE, "lockItem : item is not linked to fifo");
    link->locked = 1;
}

void ItemFifo::unlockItem(Item *item) {
    DataLink *link = linkOf(item);
    if (!link)
        fail(owner, ERR_MISUSE, "unlockItem : item is not linked to fifo");
    link->locked = 0;
}

int32_t ItemFifo::getLinkValue(const Item *item) const {
    DataLink *link = linkOf(item);
    if (!link)
        throwError(ERR_MISUSE);
    return link->locked;
}

std::unique_ptr<Item> ItemFifo::removeItem(Item *item, bool destroy) {
    if (!item || !item->link)
        return nullptr;
    DataLink *link = item->link;
    if (link->fifo != this)
        throwError(ERR_MISUSE);
    remove(link, false);
    std::unique_ptr<Item> given;
    if (!destroy) {
        if (link->privateData) {
            link->privateData.reset();
            if (link->owner)
                link->owner->reportWarning(
                    "removeItem: deleted item that has (undeleted) private data");
        }
        given = link->detach();
    }
    releaseLink(link);
    return given;
}

LinkData *ItemFifo::getPrivateData(const Item *item) const {
    DataLink *link = linkOf(item);
    if (!link)
        throwError(ERR_MISUSE);
    return link->privateData.get();
}

void ItemFifo::setPrivateData(const Item *item, std::unique_ptr<LinkData> data) {
    DataLink *link = linkOf(item);
    if (!link)
        throwError(ERR_MISUSE);
    link->privateData = std::move(data);
}

namespace {

Item *itemOf(FifoLink *link) {
    if (!link)
        return nullptr;
    DataLink *data = link->asDataLink();
    return data ? data->item.get() : nullptr;
}

// Walks visible links from start until an item of the type; null at the end, at a visible link
// without an item, or at stop.
template <class Step>
Item *findOfType(FifoLink *start, int type, Step step, const FifoLink *stop = nullptr) {
    for (FifoLink *link = start; link && link != stop; link = step(link)) {
        Item *item = itemOf(link);
        if (!item)
            return nullptr;
        if (item->type == type)
            return item;
    }
    return nullptr;
}

} // namespace

Item *ItemFifo::getFirstItem() const {
    return itemOf(firstVisibleLink());
}

Item *ItemFifo::getLastItem() const {
    return itemOf(lastVisibleLink());
}

Item *ItemFifo::getNextItem(const Item *item) const {
    if (!item || !item->link)
        return nullptr;
    return itemOf(nextVisibleLink(item->link));
}

Item *ItemFifo::getPrevItem(const Item *item) const {
    if (!item || !item->link)
        return nullptr;
    return itemOf(previousVisibleLink(item->link));
}

Item *ItemFifo::getFirstItemOfType(int type) const {
    return findOfType(firstVisibleLink(), type, nextVisibleLink);
}

Item *ItemFifo::getLastItemOfType(int type) const {
    return findOfType(lastVisibleLink(), type, previousVisibleLink);
}

Item *ItemFifo::getNextItemOfType(const Item *item, int type) const {
    if (!item || !item->link)
        return nullptr;
    return findOfType(nextVisibleLink(item->link), type, nextVisibleLink);
}

Item *ItemFifo::getPrevItemOfType(const Item *item, int type) const {
    if (!item || !item->link)
        return nullptr;
    return findOfType(previousVisibleLink(item->link), type, previousVisibleLink);
}

Item *ItemFifo::getNextItemOfTypeUntil(const Item *item, int type, const Item *end) const {
    if (!item || !item->link)
        return nullptr;
    const FifoLink *stop = end ? end->link : nullptr;
    return findOfType(nextVisibleLink(item->link), type, nextVisibleLink, stop);
}

} // namespace tessivane
