#pragma once
// The chain of the Portuguese test voices in a module harness, for the benchmarks and the fuzz
// target: the cutter, the lexique over the seed lexicon, the disambiguation, the phrasing, the
// stress, the rewrite and the phonemes and syllables, each module with its own element and the
// voices' parameters.
#include <string>

#include "kernel/voice/phoneme_list.h"
#include "modules/polyglot/lexicon_source.h"
#include "modules/pt/pt_accent.h"
#include "modules/pt/pt_cutter.h"
#include "modules/pt/pt_disambig.h"
#include "modules/pt/pt_lexique.h"
#include "modules/pt/pt_phonsyl.h"
#include "modules/pt/pt_promot.h"
#include "modules/pt/pt_rewrite.h"
#include "support/module_harness.h"

namespace tessivane::test {

// The seed lexicon of data/pt compiled to path; false with the error otherwise.
inline bool compilePtSeedLexicon(const char *sourceDir, const std::string &path,
                                 std::string *error) {
    return compileLexiconSource(std::string(sourceDir) + "/data/pt/pt_lexicon.txt", path, error);
}

// Starts the chain in h (made with "pt-BR" or "pt-PT") over the lexicon file and the phoneme
// list of data/pt, which phonemes receives and must outlive the harness's use. Throws as init
// does.
inline void startPtChain(ModuleHarness &h, const char *sourceDir, const std::string &lexicon,
                         PhonemeList &phonemes) {
    phonemes.load(&h.reporter, (std::string(sourceDir) + "/data/pt/phonemes.txt").c_str());
    h.phonemeList = &phonemes;
    int line = 10;
    auto next = [&](const char *id) {
        h.config =
            h.voice->addModule(line++, id, "pt", nullptr, nullptr, nullptr, nullptr, nullptr);
    };
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    h.start<PtCutterModule>();
    next("lexique");
    h.file("lexiconFile", lexicon.c_str());
    h.param("recursive.morphology", "1");
    h.param("accentuation", "0");
    // The number readers take the European forms for a voice of Portugal.
    h.voiceAttribute("language");
    h.start<PtLexiqueModule>();
    next("disambig");
    h.param("check", "0");
    h.param("multitrans", "0");
    h.start<PtDisambigModule>();
    next("promot");
    h.param("pause.level", "punctuation");
    h.param("bisectionWeight", "0.5");
    h.param("maxBreathGroupSyllables", "20");
    h.start<PtPromotModule>();
    next("accent");
    h.param("multitrans", "0");
    h.start<PtAccentModule>();
    next("rewrite");
    h.param("profile", "");
    h.param("multitrans", "0");
    h.start<PtRewriteModule>().voiceChange(0);
    next("phonsyl");
    h.voiceAttribute("phonemes_alphabet");
    h.start<PtPhonsylModule>();
}

} // namespace tessivane::test
