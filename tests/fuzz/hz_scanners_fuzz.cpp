// Arbitrary words through the morphology, tag guess and letter-to-sound drivers of Hausa, Zarma,
// Fula and Swahili: byte 0 sets the trace (bit 0); the rest is one word (its NULs dropped, as a
// word never holds one). Each buffer must come back as it was, every morphology result lie inside
// the word with its record's change, the tags be one of the language's tag texts, and each
// transcription's recorded rules make up its text.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "modules/dje/dje_lexique_data.h"
#include "modules/dje/dje_morph_scanner.h"
#include "modules/dje/dje_tag_scanner.h"
#include "modules/dje/dje_tags.h"
#include "modules/dje/dje_trans.h"
#include "modules/ff/ff_morph_scanner.h"
#include "modules/ff/ff_tag_scanner.h"
#include "modules/ff/ff_tags.h"
#include "modules/ff/ff_trans.h"
#include "modules/ha/ha_morph_scanner.h"
#include "modules/ha/ha_tag_scanner.h"
#include "modules/ha/ha_tags.h"
#include "modules/ha/ha_trans.h"
#include "modules/sw/sw_morph_scanner.h"
#include "modules/sw/sw_tag_scanner.h"
#include "modules/sw/sw_tags.h"
#include "modules/sw/sw_trans.h"

using namespace tessivane;

namespace {

using MorphDriver = int (*)(char *, size_t, LexResultList &);
using TagDriver = void (*)(char *, size_t, std::string *, size_t *, const TagSet *, int,
                           Reporter *);
using TransDriver = void (*)(char *, size_t, char **, size_t *, uint16_t *, const char *,
                             const TagSet *, int, Reporter *);
using RuleLength = uint8_t (*)(uint16_t);

// Runs one morphology driver over the word and checks each result left in the list. The records
// count bounds the pointer check: too small would trap on a good record, too large would let a
// pointer past the table through.
void morph(MorphDriver driver, const MorphRule *table, size_t records, const std::string &word) {
    // The length 3 is needed, as a string built from the literal alone would end at its first NUL.
    // The driver is told the word's size only, so these three bytes lie beyond it.
    std::string buffer = word + std::string("\n\0\0", 3);
    const std::string before = buffer;
    LexResultList list;
    list.module = &fuzz::reporter();
    list.table = table;
    driver(buffer.data(), word.size(), list);
    if (buffer != before)
        __builtin_trap();
    int32_t last = 0;
    for (const LexResult &r : list.results) {
        // Since last starts at 0, the first test also rejects negative positions; equal ones pass.
        // A match may take in the newline but the change may not: in "abc", position 2 with length
        // 2 passes (4 <= 4), while offset plus removed may be at most 1 there. The pointer tests
        // must precede the line that reads the record.
        if (r.position < last || r.length == 0 || r.position + r.length > word.size() + 1 ||
            r.record < table || r.record >= table + records ||
            static_cast<size_t>(r.position) + r.record->offset + r.record->removed > word.size())
            __builtin_trap();
        last = r.position;
    }
}

void tag(TagDriver driver, const TagSet &tags, const TagRuleList *texts, int count,
         const std::string &word, int trace) {
    std::string buffer = word + std::string("\n\0\0", 3);
    const std::string before = buffer;
    // Preset so that a driver that writes nothing can be told from one that gives an empty result.
    std::string out = "unset";
    size_t size = 99;
    driver(buffer.data(), word.size(), &out, &size, &tags, trace, &fuzz::reporter());
    if (buffer != before)
        __builtin_trap();
    if (out == "unset") {
        // Refused only when too long for the scanner.
        if (word.size() + 1 <= SCANNER_MAX_INPUT)
            __builtin_trap();
        return;
    }
    // An empty result counts as known; with a count of 0, as Fula has, it is the only one
    // accepted.
    bool known = out.empty();
    for (int i = 0; i < count; i++)
        known = known || out == std::string(texts[i].text, texts[i].length);
    // The size counts the closing NUL, except that an empty result has size 0: a four-letter tag
    // must report 5.
    if (!known || size != (out.empty() ? 0 : out.size() + 1))
        __builtin_trap();
}

void trans(TransDriver driver, RuleLength ruleLength, int rules, const std::string &word,
           int trace) {
    const std::string marks = "\x02" + word + "\x03";
    std::string input = marks + std::string(2, '\0');
    const std::string before = input;
    // One entry per byte, the two marks included; 0xFFFF means no rule was recorded there.
    std::vector<uint16_t> perByte(marks.size(), 0xFFFF);
    char *text = nullptr;
    size_t size = 99;
    driver(input.data(), marks.size(), &text, &size, perByte.data(), nullptr, nullptr, trace,
           &fuzz::reporter());
    if (input != before)
        __builtin_trap();
    if (!text) {
        if (marks.size() + 2 <= SCANNER_MAX_INPUT || size != 99)
            __builtin_trap();
        return;
    }
    // A newline gives no entry, so the entries stop short by one for each.
    size_t total = 0;
    for (uint16_t r : perByte) {
        if (r == 0xFFFF)
            continue;
        if (r >= rules)
            __builtin_trap();
        total += ruleLength(r);
    }
    // Here the size leaves out the closing NUL, unlike the tag guess: rules giving 2, 0 and 3
    // bytes need a text of 5. The strlen test also catches a NUL inside the text.
    if (size != std::strlen(text) || total != size)
        __builtin_trap();
    // The driver hands over a new[] array, freed here; a refusal returned earlier with nothing to
    // free.
    delete[] text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const int trace = data[0] & 1;
    std::string word;
    // The bytes 01 61 00 62 give trace 1 and the word "ab". A lone control byte gives an empty
    // word, which still goes through the drivers.
    for (size_t i = 1; i < size; i++)
        if (data[i])
            word.push_back(static_cast<char>(data[i]));
    static const TagSet hausa(hausaTagTree), zarma(zarmaTagTree), fula(fulaTagTree),
        swahili(swahiliTagTree);

    morph(&ha_runMorphScanner, hausaMorphRecords, HA_MORPH_RECORDS, word);
    morph(&dje_runMorphScanner, zarmaMorphRecords, 90, word);
    morph(&ff_runMorphScanner, fulaMorphRecords, 1, word);
    morph(&sw_runMorphScanner, swahiliMorphRecords, 1, word);

    tag(&ha_runTagScanner, hausa, ha_tagStrings, HA_TAG_STRINGS, word, trace);
    tag(&dje_runTagScanner, zarma, dje_tagStrings, DJE_TAG_STRINGS, word, trace);
    tag(&ff_runTagScanner, fula, ff_tagStrings, 0, word, trace);
    tag(&sw_runTagScanner, swahili, sw_tagStrings, SW_TAG_STRINGS, word, trace);

    trans(&ha_runTransScanner, &ha_transRuleLength, HA_TRANS_RULES, word, trace);
    trans(&dje_runTransScanner, &dje_transRuleLength, DJE_TRANS_RULES, word, trace);
    trans(&ff_runTransScanner, &ff_transRuleLength, FF_TRANS_RULES, word, trace);
    trans(&sw_runTransScanner, &sw_transRuleLength, SW_TRANS_RULES, word, trace);
    return 0;
}
