/*
 * Turns one word into phonetic text by trying its sources in order: the lexicon, the lexicon after
 * taking off an ending such as 's or n't, the parts of a hyphenated word, and last the spelling
 * rules. transcribeWord is the entry point and reports which way was taken. It and
 * lookupWithClitics call each other, so that a stem missing from the lexicon goes through the same
 * steps. Text is written forward into [out, end), each writer handing on the position where the
 * next one continues.
 */
#include "modules/en/en_word_transcription.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "modules/en/en_lexicon.h"
#include "modules/en/en_syllables.h"

namespace tessivane {

namespace {

constexpr char APOSTROPHE = '\'';
constexpr char RIGHT_QUOTE = '\x92'; // the cp1252 apostrophe

struct Clitic {
    const char *ending; // "'" stands for either apostrophe
    size_t minimum;     // the shortest word that may carry it
    // Null for 's alone, whose sound possessiveEnding picks from the stem; the empty text of a
    // bare apostrophe adds nothing.
    const char *appended;
};

// In the order they are tried: the first that fits wins.
const Clitic CLITICS[] = {
    {"'", 2, ""},         {"'s", 3, nullptr},   {"'d", 3, " d"},    {"'m", 3, " m"},
    {"'re", 4, " r"},     {"'em", 4, " . m"},   {"'ll", 4, " . l"}, {"'ve", 4, " . @ v"},
    {"'im", 4, " . i m"}, {"n't", 4, " . n t"},
};

[[noreturn]] void outOfMemory(const Reporter *module) {
    fail(module, ERR_MEMORY, "en_transcri: out of memory");
}

bool endsWith(const std::string &word, const char *ending) {
    size_t n = std::strlen(ending);
    if (word.size() < n)
        return false;
    for (size_t i = 0; i < n; i++) {
        char w = word[word.size() - n + i], e = ending[i];
        // Only the apostrophe has two forms; letters must match exactly, so the word has to be in
        // lower case already.
        if (e == APOSTROPHE ? w != APOSTROPHE && w != RIGHT_QUOTE : w != e)
            return false;
    }
    return true;
}

// The ending of 's after the stem's last phoneme.
const char *possessiveEnding(const char *start, const char *end, int variant) {
    std::string text(start, end);
    size_t last = text.find_last_not_of(' ');
    std::string phone;
    if (last != std::string::npos) {
        size_t blank = text.rfind(' ', last);
        // For "k a t", last is 4 and blank is 3, giving "t". Without a blank, last - npos wraps
        // round to last + 1, the whole length up to the last phoneme's end.
        phone = text.substr(blank == std::string::npos ? 0 : blank + 1, last - blank);
    }
    // After these phonemes the ending is a syllable of its own, hence the "."; the endings below
    // join the stem's last syllable.
    if (phone == "s" || phone == "z" || phone.compare(0, 2, "ch") == 0)
        return variant == EN_AMERICAN ? " . @ z" : " . i z";
    if (vowelIndex(phone.c_str()) || consonantSonority(phone.c_str()) > 1)
        return " z";
    return " s";
}

void trace(const EnWordSources &s, bool dictionary, const char *word, const char *text) {
    if (!s.verbose)
        return;
    if (dictionary)
        s.module->traceMessage(true, "Dictionary %s %s", word, text);
    else
        s.module->traceMessage(true, "NRL rules %s %s", word, text);
}

std::unique_ptr<EnLexiconEntry> lookupRecord(const Reporter *module) {
    std::unique_ptr<EnLexiconEntry> entry = EnLexiconEntry::allocate();
    if (!entry)
        outOfMemory(module);
    return entry;
}

// The word's transcription from the lexicon: its text for the tag ("" for an entry without
// one), or null when the word is not there.
const char *lexiconText(const EnWordSources &s, const std::string &word, const char *tag,
                        EnLexiconEntry *entry) {
    if (!s.lexicon || !s.lexicon->isOpen() || !lookupEnLexicon(*s.lexicon, word.c_str(), entry))
        return nullptr;
    const char *text = entry->textForTag(tag);
    // An empty text keeps a known word without a reading apart from a missing one: the first is
    // spelled out, the second goes on to the clitics.
    return text ? text : "";
}

// The found text copied, or an empty one pronounced by its letters. Initials (the tag
// lexicon's "u.s", "a.m." without a reading) keep their kind, so that their letters are named
// and their dots passed over, as when they are not in the lexicon.
char *fromLexicon(const EnWordSources &s, const char *text, const std::string &word,
                  const char *tag, const char *kind, int variant, char *out, char *end) {
    if (*text)
        return appendBounded(out, end, text);
    // Any other kind is dropped here, and spellWord gets null for it.
    const char *named = kind && std::strcmp(kind, "_INITIALS_") == 0 ? kind : nullptr;
    return spellWord(s.module, s.rules, word.c_str(), named, tag, variant, out, end);
}

} // namespace

// Null means that neither the word nor a clitic fits, and tells the caller to try another way.
// Note that tag comes before kind here and in transcribeCompound, but after it in transcribeWord
// and spellWord; both are plain strings, so a swap would compile.
char *lookupWithClitics(const EnWordSources &s, const char *word, const char *tag, const char *kind,
                        int variant, char *out, char *end) {
    if (!word || out >= end)
        return nullptr;
    try {
        std::string lowered(word);
        // The cast matters for cp1252 letters above 0x7F, which may be negative as char and are
        // then outside what tolower accepts.
        for (char &c : lowered)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        std::unique_ptr<EnLexiconEntry> entry = lookupRecord(s.module);
        if (const char *text = lexiconText(s, lowered, tag, entry.get()))
            return fromLexicon(s, text, lowered, tag, kind, variant, out, end);
        for (const Clitic &clitic : CLITICS) {
            if (lowered.size() < clitic.minimum || !endsWith(lowered, clitic.ending))
                continue;
            // "they're" has 7 characters and the ending 3, which leaves "they".
            std::string stem = lowered.substr(0, lowered.size() - std::strlen(clitic.ending));
            char *at = out;
            if (const char *text = lexiconText(s, stem, tag, entry.get())) {
                at = fromLexicon(s, text, stem, tag, kind, variant, out, end);
            } else {
                int ignored;
                // The recursion ends because every clitic shortens the word. If "she'd've" and
                // "she'd" are both missing from the lexicon, 've leaves "she'd", whose own call
                // takes off 'd; the text of "she" is then followed by " d" and " . @ v".
                at = transcribeWord(s, stem.c_str(), kind, tag, variant, out, end, &ignored);
                // With no text for the stem, the ending is written at the start of the area.
                if (!at)
                    at = out;
            }
            const char *appended =
                clitic.appended ? clitic.appended : possessiveEnding(out, at, variant);
            // The first clitic that fits settles the result, even when its stem had to be spelled
            // by the rules.
            return appendBounded(at, end, appended);
        }
        return nullptr;
    } catch (const std::bad_alloc &) {
        outOfMemory(s.module);
    }
}

// Looks up each part between separators and joins the results with " + ". Neighbouring parts that
// are not found are gathered into one run and spelled together, separators included, when the next
// hit or the end of the word closes the run.
char *transcribeCompound(const EnWordSources &s, const char *word, char separator, const char *tag,
                         const char *kind, int variant, char *out, char *end) {
    if (out >= end)
        return out;
    *out = '\0';
    // Kept so that the closing count covers just the joins of this call: three known parts give
    // two "+", which become "|", while two parts keep their single "+".
    char *const first = out;
    try {
        std::string copy(word ? word : "");
        // With trailing separators gone, the final run does not end in one, and a word made of
        // nothing else gives an empty text.
        while (!copy.empty() && copy.back() == separator)
            copy.pop_back();
        // A part is looked up into its own buffer because a run still waiting before it has to be
        // written to out first.
        std::vector<char> scratch(size_t(end - out));
        char *const scratchEnd = scratch.data() + scratch.size();
        size_t pending = std::string::npos; // the first part since the last lexicon hit
        size_t at = 0;
        while (at < copy.size()) {
            if (copy[at] == separator) {
                at++;
                continue;
            }
            size_t stop = copy.find(separator, at);
            if (stop == std::string::npos)
                stop = copy.size();
            std::string part = copy.substr(at, stop - at);
            bool last = copy.find_first_not_of(separator, stop) == std::string::npos;
            char *found =
                lookupWithClitics(s, part.c_str(), tag, kind, variant, scratch.data(), scratchEnd);
            if (found) {
                if (pending != std::string::npos) {
                    // In "foo-bar-dog" with only "dog" known, pending is 0 and at is 8, so the run
                    // is "foo-bar-", its last hyphen included.
                    std::string run = copy.substr(pending, at - pending);
                    char *from = out;
                    out = spellWord(s.module, s.rules, run.c_str(), kind, tag, variant, out, end);
                    trace(s, false, run.c_str(), from);
                    // The run's spelling may already end in "+", and then only a blank is added.
                    // Comparing with from first keeps out[-1] inside the text just written.
                    out = appendBounded(out, end, out > from && out[-1] == '+' ? " " : " + ");
                    pending = std::string::npos;
                }
                trace(s, true, part.c_str(), scratch.data());
                out = appendBounded(out, end, scratch.data());
                // The join is written right after a hit, whatever follows, so a run spelled later
                // needs none in front of it.
                if (!last)
                    out = appendBounded(out, end, " + ");
            } else {
                if (pending == std::string::npos)
                    pending = at;
                if (last) {
                    std::string run = copy.substr(pending);
                    char *from = out;
                    out = spellWord(s.module, s.rules, run.c_str(), kind, tag, variant, out, end);
                    trace(s, false, run.c_str(), from);
                }
            }
            at = stop;
        }
        // Two or more joins are read as word boundaries.
        if (std::count(first, out, '+') >= 2)
            std::replace(first, out, '+', '|');
    } catch (const std::bad_alloc &) {
        outOfMemory(s.module);
    }
    return out;
}

char *transcribeWord(const EnWordSources &s, const char *word, const char *kind, const char *tag,
                     int variant, char *out, char *end, int *source) {
    if (!word || out >= end)
        return nullptr;
    // The whole word goes first, so a hyphenated word with its own lexicon entry is not split. A
    // word resolved through a clitic also counts as EN_PRON_LEXICON.
    if (char *found = lookupWithClitics(s, word, tag, kind, variant, out, end)) {
        *source = EN_PRON_LEXICON;
        trace(s, true, word, out);
        return found;
    }
    if (std::strchr(word, '-')) {
        *source = EN_PRON_COMPOUND;
        // Nothing is traced here, since transcribeCompound traces its parts and runs itself.
        return transcribeCompound(s, word, '-', tag, kind, variant, out, end);
    }
    *source = EN_PRON_RULES;
    char *written = spellWord(s.module, s.rules, word, kind, tag, variant, out, end);
    trace(s, false, word, out);
    return written;
}

} // namespace tessivane
