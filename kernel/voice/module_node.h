#pragma once
#include <cstdint>

#include "kernel/core/reporter.h"
#include "kernel/items/item_fifo.h"

namespace tessivane {

class PhonemeList;
class UriFetcher;
class VoiceConfigSet;

// What a module reaches of its engine: the loaded voices and the URI fetcher.
struct EngineContext {
    const VoiceConfigSet *voices = nullptr;
    UriFetcher *uriFetcher = nullptr;
};

class ModuleConfig;

// A module's place in the engine: its configuration element, its own item fifo and the voice's
// phoneme list. It reports with the engine's sink, number and user data; the links the module
// creates are owned by it.
class ModuleNode : public Reporter {
public:
    ModuleNode(const Reporter *owner, const char *name, const EngineContext *context,
               ModuleConfig *config, const PhonemeList *phonemeList)
        : Reporter(owner, name), context(context), config(config), fifo(this),
          phonemeList(phonemeList) {}
    ModuleNode(const ModuleNode &) = delete;
    ModuleNode &operator=(const ModuleNode &) = delete;

    const EngineContext *context;
    ModuleConfig *config;
    ItemFifo fifo;
    const PhonemeList *phonemeList; // null when the voice has none
    int32_t errorFlag = 0;
};

} // namespace tessivane
