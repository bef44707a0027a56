// The English cutter and its number readers on arbitrary cp1252 text. The first byte picks the
// voice country (bit 0), whether a SAY_AS item comes first (bit 1), its interpret-as code (bits
// 2-4) and its format (bits 5-7); the rest is the text. Every reader must write balanced group
// marks and return the number of items it wrote; the cutter's items must balance their brackets.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/items/items.h"
#include "modules/en/en_cutter.h"
#include "modules/en/en_readnums.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// Nonzero when the group marks of text balance, item by item.
bool balanced(const char *text) {
    int depth = 0;
    for (const char *p = text; *p; p++) {
        bool alone = (p == text || p[-1] == ' ') && (p[1] == ' ' || p[1] == '\0');
        if (alone && *p == '(')
            depth++;
        else if (alone && *p == ')' && --depth < 0)
            return false;
    }
    return depth == 0;
}

void checkReading(int count, const HeapText &reading) {
    if (count == 0)
        return;
    if (!reading || count != enCountItems(reading.get()) || !balanced(reading.get()))
        __builtin_trap();
}

void runReaders(const std::string &text, int country, const SayAsItem *sayAs) {
    const Reporter *m = &fuzz::reporter();
    const char *t = text.data();
    const size_t n = text.size();
    HeapText r;
    for (int flags : {0, 1, 2, 4, 20, 22, 40}) {
        checkReading(enSpellNumber(m, r, t, n, flags), r);
        r.reset();
        checkReading(enReadDigits(m, r, t, n, flags), r);
        r.reset();
    }
    checkReading(enReadDecimal(m, r, t, n), r);
    r.reset();
    checkReading(enReadGroupedNumber(m, r, t, n), r);
    r.reset();
    checkReading(enReadInteger(m, r, t, n, country, sayAs), r);
    r.reset();
    checkReading(enReadOrdinal(m, r, t, n), r);
    checkReading(enReadPlural(m, r, t, n), r);
    checkReading(enReadAlphanumeric(m, r, t, n), r);
    checkReading(enReadNumberSequence(m, r, t, n, country, sayAs), r);
    checkReading(enReadDate(m, r, t, n, country, 0, sayAs), r);
    checkReading(enReadTime(m, r, t, n, n ? t[n - 1] : 0, country, sayAs), r);
    if (n)
        checkReading(enReadFraction(m, r, t), r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 4096)
        return 0;
    static const char *const formats[8] = {nullptr, "dmy", "ymd", "mdy", "h", "m", "hms", "24"};
    const int country = data[0] & 1 ? 840 : 826;
    SayAsItem sayAs;
    sayAs.interpretAs = (data[0] >> 2) & 7;
    if (const char *format = formats[data[0] >> 5])
        sayAs.format = format;
    const bool withSayAs = data[0] & 2;
    std::string text(fuzz::asText(data + 1, size - 1));
    text.resize(std::strlen(text.c_str()));
    try {
        runReaders(text, country, withSayAs ? &sayAs : nullptr);

        test::ModuleHarness h(country == 840 ? "en-US" : "en-GB");
        h.param("deaccentuate", "0");
        h.voiceAttribute("language");
        h.start<EnCutterModule>();
        if (withSayAs) {
            auto s = std::make_unique<SayAsItem>();
            s->interpretAs = sayAs.interpretAs;
            s->format = sayAs.format;
            h.feed(std::move(s));
        }
        auto t = std::make_unique<TxtItem>();
        t->text = text.c_str();
        t->encoding = TESSIVANE_CP1252;
        h.feed(std::move(t));
        h.flush();
        int depth = 0;
        for (const auto &item : h.output) {
            if (item->type != ITEM_LNGST)
                continue;
            const auto &w = static_cast<const LngstItem &>(*item);
            if (w.bracket && w.bracket.get()[0] == '(')
                depth++;
            else if (w.bracket && w.bracket.get()[0] == ')' && --depth < 0)
                __builtin_trap();
        }
        if (depth != 0)
            __builtin_trap();
    } catch (int code) {
        if (code != ERR_MEMORY)
            __builtin_trap();
    }
    return 0;
}
