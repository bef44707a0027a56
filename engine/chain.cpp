/*
 * Passes items through a voice's modules synchronously: an item enters a stage's fifo, the module
 * processes it, and what is then movable at the old end goes on to the next active stage or to the
 * sink. Draining recurses from stage to stage, so a fed item has travelled as far as locks allow
 * when feed returns. The pointers that draining follows are worked out beforehand as routes; a new
 * selection invalidates them, and feed and flush rebuild them before anything moves.
 */
#include "engine/chain.h"

#include <cstring>
#include <string>

#include "kernel/items/item_fifo.h"
#include "kernel/voice/voice_config.h"

namespace tessivane {

VoiceChain::~VoiceChain() {
    // Modules go first and in order: a module may still reach its node while it is destroyed.
    for (auto &stage : stages)
        stage.module.reset();
    stages.clear();
}

// Splits the list at commas and trims spaces around each id, so "a, b" activates the stages a and
// b. On an unknown id the stages matched before it stay active and the rest stay off, so the
// caller must select again before it feeds items.
bool VoiceChain::selectStages(const char *moduleIds, const Reporter &reporter) {
    routesValid = false;
    if (!moduleIds || !*moduleIds) {
        for (auto &stage : stages)
            stage.active = true;
        return true;
    }
    for (auto &stage : stages)
        stage.active = false;
    const char *p = moduleIds;
    while (*p) {
        const char *end = std::strchr(p, ',');
        std::string id(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
        while (!id.empty() && id.back() == ' ')
            id.pop_back();
        size_t first = id.find_first_not_of(' ');
        id = first == std::string::npos ? std::string() : id.substr(first);
        // Empty entries are skipped, as in "a,,b". A list of nothing but commas and spaces is
        // accepted and leaves no stage active, so items go straight to the sink.
        if (!id.empty()) {
            bool found = false;
            for (auto &stage : stages) {
                if (stage.config && id == stage.config->getId()) {
                    stage.active = true;
                    found = true;
                }
            }
            if (!found) {
                reporter.reportError("Voice modules string names unknown module '%s'", id.c_str());
                return false;
            }
        }
        if (!end)
            break;
        p = end + 1;
    }
    return true;
}

// Returns stages.size() when no active stage is left, which deliver and makeRoutes take to mean
// the sink.
size_t VoiceChain::nextActive(size_t from) const {
    while (from < stages.size() && !stages[from].active)
        ++from;
    return from;
}

void VoiceChain::shareNewStages() {
    for (; stagesSharing < stages.size(); ++stagesSharing)
        stages[stagesSharing].node->fifo.shareStock(links);
}

// Inactive stages are stepped over here: with three stages and the middle one off, route 0 has
// next 2, and route 2 has next 3, which equals the stage count, so its into is null.
void VoiceChain::makeRoutes() {
    routes.resize(stages.size());
    for (size_t i = 0; i < stages.size(); i++) {
        ChainStage &stage = stages[i];
        Route &route = routes[i];
        route.fifo = &stage.node->fifo;
        route.module = stage.module.get();
        route.next = nextActive(i + 1);
        ChainStage *to = route.next < stages.size() ? &stages[route.next] : nullptr;
        route.into = to ? &to->node->fifo : nullptr;
        route.nextModule = to ? to->module.get() : nullptr;
        route.dumpOutput = stage.config && stage.config->getInfoOutput();
        route.dumpInput = to && to->config && to->config->getInfoInput();
    }
    routesValid = true;
}

void VoiceChain::feed(std::unique_ptr<Item> item, ItemSink &sink) {
    shareLinks();
    deliver(nextActive(0), std::move(item), sink);
}

void VoiceChain::deliver(size_t index, std::unique_ptr<Item> item, ItemSink &sink) {
    if (checkpoint)
        checkpoint(checkpointData);
    if (index >= stages.size()) {
        sink.accept(std::move(item));
        return;
    }
    ChainStage &stage = stages[index];
    ModuleConfig *config = stage.config;
    if (config && config->getInfoInput())
        item->dump(*stage.module);
    // The fifo takes ownership on the next line, so the pointer for processItem is taken first.
    Item *raw = item.get();
    stage.node->fifo.pushItem(std::move(item), 0);
    stage.module->processItem(raw);
    drain(index, sink);
}

void VoiceChain::drain(size_t index, ItemSink &sink) {
    const Route &route = routes[index];
    ItemFifo &fifo = *route.fifo;
    const bool dumpOutput = route.dumpOutput;
    if (!route.into) {
        while (fifo.oldestMovable()) {
            // The emptied link stays with the fifo's stock for a later item.
            std::unique_ptr<Item> item = fifo.takeOldestItem();
            if (dumpOutput)
                item->dump(*route.module);
            if (checkpoint)
                checkpoint(checkpointData);
            sink.accept(std::move(item));
        }
        return;
    }
    ItemFifo &into = *route.into;
    ProcessingModule &module = *route.nextModule;
    const size_t next = route.next;
    const bool dumpInput = route.dumpInput;
    // Tested once per call, so that an untraced run without a checkpoint skips the try block for
    // each item.
    const bool watched = dumpOutput || dumpInput || checkpoint;
    while (fifo.oldestMovable()) {
        // The item moves on in its link.
        DataLink *moving = fifo.passOldestLink();
        Item *item = moving->item.get();
        if (watched) {
            try {
                if (dumpOutput)
                    item->dump(*route.module);
                if (checkpoint)
                    checkpoint(checkpointData);
                if (dumpInput)
                    item->dump(module);
            } catch (...) {
                // Between the two fifos neither one holds the link, so an exception from a dump or
                // a stop has to discard it here.
                into.discardLink(moving);
                throw;
            }
        }
        into.adoptLink(moving);
        module.processItem(item);
        // No call when the next stage has nothing to release: empty, or held back by a lock.
        FifoLink *first = into.oldest;
        DataLink *held = first ? first->asDataLink() : nullptr;
        if (first && !(held && held->locked))
            drain(next, sink);
    }
}

void VoiceChain::flush(ItemSink &sink) {
    shareLinks();
    for (size_t i = nextActive(0); i < stages.size(); i = nextActive(i + 1)) {
        try {
            stages[i].module->flush();
        } catch (int code) {
            // Any other code leaves flush at once, with the later stages unflushed.
            if (code != 0)
                throw;
            // A warning: what the module released still moves on.
        }
        drain(i, sink);
    }
}

void VoiceChain::purge() {
    for (auto &stage : stages) {
        try {
            stage.module->purge();
        } catch (int) {
            // The module reported its failure; purging goes on with the others.
        }
    }
    // A separate pass, so that a module being purged still finds its items in its fifo.
    for (auto &stage : stages)
        stage.node->fifo.clear();
}

void VoiceChain::voiceChange(int voiceIndex) {
    for (size_t i = nextActive(0); i < stages.size(); i = nextActive(i + 1))
        stages[i].module->voiceChange(voiceIndex);
}

} // namespace tessivane
