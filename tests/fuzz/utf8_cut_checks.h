#pragma once
// The checks of the fuzz targets of the UTF-8 cutters: valid UTF-8, and one run of a cut scanner
// alone over a window whose tokens must lie in order inside it, each as long as its span, and
// no more of them than it counted.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/scanner_driver.h"
#include "modules/polyglot/utf8_cutter.h"

namespace tessivane::fuzz {

inline bool validUtf8(const char *text, size_t length) {
    for (size_t at = 0; at < length;) {
        uint32_t c;
        const int n = utf8Decode(text + at, length - at, &c);
        if (n <= 0)
            return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

// One run of the scanner of Traits over text (at most the cutter's window), spelled when spell
// is set.
template <class Traits> void scanCutWindow(std::string_view text, bool spell) {
    std::vector<CutterToken> ring(CUT_RING_SIZE);
    std::string buffer(text);
    buffer.append(2, '\0');
    const char *base = buffer.data();
    Utf8CutState state{{nullptr, ring.data(), 0, 0, nullptr, &charsetTable[TESSIVANE_UTF8 - 1]},
                       base + text.size(),
                       spell ? static_cast<int>(text.size()) : 0,
                       false,
                       spell};
    ScannerRun<Traits> run(&state);
    if (!run.scan(buffer.data(), buffer.size()))
        __builtin_trap();
    run.lex();
    const char *last = base;
    for (int i = 0; i < state.context.count; i++) {
        const CutterToken &t = ring[i];
        if (!t.text() || t.start < last || t.end < t.start || t.end > base + text.size())
            __builtin_trap();
        if (std::strlen(t.text()) != static_cast<size_t>(t.end - t.start))
            __builtin_trap();
        last = t.end;
    }
    for (int i = state.context.count; i < CUT_RING_SIZE; i++)
        if (ring[i].text())
            __builtin_trap();
}

} // namespace tessivane::fuzz
