/*
 * Finishes a phoneme string of blank-separated tokens in three passes: schwas are inserted,
 * syllable boundaries set, and stress marks placed by syllable weight. Each pass works on a
 * std::string inside guarded(), which takes the caller's heap text and gives back a new one. The
 * passes share four look-up tables of vowels, consonants, onsets and codas, built and freed by a
 * user count under a lock. A caller therefore acquires the tables before the first pass and
 * releases them after the last; stress placement relies on the boundaries already being in the
 * string.
 */
#include "modules/en/en_syllables.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "modules/en/en_phone_tables.h"
#include "modules/en/en_search_table.h"

namespace tessivane {

namespace {

// Guards the user count, the build count and the building and freeing of the tables. Look-ups read
// the tables without it, so they rely on the caller holding an acquire for their whole duration.
std::mutex tablesLock;
int syllableUsers = 0;
int builds = 0;
SearchTablePtr vowels, consonants, onsets, codas;

// Walks from the start of the table so that an index past the null-named end entry gives null
// instead of reading beyond it.
const char *nameAt(const PhoneValue *table, int index) {
    for (int i = 0; i < index; i++)
        if (!table[i].name)
            return nullptr;
    return table[index].name;
}
const char *vowelName(int i) {
    return nameAt(enVowels, i);
}
const char *consonantName(int i) {
    return nameAt(enConsonants, i);
}
const char *onsetClusterName(int i) {
    return nameAt(enOnsetClusters, i);
}
const char *codaClusterName(int i) {
    return nameAt(enCodaClusters, i);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool beginsWithVowelLetter(const std::string &token, const char *letters) {
    return !token.empty() && std::strchr(letters, token[0]);
}
bool isBoundary(const std::string &token) {
    return !token.empty() && std::strchr(".+|", token[0]);
}
bool isMark(const std::string &token) {
    return !token.empty() && std::strchr("*~-", token[0]);
}

// Look-up positions are 1-based, hence the i - 1. A token that is no vowel also gives 0, so
// isVowel() is needed to tell it from a vowel of value 0.
int vowelValue(const std::string &token) {
    int i = static_cast<int>(findInStringTable(token.c_str(), vowels.get()));
    return i ? enVowels[i - 1].value : 0;
}
bool isVowel(const std::string &token) {
    return findInStringTable(token.c_str(), vowels.get()) != 0;
}
// Sonority of a consonant of the table, 0 for any other token.
int sonority(const std::string &token) {
    int i = static_cast<int>(findInStringTable(token.c_str(), consonants.get()));
    return i ? enConsonants[i - 1].value : 0;
}

using Tokens = std::vector<std::string>;

// Builds the key form of the cluster tables: the tokens "s", "t", "r" become "s t r".
std::string joined(const Tokens &t, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; i++) {
        if (i > from)
            s += ' ';
        s += t[i];
    }
    return s;
}
bool inTable(const Tokens &t, size_t from, size_t to, const SearchTable *table) {
    return from < to && findInStringTable(joined(t, from, to).c_str(), table) != 0;
}
bool holdsBoundary(const Tokens &t, size_t from, size_t to) {
    for (size_t i = from; i < to; i++)
        if (isBoundary(t[i]))
            return true;
    return false;
}
void writeRange(std::string &out, const Tokens &t, size_t from, size_t to) {
    for (size_t i = from; i < to; i++)
        out += t[i] + " ";
}
bool isLmn(const std::string &token) {
    return token == "l" || token == "m" || token == "n";
}
// Inner "l", "m" and "n" of a cluster that forms no legal cluster are syllables of their own.
bool splitsInner(const Tokens &t, size_t from, size_t i, size_t to) {
    return i > from && i + 1 < to && isLmn(t[i]) && !(i >= from + 2 && t[i - 2] == "r");
}

HeapText toHeap(const Reporter *module, const std::string &text) {
    HeapText out(static_cast<char *>(std::malloc(text.size() + 1)));
    // The copy below relies on fail() throwing rather than returning.
    if (!out)
        fail(module, ERR_MEMORY, "en_transcri: out of memory");
    std::memcpy(out.get(), text.c_str(), text.size() + 1);
    return out;
}

// Runs a pass over std::string, turning running out of memory into the engine's code.
template <class Pass> HeapText guarded(const Reporter *module, HeapText &text, Pass &&pass) {
    std::string result;
    try {
        // A null text is treated as an empty string.
        result = pass(std::string(text ? text.get() : ""));
    } catch (const std::bad_alloc &) {
        text.reset();
        fail(module, ERR_MEMORY, "en_transcri: out of memory");
    }
    // Freed before the result is copied, so that the old and the new heap text are not held
    // together.
    text.reset();
    return toHeap(module, result);
}

// Walks the tokens and inserts "@" in place, looking at the previous token's first character. "ng
// a" becomes "@ ng a", and "h m" becomes "h @ m". Stress marks and boundaries are stepped over, so
// in "h . m" the schwa still follows the "h" directly: "h @ . m".
std::string schwas(std::string s) {
    const char *skipped = " \t\n*+-.|~";
    size_t i = 0;
    bool hasPrevious = false;
    size_t previous = 0;
    while (i < s.size()) {
        if (std::strchr(skipped, s[i])) {
            i++;
            continue;
        }
        size_t end = i;
        while (end < s.size() && !std::strchr(skipped, s[end]))
            end++;
        std::string token = s.substr(i, end - i);
        std::string before = hasPrevious ? s.substr(previous, 1) : std::string();
        if (token.compare(0, 2, "ng") == 0 && !beginsWithVowelLetter(before, "@aeiou")) {
            s.insert(i, "@ ");
            // The insertion moved the current token by two characters, so both of its ends follow;
            // otherwise the scan would resume inside it.
            i += 2;
            end += 2;
        } else if (before == "h" && !beginsWithVowelLetter(token, "@aeiouyw")) {
            s.insert(previous + 1, " @");
            i += 2;
            end += 2;
        }
        hasPrevious = true;
        previous = i;
        i = end;
    }
    return s;
}

// Copies the tokens from nucleus to nucleus and decides for each consonant group between two of
// them where the boundary goes. Boundaries already in the input are respected. The cases run from
// the most certain to the fallback: existing boundary, legal onset, plain pair, then the search
// for a split of a longer cluster.
std::string syllables(const std::string &input) {
    Tokens t;
    {
        TokenList list = splitTokens(input.c_str(), " \t\n");
        if (!list)
            throw std::bad_alloc();
        for (char **p = list.get(); *p; p++)
            t.emplace_back(*p);
    }
    const size_t n = t.size();
    // A stress mark counts as a nucleus because it stands before its vowel; the consonants in
    // front of it then form the same cluster as they would without it.
    auto nucleus = [&](size_t i) { return isVowel(t[i]) || isMark(t[i]); };
    std::string out;
    bool placed = true; // a boundary is already in place
    size_t i = 0;
    while (i < n && !nucleus(i))
        i++;
    // Up to two leading consonants, a legal onset or a group with its own boundary stay whole. In
    // another group an inner "l", "m" or "n" is closed off by a boundary after it, so "k l t"
    // becomes "k l . t".
    if (i <= 2 || holdsBoundary(t, 0, i) || inTable(t, 0, i, onsets.get())) {
        writeRange(out, t, 0, i);
    } else {
        for (size_t k = 0; k < i; k++)
            out += t[k] + (k > 0 && k + 1 < i && isLmn(t[k]) ? " . " : " ");
    }
    if (i > 0)
        placed = isBoundary(t[i - 1]);

    while (i < n) {
        // t[i] is a vowel or mark.
        if (i > 0 && nucleus(i - 1)) {
            const std::string &prev = t[i - 1];
            // Two vowels in a row are separated, as "i u" into "i . u", but a following "@" stays
            // with the vowel before it unless that vowel has a negative value, or begins with "@"
            // and more tokens follow. After a mark nothing is added, since the mark belongs to
            // this vowel.
            if (isVowel(prev) && !placed &&
                (vowelValue(prev) < 0 || t[i] != "@" ||
                 (prev.compare(0, 1, "@") == 0 && i + 1 < n)))
                out += ". ";
        }
        out += t[i] + " ";
        if (isVowel(t[i]))
            placed = false;
        // From here i runs to the next nucleus, and [from, i) is the consonant group after this
        // one.
        size_t from = ++i;
        while (i < n && !nucleus(i))
            i++;
        if (i == n) {
            // Trailing consonants after the last vowel.
            bool plain = i - from <= 2 || inTable(t, from, i, codas.get());
            // A token holding a boundary character also keeps the ending as it stands, so that no
            // second division is made.
            for (size_t k = from; k < i && !plain; k++)
                plain = t[k].find_first_of(".+") != std::string::npos;
            for (size_t k = from; k < i; k++)
                out += (!plain && splitsInner(t, from, k, i) ? ". " : "") + t[k] + " ";
            break;
        }
        if (i == from)
            continue;
        // A cluster of consonants before the next vowel or mark.
        const size_t size = i - from;
        if (holdsBoundary(t, from, i)) {
            writeRange(out, t, from, i);
            placed = isBoundary(t[i - 1]);
        } else if (size == 1 || inTable(t, from, i, onsets.get())) {
            // In "a . * t a" the mark leaves placed true from the earlier boundary, so none is
            // added before "t"; "a t a" becomes "a . t a".
            if (!placed)
                out += ". ";
            // "a n t a" becomes "a n . t a" when "n t" is no onset. A pair that starts with "ng"
            // goes on to the cluster search, where the coda table has a say.
            writeRange(out, t, from, i);
        } else if (size == 2 && t[from] != "ng") {
            out += t[from] + " . " + t[from + 1] + " ";
        } else {
            size_t split = 0;
            // Going from the left, the first hit is the longest legal onset. The last consonant
            // alone also counts, unless it is "ng", which cannot open a syllable here.
            for (size_t p = from + 1; p < i && !split; p++)
                if (inTable(t, p, i, onsets.get()) || (p + 1 == i && t[p] != "ng"))
                    split = p;
            // An onset of two or more is taken whatever stays behind; a single consonant only when
            // the rest is a legal coda. If the table has "s t r", then "k s t r" is cut into "k .
            // s t r".
            if (split && (i - split >= 2 || inTable(t, from, split, codas.get()))) {
                writeRange(out, t, from, split);
                out += ". ";
                writeRange(out, t, split, i);
            } else if (inTable(t, from, i, codas.get())) {
                writeRange(out, t, from, i);
                out += ". ";
            } else {
                size_t cut = 0;
                // Shortens from the right, so the first hit is the longest legal coda.
                for (size_t q = i - 1; q > from && !cut; q--)
                    if (inTable(t, from, q, codas.get()))
                        cut = q;
                size_t lowest = from;
                // Finds the consonant of lowest sonority, the first one among equals. Tokens
                // without a sonority are passed over, even when lowest starts on one.
                for (size_t k = from; k < i; k++)
                    if (sonority(t[k]) &&
                        (!sonority(t[lowest]) || sonority(t[k]) < sonority(t[lowest])))
                        lowest = k;
                if (cut) {
                    writeRange(out, t, from, cut);
                    out += ". ";
                    writeRange(out, t, cut, i);
                } else if (sonority(t[lowest])) {
                    // The syllable begins at the least sonorous consonant; when that is the first
                    // of the group, the whole group moves to the next syllable.
                    writeRange(out, t, from, lowest);
                    if (!placed)
                        out += ". ";
                    writeRange(out, t, lowest, i);
                } else {
                    // With no known consonant in the group, it all goes to the next syllable and
                    // only inner "l", "m" and "n" are closed off.
                    if (!placed)
                        out += ". ";
                    for (size_t k = from; k < i; k++)
                        out += t[k] + (splitsInner(t, from, k, i) ? " . " : " ");
                }
            }
        }
    }
    // The writers above leave a blank after each token; the last one is dropped unless the input
    // itself ended in a blank.
    bool blankEnd = !input.empty() && isBlank(input.back());
    if (!blankEnd && !out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The weight of one syllable's text: H, L or @.
char weight(const std::string &text) {
    bool vowel = false, weak = false, heavy = false;
    int best = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (std::strchr(" \t\n*-~", text[i])) {
            i++;
            continue;
        }
        size_t end = text.find_first_of(" \t\n*-~", i);
        if (end == std::string::npos)
            end = text.size();
        std::string token = text.substr(i, end - i);
        i = end;
        if (isVowel(token)) {
            int v = vowelValue(token);
            if (v >= 3)
                heavy = true;
            if (v <= 1)
                weak = true;
            if (v > best)
                best = v;
            vowel = true;
        } else if (vowel && !weak) {
            heavy = true;
        }
    }
    return heavy ? 'H' : best >= 2 ? 'L' : '@';
}

bool emptySyllable(const std::string &text) {
    return text.find_first_not_of(" \t\n*-~") == std::string::npos;
}

// Empty pieces are kept, so there is exactly one more piece than separators, and stressed() can
// put each separator back in its place.
std::vector<std::string> syllableTexts(const std::string &s) {
    std::vector<std::string> pieces(1);
    for (char c : s) {
        if (std::strchr(".+|", c))
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

// The stress marks of the word's syllables, from the tag's table rows or the default rule.
std::string stressOf(const std::string &weights, const char *tag) {
    const size_t n = weights.size();
    if (tag) {
        int low = 0, high = EN_STRESS_KEYS - 1;
        while (low <= high) {
            int mid = (low + high) / 2;
            int c = std::strcmp(tag, enStressKeys[mid].tag);
            if (c == 0) {
                const StressKey &key = enStressKeys[mid];
                for (int e = key.first; e < key.first + key.count; e++)
                    if (enStressEntries[e].syllables == static_cast<int>(n) &&
                        weights == enStressEntries[e].weights)
                        return enStressEntries[e].stress;
                break;
            }
            if (c < 0)
                high = mid - 1;
            else
                low = mid + 1;
        }
    }
    // The default rule tries a heavy second-to-last syllable, then a third-to-last that is not @,
    // then an earlier heavy one, then the first that is not @, and finally the last. So "@HL"
    // gives ".*.", "LLH" gives "*..", and "@@H" gives "..*".
    std::string marks(n, '.');
    size_t chosen = n - 1;
    bool found = false;
    if (n >= 2 && weights[n - 2] == 'H') {
        chosen = n - 2;
        found = true;
    } else if (n >= 3 && weights[n - 3] != '@') {
        chosen = n - 3;
        found = true;
    } else if (n >= 3) {
        for (size_t k = 0; k < n - 3 && !found; k++)
            if (weights[k] == 'H') {
                chosen = k;
                found = true;
            }
    }
    for (size_t k = 0; k + 1 < n && !found; k++)
        if (weights[k] != '@') {
            chosen = k;
            found = true;
        }
    marks[chosen] = '*';
    return marks;
}

// Rewrites one syllable without its old stress marks, mark placed before its first vowel of
// value 2 or more (none for '.').
std::string marked(const std::string &text, char mark) {
    // For '*' and a vowel "a" of value 2, "t a" becomes "t * a". A syllable without a vowel of
    // value 2 or more gets no mark, whatever was chosen for it.
    std::string out;
    bool done = mark == '.';
    size_t i = 0;
    while (i < text.size()) {
        if (isBlank(text[i])) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && !isBlank(text[end]))
            end++;
        std::string token = text.substr(i, end - i);
        i = end;
        if (token == "*" || token == "~" || token == "-") {
            // The blank after a dropped mark goes with it, or two blanks would be left side by
            // side.
            if (i < text.size() && isBlank(text[i]))
                i++;
            continue;
        }
        if (!done && vowelValue(token) >= 2) {
            out += mark;
            out += ' ';
            done = true;
        }
        out += token;
    }
    return out;
}

std::string stressed(const std::string &s, const char *tag) {
    std::vector<std::string> pieces = syllableTexts(s);
    std::string weights;
    // Only syllables with content get a weight, so the marks are counted over these and not over
    // all pieces.
    for (const std::string &piece : pieces)
        if (!emptySyllable(piece))
            weights += weight(piece);
    if (weights.empty())
        return s;
    std::string marks = stressOf(weights, tag);
    std::string out;
    size_t syllable = 0, at = 0;
    for (size_t p = 0; p < pieces.size(); p++) {
        // at follows the position in the original string, where the character between two pieces
        // is the separator to restore.
        if (p > 0)
            out += s[at++];
        char mark = '.';
        // Relies on the stress text holding a character for each weighed syllable, those from the
        // table rows included.
        if (!emptySyllable(pieces[p]))
            mark = marks[syllable++];
        out += marked(pieces[p], mark);
        at += pieces[p].size();
    }
    return out;
}

} // namespace

void acquirePhoneTables(const Reporter *module) {
    std::lock_guard<std::mutex> lock(tablesLock);
    if (!syllableUsers) {
        vowels = makeStringTable(vowelName);
        consonants = makeStringTable(consonantName);
        onsets = makeStringTable(onsetClusterName);
        codas = makeStringTable(codaClusterName);
        // A partial build is undone before fail() throws. The count is still 0 then, so the next
        // acquire builds from scratch.
        if (!vowels || !consonants || !onsets || !codas) {
            strtab_free(vowels);
            strtab_free(consonants);
            strtab_free(onsets);
            strtab_free(codas);
            fail(module, ERR_MEMORY, "en_transcri: cannot build the phone tables");
        }
        builds++;
    }
    syllableUsers++;
}

void releasePhoneTables() {
    std::lock_guard<std::mutex> lock(tablesLock);
    // The count is checked before it is lowered: 1 means this is the last user. A release without
    // a user changes nothing.
    if (syllableUsers == 1) {
        strtab_free(vowels);
        strtab_free(consonants);
        strtab_free(onsets);
        strtab_free(codas);
    }
    if (syllableUsers > 0)
        syllableUsers--;
}

int phoneTableUsers() {
    std::lock_guard<std::mutex> lock(tablesLock);
    return syllableUsers;
}

int phoneTableBuilds() {
    std::lock_guard<std::mutex> lock(tablesLock);
    return builds;
}

int vowelIndex(const char *name) {
    return static_cast<int>(findInStringTable(name, vowels.get()));
}

// The null test comes first because sonority() takes a std::string, which must not be built from a
// null pointer.
int consonantSonority(const char *name) {
    return name ? sonority(name) : 0;
}

HeapText insertSchwas(const Reporter *module, HeapText text) {
    return guarded(module, text, [](std::string s) { return schwas(std::move(s)); });
}

HeapText syllabify(const Reporter *module, HeapText text) {
    return guarded(module, text, [](const std::string &s) { return syllables(s); });
}

HeapText placeStress(const Reporter *module, HeapText text, const char *tag) {
    return guarded(module, text, [tag](const std::string &s) { return stressed(s, tag); });
}

} // namespace tessivane
