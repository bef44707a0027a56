#pragma once
// The chain of the Italian test voice in a module harness, for the benchmarks and the fuzz
// target: the cutter, the transliteration, the lexique over the seed lexicon, the
// disambiguation, the stress, the chunking and phrasing, the liaison, the rewrite and the
// phonemes and syllables, each module with its own element and the voice's parameters.
#include <string>

#include "kernel/voice/phoneme_list.h"
#include "modules/it/it_accent.h"
#include "modules/it/it_cutter.h"
#include "modules/it/it_disambig.h"
#include "modules/it/it_lexique.h"
#include "modules/it/it_phonetics.h"
#include "modules/it/it_phonsyl.h"
#include "modules/it/it_syntagme.h"
#include "modules/it/it_transliterate.h"
#include "modules/polyglot/lexicon_source.h"
#include "support/module_harness.h"

namespace tessivane::test {

// The seed lexicon of data/it compiled to path; false with the error otherwise.
inline bool compileItSeedLexicon(const char *sourceDir, const std::string &path,
                                 std::string *error) {
    return compileLexiconSource(std::string(sourceDir) + "/data/it/it_lexicon.txt", path, error);
}

// Starts the chain in h (made with "it-IT") over the lexicon file and the phoneme list of
// data/it, which phonemes receives and must outlive the harness's use. Throws as init does.
inline void startItChain(ModuleHarness &h, const char *sourceDir, const std::string &lexicon,
                         PhonemeList &phonemes) {
    phonemes.load(&h.reporter, (std::string(sourceDir) + "/data/it/phonemes.txt").c_str());
    h.phonemeList = &phonemes;
    int line = 10;
    auto next = [&](const char *id) {
        h.config =
            h.voice->addModule(line++, id, "it", nullptr, nullptr, nullptr, nullptr, nullptr);
    };
    h.param("deaccentuate", "0");
    h.voiceAttribute("language");
    h.start<ItCutterModule>();
    next("transliterate");
    h.start<ItTransliterateModule>();
    next("lexique");
    h.file("lexiconFile", lexicon.c_str());
    h.param("recursive.morphology", "0");
    h.param("accentuation", "1");
    h.start<ItLexiqueModule>();
    next("disambig");
    h.param("check", "0");
    h.param("multitrans", "0");
    h.start<ItDisambigModule>();
    next("accent");
    h.param("multitrans", "0");
    h.start<ItAccentModule>();
    next("syntagme");
    h.start<ItSyntagmeModule>();
    next("promot");
    h.param("pause.level", "syntagma");
    h.param("bisectionWeight", "1");
    h.param("maxBreathGroupSyllables", "12");
    h.start<ItPromotModule>();
    next("liaison");
    h.param("multitrans", "0");
    h.param("liaison.level", "1");
    h.start<ItLiaisonModule>();
    next("rewrite");
    h.param("profile", "");
    h.param("multitrans", "0");
    h.start<ItRewriteModule>();
    next("phonsyl");
    h.voiceAttribute("phonemes_alphabet");
    h.start<ItPhonsylModule>();
}

} // namespace tessivane::test
