// Arbitrary bytes through the Fula and Swahili cutters and letter-to-sound drivers: byte 0 picks
// the language (bit 0: Swahili, cp1252; else Fula, UTF-8) and a characters SAY_AS (bit 1). Every
// run of the scanner alone over a window of the text checks that its tokens lie in order inside
// the window, each its own bytes; the module cuts the whole text. Then the language's driver
// transcribes the text as a framed word part: the buffer comes back unchanged, the record holds a
// rule at every byte's match and the rule lengths add up to the text's. The language's number
// dispatcher reads every word the cutter made with its kind, and the first line with every kind,
// under the say-as code of bits 2-4 (format of bits 5-7): the pieces' spans lie in the input, in
// order when no format reorders the fields or a rewrite gave the input to its first piece.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/ff/ff_cut_scanner.h"
#include "modules/ff/ff_cutter.h"
#include "modules/ff/ff_numbers.h"
#include "modules/ff/ff_trans.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "modules/sw/sw_cutter.h"
#include "modules/sw/sw_numbers.h"
#include "modules/sw/sw_trans.h"
#include "reading_checks.h"
#include "support/module_harness.h"

TESSIVANE_SCANNER(ff_cut_yy, tessivane::Utf8CutState *)
TESSIVANE_SCANNER(sw_cut_yy, tessivane::Utf8CutState *)

using namespace tessivane;

namespace {

// One scanner run over a window (at most the cutter's), spelled when spell is set.
template <class Traits> void scanWindow(std::string_view text, bool spell, int encoding) {
    std::vector<CutterToken> ring(CUT_RING_SIZE);
    std::string buffer(text);
    buffer.append(2, '\0');
    const char *base = buffer.data();
    Utf8CutState state{{nullptr, ring.data(), 0, 0, nullptr, &charsetTable[encoding - 1]},
                       base + text.size(),
                       spell ? static_cast<int>(text.size()) : 0,
                       false,
                       spell};
    ScannerRun<Traits> run(&state);
    if (!run.scan(buffer.data(), buffer.size()))
        __builtin_trap();
    const int result = run.lex();
    if (result != 0 && result != 1)
        __builtin_trap();
    const char *last = base;
    for (int i = 0; i < state.context.count; i++) {
        const CutterToken &t = ring[i];
        if (!t.text() || t.start < last || t.end <= t.start || t.end > base + text.size())
            __builtin_trap();
        if (std::strlen(t.text()) != static_cast<size_t>(t.end - t.start) ||
            std::memcmp(t.text(), t.start, static_cast<size_t>(t.end - t.start)) != 0)
            __builtin_trap();
        last = t.end;
    }
    if (buffer.compare(0, text.size(), text) != 0)
        __builtin_trap();
}

const char *const FF_FORMATS[] = {nullptr, "dmy", "ymd", "m", "h", "hms-24", "s", "hm"};
const uint32_t FF_KINDS[] = {
    TOKEN_DATE,    TOKEN_TIME,          TOKEN_REAL_NUMBER, TOKEN_NUMBER_SEQUENCE,
    TOKEN_ORDINAL, TOKEN_ROMAN_ORDINAL, TOKEN_ALPHANUM,    TOKEN_NUMBER,
    TOKEN_DECIMAL, TOKEN_ROMAN_UC,      TOKEN_LC};

using Dispatcher = int (*)(const Reporter *, ReadingList &, const LexiqueWord &, int, uint32_t &);

// The word read by the language's dispatcher with the kinds, under the say-as of say (code in
// bits 0-2, format in bits 3-5).
void readNumbers(Dispatcher dispatch, const std::string &text, uint32_t kinds, uint8_t say) {
    fuzz::ReaderInput in(text, kinds, say, FF_FORMATS);
    Reporter reporter(nullptr, "lexique");
    uint32_t after = 0;
    int count = 0;
    try {
        count = dispatch(&reporter, in.list, in.word, 0, after);
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return;
    }
    if (count == 0 && getReadingCount(in.list) != 0)
        __builtin_trap();
    fuzz::checkReading(in.list, count, !in.word.sayAs || !in.sayAs.format, false);
}

template <class Module>
void cutAll(const std::string &text, bool spell, const char *language, int encoding, uint8_t say) {
    test::ModuleHarness h(language);
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    try {
        h.start<Module>();
        if (spell) {
            auto s = std::make_unique<SayAsItem>();
            s->interpretAs = 4;
            h.feed(std::move(s));
        }
        auto t = std::make_unique<TxtItem>();
        t->text = text.c_str();
        t->encoding = encoding;
        h.feed(std::move(t));
        h.flush();
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return;
    }
    const Dispatcher dispatch = encoding == TESSIVANE_CP1252 ? &sw_readNumbers : &ff_readNumbers;
    for (const auto &item : h.output) {
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        if (w.word)
            readNumbers(dispatch, w.word.get(), tokenKindCode(w.comment.get()), say);
    }
}

using Driver = void (*)(char *, size_t, char **, size_t *, uint16_t *, const char *, const TagSet *,
                        int, Reporter *);

void ffTranscribe(const std::string &part, Driver driver, uint8_t (*ruleLength)(uint16_t)) {
    std::string buffer = "\x02" + part + "\x03";
    const size_t length = buffer.size();
    buffer.append(2, '\0');
    const std::string before = buffer;
    std::vector<uint16_t> rules(length, 0);
    char *text = nullptr;
    size_t size = 99;
    Reporter module(nullptr, "lexique");
    driver(buffer.data(), length, &text, &size, rules.data(), nullptr, nullptr, 1, &module);
    if (buffer != before || !text || std::strlen(text) != size)
        __builtin_trap();
    delete[] text;
    // A newline is taken by no indexed rule, so the record's entries fall short by one each.
    size_t newlines = 0, total = 0;
    for (char c : part)
        newlines += c == '\n';
    for (size_t i = 0; i < length; i++)
        total += rules[i] ? ruleLength(rules[i]) : 0;
    if (rules[0] == 0 || total != size)
        __builtin_trap();
    for (size_t i = length - newlines; i < length; i++)
        if (rules[i] != 0)
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const bool swahili = data[0] & 1;
    const bool spell = data[0] & 2;
    // Item texts hold no NUL: the text ends at the first.
    std::string_view rest = fuzz::asText(data + 1, size - 1);
    const std::string text(rest.substr(0, rest.find('\0')));
    const int encoding = swahili ? TESSIVANE_CP1252 : TESSIVANE_UTF8;
    for (size_t at = 0; at < text.size(); at += CutterModule::WINDOW_TEXT) {
        std::string_view window = std::string_view(text).substr(at, CutterModule::WINDOW_TEXT);
        if (swahili)
            scanWindow<sw_cut_yy_traits>(window, spell, encoding);
        else
            scanWindow<ff_cut_yy_traits>(window, spell, encoding);
    }
    const uint8_t say = static_cast<uint8_t>(((data[0] >> 2) & 7) | ((data[0] >> 5) << 3));
    if (swahili) {
        cutAll<SwCutterModule>(text, spell, "sw-KE", encoding, say);
        ffTranscribe(text.substr(0, 4096), &sw_runTransScanner, &sw_transRuleLength);
    } else {
        cutAll<FfCutterModule>(text, spell, "ff-SN", encoding, say);
        ffTranscribe(text.substr(0, 4096), &ff_runTransScanner, &ff_transRuleLength);
    }
    const std::string line = text.substr(0, std::min<size_t>(text.find('\n'), 64));
    for (uint32_t kinds : FF_KINDS)
        readNumbers(swahili ? &sw_readNumbers : &ff_readNumbers, line, kinds, say);
    return 0;
}
