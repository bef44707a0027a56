#pragma once
#include "kernel/reporter.h"

namespace tessivane {

class Item;
class ModuleConfig;
class ModuleNode;

// The abstract processing module. Its reporter copies the owner's sink, engine number and user
// data and is named "module". node and config are attached by the engine before init and are
// the engine's to own.
class ProcessingModule : public Reporter {
public:
    explicit ProcessingModule(const Reporter* owner) : Reporter(owner, "module") {}
    ~ProcessingModule() override;

    // Reads the module's parameters, files and voice attributes and loads its data.
    virtual void init() = 0;
    // One new item has been linked, unlocked, at the newest end of the module's fifo.
    virtual void processItem(Item* item) = 0;
    // Abandons pending work.
    virtual void purge() = 0;
    // End of input: finishes and releases pending work.
    virtual void flush() = 0;
    // The engine switched to the voice with this index.
    virtual void voiceChange(int voiceIndex) = 0;

    ModuleNode* node = nullptr;
    ModuleConfig* config = nullptr;
    void* engineData[3] = {nullptr, nullptr, nullptr}; // for the engine's own use
};

} // namespace tessivane
