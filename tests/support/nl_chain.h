#pragma once
// The Dutch text chain in a module harness, for the tests, the benchmarks and the fuzz targets:
// the cutter, the lexique over a compiled lexicon, the disambiguation, the phrasing, the rewrite
// and the phonemes and syllables, each module with its own element and the voice's parameters.
#include <string>

#include "kernel/voice/phoneme_list.h"
#include "modules/nl/nl_cutter.h"
#include "modules/nl/nl_disambig.h"
#include "modules/nl/nl_lexique.h"
#include "modules/nl/nl_phonsyl.h"
#include "modules/nl/nl_promot.h"
#include "modules/nl/nl_rewrite.h"
#include "support/module_harness.h"

namespace tessivane::test {

// Starts the chain in h (made with a Dutch language) over the lexicon file and the phoneme
// list of data/nl, which phonemes receives and must outlive the harness's use. Throws as init
// does.
inline void startNlChain(ModuleHarness &h, const char *sourceDir, const std::string &lexicon,
                         PhonemeList &phonemes) {
    phonemes.load(&h.reporter, (std::string(sourceDir) + "/data/nl/phonemes.txt").c_str());
    h.phonemeList = &phonemes;
    int line = 10;
    auto next = [&](const char *id) {
        h.config =
            h.voice->addModule(line++, id, "nl", nullptr, nullptr, nullptr, nullptr, nullptr);
    };
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    h.start<NlCutterModule>();
    next("lexique");
    h.file("lexiconFile", lexicon.c_str());
    h.param("recursive.morphology", "0");
    h.param("accentuation", "1");
    h.voiceAttribute("language");
    h.start<NlLexiqueModule>();
    next("disambig");
    h.param("check", "0");
    h.param("multitrans", "0");
    h.start<NlDisambigModule>();
    next("promot");
    h.param("pause.level", "syntagma");
    h.param("bisectionWeight", "1");
    h.param("maxBreathGroupSyllables", "12");
    h.start<NlPromotModule>();
    next("rewrite");
    h.param("profile", "");
    h.param("multitrans", "0");
    h.start<NlRewriteModule>();
    next("phonsyl");
    h.voiceAttribute("phonemes_alphabet");
    h.start<NlPhonsylModule>();
}

} // namespace tessivane::test
