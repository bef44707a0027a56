// Arbitrary cp1256 text through the Arabic cutter and, on every word it cuts, the
// transliteration. Byte 0: bits 0-2 pick the SAY_AS (none, date, time, telephone, characters,
// cardinal, ordinal), bit 3 sends one item per line, bit 7 sends the rest to the transliteration
// alone as one word (bit 0 then marks it _MC_), bit 6 to the number readers (bits 0-3 pick the
// token kinds; byte 1: the say-as code (bits 0-2), its format (bits 3-5), the Egyptian country
// (bit 6)). Every word the cutter makes must be whole text without NULs, a transliterated word
// must hold neither NUL nor line feed, and the readers' spans must lie in the input, in order
// outside dates and times, with a count no larger than the pieces with text.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/ar/ar_cutter.h"
#include "modules/ar/ar_lexique_lire.h"
#include "modules/ar/ar_transliterate.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "reading_checks.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

std::unique_ptr<TxtItem> arTxt(std::string_view text) {
    auto t = std::make_unique<TxtItem>();
    t->text = std::string(text).c_str();
    t->encoding = TESSIVANE_CP1256;
    return t;
}

void transliterate(const char *kinds, const std::string &word) {
    std::optional<std::string> result;
    ar_transliterateWord(kinds, word.data(), word.size(), result, &fuzz::reporter());
    if (result && result->find_first_of(std::string("\n\0", 2)) != std::string::npos)
        __builtin_trap();
    fuzz::sink = fuzz::sink + (result ? result->size() : 0);
}

void arCutter(uint8_t mode, std::string_view rest) {
    test::ModuleHarness h("ar-SA");
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    try {
        h.start<ArCutterModule>();
        if (const int say = mode & 7; say >= 1 && say <= 6) {
            auto s = std::make_unique<SayAsItem>();
            s->interpretAs = say;
            h.feed(std::move(s));
        }
        if (mode & 8) {
            while (!rest.empty())
                h.feed(arTxt(fuzz::cut(rest, "\n")));
        } else {
            h.feed(arTxt(rest));
        }
        h.flush();
        for (const auto &item : h.output) {
            if (item->type != ITEM_LNGST)
                continue;
            const auto &w = static_cast<const LngstItem &>(*item);
            if (!w.word)
                continue;
            const std::string word(w.word.get());
            if (word.empty() && !w.bracket)
                __builtin_trap();
            transliterate(w.comment.get(), word);
        }
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return;
    }
    fuzz::sink = fuzz::sink + h.output.size();
}

void arReaders(uint8_t mode, uint8_t say, std::string_view rest) {
    static const uint32_t kinds[] = {TOKEN_DATE,
                                     TOKEN_TIME,
                                     TOKEN_REAL_NUMBER,
                                     TOKEN_NUMBER_SEQUENCE,
                                     TOKEN_ORDINAL,
                                     TOKEN_ROMAN_ORDINAL,
                                     TOKEN_ALPHANUM,
                                     TOKEN_NUMBER,
                                     TOKEN_DECIMAL,
                                     TOKEN_ROMAN,
                                     TOKEN_TIME | TOKEN_NUMBER,
                                     TOKEN_ORDINAL | TOKEN_DECIMAL,
                                     0,
                                     TOKEN_SYMBOL,
                                     TOKEN_MC,
                                     TOKEN_DATE | TOKEN_ROMAN};
    static const char *const formats[] = {nullptr, "dmy", "ymd", "mdyh", "m", "s", "hm24", "h"};
    fuzz::ReaderInput in(rest, kinds[mode & 15], say, formats);
    uint32_t kindsOut = 0;
    int count = 0;
    try {
        count =
            ar_readNumbers(&fuzz::reporter(), in.list, in.word, say & 64 ? AR_EGYPT : 0, kindsOut);
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return;
    }
    // Dates and times say their fields in their own order, whatever the order in the text.
    const bool ordered =
        !(kindsOut & (TOKEN_DATE | TOKEN_TIME)) && (say & 7) != 1 && (say & 7) != 2;
    fuzz::checkReading(in.list, count, ordered, false);
    fuzz::sink = fuzz::sink + getReadingCount(in.list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    if ((data[0] & 0xC0) == 0x40) {
        if (size >= 2)
            arReaders(data[0], data[1], fuzz::asText(data + 2, size - 2));
        return 0;
    }
    if (data[0] & 0x80) {
        std::string word;
        for (size_t i = 1; i < size; i++)
            if (data[i])
                word += static_cast<char>(data[i]);
        try {
            transliterate(data[0] & 1 ? "_MC_" : nullptr, word);
        } catch (int code) {
            if (code != ERR_MEMORY)
                __builtin_trap();
        }
        return 0;
    }
    arCutter(data[0], fuzz::asText(data + 1, size - 1));
    return 0;
}
