#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/module_registry.h"
#include "kernel/items/items.h"
#include "kernel/voice/module.h"
#include "kernel/voice/module_node.h"

namespace tessivane {

class ModuleConfig;
class Reporter;

// Where the items that leave the last module of a chain go.
class ItemSink {
public:
    virtual ~ItemSink() = default;
    // Takes the item over.
    virtual void accept(std::unique_ptr<Item> item) = 0;
};

// One step of a voice's chain: the module (owned), its node and its configuration element.
struct ChainStage {
    ModulePtr module;
    std::unique_ptr<ModuleNode> node;
    ModuleConfig *config = nullptr;
    bool active = true; // runs in the current utterance
};

// The module chain of one voice and the synchronous scheduling of items through it.
//
// An item entering stage k is linked unlocked at the newest end of k's fifo and handed to
// processItem; after the call, the run of unlocked items at the oldest end of the fifo moves on
// to the next active stage, in order, so that a locked item holds back everything behind it.
// Items leaving the last stage go to the sink. Modules only touch their own fifo, so the move
// happens entirely outside module calls.
class VoiceChain {
    // The free links of the stages' fifos, shared so that an item moves on in its link; declared
    // first, so that it outlives the stages.
    LinkStock links;
    size_t stagesSharing = 0; // the first stages, whose fifos use links

public:
    VoiceChain() = default;
    VoiceChain(const VoiceChain &) = delete;
    VoiceChain &operator=(const VoiceChain &) = delete;
    // Destroys the modules in configuration order, then their nodes (with any item left).
    ~VoiceChain();

    std::vector<ChainStage> stages;

    // Selects the stages of an utterance: all of them, or those whose ids a comma-separated
    // list names. Returns false when the list names an id the chain does not have.
    bool selectStages(const char *moduleIds, const Reporter &reporter);

    // Hands an item to the first active stage (the sink when none is active).
    void feed(std::unique_ptr<Item> item, ItemSink &sink);
    // Flushes every active stage in chain order, its released items moving on before the next
    // stage is flushed.
    void flush(ItemSink &sink);
    // Purges every initialised module, then removes and deletes every item still in a fifo.
    void purge();
    void voiceChange(int voiceIndex);

    // Called before each item moves; throws to end the utterance (stop requests).
    void (*checkpoint)(void *data) = nullptr;
    void *checkpointData = nullptr;

private:
    // What drain reads of a stage and of the next active one, made once for the stages and their
    // selection rather than at each call: an item moves through every stage.
    struct Route {
        ItemFifo *fifo;
        ProcessingModule *module;
        ItemFifo *into;               // the next active stage's fifo; null when the sink follows
        ProcessingModule *nextModule; // that stage's module
        size_t next;                  // that stage's index
        bool dumpOutput;              // the stage traces what leaves it
        bool dumpInput;               // the next stage traces what enters it
    };
    std::vector<Route> routes;
    bool routesValid = false; // routes were made for the stages as they are and their selection

    // Makes the fifos of stages added since the last call share links, and the routes of the
    // stages when they changed.
    void shareLinks() {
        if (stagesSharing != stages.size())
            shareNewStages();
        if (!routesValid || routes.size() != stages.size())
            makeRoutes();
    }
    void shareNewStages();
    void makeRoutes();
    void deliver(size_t stage, std::unique_ptr<Item> item, ItemSink &sink);
    void drain(size_t stage, ItemSink &sink);
    size_t nextActive(size_t from) const;
};

} // namespace tessivane
