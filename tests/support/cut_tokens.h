#pragma once
// What the tests of the number-reading cutters and their readers share: the cutter's LNGST
// items as text, one run of a cut scanner over a ring already holding tokens, and the check of
// a reading against its expected text.
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/text/charset.h"
#include "modules/polyglot/cutter.h"
#include "modules/polyglot/heap_text.h"
#include "modules/polyglot/number_reading.h"
#include "modules/polyglot/scanner_driver.h"
#include "support/module_harness.h"

namespace tessivane::test {

using Tokens = std::vector<std::string>;

inline std::unique_ptr<TxtItem> cp1252Text(const std::string &text) {
    auto t = std::make_unique<TxtItem>();
    t->text = text.c_str();
    t->encoding = TESSIVANE_CP1252;
    return t;
}

// Cuts text with the cutter Module under a voice of language (a SAY_AS of interpretAs first
// when it is not 0): each LNGST item as "text KIND" (a bracket item as its bracket), with
// " [input]" when withInput is set and its input text differs, and " eos" when it carries a
// sentence mark. trace, when given, receives the messages.
template <class Module>
Tokens cutTokens(const std::string &text, const char *language, int interpretAs = 0,
                 std::string *trace = nullptr, bool withInput = false) {
    ModuleHarness h(language);
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    h.start<Module>();
    if (interpretAs) {
        auto s = std::make_unique<SayAsItem>();
        s->interpretAs = interpretAs;
        h.feed(std::move(s));
    }
    h.feed(cp1252Text(text));
    h.flush();
    Tokens out;
    for (const auto &item : h.output) {
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        std::string s = w.word ? w.word.get() : w.punct ? w.punct.get() : "";
        if (w.bracket)
            s += w.bracket.get();
        if (w.comment && *w.comment)
            s += std::string(" ") + w.comment.get();
        if (withInput && w.inputText && std::strcmp(w.inputText.get(), s.c_str()) != 0 &&
            *w.inputText)
            s += std::string(" [") + w.inputText.get() + "]";
        if (w.eos)
            s += std::string(" ") + w.eos.get();
        out.push_back(s);
    }
    if (trace)
        *trace = h.trace.texts();
    return out;
}

// Cuts the texts, each fed as its own TXT item in encoding, with the cutter Module under a voice
// of language (a SAY_AS of interpretAs first when it is not 0): each LNGST item as "text KIND",
// with " [input]" when withInput is set and it carries input text its text does not start with,
// and " eos" for a sentence mark; "|" for a sentence-end SGM item. Brackets are left out.
template <class Module>
Tokens cutSentences(const std::vector<std::string> &texts, const char *language, int encoding,
                    int interpretAs = 0, bool withInput = true) {
    ModuleHarness h(language);
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    h.start<Module>();
    if (interpretAs) {
        auto s = std::make_unique<SayAsItem>();
        s->interpretAs = interpretAs;
        h.feed(std::move(s));
    }
    for (const std::string &text : texts) {
        auto t = std::make_unique<TxtItem>();
        t->text = text.c_str();
        t->encoding = encoding;
        h.feed(std::move(t));
    }
    h.flush();
    Tokens out;
    for (const auto &item : h.output) {
        if (item->type == ITEM_SGM && static_cast<const SgmItem &>(*item).code == 48) {
            out.push_back("|");
            continue;
        }
        if (item->type != ITEM_LNGST)
            continue;
        const auto &w = static_cast<const LngstItem &>(*item);
        if (w.bracket)
            continue;
        std::string s = w.word ? w.word.get() : w.punct ? w.punct.get() : "";
        if (w.comment && *w.comment)
            s += std::string(" ") + w.comment.get();
        if (withInput && w.inputText && *w.inputText &&
            s.compare(0, std::strlen(w.inputText), w.inputText))
            s += std::string(" [") + w.inputText.get() + "]";
        if (w.eos)
            s += std::string(" ") + w.eos.get();
        out.push_back(s);
    }
    return out;
}

// The tokens without the bracket items that group them.
inline Tokens withoutBrackets(const Tokens &tokens) {
    Tokens out;
    for (const std::string &t : tokens)
        if (t != "(" && t != ")")
            out.push_back(t);
    return out;
}

// One run of the cut scanner of Traits over text with count tokens already in the ring; the
// state's own fields are set by prepare before the run.
template <class Traits> struct CutScannerRun {
    using State = std::remove_pointer_t<typename Traits::ExtraType>;
    std::unique_ptr<CutterToken[]> ring{new CutterToken[CUT_RING_SIZE]};
    std::string buffer;
    State state{};
    int result = 0;
    const char *stoppedAt = nullptr;

    CutScannerRun(const std::string &text, int count, void (*prepare)(State &) = nullptr) {
        buffer = text;
        buffer.append(2, '\0');
        state.context = {nullptr, ring.get(),
                         count,   count % CUT_RING_SIZE,
                         nullptr, &charsetTable[TESSIVANE_CP1252 - 1]};
        state.end = buffer.data() + text.size();
        if (prepare)
            prepare(state);
        ScannerRun<Traits> run(&state);
        EXPECT_TRUE(run.created());
        EXPECT_TRUE(run.scan(buffer.data(), buffer.size()));
        result = run.lex();
        if (result)
            stoppedAt = run.text();
    }
};

// A SAY_AS of format and interpretAs; null for neither.
inline std::unique_ptr<SayAsItem> sayAsOf(const char *format, int interpretAs = 0) {
    if (!format && !interpretAs)
        return nullptr;
    auto s = std::make_unique<SayAsItem>();
    s->interpretAs = interpretAs;
    s->format = format;
    return s;
}

// A reader's result: count items of the reading expected, or nothing read for a null expected.
inline void expectReading(int count, const HeapText &reading, const char *expected) {
    if (!expected) {
        EXPECT_EQ(count, 0);
        return;
    }
    ASSERT_TRUE(reading);
    EXPECT_EQ(std::string(reading.get()), expected);
    EXPECT_EQ(count, numread::countItems(expected));
}

} // namespace tessivane::test
