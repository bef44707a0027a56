/*
 * Keeps items in a doubly linked chain from oldest to newest, each carried by a link that may also
 * hold private data. Taking a link out always goes through remove, which unhooks it; releaseLink
 * then either deletes it or empties it and puts it on the spare list of a LinkStock, which several
 * fifos can share. Item and link point at each other, so an item leads straight to its place in
 * the chain. Misuse, such as pushing a link that is already chained, is raised as ERR_MISUSE.
 */
#include "kernel/items/item_fifo.h"

#include <algorithm>
#include <new>

#include "kernel/core/reporter.h"

namespace tessivane {

FifoLink::~FifoLink() {
    // A link deleted while still chained unhooks itself so that its neighbours keep no dangling
    // pointer. It passes false because the link is already being destroyed and must not be
    // released again.
    if (fifo)
        fifo->remove(this, false);
}

LinkData::~LinkData() = default;

DataLink::DataLink(const Reporter *owner, std::unique_ptr<Item> carried, int32_t locked)
    : FifoLink(owner), item(std::move(carried)), locked(locked) {
    carriesItem = true;
    if (item)
        item->link = this;
}

DataLink::~DataLink() {
    releaseContents();
}

// Serves both the destructor and the recycling in releaseLink. Leftover private data is reported
// if there is an owner, and is freed before the item.
void DataLink::releaseContents() {
    if (privateData) {
        if (owner)
            owner->reportWarning(
                "DataLink::~DataLink(), found private data that should have already been deleted");
        privateData.reset();
    }
    item.reset();
}

LinkStock::~LinkStock() {
    while (DataLink *spare = spareLinks) {
        // Spares are chained through older alone, so the next one has to be read before this one
        // is deleted.
        spareLinks = static_cast<DataLink *>(spare->older);
        spare->older = nullptr;
        delete spare;
    }
}

ItemFifo::~ItemFifo() {
    clear();
}

// The fifo keeps a pointer to shared and uses it whenever it releases a link, so shared must
// outlive the fifo's links. The early return matters: with one stock on both sides, the loop below
// would take each spare off and put it straight back.
void ItemFifo::shareStock(LinkStock &shared) {
    if (stock == &shared)
        return;
    // The links in use go back to shared when released; the spares move there now, within its
    // limit.
    shared.linksInUse += stock->linksInUse;
    stock->linksInUse = 0;
    if (shared.linksInUse > shared.spareLimit)
        shared.spareLimit = std::min(shared.linksInUse, LinkStock::LIMIT);
    while (DataLink *spare = stock->spareLinks) {
        stock->spareLinks = static_cast<DataLink *>(spare->older);
        --stock->spareCount;
        if (shared.spareCount >= shared.spareLimit) {
            spare->older = nullptr;
            delete spare;
            continue;
        }
        spare->older = shared.spareLinks;
        shared.spareLinks = spare;
        ++shared.spareCount;
    }
    stock = &shared;
}

DataLink *ItemFifo::repackOldestItem() {
    std::unique_ptr<Item> item = takeOldestItem();
    return makeLink(std::move(item), 0);
}

void ItemFifo::clear() {
    while (newest) {
        FifoLink *link = newest;
        remove(link, true);
    }
}

// The link must already be unhooked, because older is reused here to chain the spares. Contents
// are released before the link is shelved, so an item does not linger until the link's next use.
void ItemFifo::releaseLink(FifoLink *link) {
    DataLink *data = link->asDataLink();
    if (data && data->recyclable && stock->linksInUse > 0)
        --stock->linksInUse;
    if (!data || !data->recyclable || stock->spareCount >= stock->spareLimit) {
        delete link;
        return;
    }
    data->releaseContents();
    data->hidden = 0;
    data->locked = 0;
    data->older = stock->spareLinks;
    stock->spareLinks = data;
    ++stock->spareCount;
}

void ItemFifo::push(FifoLink *link) {
    if (!link || link->fifo || link->newer || link->older)
        throwError(ERR_MISUSE);
    linkNewest(link);
}

void ItemFifo::insertAfter(FifoLink *reference, FifoLink *link) {
    // The new link must belong to no chain, while the reference must be in this very fifo;
    // otherwise the two chains would become entangled.
    if (!link || link->fifo || link->newer || link->older || !reference || reference->fifo != this)
        throwError(ERR_MISUSE);
    linkAfter(reference, link);
}

void ItemFifo::insertBefore(FifoLink *reference, FifoLink *link) {
    if (!link || link->fifo || link->newer || link->older || !reference || reference->fifo != this)
        throwError(ERR_MISUSE);
    linkBefore(reference, link);
}

// A null link or one from elsewhere is ignored. With A, B, C from oldest to newest, removing C
// finds no newer neighbour, so newest becomes B. With destroy false the caller is left holding the
// link.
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
    // Cleared before the release, since deleting a link that still names its fifo would call
    // remove again from its destructor.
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
    // Data set earlier is deleted here without a warning; passing null simply clears it.
    link->privateData = std::move(data);
}

void ItemFifo::refuseLinked(std::unique_ptr<Item> &item, const char *operation) const {
    // The item belongs to the link it is in, not to the caller.
    item.release();
    fail(owner, ERR_MISUSE, "%s : item already linked", operation);
}

DataLink *ItemFifo::makeNewLink(std::unique_ptr<Item> item, int32_t locked) {
    // The link is created empty and the item attached afterwards, so a failed allocation leaves
    // the item owned by the parameter. Marking the link recyclable goes with counting it, as
    // releaseLink lowers the count for recyclable links.
    DataLink *link = new (std::nothrow) DataLink(owner, nullptr, locked);
    if (!link)
        throwError(ERR_MEMORY);
    link->recyclable = true;
    countLinkInUse();
    link->attach(std::move(item));
    return link;
}

void ItemFifo::refuseReference() {
    throwError(ERR_MISUSE);
}

void ItemFifo::refuseItem(const char *operation) const {
    fail(owner, ERR_MISUSE, "%s : item is not linked to fifo", operation);
}

int32_t ItemFifo::getLinkValue(const Item *item) const {
    DataLink *link = linkOf(item);
    if (!link)
        throwError(ERR_MISUSE);
    return link->locked;
}

// Returns null for an item that is null or not linked. With destroy true the item dies with the
// link's contents and the caller's pointer becomes invalid; otherwise ownership passes to the
// caller.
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
        // Must come before releaseLink, which would otherwise destroy the item along with the
        // link's contents.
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

} // namespace tessivane
