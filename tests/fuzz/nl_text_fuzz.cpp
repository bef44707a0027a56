// Arbitrary cp1252 text through the Dutch cutter or the Dutch number readers. Byte 0, bit 7
// clear: the cutter; bits 0-2 pick the SAY_AS (none, date, time, telephone, characters,
// cardinal, ordinal) and bit 3 sends one item per line. Bit 7 set: the number readers; bits 0-3
// pick the token kinds, byte 1 the say-as code (bits 0-2), its format (bits 3-5) and the
// Belgian country (bit 6). The readers' spans must lie in the input in order (a date's in the
// order of its fields), and the count they return must lie between their words of two letters
// or more and all the pieces with text they wrote.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/core/errors.h"
#include "kernel/items/items.h"
#include "modules/nl/nl_cutter.h"
#include "modules/nl/nl_lexique_lire.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/reading_list.h"
#include "modules/polyglot/token_kinds.h"
#include "reading_checks.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

std::unique_ptr<TxtItem> nlTxt(std::string_view text) {
    auto t = std::make_unique<TxtItem>();
    t->text = std::string(text).c_str();
    t->encoding = TESSIVANE_CP1252;
    return t;
}

void cutter(uint8_t mode, std::string_view rest) {
    test::ModuleHarness h("nl-NL");
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    try {
        h.start<NlCutterModule>();
        if (const int say = mode & 7; say >= 1 && say <= 6) {
            auto s = std::make_unique<SayAsItem>();
            s->interpretAs = say;
            h.feed(std::move(s));
        }
        if (mode & 8) {
            while (!rest.empty())
                h.feed(nlTxt(fuzz::cut(rest, "\n")));
        } else {
            h.feed(nlTxt(rest));
        }
        h.flush();
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return;
    }
    fuzz::sink = fuzz::sink + h.output.size();
}

void readers(uint8_t mode, uint8_t say, std::string_view rest) {
    static const uint32_t kinds[] = {TOKEN_TIME,
                                     TOKEN_REAL_NUMBER,
                                     TOKEN_NUMBER_SEQUENCE,
                                     TOKEN_ORDINAL,
                                     TOKEN_ROMAN_ORDINAL,
                                     TOKEN_ALPHANUM,
                                     TOKEN_NUMBER,
                                     TOKEN_DECIMAL,
                                     TOKEN_ROMAN,
                                     TOKEN_ROMAN_UC,
                                     TOKEN_ROMAN_LC,
                                     TOKEN_LC,
                                     TOKEN_TIME | TOKEN_NUMBER,
                                     TOKEN_ORDINAL | TOKEN_DECIMAL,
                                     0,
                                     TOKEN_SYMBOL};
    static const char *const formats[] = {nullptr, "dmy", "ymd", "md", "h", "m", "s", "hms"};
    fuzz::ReaderInput in(rest, kinds[mode & 15], say, formats);
    uint32_t kindsOut = 0;
    int count = 0;
    try {
        count = nl_readNumbers(&fuzz::reporter(), in.list, in.word, say & 64 ? NL_BELGIUM : 528,
                               kindsOut);
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
        return;
    }
    // A date says its fields in the order of its format, whatever the order in the text.
    fuzz::checkReading(in.list, count, kindsOut != TOKEN_DATE, true);
    fuzz::sink = fuzz::sink + getReadingCount(in.list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    if (data[0] & 0x80)
        readers(data[0], data[1], fuzz::asText(data + 2, size - 2));
    else
        cutter(data[0], fuzz::asText(data + 1, size - 1));
    return 0;
}
