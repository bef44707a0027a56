#pragma once
#include <cstdint>
#include <memory>

#include "kernel/core/reporter.h"
#include "kernel/items/item_fifo.h"
#include "kernel/voice/module_node.h"

namespace tessivane {

class Item;
class ModuleConfig;
class ModuleNode;
class LanguageTag;
class PhonemeList;
class UriFetcher;
struct VoiceGender;

// The abstract processing module. Its reporter copies the owner's sink, engine number and user
// data and is named "module" until the engine attaches its node and config (the engine's to
// own) before init; then it is named by the module's id, so that its messages say which module
// of the chain made them.
class ProcessingModule : public Reporter {
public:
    explicit ProcessingModule(const Reporter *owner) : Reporter(owner, "module") {}
    ~ProcessingModule() override;

    // Reads the module's parameters, files and voice attributes and loads its data.
    virtual void init() = 0;
    // One new item has been linked, unlocked, at the newest end of the module's fifo.
    virtual void processItem(Item *item) = 0;
    // Abandons pending work.
    virtual void purge() = 0;
    // End of input: finishes and releases pending work.
    virtual void flush() = 0;
    // The engine switched to the voice with this index.
    virtual void voiceChange(int voiceIndex) = 0;

    // Parameters and files of the module's element; the plain forms report the missing key and
    // throw 3. Booleans accept only 0 and 1.
    int32_t getIntParam(const char *key) const;
    int32_t getIntParamDefault(const char *key, int32_t defaultValue) const;
    float getFloatParam(const char *key) const;
    float getFloatParamDefault(const char *key, float defaultValue) const;
    int32_t getBoolParam(const char *key) const;
    int32_t getBoolParamDefault(const char *key, int32_t defaultValue) const;
    const char *getStringParam(const char *key) const;
    const char *getStringParamOptional(const char *key) const;
    const char *getFileParam(const char *key) const;
    const char *getFileParamOptional(const char *key) const;
    const char *getModuleId() const;
    int32_t isVerbose() const;

    // Attributes of the module's voice, each readable only when the element declares it in a
    // voiceattribute (otherwise reported, 3).
    const LanguageTag &getVoiceLanguage() const;
    const LanguageTag *getVoiceLanguageOptional() const;
    const LanguageTag &getVoiceAccent() const;
    const VoiceGender &getVoiceGender() const;
    const PhonemeList &getPhonemeList() const;

    // Any loaded voice; 5 for an index out of range.
    const char *getVoiceNameByIndex(int voiceIndex) const;
    const LanguageTag &getVoiceLanguageByIndex(int voiceIndex) const;
    const VoiceGender &getVoiceGenderByIndex(int voiceIndex) const;

    UriFetcher *getUriFetcher() const;
    // Whether a module of the running chain plays audio clips, so that fetching one is of use.
    bool isAudioPlayed() const;
    // The next number of the engine's random source, 0 to 32767 (EngineRandom); 5 without an
    // engine context.
    int32_t nextRandom() const;
    // For a module that reports an error and carries on.
    void setErrorFlag();

    // The module's fifo (new links are owned by the node). The item operations take the item
    // over whatever happens: when they throw, the item is destroyed, except one already linked,
    // which stays in its link. A module that keeps an item removed without destroy owns it
    // through the pointer handed back.
    DataLink *pushItem(std::unique_ptr<Item> item, int32_t locked) {
        return node->fifo.pushItem(std::move(item), locked);
    }
    DataLink *insertItemAfter(const Item *reference, std::unique_ptr<Item> item, int32_t locked) {
        return node->fifo.insertItemAfter(reference, std::move(item), locked);
    }
    DataLink *insertItemBefore(const Item *reference, std::unique_ptr<Item> item, int32_t locked) {
        return node->fifo.insertItemBefore(reference, std::move(item), locked);
    }
    void lockItem(Item *item) { node->fifo.lockItem(item); }
    void unlockItem(Item *item) { node->fifo.unlockItem(item); }
    int32_t getLinkValue(const Item *item) const { return node->fifo.getLinkValue(item); }
    std::unique_ptr<Item> removeItem(Item *item, bool destroy) {
        return node->fifo.removeItem(item, destroy);
    }
    // Data attached to an item's link, owned by the link (see LinkData).
    LinkData *getPrivateData(const Item *item) const;
    void setPrivateData(const Item *item, std::unique_ptr<LinkData> data);
    // The private data as the type the module gave it; null when none or of another type.
    template <class T> T *getPrivateDataAs(const Item *item) const {
        return dynamic_cast<T *>(getPrivateData(item));
    }
    Item *getFirstItem() const { return node->fifo.getFirstItem(); }
    Item *getLastItem() const { return node->fifo.getLastItem(); }
    Item *getFirstItemOfType(int type) const { return node->fifo.getFirstItemOfType(type); }
    Item *getLastItemOfType(int type) const { return node->fifo.getLastItemOfType(type); }
    Item *getNextItem(const Item *item) const { return node->fifo.getNextItem(item); }
    Item *getPrevItem(const Item *item) const { return node->fifo.getPrevItem(item); }
    Item *getNextItemOfType(const Item *item, int type) const {
        return node->fifo.getNextItemOfType(item, type);
    }
    Item *getPrevItemOfType(const Item *item, int type) const {
        return node->fifo.getPrevItemOfType(item, type);
    }
    // Null when the walk meets end before an item of that type.
    Item *getNextItemOfTypeUntil(const Item *item, int type, const Item *end) const {
        return node->fifo.getNextItemOfTypeUntil(item, type, end);
    }

    // Attaches the module to its node and element; from then on it reports under its id.
    void attach(ModuleNode *moduleNode, ModuleConfig *moduleConfig);

    ModuleNode *node = nullptr;
    ModuleConfig *config = nullptr;
};

} // namespace tessivane
