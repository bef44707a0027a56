/*
 * Exercises the services a processing module gets from its base class: typed parameters, voice
 * attributes, voices by index, the error flag and the item fifo. A call on the module goes through
 * its node to the engine context, its configuration or the list of items, and errors come back as
 * a thrown int plus a record in the captured trace. Each test builds its own engine, so an empty
 * trace proves that the calls so far reported nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"
#include "kernel/voice/module_node.h"
#include "kernel/voice/phoneme_list.h"
#include "kernel/voice/voice_config.h"
#include "support/capture_trace.h"
#include "support/test_util.h"

using namespace tessivane;

namespace {

class TestModule : public ProcessingModule {
public:
    using ProcessingModule::ProcessingModule;
    void init() override {}
    void processItem(Item *) override {}
    void purge() override {}
    void flush() override {}
    void voiceChange(int) override {}
};

// Member order matters: the reporter points at the trace, the voice set at the reporter and the
// context at the set. Node and module come last, so they are destroyed before what they point to.
struct Engine {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 7, nullptr, "engine"};
    VoiceConfigSet set{&reporter};
    EngineContext context{&set, nullptr};
    PhonemeList phonemes;
    VoiceConfig *voice = nullptr;
    ModuleConfig *config = nullptr;
    std::unique_ptr<ModuleNode> node;
    std::unique_ptr<TestModule> module;

    // The attributes are the voice attributes the module declares in its configuration. With
    // withPhonemes false the node gets a null phoneme list, whatever the module declares.
    explicit Engine(const std::vector<const char *> &attributes = {}, bool withPhonemes = true) {
        VoiceSettings s;
        s.name = "anna";
        s.language = "fr-FR";
        s.accent = "fr-CA";
        s.gender = "female";
        s.phonemeAlphabet = "alpha.pho";
        voice = set.addVoice(1, s, "/voices/");
        // The settings are reused, so the second voice keeps the accent and alphabet of the first
        // and differs in name, language and gender. Voice index 0 is anna, index 1 is bob.
        s.name = "bob";
        s.language = "en-GB";
        s.gender = "male";
        set.addVoice(1, s, "/voices/");
        config = voice->addModule(3, "tok", nullptr, nullptr, nullptr, nullptr, nullptr, "on");
        config->addParam(4, "n", "12abc");
        config->addParam(5, "z", "abc");
        config->addParam(6, "minus", "-1");
        config->addParam(7, "yes", "1");
        config->addParam(8, "f", "2.5");
        config->addFile(9, "lex", "lex.db");
        for (const char *a : attributes)
            config->addVoiceAttribute(10, a);
        phonemes.add("a", 1, 0, 0);
        node = std::make_unique<ModuleNode>(&reporter, "tok", &context, config,
                                            withPhonemes ? &phonemes : nullptr);
        // The constructor takes just the parent to report through, so node and config have to be
        // assigned by hand before any service is called.
        module = std::make_unique<TestModule>(node.get());
        module->node = node.get();
        module->config = config;
    }
};

} // namespace

TEST(ModuleServices, Parameters) {
    Engine e;
    TestModule &m = *e.module;
    // Numbers are read from the front of the text: "12abc" gives 12, and "abc", which has no
    // leading digits, gives 0 without a report.
    EXPECT_EQ(m.getIntParam("n"), 12);
    EXPECT_EQ(m.getIntParam("z"), 0);
    EXPECT_EQ(m.getIntParamDefault("absent", 5), 5);
    EXPECT_FLOAT_EQ(m.getFloatParam("f"), 2.5f);
    EXPECT_FLOAT_EQ(m.getFloatParamDefault("absent", 1.5f), 1.5f);
    EXPECT_EQ(m.getBoolParam("yes"), 1);
    EXPECT_EQ(m.getBoolParamDefault("absent", 1), 1);
    EXPECT_TRUE(e.trace.records.empty());
    EXPECT_STREQ(m.getStringParam("z"), "abc");
    EXPECT_EQ(m.getStringParamOptional("absent"), nullptr);
    EXPECT_EQ(std::string(m.getFileParam("lex")), "/voices/lex.db");
    EXPECT_EQ(m.getFileParamOptional("absent"), nullptr);
    EXPECT_STREQ(m.getModuleId(), "tok");
    EXPECT_EQ(m.isVerbose(), 1);

    EXPECT_EQ(test::thrownCode([&] { m.getBoolParam("minus"); }), 3);
    EXPECT_TRUE(e.trace.contains("Invalid boolean value for param \"minus\""));
    // A default stands in for an absent key, not for a bad value: "12abc" is present but is no
    // boolean, so this throws although a default was given.
    EXPECT_EQ(test::thrownCode([&] { m.getBoolParamDefault("n", 0); }), 3);
    EXPECT_EQ(test::thrownCode([&] { m.getIntParam("absent"); }), 3);
    EXPECT_TRUE(e.trace.contains(
        "Missing element <param key=\"absent\"> in element <module id=\"tok\"> line 3"));
    EXPECT_EQ(test::thrownCode([&] { m.getFileParam("nolex"); }), 3);
    EXPECT_TRUE(e.trace.contains(
        "Missing element <file key=\"nolex\"> in element <module id=\"tok\"> line 3"));
    // The 7 given to the engine's reporter reaches the record, which shows that the module's
    // reports pass through its parents.
    EXPECT_EQ(e.trace.records.back().engineNumber, 7);
}

TEST(ModuleServices, DeclaredVoiceAttributes) {
    // Declared names are compared with case, so "Language" does not count as a declaration of
    // "language", even though the voice itself has a language.
    Engine undeclared({"Language"});
    TestModule &u = *undeclared.module;
    EXPECT_EQ(test::thrownCode([&] { u.getVoiceLanguage(); }), 3);
    EXPECT_TRUE(undeclared.trace.contains(
        "Module 'tok' uses voice language without declarating it in its configuration (set "
        "voiceattribute attribute=\"language\")"));
    EXPECT_EQ(u.getVoiceLanguageOptional(), nullptr);
    EXPECT_EQ(test::thrownCode([&] { u.getVoiceAccent(); }), 3);
    EXPECT_TRUE(undeclared.trace.contains("uses voice accent without declarating it"));
    EXPECT_EQ(test::thrownCode([&] { u.getVoiceGender(); }), 3);
    EXPECT_TRUE(undeclared.trace.contains("uses voice gender without declarating it"));
    EXPECT_EQ(test::thrownCode([&] { u.getPhonemeList(); }), 3);
    EXPECT_TRUE(undeclared.trace.contains("uses phonemes list without declarating it"));

    Engine declared({"language", "accent", "gender", "phonemes_alphabet"});
    TestModule &d = *declared.module;
    EXPECT_EQ(d.getVoiceLanguage().languageCode(), 33);
    ASSERT_NE(d.getVoiceLanguageOptional(), nullptr);
    EXPECT_STREQ(d.getVoiceAccent().tagText(), "fr-CA");
    EXPECT_EQ(d.getVoiceGender().code, GENDER_FEMALE);
    EXPECT_EQ(d.getPhonemeList().getPhonemeIndex("a"), 0);

    // The declaration alone is not enough: with no list on the node the call still throws.
    Engine noList({"phonemes_alphabet"}, false);
    EXPECT_EQ(test::thrownCode([&] { noList.module->getPhonemeList(); }), 3);
}

TEST(ModuleServices, VoicesByIndexAndErrorFlag) {
    Engine e;
    TestModule &m = *e.module;
    EXPECT_STREQ(m.getVoiceNameByIndex(1), "bob");
    // The getters by index need no declaration: this engine declares no voice attributes, yet
    // language and gender are given.
    EXPECT_EQ(m.getVoiceLanguageByIndex(1).languageCode(), 44);
    EXPECT_EQ(m.getVoiceGenderByIndex(0).code, GENDER_FEMALE);
    // Two voices make 0 and 1 the valid indexes. Anything outside them throws 5, not the 3 used
    // for configuration errors.
    EXPECT_EQ(test::thrownCode([&] { m.getVoiceNameByIndex(2); }), 5);
    EXPECT_EQ(test::thrownCode([&] { m.getVoiceNameByIndex(-1); }), 5);
    EXPECT_EQ(m.getUriFetcher(), nullptr);
    EXPECT_EQ(e.node->errorFlag, 0);
    m.setErrorFlag();
    EXPECT_EQ(e.node->errorFlag, 1);
}

TEST(ModuleServices, FifoForms) {
    Engine e;
    TestModule &m = *e.module;
    // The module authors' pattern: make the item, keep a plain pointer, hand the item over.
    auto owned = std::make_unique<SilItem>();
    // The plain pointer must be taken before the move, since owned is null afterwards.
    SilItem *sil = owned.get();
    DataLink *link = m.pushItem(std::move(owned), 1);
    EXPECT_EQ(link->owner, e.node.get());
    // The three calls leave the order sil, pho, end, last: end is pushed behind sil, then one item
    // goes in before it and one after it.
    Item *end = m.pushItem(std::make_unique<PhoItem>(), 0)->item.get();
    Item *pho = m.insertItemBefore(end, std::make_unique<PhoItem>(), 0)->item.get();
    Item *last = m.insertItemAfter(end, std::make_unique<PhoItem>(), 0)->item.get();
    EXPECT_EQ(m.getFirstItem(), sil);
    EXPECT_EQ(m.getLastItem(), last);
    EXPECT_EQ(m.getNextItem(sil), pho);
    EXPECT_EQ(m.getPrevItem(pho), sil);
    EXPECT_EQ(m.getNextItem(nullptr), nullptr);
    EXPECT_EQ(m.getFirstItemOfType(ITEM_PHO), pho);
    EXPECT_EQ(m.getLastItemOfType(ITEM_SIL), sil);
    EXPECT_EQ(m.getNextItemOfType(sil, ITEM_PHO), pho);
    EXPECT_EQ(m.getPrevItemOfType(last, ITEM_SIL), sil);
    // The end item right after the start stops the walk even when it has the type.
    EXPECT_EQ(m.getNextItemOfTypeUntil(pho, ITEM_PHO, end), nullptr);
    EXPECT_EQ(m.getNextItemOfTypeUntil(sil, ITEM_PHO, end), pho);
    // The 1 passed to pushItem is the starting link value; unlocking takes it down to 0 and
    // locking brings it back to 1.
    EXPECT_EQ(m.getLinkValue(sil), 1);
    m.unlockItem(sil);
    EXPECT_EQ(m.getLinkValue(sil), 0);
    m.lockItem(sil);
    EXPECT_EQ(m.getLinkValue(sil), 1);
    // Private data has to derive from LinkData, because the item takes it as an owning pointer to
    // that base. The typed getter gives back the same address as the derived type.
    struct Feature : LinkData {
        int value = 4;
    };
    m.setPrivateData(pho, std::make_unique<Feature>());
    ASSERT_NE(m.getPrivateDataAs<Feature>(pho), nullptr);
    EXPECT_EQ(m.getPrivateDataAs<Feature>(pho)->value, 4);
    EXPECT_EQ(m.getPrivateData(pho), m.getPrivateDataAs<Feature>(pho));
    m.setPrivateData(pho, nullptr);
    EXPECT_EQ(m.getPrivateData(pho), nullptr);
    // With false the item is handed back to the caller, cut from its link. With true the result is
    // null, so sil must not be used after that call.
    std::unique_ptr<Item> taken = m.removeItem(last, false);
    EXPECT_EQ(taken.get(), last);
    EXPECT_EQ(taken->link, nullptr);
    EXPECT_EQ(m.removeItem(sil, true), nullptr);
    EXPECT_EQ(m.getFirstItem(), pho);
    EXPECT_TRUE(e.trace.records.empty());
}

TEST(PhoItemFromPhoneme, CopiesThePhonemeRecord) {
    // The values are all different, so two fields swapped in the copy would show up.
    Phoneme p{"aa", 5, 1, 2, 3};
    PhoItem item(p);
    EXPECT_STREQ(item.label.get(), "aa");
    EXPECT_EQ(item.index, 5);
    EXPECT_EQ(item.phonemeClass, 1);
    EXPECT_EQ(item.subclass, 2);
    EXPECT_EQ(item.flags, 3);
    EXPECT_EQ(item.segmentCount, 0);
    EXPECT_EQ(item.type, ITEM_PHO);
}
