#pragma once
// Feeding a fuzz input's text to a started cutter module: a characters SAY_AS first when spell is
// set, then the text as one UTF-8 TXT item or one item per line.
#include <memory>
#include <string>
#include <string_view>

#include <tessivane/io.h>

#include "fuzz_support.h"
#include "kernel/items/items.h"
#include "support/module_harness.h"

namespace tessivane::fuzz {

inline void feedCutText(test::ModuleHarness &h, std::string_view text, bool spell, bool perLine) {
    if (spell) {
        auto s = std::make_unique<SayAsItem>();
        s->interpretAs = 4;
        h.feed(std::move(s));
    }
    while (!text.empty()) {
        auto t = std::make_unique<TxtItem>();
        t->text = std::string(perLine ? cut(text, "\n") : text).c_str();
        if (!perLine)
            text = {};
        t->encoding = TESSIVANE_UTF8;
        h.feed(std::move(t));
    }
    h.flush();
}

} // namespace tessivane::fuzz
