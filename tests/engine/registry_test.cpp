/*
 * Exercises the module table from four sides: its layout and terminator, lookup by name, creation
 * with its refusals, and destruction directly or through an owning pointer. ProbeModule has empty
 * processing methods and serves to observe lifetime and inherited reporting, its destructor
 * raising a counter shared by the whole file. CaptureTrace collects what a Reporter emits, so the
 * tests can count the records and read their level, name and engine number.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/module_registry.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// Raised by every ProbeModule that dies, including the two on the stack of the last test, so a
// test that reads it sets it to zero first.
int destroyed = 0;

class ProbeModule : public ProcessingModule {
public:
    explicit ProbeModule(const Reporter *owner) : ProcessingModule(owner) {}
    ~ProbeModule() override { ++destroyed; }
    void init() override {}
    void processItem(Item *) override {}
    void purge() override {}
    void flush() override {}
    void voiceChange(int) override {}
    static ProcessingModule *create(const Reporter *owner) {
        return new (std::nothrow) ProbeModule(owner);
    }
};

} // namespace

TEST(Registry, TableShape) {
    EXPECT_STREQ(moduleRegistry[0].name, "alpha");
    EXPECT_STREQ(moduleRegistry[6].name, "fr_cutter");
    EXPECT_STREQ(moduleRegistry[99].name, "break");
    EXPECT_STREQ(moduleRegistry[MODULE_REGISTRY_SIZE - 1].name, "silence");
    // Index MODULE_REGISTRY_SIZE is one past the last named entry, so the array must hold one more
    // element than the constant says: a terminator whose fields are null.
    const ModuleRegistryEntry &end = moduleRegistry[MODULE_REGISTRY_SIZE];
    EXPECT_EQ(end.name, nullptr);
    EXPECT_EQ(end.create, nullptr);
    EXPECT_EQ(end.destroy, nullptr);
    std::set<std::string> names;
    for (int i = 0; i < MODULE_REGISTRY_SIZE; ++i) {
        // Fatal, because a null name would go into a std::string just below.
        ASSERT_NE(moduleRegistry[i].name, nullptr) << i;
        EXPECT_EQ(moduleRegistry[i].destroy, &destroyModule) << moduleRegistry[i].name;
        names.insert(moduleRegistry[i].name);
    }
    // The set drops duplicates, so the sizes agree only when every name in the table is distinct.
    EXPECT_EQ(names.size(), static_cast<size_t>(MODULE_REGISTRY_SIZE));
    EXPECT_STREQ(INPUT_NODE_NAME, "InputNode");
    EXPECT_STREQ(OUTPUT_NODE_NAME, "OutputNode");
}

TEST(Registry, LookUp) {
    const ModuleRegistryEntry *entry = findModuleEntry("tds");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->name, "tds");
    // Matching is exact and case-sensitive, and the input node's name is not an entry of the
    // table.
    for (const char *name : {"TDS", "no_such_module", "", "InputNode"})
        EXPECT_EQ(findModuleEntry(name), nullptr) << name;
    EXPECT_EQ(findModuleEntry(nullptr), nullptr);
}

TEST(Registry, KindsThatCannotBeCreatedFailWithCode3) {
    test::CaptureTrace trace;
    Reporter engine(&trace, 4, nullptr, "TessivaneEngine");
    for (const char *name : {"no_such_module", "fr_cutter"}) {
        const ModuleRegistryEntry *entry = findModuleEntry(name);
        // One name has no entry at all, the other has an entry whose create may be null. Both must
        // end in the same refusal.
        if (entry && entry->create)
            continue; // the module is built in: nothing to refuse
        trace.clear();
        try {
            createModule(name, &engine);
            FAIL() << name;
        } catch (int code) {
            EXPECT_EQ(code, 3);
        }
        ASSERT_EQ(trace.records.size(), 1u);
        EXPECT_EQ(trace.records[0].level, 0);
        EXPECT_NE(trace.records[0].text.find(name), std::string::npos);
    }
}

TEST(Registry, DestroyModule) {
    destroyModule(nullptr);
    // Reset after the null call, so the count covers just the modules destroyed below: 1 after the
    // direct call, 2 after the owning pointer leaves its scope.
    destroyed = 0;
    destroyModule(ProbeModule::create(nullptr));
    EXPECT_EQ(destroyed, 1);
    // An owning pointer destroys its module through the destroy function of the module's kind.
    {
        ModulePtr owned(ProbeModule::create(nullptr));
        EXPECT_EQ(owned.get_deleter().destroy, &destroyModule);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST(Module, ReporterComesFromTheOwner) {
    test::CaptureTrace trace;
    int userData = 0;
    Reporter engine(&trace, 7, &userData, "TessivaneEngine");
    ProbeModule module(&engine);
    EXPECT_STREQ(module.getName(), "module");
    EXPECT_EQ(module.getEngineNumber(), 7);
    EXPECT_EQ(module.getSink(), &trace);
    EXPECT_EQ(module.getUserData(), &userData);
    EXPECT_EQ(module.node, nullptr);
    EXPECT_EQ(module.config, nullptr);
    module.reportWarning("careful %d", 1);
    ASSERT_EQ(trace.records.size(), 1u);
    EXPECT_EQ(trace.records[0].name, "module");
    EXPECT_EQ(trace.records[0].engineNumber, 7);

    // Without an owner the engine number is -1 and there is no sink, so the error is dropped and
    // the trace keeps its single record.
    ProbeModule orphan(nullptr);
    EXPECT_EQ(orphan.getEngineNumber(), -1);
    EXPECT_EQ(orphan.getSink(), nullptr);
    EXPECT_EQ(orphan.getUserData(), nullptr);
    orphan.reportError("goes nowhere");
    EXPECT_EQ(trace.records.size(), 1u);
}
