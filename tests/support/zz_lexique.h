#pragma once
// The zz lexique: the lexique base over the zz language, with rule tables a test may set.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/text/charset.h"
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexique.h"
#include "modules/polyglot/lexique_morph.h"
#include "modules/polyglot/reading_list.h"
#include "support/zz_language.h"

namespace tessivane::test {

inline constexpr const char *TRANS_STAMP = "Fri Jan 15 18:23:26 2016";
inline constexpr const char *TAG_STAMP = "Fri Jan 15 18:27:07 2016";

// The zz lexique: words are tagged "NC..sm", transcribed letter for letter, and the digits of
// a number are read as words; a byte's code string is the byte followed by "E".
class ZzLexique : public LexiqueModule {
public:
    explicit ZzLexique(const Reporter *owner)
        : LexiqueModule(owner, ZZ_LANGUAGE_CODE, TESSIVANE_UTF8, &charsetTable[TESSIVANE_UTF8 - 1],
                        &builtinLexiconCodings().codings()) {
        tagSet = TagSet(zzTagTree);
        for (int c = 0; c < 256; c++) {
            names[c][0] = static_cast<char>(c);
            names[c][1] = 'E';
            names[c][2] = '\0';
            codes[c] = names[c];
        }
    }

    const char *cutRulesStamp() override { return TRANS_STAMP; }
    const CutRule *cutRules() override { return cut; }
    const char *diacrRulesStamp() override { return TRANS_STAMP; }
    const DiacrRule *diacrRules() override { return diacr; }
    int readNumbers(ReadingList &list, const LexiqueWord &word, int) override {
        static const char *digits[] = {"zero", "one", "two",   "three", "four",
                                       "five", "six", "seven", "eight", "nine"};
        // Digits, and dots that are read as nothing.
        if (word.text.empty() || word.text[0] == '.')
            return 0;
        for (char c : word.text)
            if ((c < '0' || c > '9') && c != '.')
                return 0;
        for (size_t i = 0; i < word.text.size(); i++) {
            if (word.text[i] == '.')
                continue;
            if (i)
                newReadingPiece(list);
            const char *name = digits[word.text[i] - '0'];
            appendReading(list, name, std::strlen(name), list.inputCopy + i, 1);
        }
        return 1;
    }
    const char *morphRulesStamp() override { return TRANS_STAMP; }
    const MorphRule *morphTable() override { return morph; }
    // Proposes the zz rewrites: a final "s" dropped (action 0), a final "w" dropped with a
    // derivation of 65 tags (action 1), and a "q" kept as it is (action 2, a loop).
    int runMorphScanner(const char *word, size_t length, LexResultList &results) override {
        if (!morph || length < 2)
            return 0;
        size_t n = length - 1; // the word less its line feed
        if (word[n - 1] == 's')
            pushLexResult(results, 0, static_cast<int32_t>(n - 1), 1);
        if (word[n - 1] == 'w')
            pushLexResult(results, 1, static_cast<int32_t>(n - 1), 1);
        if (word[n - 1] == 'x')
            pushLexResult(results, 3, static_cast<int32_t>(n - 1), 1);
        if (word[n - 1] == 'y') {
            pushLexResult(results, 4, static_cast<int32_t>(n - 1), 1);
            pushLexResult(results, 5, static_cast<int32_t>(n - 1), 1);
        }
        for (size_t i = 0; i < n; i++)
            if (word[i] == 'q')
                pushLexResult(results, 2, static_cast<int32_t>(i), 1);
        return 0;
    }
    const char *morphTagPatterns() override { return "V.nn/NC..sm/F"; }
    const char *const *codeStrings() override { return codes; }
    const char *tagRulesStamp() override { return TAG_STAMP; }
    size_t runTagScanner(const char *, size_t, char *out, size_t size) override {
        return static_cast<size_t>(snprintf(out, size, "NC..sm"));
    }
    const char *punctuationTag(const char *, size_t) override { return "F"; }
    const char *transRulesStamp() override { return TRANS_STAMP; }
    // Each letter is read as itself by the rule of its byte value plus one; the word-boundary
    // marks are read as nothing.
    size_t runTransScanner(const char *word, size_t length, char *out, size_t size, int *rules,
                           const char *tags) override {
        if (recordTransTags)
            transTags.push_back(tags ? tags : "");
        size_t n = 0;
        for (size_t i = 0; i < length && n + 1 < size; i++) {
            if (rules)
                rules[i] = static_cast<uint8_t>(word[i]) + 1;
            if (word[i] != '\x02' && word[i] != '\x03')
                out[n++] = word[i];
        }
        out[n] = '\0';
        return n;
    }
    int transRuleLength(int rule) override { return rule == 3 || rule == 4 ? 0 : 1; }
    const char *pronounceTestRevision() override { return "7"; }
    int isPronounceable(const char *, size_t, const char *) override { return 1; }
    int hasVowelLetter(const char *text, size_t length, const char *) override {
        for (size_t i = 0; i < length; i++)
            if (std::strchr("aeiou", text[i]))
                return 1;
        return 0;
    }

    std::vector<std::string> transTags; // the tag group of each letter-to-sound run
    bool recordTransTags = true;
    const DiacrRule *diacr = nullptr;
    const CutRule *cut = nullptr;
    const MorphRule *morph = nullptr;

private:
    char names[256][3];
    const char *codes[256];
};

// The header section of a zz lexicon source; its [entries] section follows.
inline std::string zzLexiconHeader(const char *transrules = TRANS_STAMP) {
    return std::string("[header]\ntransrules = ") + transrules + "\ntagrules = " + TAG_STAMP +
           "\npronounce = 7\n[entries]\n";
}

} // namespace tessivane::test
