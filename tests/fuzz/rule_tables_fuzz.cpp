// Generated rule tables as a language hands them to the disambiguation and syntagme bases: the
// first byte chooses the base, the next bytes build its tables, the rest a stream of words. A
// table with an index out of range must be refused at init (3); one that is accepted must run
// any sentence without failing.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/disambig.h"
#include "modules/polyglot/syntagme.h"
#include "support/module_harness.h"
#include "support/zz_language.h"

using namespace tessivane;

namespace {

// Turns fuzz bytes into rule tables, starts a module on them and feeds it items made from what is
// left. One TableBytes cursor serves every step, so the order of the reads is the input format:
// tables, then one option byte, then one byte per item. Past the end the cursor yields 0, which
// turns the remaining table counts into zero, so a short input gives short or empty tables. The
// table structs own the data, the two module classes hand out views of it, and run() joins them
// under the harness.
class TableBytes {
public:
    TableBytes(const uint8_t *data, size_t size) : p(data), end(data + size) {}
    uint8_t u8() { return p < end ? *p++ : 0; }
    int8_t s8() { return static_cast<int8_t>(u8()); }
    uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
    bool more() const { return p < end; }

private:
    const uint8_t *p;
    const uint8_t *end;
};

// The null first entry lets a rule string or a word's tag be absent; byte 8 wraps round to it and
// byte 9 gives "NCtesm".
const char *const pool[] = {nullptr, "NCtesm",      "NCte..", "VCnn",
                            "F",     "NC..sm VCnn", "a/b",    "NCtesm/NCtesf;VCnn"};
const char *poolString(uint8_t b) {
    return pool[b % (sizeof pool / sizeof pool[0])];
}

// Counts and values are reduced by a remainder, and the remainder of a signed byte keeps its sign:
// 0xFF read by s8() is -1, and -1 % 4 stays -1. Negative indexes therefore reach the module along
// with ones that are too large.
struct FuzzDisambigTables {
    std::vector<int32_t> masks;
    std::vector<SubRuleRef> refs;
    std::vector<const char *> strings;
    std::vector<ConditionTest> tests;
    std::vector<DisambigAction> actions;
    int32_t passes = 0;
    PassInfo info{0, 0};
    std::vector<int32_t> heads;
    std::vector<ExecEntry> exec;
    int32_t questions = 0;

    explicit FuzzDisambigTables(TableBytes &in) {
        // The shift puts the 16 bits read into bits 8 to 23, so a mask is never negative.
        for (int n = in.u8() % 4; n > 0; n--)
            masks.push_back(static_cast<int32_t>(in.u16()) << 8);
        for (int n = in.u8() % 8; n > 0; n--)
            strings.push_back(poolString(in.u8()));
        for (int n = in.u8() % 3; n > 0; n--)
            refs.push_back({in.s8() % 4, in.s8() % 4});
        for (int n = in.u8() % 12; n > 0; n--)
            tests.push_back({in.u16(), static_cast<uint32_t>(in.u8() % 10)});
        for (int n = in.u8() % 8; n > 0; n--)
            actions.push_back({in.s8() % 10, in.s8() % 10, in.s8() % 14, in.u8()});
        passes = in.u8() % 5;
        // One head is read for each pass, so the two sizes always agree; the head itself runs from
        // -19 to 19 while exec holds at most 15 entries, so it can point outside them.
        for (int n = 0; n < passes; n++)
            heads.push_back(in.s8() % 20);
        info = {in.u8() % 16, in.u8() % 16};
        for (int n = in.u8() % 16, i = 0; i < n; i++)
            exec.push_back({i, in.s8() % 8, in.s8() % 10, in.s8() % 20});
        questions = in.u8() % 3;
    }
};

// Borrows the tables and returns spans over their vectors, so the tables must outlive the module
// and must not grow while it runs.
class FuzzDisambig : public DisambigModule {
public:
    FuzzDisambig(const Reporter *owner, FuzzDisambigTables *t)
        : DisambigModule(owner, test::ZZ_LANGUAGE_CODE, TESSIVANE_UTF8,
                         &charsetTable[TESSIVANE_UTF8 - 1]),
          t(t) {
        tagSet = TagSet(test::zzTagTree);
    }
    const char *rulesStamp() const override { return "Mon May 22 16:21:27 2017"; }
    std::span<const int32_t> kindMasks() const override { return t->masks; }
    std::span<const SubRuleRef> subRuleRefs() const override { return t->refs; }
    std::span<const char *const> testStrings() const override { return t->strings; }
    std::span<const ConditionTest> conditionBlocks() const override { return t->tests; }
    std::span<const DisambigAction> actionTable() const override { return t->actions; }
    int32_t passCount() const override { return t->passes; }
    const PassInfo &passInfo() const override { return t->info; }
    std::span<const int32_t> passFirstEntry() const override { return t->heads; }
    std::span<const ExecEntry> execEntries() const override { return t->exec; }
    int32_t questionCount() const override { return t->questions; }
    void answerQuestions(const char *text, size_t length, uint8_t *answers) override {
        // Only slots that are nonzero on entry are answered; a zero slot stays zero. With two
        // questions, {1, 0} stays {1, 0} for "ab" and becomes {0, 0} for "b". The length is tested
        // before the first character is read.
        for (int q = 0; q < t->questions; q++)
            if (answers[q])
                answers[q] = length > 0 && text[0] == 'a';
    }

private:
    FuzzDisambigTables *t;
};

struct SyntagmeTables {
    std::vector<SyntagmeResult> results;
    std::vector<int32_t> masks;
    std::vector<SyllableTest> syllables;
    std::vector<const char *> lists;
    std::vector<SyntagmeNode> nodes;

    explicit SyntagmeTables(TableBytes &in) {
        for (int n = in.u8() % 4; n > 0; n--)
            results.push_back(
                {static_cast<uint8_t>(in.u8() % 8), static_cast<uint8_t>(in.u8() % 8), in.s8()});
        // Unlike the disambiguation masks, these stay in the low 16 bits.
        for (int n = in.u8() % 3; n > 0; n--)
            masks.push_back(static_cast<int32_t>(in.u16()));
        for (int n = in.u8() % 3; n > 0; n--)
            syllables.push_back({"<=>?"[in.u8() % 4], in.u8() % 4});
        for (int n = in.u8() % 5; n > 0; n--)
            lists.push_back(poolString(in.u8()));
        // At most 11 nodes are made, while the three middle values run from -13 to 13, so some
        // tables refer outside the node list.
        for (int n = in.u8() % 12; n > 0; n--)
            nodes.push_back(
                {{in.u16(), in.s8() % 8}, in.s8() % 14, in.s8() % 14, in.s8() % 14, in.s8()});
    }
};

class FuzzSyntagme : public SyntagmeModule {
public:
    FuzzSyntagme(const Reporter *owner, SyntagmeTables *t)
        : SyntagmeModule(owner, test::ZZ_LANGUAGE_CODE, TESSIVANE_UTF8,
                         &charsetTable[TESSIVANE_UTF8 - 1]),
          t(t) {
        tagSet = TagSet(test::zzTagTree);
        alphabet = PhonemeAlphabet(33);
    }
    const char *rulesStamp() const override { return "Mon May 22 16:22:44 2017"; }
    std::span<const SyntagmeResult> actionTable() const override { return t->results; }
    std::span<const int32_t> kindMasks() const override { return t->masks; }
    std::span<const SyllableTest> subTests() const override { return t->syllables; }
    std::span<const char *const> wordLists() const override { return t->lists; }
    std::span<const SyntagmeNode> ruleTable() const override { return t->nodes; }

private:
    SyntagmeTables *t;
};

// One byte decides the whole item, so an input byte can be traced to its word. Multiples of 23 are
// taken first: 138 (0x8A) has its top bit set and gives SGM_PHR with number 18.
std::unique_ptr<Item> nextItem(TableBytes &in) {
    uint8_t b = in.u8();
    if (b % 23 == 0) {
        auto s = std::make_unique<SgmItem>();
        s->code = b & 0x80 ? SGM_PHR : SGM_STG;
        s->number = static_cast<int16_t>(b % 120);
        return s;
    }
    auto w = std::make_unique<LngstItem>();
    w->encoding = TESSIVANE_UTF8;
    switch (b % 11) {
    case 0:
        w->bracket = b & 0x10 ? "(" : ")";
        if (b & 0x20)
            w->comment = "_NUMBER_";
        return w;
    case 1:
        w->punct = "\"";
        return w;
    case 2:
        w->word = "b";
        w->tag = "-";
        w->xsc = "PA";
        w->lemma = "be@1";
        return w;
    default:
        break;
    }
    static const char *const words[] = {"a", "b", "ab", "c"};
    static const char *const xsc[] = {"PA", "PA;PAPA", "PA|PI;PI", nullptr};
    static const char *const lemmas[] = {"l@2;m@1", "l", nullptr, "l@3;m@4;n"};
    // The shifts overlap, so the fields vary together. Byte 8 gives word "ab", tag "NCtesm", xsc
    // "PA", the first lemma and tagType 2; other bytes leave tag, xsc or lemma null.
    w->word = words[(b >> 2) % 4];
    w->tag = poolString(b >> 3);
    w->xsc = xsc[(b >> 4) % 4];
    w->lemma = lemmas[(b >> 5) % 4];
    w->tagType = b % 5 - 1;
    return w;
}

template <class M, class T> void run(TableBytes &in) {
    // Declared before the harness so that it is destroyed after it, since the module keeps a
    // pointer to these tables.
    T tables(in);
    test::ModuleHarness h;
    h.param("check", "1");
    h.param("multitrans", in.u8() & 1 ? "1" : "0");
    try {
        h.start<M>(&tables);
    } catch (int code) {
        // Only ERR_CONFIG counts as a refusal of the tables; another code is a finding.
        if (code != ERR_CONFIG)
            __builtin_trap();
        return;
    }
    try {
        // Ends because each item consumes exactly one byte.
        while (in.more())
            h.feed(nextItem(in));
        // Must come before the check for an empty fifo, as the module may still hold items when
        // the words run out.
        h.flush();
    } catch (...) {
        __builtin_trap(); // accepted tables never fail
    }
    if (!h.fifo().isEmpty())
        __builtin_trap(); // every item left at the end
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    TableBytes in(data, size);
    // An empty input reads as 0 here and starts the disambiguation base with empty tables.
    if (in.u8() & 1)
        run<FuzzSyntagme, SyntagmeTables>(in);
    else
        run<FuzzDisambig, FuzzDisambigTables>(in);
    return 0;
}
