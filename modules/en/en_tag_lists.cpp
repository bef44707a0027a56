/*
 * Keeps and edits a word's alternative tags as one text separated by "/", in which the first tag
 * is the current choice and leading slashes are a prefix that edits preserve. Some functions find,
 * sort or promote tags in such a list, and others test the shape of a token. The lexical rules
 * then run over a word in table order, testing its spelling, its neighbours or its relation to the
 * lexicon, and each rule that fits puts its tag in front. Positions passed between the functions
 * are 1-based character offsets, with 0 for not found.
 */
#include "modules/en/en_tag_lists.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "kernel/core/reporter.h"
#include "modules/en/en_lexicon.h"
#include "modules/en/en_strings.h"
#include "modules/en/en_tagger_tables.h"

namespace tessivane {

namespace {

constexpr const char *TAG_LISTS_SOURCE = "modules/en/en_tag_lists";
// Texts the rules derive are built in a buffer of this size.
constexpr size_t BUFFER = 128;

// Empty pieces are kept, and an empty body gives one empty piece, so joining the result with "/"
// restores the text exactly.
std::vector<std::string> splitAlternatives(const std::string &body) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t slash = body.find('/', start);
        out.push_back(body.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos)
            return out;
        start = slash + 1;
    }
}

std::string joinAlternatives(const std::vector<std::string> &tags, size_t from = 0) {
    std::string out;
    for (size_t i = from; i < tags.size(); ++i) {
        if (i > from)
            out += '/';
        out += tags[i];
    }
    return out;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(const std::string &a, const char *b) {
    size_t n = strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

bool endsWithIgnoringCase(const std::string &word, const char *suffix) {
    size_t n = strlen(suffix);
    return word.size() >= n && equalsIgnoringCase(word.substr(word.size() - n), suffix);
}

// Joins a and b into the rules' buffer, cutting at its size with the warning of the part that
// did not fit; true when the text was lowered and found in the lexicon.
bool joinedInLexicon(Reporter &module, EnLexicon *lexicon, const std::string &a,
                     const std::string &b, bool argumentFirst) {
    std::string text;
    // The joined text is cut to 127 characters and still looked up. With a of 120 and b of 10
    // characters, 7 of b are kept; an a of 128 or more leaves no room for b.
    if (a.size() >= BUFFER) {
        module.reportWarning(argumentFirst ? "%s (%d): temporary prefix too long"
                                           : "%s (%d): word too long",
                             TAG_LISTS_SOURCE, __LINE__);
        text = a.substr(0, BUFFER - 1);
    } else {
        text = a;
        if (text.size() + b.size() >= BUFFER) {
            module.reportWarning(argumentFirst ? "%s (%d): word plus temporary prefix too long"
                                               : "%s (%d): word plus temporary suffix too long",
                                 TAG_LISTS_SOURCE, __LINE__);
            text += b.substr(0, BUFFER - 1 - text.size());
        } else {
            text += b;
        }
    }
    return isEnLexiconWord(lexicon, text.c_str());
}

// Kinds 8 and 9: the rest of the word beside the affix; a rest too long for the buffer fails.
bool restInLexicon(Reporter &module, EnLexicon *lexicon, const std::string &rest) {
    if (rest.size() >= BUFFER) {
        module.reportWarning("%s (%d): word too long", TAG_LISTS_SOURCE, __LINE__);
        return false;
    }
    return isEnLexiconWord(lexicon, rest.c_str());
}

bool ruleFits(Reporter &module, EnLexicon *lexicon, const LexicalRule &rule,
              const std::vector<std::string> &words, size_t index) {
    const std::string &word = words[index];
    const char *argument = rule.argument;
    // The argument's meaning depends on the kind: a character set for 0, a word for 1, 4 and 5, a
    // prefix for 2, 6 and 8, a suffix for 3, 7 and 9.
    size_t n = strlen(argument);
    switch (rule.kind) {
    case 0:
        return word.find_first_of(argument) != std::string::npos;
    case 1:
        return equalsIgnoringCase(word, argument);
    case 2:
        // Prefixes are compared with case, here and in kind 8, unlike suffixes and whole words.
        return word.compare(0, n, argument) == 0;
    case 3:
        return endsWithIgnoringCase(word, argument);
    case 4:
        // The word before the first one, like the one after the last, reads as a fixed marker, so
        // a rule can ask for the sentence's edge.
        return equalsIgnoringCase(index == 0 ? std::string("S-T-A-R-T") : words[index - 1],
                                  argument);
    case 5:
        return equalsIgnoringCase(
            index + 1 >= words.size() ? std::string("E-N-D") : words[index + 1], argument);
    case 6:
        return joinedInLexicon(module, lexicon, argument, word, true);
    case 7:
        return joinedInLexicon(module, lexicon, word, argument, false);
    case 8:
        // A word that is nothing but the prefix leaves an empty rest, which is never a lexicon
        // word, so the rule does not fit.
        return word.compare(0, n, argument) == 0 && restInLexicon(module, lexicon, word.substr(n));
    case 9:
        // The suffix test must come first: it ensures that word.size() - n does not wrap below
        // zero.
        return endsWithIgnoringCase(word, argument) &&
               restInLexicon(module, lexicon, word.substr(0, word.size() - n));
    default:
        return false;
    }
}

} // namespace

// Sorts by byte value behind the leading slashes: "//VB/NN" becomes "//NN/VB".
void sortTagList(std::string &list) {
    size_t lead = list.find_first_not_of('/');
    if (lead == std::string::npos)
        return;
    std::vector<std::string> tags = splitAlternatives(list.substr(lead));
    if (tags.size() < 2)
        return;
    std::sort(tags.begin(), tags.end());
    list = list.substr(0, lead) + joinAlternatives(tags);
}

// "/NN/VB" gives "NN"; a null list or one of slashes only gives an empty string.
std::string firstTag(const char *list) {
    if (!list)
        return {};
    while (*list == '/')
        ++list;
    const char *end = strchr(list, '/');
    return end ? std::string(list, end) : std::string(list);
}

// Compares whole pieces, so "NN" is not found in "NNS". For "VB" in "NN/VB" the piece starts at
// offset 3 and the result is 4.
int tagPosition(const char *tag, const char *list) {
    if (!tag || !list)
        return 0;
    size_t n = strlen(tag);
    for (const char *p = list;;) {
        const char *end = strchr(p, '/');
        size_t length = end ? size_t(end - p) : strlen(p);
        if (length == n && memcmp(p, tag, n) == 0)
            return int(p - list) + 1;
        if (!end)
            return 0;
        p = end + 1;
    }
}

// The order of tags decides, not that of the list: "VB/NN" against "NN/VB" gives 4, the place of
// "VB".
int anyTagPosition(const char *tags, const char *list) {
    if (!tags)
        return 0;
    for (const std::string &tag : splitAlternatives(tags))
        if (int position = tagPosition(tag.c_str(), list))
            return position;
    return 0;
}

// Expects a position as tagPosition() returns it. For "DT/NN/VB" and 7 the offsets run 0, 3, 6,
// and 6 matches 7 - 1, giving "VB/DT/NN". A position inside a tag, such as 5, is overshot and
// leaves the list unchanged.
void moveTagToFront(std::string &list, int position) {
    size_t lead = list.find_first_not_of('/');
    if (lead == std::string::npos || position < 1 || size_t(position - 1) < lead ||
        size_t(position - 1) >= list.size())
        return;
    std::vector<std::string> tags = splitAlternatives(list.substr(lead));
    size_t offset = lead, chosen = 0;
    while (chosen < tags.size() && offset < size_t(position - 1)) {
        offset += tags[chosen].size() + 1;
        ++chosen;
    }
    if (chosen >= tags.size() || offset != size_t(position - 1))
        return;
    std::string first = tags[chosen];
    tags.erase(tags.begin() + long(chosen));
    // The remaining tags are sorted, so their former order is lost.
    std::sort(tags.begin(), tags.end());
    list = list.substr(0, lead) + first;
    if (!tags.empty()) {
        list += '/';
        list += joinAlternatives(tags);
    }
}

// Accepts an optional "-", then digits, commas and points in free order, then an optional "s":
// "-1,200.5" and "1990s" pass, while "-" or "," alone fails for want of a digit.
bool isNumberLike(const char *text) {
    if (!text)
        return false;
    const char *p = text;
    if (*p == '-')
        ++p;
    bool digit = false;
    for (; *p && (isdigit((unsigned char)*p) || *p == ',' || *p == '.'); ++p)
        digit = digit || isdigit((unsigned char)*p);
    if (*p == 's')
        ++p;
    return digit && *p == '\0';
}

bool isOrdinalNumber(const char *text) {
    if (!text)
        return false;
    const char *p = text;
    // At least one digit must come before the suffix, which is matched in lower case only: "21st"
    // passes, "st" does not.
    while (isdigit((unsigned char)*p))
        ++p;
    if (p == text)
        return false;
    return !strcmp(p, "st") || !strcmp(p, "nd") || !strcmp(p, "rd") || !strcmp(p, "th");
}

// Looks up a lowered copy, so capitals in the word do not matter. Without a lexicon the answer is
// false, and rules of kinds 6 to 9 then never fit.
bool isEnLexiconWord(EnLexicon *lexicon, const char *text) {
    if (!lexicon || !text || !*text)
        return false;
    std::string lowered(text);
    lowerCaseInPlace(lowered.data());
    return enLexiconContains(*lexicon, lowered.c_str()) != 0;
}

void applyLexicalRules(Reporter &module, EnLexicon *lexicon, const std::vector<std::string> &words,
                       std::vector<std::string> &tags, size_t index, bool verbose) {
    if (index >= words.size() || index >= tags.size())
        return;
    // The table ends at a rule with a null newTag. The rules build on each other: each one sees
    // the list as the earlier ones left it, so their order matters.
    for (const LexicalRule *rule = enLexicalRules; rule->newTag; ++rule) {
        if (!ruleFits(module, lexicon, *rule, words, index))
            continue;
        std::string &list = tags[index];
        if (tagPosition(rule->newTag, list.c_str()))
            continue;
        // The whole list must equal the required text, not just its first tag: once "NN" has
        // become "VB/NN", a rule that requires "NN" no longer applies. An empty required text sets
        // no condition.
        if (*rule->required && list != rule->required)
            continue;
        // Put in front, the new tag becomes the one firstTag() returns, and the old ones stay as
        // alternatives.
        list = std::string(rule->newTag) + "/" + list;
        if (verbose)
            module.traceMessage(true, "%s (%d): lexical rule: %s %s %s %d --> %s/%s", rule->source,
                                rule->number, rule->required, rule->newTag, rule->argument,
                                rule->kind, words[index].c_str(), list.c_str());
    }
}

} // namespace tessivane
