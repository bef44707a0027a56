#pragma once
// Fixtures of the cost model tests: hand-made PHO items and unit entries, and a module that
// builds the targets of a synthetic item stream the way the select module does.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/text/language_tag.h"
#include "kernel/voice/module.h"
#include "modules/select/cost_model.h"
#include "modules/select/unit_descriptor.h"
#include "modules/select/unit_features.h"
#include "support/module_harness.h"

namespace tessivane::test {

struct TestPho : PhoItem {
    TestPho(const char *name, int phonemeClassOf, int subclassOf = 0, int indexOf = 1) {
        label.set(name);
        phonemeClass = phonemeClassOf;
        subclass = subclassOf;
        index = static_cast<int16_t>(indexOf);
    }
};

// A unit entry: 8-byte head, then a record whose values are all unknown (-1) but the
// durations (0) and the join class bytes at leftJoin (0).
struct UnitEntry {
    std::array<uint8_t, 48> bytes{};
    explicit UnitEntry(int leftJoin) {
        for (int k = 4; k < 40; ++k)
            record()[k] = 0xFF;
        pair(leftJoin, 0, 0);
    }
    uint8_t *record() { return bytes.data() + 8; }
    void pair(int offset, int left, int right) {
        record()[offset] = static_cast<uint8_t>(left);
        record()[offset + 1] = static_cast<uint8_t>(right);
    }
    const uint8_t *data() const { return bytes.data(); }
};

// Holds every item of a group, gives each PHO item the unit feature of the language's legacy
// classes, and on a GROUPE item builds the targets and keeps the description of every PHO
// item that is not a pause.
class TargetProbe : public ProcessingModule {
public:
    TargetProbe(const Reporter *owner, const char *language)
        : ProcessingModule(owner), language(language) {}
    void init() override {
        LanguageTag tag;
        tag.parse(language);
        if (createCostModel(DICO_SPC, tag, this, &weights, &getPhonemeList(), model) !=
            COST_MODEL_OK)
            throwError(ERR_MISUSE);
    }
    void processItem(Item *item) override {
        if (item->type != ITEM_GROUPE) {
            lockItem(item);
            if (item->type == ITEM_PHO) {
                ++phonemes;
                setPrivateData(
                    item, model.extractor->createUnitFeature(static_cast<const PhoItem *>(item)));
            }
            return;
        }
        model.extractor->buildTargets(phonemes, false, false);
        for (Item *i = getFirstItem(); i; i = getNextItem(i)) {
            if (i->type == ITEM_PHO) {
                if (static_cast<const PhoItem *>(i)->phonemeClass != 0)
                    described.push_back(getPrivateDataAs<UnitFeature>(i)->describe());
                setPrivateData(i, nullptr);
            }
            unlockItem(i);
        }
        phonemes = 0;
    }
    void purge() override {}
    void flush() override {}
    void voiceChange(int) override {}

    std::vector<std::string> described;

private:
    const char *language;
    CostWeights weights;
    CostModel model;
    int phonemes = 0;
};

// Feeds a stream to a TargetProbe of the language over the voice's phonemes: a phoneme name
// gives its PHO item, "|n" an SGM SLB of break value n, "mel n" an SGM MEL, "fot n" an SGM FOT,
// "mot" an SGM MOT; a GROUPE item closes the stream. Returns the descriptions.
inline std::vector<std::string> describeStream(const char *language, const PhonemeList &voice,
                                               const std::vector<std::string> &stream) {
    ModuleHarness h(language);
    h.phonemeList = &voice;
    h.voiceAttribute("phonemes_alphabet");
    TargetProbe &probe = h.start<TargetProbe>(language);
    for (const std::string &token : stream) {
        auto sgm = [&](int16_t code, int16_t number) {
            auto item = std::make_unique<SgmItem>();
            item->code = code;
            item->number = number;
            h.feed(std::move(item));
        };
        if (token[0] == '|')
            sgm(SGM_SLB, static_cast<int16_t>(std::stoi(token.substr(1))));
        else if (token.rfind("mel ", 0) == 0)
            sgm(SGM_MEL, static_cast<int16_t>(std::stoi(token.substr(4))));
        else if (token.rfind("fot ", 0) == 0)
            sgm(SGM_FOT, static_cast<int16_t>(std::stoi(token.substr(4))));
        else if (token == "mot")
            sgm(SGM_MOT, 0);
        else {
            const Phoneme *p = voice.getPhonemeByIndex(voice.getPhonemeIndex(token.c_str()));
            EXPECT_NE(p, nullptr) << token;
            if (p)
                h.feed(std::make_unique<PhoItem>(*p));
        }
    }
    auto closing = std::make_unique<GroupeItem>();
    closing->flagGroupe = 0;
    h.feed(std::move(closing));
    return probe.described;
}

// One case of a model's table: what it shows, how to compute it, the value expected.
struct Row {
    const char *what;
    std::function<int()> actual;
    int expected;
};

inline void runTable(const std::vector<Row> &rows) {
    for (const Row &row : rows)
        EXPECT_EQ(row.actual(), row.expected) << row.what;
}

// Weights that keep the terms of a weighted cost apart: PS 1, TM 10, AL 100, AD 1000, SS 10000.
inline const CostWeights &testWeights() {
    static const CostWeights weights = [] {
        CostWeights w;
        w.coefPS = 1;
        w.coefTM = 10;
        w.coefAL = 100;
        w.coefAD = 1000;
        w.coefSS = 10000;
        return w;
    }();
    return weights;
}

// A diphone consonant + vowel whose targets all equal the unit's recorded values (0), and whose
// recorded neighbours (-1) match nothing.
struct Scene {
    CostModel model;
    TestPho left{"b", 1, 0, 2}, right{"a", 2, 0, 3}, after{"k", 1, 0, 9};
    std::unique_ptr<UnitFeature> lf, rf;
    UnitEntry entry{0};
    const PhoItem *prev = nullptr, *next = nullptr;

    Scene(const char *tag, int type, int contextPhoneme, const PhonemeList *voice = nullptr) {
        LanguageTag language;
        language.parse(tag);
        EXPECT_EQ(createCostModel(type, language, nullptr, &testWeights(), voice, model),
                  COST_MODEL_OK);
        lf = model.extractor->createUnitFeature(&left);
        rf = model.extractor->createUnitFeature(&right);
        for (LanguageUnitFeature *f : {&l(), &r()}) {
            f->melodyClass = f->contextClass = f->positionClass = f->syllableClass = 0;
            f->breakValue = f->footValue = 0;
        }
        for (int k = 4; k < 40; ++k)
            entry.record()[k] = 0;
        entry.pair(contextPhoneme, -1, -1);
    }
    LanguageUnitFeature &l() { return static_cast<LanguageUnitFeature &>(*lf); }
    LanguageUnitFeature &r() { return static_cast<LanguageUnitFeature &>(*rf); }
    DiphoneContext context() const { return {prev, &left, &right, next, lf.get(), rf.get()}; }
    const CostFunction &costs() const { return *model.costFunction; }
    int weighted() const { return costs().weightedCost(context(), entry.data()); }
    int contextCost() const { return costs().contextCost(context(), entry.data()); }
    int mismatch() const { return costs().neighbourMismatch(context(), entry.data()); }
    int filter() const { return costs().filterCost(context(), entry.data()); }
    // The left side join cost of a unit whose left part lasts 5 ms (5 for the short part, plus
    // the emphasis term (5 + 0) >> 4 = 0); -1 when the join class byte was not read at leftJoin.
    int shortLeftJoin(int leftJoin) {
        entry.record()[0] = 5;
        entry.record()[2] = 100;
        entry.pair(leftJoin, 0x83, 4);
        UnitCandidate u;
        u.entry = entry.data();
        costs().setJoinData(context(), u);
        return u.leftJoinClass == 0x83 && u.rightJoinClass == 4 ? u.leftJoinCost : -1;
    }
    // The SNF meta-value check on a polyfiller left side.
    int metaFilter(int joinOffset) {
        left.phonemeClass = 4;
        l().metaValue = 7;
        entry.pair(joinOffset, 0, 0);
        return filter();
    }
};

// What each layout's choice gives: class, stride, join and neighbour offsets, meta check.
inline std::vector<Row> choiceRows(const char *tag, int legacyStride, int legacyJoin,
                                   int legacyNeighbour,
                                   std::function<bool(const CostFunction &)> isSnfClass) {
    std::vector<Row> rows;
    for (int type : {DICO_SPC, DICO_SNF}) {
        const bool snf = type == DICO_SNF;
        const int join = legacyJoin + (snf ? 8 : 0), neighbour = legacyNeighbour + (snf ? 8 : 0);
        rows.push_back({snf ? "SNF stride" : "legacy stride",
                        [=] { return Scene(tag, type, neighbour).costs().entryStride(); },
                        legacyStride + (snf ? 8 : 0)});
        rows.push_back({snf ? "SNF class" : "legacy class",
                        [=] { return isSnfClass(Scene(tag, type, neighbour).costs()) ? 1 : 0; },
                        snf ? 1 : 0});
        rows.push_back({"join class bytes and short-part cost",
                        [=] { return Scene(tag, type, neighbour).shortLeftJoin(join); }, 5});
        rows.push_back({"recorded right neighbour matches",
                        [=] {
                            Scene s(tag, type, neighbour);
                            s.next = &s.after;
                            s.entry.pair(neighbour, -1, 9);
                            return s.mismatch();
                        },
                        0});
        rows.push_back({snf ? "SNF meta value of a polyfiller" : "legacy ignores meta values",
                        [=] { return Scene(tag, type, neighbour).metaFilter(join); },
                        snf ? 100 : 0});
    }
    return rows;
}

} // namespace tessivane::test
