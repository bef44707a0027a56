/*
 * Checks that an engine's random numbers are reproducible from their seed, that two engines keep
 * separate sequences, and that a module, which draws through its node's engine context, throws
 * when that chain is broken.
 */
#include <gtest/gtest.h>

#include <set>

#include "kernel/voice/module.h"
#include "kernel/voice/module_node.h"

using namespace tessivane;

namespace {

class DrawingModule : public ProcessingModule {
public:
    using ProcessingModule::ProcessingModule;
    void init() override {}
    void processItem(Item *) override {}
    void purge() override {}
    void flush() override {}
    void voiceChange(int) override {}
};

} // namespace

TEST(EngineRandom, GivesTheClassicFifteenBitSequence) {
    EngineRandom random(1);
    EXPECT_EQ(random.next(), 16838);
    EXPECT_EQ(random.next(), 5758);
    EXPECT_EQ(random.next(), 10113);
    std::set<int32_t> seen;
    for (int i = 0; i < 100000; ++i) {
        int32_t r = random.next();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, EngineRandom::MAX);
        seen.insert(r);
    }
    // Fifteen bits give 32768 possible values, so 100000 draws should hit nearly all of them; a
    // generator stuck in a short cycle would leave the set far smaller.
    EXPECT_GT(seen.size(), 30000u);
}

TEST(EngineRandom, EachEngineDrawsFromItsOwnState) {
    EngineContext first, second;
    first.random.seed(7);
    second.random.seed(7);
    Reporter owner(nullptr, "engine");
    ModuleNode nodeA(&owner, "a", &first, nullptr, nullptr);
    ModuleNode nodeB(&owner, "b", &second, nullptr, nullptr);
    DrawingModule a(&owner), b(&owner);
    a.node = &nodeA;
    b.node = &nodeB;
    int32_t fromA = a.nextRandom();
    a.nextRandom();
    // The draws of one engine leave the other's sequence where it was.
    EXPECT_EQ(b.nextRandom(), fromA);

    EXPECT_NE(EngineRandom::freshSeed(1), EngineRandom::freshSeed(2));
}

TEST(EngineRandom, AModuleWithoutAnEngineIsMisuse) {
    Reporter owner(nullptr, "engine");
    DrawingModule orphan(&owner);
    EXPECT_THROW(orphan.nextRandom(), int);
    // The first throw came from a module with no node. This node exists but carries a null engine
    // context, the other way to be left without a generator.
    ModuleNode node(&owner, "n", nullptr, nullptr, nullptr);
    orphan.node = &node;
    try {
        orphan.nextRandom();
        FAIL();
    } catch (int code) {
        EXPECT_EQ(code, ERR_MISUSE);
    }
}
