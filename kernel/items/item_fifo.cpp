#include "kernel/items/item_fifo.h"

#include <new>

#include "kernel/core/reporter.h"

namespace tessivane {

FifoLink::~FifoLink() {
    if (fifo)
        fifo->remove(this, false);
}

DataLink::DataLink(const Reporter *owner, Item *carried, int32_t locked)
    : FifoLink(owner), item(carried), locked(locked) {
    if (item)
        item->link = this;
}

DataLink::~DataLink() {
    if (privateData && owner)
        owner->reportWarning(
            "DataLink::~DataLink(), found private data that should have already been deleted");
}

void DataLink::attach(std::unique_ptr<Item> newItem) {
    item = std::move(newItem);
    if (item)
        item->link = this;
}

Item *DataLink::detach() {
    Item *given = item.release();
    if (given)
        given->link = nullptr;
    return given;
}

void ItemFifo::clear() {
    while (newest) {
        FifoLink *link = newest;
        remove(link, true);
    }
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
        delete link;
}

void *ItemFifo::getPrivateData(DataLink *link) const {
    if (!link || link->fifo != this)
        throwError(ERR_MISUSE);
    return link->privateData;
}

void ItemFifo::setPrivateData(DataLink *link, void *data) {
    if (!link || link->fifo != this)
        throwError(ERR_MISUSE);
    link->privateData = data;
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

void ItemFifo::checkUnlinked(const Item *item, const char *operation) const {
    if (item && item->link) {
        if (owner)
            owner->reportError("%s : item already linked", operation);
        throwError(ERR_MISUSE);
    }
}

DataLink *ItemFifo::makeLink(Item *item, int32_t locked, const char *operation) {
    checkUnlinked(item, operation);
    auto *link = new (std::nothrow) DataLink(owner, item, locked);
    if (!link)
        throwError(ERR_MEMORY);
    return link;
}

DataLink *ItemFifo::linkOf(const Item *item) const {
    if (!item || !item->link || item->link->fifo != this)
        return nullptr;
    return item->link;
}

DataLink *ItemFifo::pushItem(Item *item, int32_t locked) {
    DataLink *link = makeLink(item, locked, "pushItem");
    push(link);
    return link;
}

DataLink *ItemFifo::insertItemAfter(Item *reference, Item *item, int32_t locked) {
    checkUnlinked(item, "insertItemAfter");
    DataLink *at = linkOf(reference);
    if (!at)
        throwError(ERR_MISUSE);
    DataLink *link = makeLink(item, locked, "insertItemAfter");
    insertAfter(at, link);
    return link;
}

DataLink *ItemFifo::insertItemBefore(Item *reference, Item *item, int32_t locked) {
    checkUnlinked(item, "insertItemBefore");
    DataLink *at = linkOf(reference);
    if (!at)
        throwError(ERR_MISUSE);
    DataLink *link = makeLink(item, locked, "insertItemBefore");
    insertBefore(at, link);
    return link;
}

void ItemFifo::lockItem(Item *item) {
    DataLink *link = linkOf(item);
    if (!link) {
        if (owner)
            owner->reportError("lockItem : item is not linked to fifo");
        throwError(ERR_MISUSE);
    }
    link->locked = 1;
}

void ItemFifo::unlockItem(Item *item) {
    DataLink *link = linkOf(item);
    if (!link) {
        if (owner)
            owner->reportError("unlockItem : item is not linked to fifo");
        throwError(ERR_MISUSE);
    }
    link->locked = 0;
}

int32_t ItemFifo::getLinkValue(const Item *item) const {
    DataLink *link = linkOf(item);
    if (!link)
        throwError(ERR_MISUSE);
    return link->locked;
}

Item *ItemFifo::removeItem(Item *item, bool destroy) {
    if (!item || !item->link)
        return item;
    DataLink *link = item->link;
    if (link->fifo != this)
        throwError(ERR_MISUSE);
    remove(link, false);
    if (destroy) {
        delete link;
        return nullptr;
    }
    if (link->privateData) {
        link->privateData = nullptr;
        if (link->owner)
            link->owner->reportWarning(
                "removeItem: deleted item that has (undeleted) private data");
    }
    Item *given = link->detach();
    delete link;
    return given;
}

void *ItemFifo::getPrivateData(const Item *item) const {
    DataLink *link = linkOf(item);
    if (!link)
        throwError(ERR_MISUSE);
    return link->privateData;
}

void ItemFifo::setPrivateData(const Item *item, void *data) {
    DataLink *link = linkOf(item);
    if (!link)
        throwError(ERR_MISUSE);
    link->privateData = data;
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
