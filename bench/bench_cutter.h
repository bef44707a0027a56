#pragma once
// A cutter module over 10 MB of a language's prose per iteration, in the pieces plain text input
// is cut into; the items it makes are dropped as they leave.
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <tessivane/io.h>

#include "engine/markup/plain_text.h"
#include "kernel/items/items.h"
#include "support/module_harness.h"

namespace tessivane::bench {

template <class Cutter>
void cutProse(benchmark::State &state, const char *prose, const char *language) {
    std::string text;
    while (text.size() < (10u << 20))
        text += prose;
    std::vector<std::string_view> pieces;
    splitPlainText(text, PLAIN_TEXT_PIECE_LIMIT, false, pieces);
    test::ModuleHarness h(language);
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    h.template start<Cutter>();
    h.collect = false;
    for (auto _ : state) {
        for (std::string_view piece : pieces) {
            auto t = std::make_unique<TxtItem>();
            t->text.set(piece.data(), piece.size());
            t->encoding = TESSIVANE_CP1252;
            h.feed(std::move(t));
        }
        h.flush();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

} // namespace tessivane::bench
