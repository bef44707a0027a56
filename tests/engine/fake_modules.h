#pragma once
// Module kinds that exist only in the tests: they let the engine's scheduling be watched.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/engine_impl.h"
#include "kernel/items/items.h"
#include "kernel/voice/module.h"

namespace tessivane::test {

// What every fake module did, in order, across all modules of a test.
inline std::vector<std::string> &journal() {
    static std::vector<std::string> entries;
    return entries;
}

inline std::string describe(const Item *item) {
    if (item->type == ITEM_TXT) {
        const char *text = static_cast<const TxtItem *>(item)->text.get();
        return std::string("TXT:") + (text ? text : "");
    }
    if (item->type == ITEM_SGM)
        return "SGM:" + std::to_string(static_cast<const SgmItem *>(item)->code);
    const char *name = getItemTypeName(item->type);
    return name ? name : (item->type == ITEM_OUTPUT ? "OUTPUT" : "?");
}

// The text of a TXT item without the line ends that close its paragraph.
inline std::string word(const Item *item) {
    const char *text = static_cast<const TxtItem *>(item)->text.get();
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Passes every item on and records each call.
class PassModule : public ProcessingModule {
public:
    using ProcessingModule::ProcessingModule;
    ~PassModule() override { note("destroy"); }
    void init() override { note("init"); }
    void processItem(Item *item) override { note("item " + describe(item)); }
    void purge() override { note("purge"); }
    void flush() override { note("flush"); }
    void voiceChange(int index) override { note("voice " + std::to_string(index)); }

protected:
    void note(const std::string &what) {
        journal().push_back(std::string(config ? getModuleId() : "?") + " " + what);
    }
};

// What the locker attaches to the link of an item it holds; counts the live ones.
struct HoldNote : LinkData {
    HoldNote() { ++live(); }
    ~HoldNote() override { --live(); }
    static int &live() {
        static int count = 0;
        return count;
    }
};

// Holds every item back, with a note on its link, until an SGM item arrives, then releases
// them all.
class LockerModule : public PassModule {
public:
    using PassModule::PassModule;
    void processItem(Item *item) override {
        PassModule::processItem(item);
        if (item->type == ITEM_SGM) {
            releaseAll();
            return;
        }
        lockItem(item);
        setPrivateData(item, makeOwned<HoldNote>());
    }
    void flush() override {
        PassModule::flush();
        releaseAll();
    }
    // Leaves its held items locked: the engine removes them, and their links the notes.
    void purge() override { PassModule::purge(); }

private:
    void releaseAll() {
        for (Item *i = getFirstItem(); i; i = getNextItem(i)) {
            if (getLinkValue(i)) {
                setPrivateData(i, nullptr);
                unlockItem(i);
            }
        }
    }
};

// Throws code 3 on a TXT item whose text is "boom", code 0 on "warn".
class ThrowerModule : public PassModule {
public:
    using PassModule::PassModule;
    void processItem(Item *item) override {
        PassModule::processItem(item);
        if (item->type != ITEM_TXT)
            return;
        const std::string text = word(item);
        if (text == "boom")
            fail(this, ERR_CONFIG, "boom");
        if (text == "warn")
            fail(this, ERR_WARNING, "warn");
    }
};

// Inserts a new TXT "before" in front of every TXT item and drops TXT items "drop". A new item
// stays in its owning pointer until the fifo takes it over, so a throw on the way leaks nothing.
class InserterModule : public PassModule {
public:
    using PassModule::PassModule;
    void processItem(Item *item) override {
        PassModule::processItem(item);
        if (item->type != ITEM_TXT)
            return;
        if (word(item) == "drop") {
            removeItem(item, true);
            return;
        }
        auto extra = makeOwned<TxtItem>();
        extra->text.set("before");
        insertItemBefore(item, std::move(extra), 0);
    }
};

// A module that does nothing of its own and records nothing.
class QuietModule : public ProcessingModule {
public:
    using ProcessingModule::ProcessingModule;
    void init() override {}
    void processItem(Item *) override {}
    void purge() override {}
    void flush() override {}
    void voiceChange(int) override {}
};

// Drops every TXT item (a chain end that keeps no text).
class SwallowModule : public QuietModule {
public:
    using QuietModule::QuietModule;
    void processItem(Item *item) override {
        if (item->type == ITEM_TXT)
            removeItem(item, true);
    }
};

// Turns every TXT item into a SIG item of one 16-bit sample per byte of text.
class SignalModule : public QuietModule {
public:
    using QuietModule::QuietModule;
    void processItem(Item *item) override {
        if (item->type != ITEM_TXT)
            return;
        const char *text = static_cast<TxtItem *>(item)->text.get();
        size_t n = text ? std::strlen(text) : 0;
        std::vector<int16_t> samples(n);
        for (size_t i = 0; i < n; ++i)
            samples[i] = static_cast<int16_t>(static_cast<unsigned char>(text[i]) * 256 + 1);
        auto sig = makeOwned<SigItem>();
        sig->frequency = 24000;
        sig->appendSamples(samples.data(), static_cast<int>(n), 0);
        insertItemAfter(item, std::move(sig), 0);
        removeItem(item, true);
    }
};

// A registry creation function: null when memory runs out.
template <class M> ProcessingModule *make(const Reporter *owner) {
    return new (std::nothrow) M(owner);
}

inline ModuleCreateFunction fakeLookup(const char *name) {
    std::string n(name);
    if (n == "test_pass")
        return make<PassModule>;
    if (n == "test_locker")
        return make<LockerModule>;
    if (n == "test_thrower")
        return make<ThrowerModule>;
    if (n == "test_inserter")
        return make<InserterModule>;
    if (n == "test_swallow")
        return make<SwallowModule>;
    if (n == "test_signal")
        return make<SignalModule>;
    return nullptr;
}

} // namespace tessivane::test
