#pragma once
// Where an English word's pronunciation comes from: the lexicon (with a clitic ending such as
// 's or n't), a hyphenated compound assembled from its parts, or the piecewise pronunciation of
// its letters and other characters.
#include "modules/en/en_spelling.h"

namespace tessivane {

class EnLexicon;

// The sources of one module instance. The phone tables must be acquired.
struct EnWordSources {
    Reporter *module; // reports, and traces each decision when verbose
    const TransRules &rules;
    EnLexicon *lexicon; // null or closed: no word is found
    bool verbose;
};

// The transcription source codes a word records.
enum EnPronSource {
    EN_PRON_LEXICON = 0,
    EN_PRON_RULES = 1,
    EN_PRON_GIVEN = 2,
    EN_PRON_COMPOUND = 4
};

// The writers follow the convention of en_spelling.h; each returns the position of the NUL.
// transcribeWord returns null (or out) when nothing could be found, and stores the source.
char *transcribeWord(const EnWordSources &sources, const char *word, const char *kind,
                     const char *tag, int variant, char *out, char *end, int *source);
// Null when neither the word nor the stem of a clitic ending is in the lexicon.
char *lookupWithClitics(const EnWordSources &sources, const char *word, const char *tag,
                        const char *kind, int variant, char *out, char *end);
char *transcribeCompound(const EnWordSources &sources, const char *word, char separator,
                         const char *tag, const char *kind, int variant, char *out, char *end);

} // namespace tessivane
