/*
 * Rewrites the phonetic transcriptions of words by context rules. init compiles and checks the
 * tables of replacements and rule blocks and gives each block a bit filter. Words then enter a
 * sliding window at its right end, so that a word is rewritten once words after it are known, or
 * when a silence, an SGM code or flush closes the run of words. Each group of a transcription goes
 * through the active blocks in order: the filter picks candidate rules, matchRule confirms them,
 * and the result feeds the next block. Text returns to the item only as its word leaves the
 * window.
 */
#include "modules/polyglot/rewrite.h"
#include "modules/polyglot/voice_language.h"
#include "modules/polyglot/word_items.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"

namespace tessivane {

namespace {

// Tables larger than these are taken as broken rather than read on without end.
constexpr size_t MAX_TABLE_ROWS = size_t{1} << 20;
// checkRulePattern enforces this once at load; matchPattern, flattenSequence and takenRows walk
// the same trees without counting depth and rely on it.
constexpr int MAX_PATTERN_DEPTH = 64;

constexpr uint8_t SECTION_SIGN = 0xA7; // '§' in Latin-1; in UTF-8 it follows 0xC2

// These bytes stand for a word edge in a literal, not for a phoneme. '$' asks for the edge alone,
// '#' for the outer edge of a group's first or last word, '|' for an edge that is not that, and
// '§' for an SGM_STG mark there; the literal matchers hold the tests.
bool isBoundary(uint8_t c) {
    return c == SECTION_SIGN || c == '#' || c == '$' || c == '|';
}

// The texts of a NUL-separated list ended by an empty text, at most limit of them.
template <class F> bool forEachListText(const char *list, F f) {
    // On overrun f has already been given the first MAX_TABLE_ROWS texts, so a caller has to drop
    // what it collected.
    size_t n = 0;
    for (const char *p = list; *p; p += std::strlen(p) + 1) {
        if (++n > MAX_TABLE_ROWS)
            return false;
        f(p);
    }
    return true;
}

} // namespace

// What storeSequence fills during an enumeration: got tells a sequence of no phonemes from no
// sequence at all.
struct RewriteModule::SequenceSink {
    std::vector<int32_t> *ids;
    bool got = false;
};

// State that rewriteGroup shares with rewriteAlternative across one enumeration. fresh gathers the
// rewritten sequences into one new graph; the group takes its text only when changed is set and
// failed is not.
struct RewriteModule::AlternativeRun {
    int place;
    const CompiledBlock *block; // null for the terminating block
    TranscriptionParser *fresh;
    bool changed = false;
    bool failed = false;
};

RewriteModule::RewriteModule(const Reporter *owner, LanguageCode language, int encoding)
    : ProcessingModule(owner), language_(language), encoding_(encoding), alphabet(language),
      freshParser_(&alphabet) {}

RewriteModule::~RewriteModule() {
    purge();
}

// May run again: the profiles and the compiled tables are cleared and rebuilt. The order matters,
// since loadRules enumerates through storeVisitor_ and ends in settleBlocks, which reads
// profiles_.
void RewriteModule::init() {
    storeVisitor_ = {this, &RewriteModule::storeSequence};
    alternativeVisitor_ = {this, &RewriteModule::rewriteAlternative};
    profiles_.clear();
    const char *profile = getStringParam("profile");
    if (profile && *profile) {
        std::string list = profile;
        size_t start = 0;
        while (true) {
            size_t end = list.find(',', start);
            profiles_.push_back(list.substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    trace_ = isVerbose();
    multitrans_ = getBoolParam("multitrans");
    if (!loadRules())
        fail(this, ERR_MISUSE, "Failed to initialise rewrite rules");
    clearWindow();
    stgPending_ = false;
    final_ = false;
}

// Makes sure of the pointers, lengths and class numbers that the matchers follow unchecked. Null
// counts as invalid here, so loadRules asks only about the contexts a rule has.
bool RewriteModule::checkRulePattern(const RewritePattern *pattern, int depth, int line) {
    if (!pattern)
        return false;
    if (depth > MAX_PATTERN_DEPTH) {
        reportError("%s (%d): rule of line %d nests its patterns too deeply", "rewrite.cpp",
                    __LINE__, line);
        return false;
    }
    switch (pattern->op) {
    case REWRITE_LITERAL:
        // The stored length must end exactly at the terminator, and at most one byte more than it
        // is read to find out. For "ab" a value of 2 passes, while 1 and 3 fail because strnlen
        // gives 2 for both.
        if (pattern->text && pattern->value >= 0 &&
            strnlen(pattern->text, static_cast<size_t>(pattern->value) + 1) ==
                static_cast<size_t>(pattern->value))
            return true;
        break;
    case REWRITE_CLASS:
        if (pattern->value >= 0 && static_cast<size_t>(pattern->value) < classCount_)
            return true;
        break;
    case REWRITE_ALTERNATIVE:
    case REWRITE_SEQUENCE:
        return checkRulePattern(pattern->first, depth + 1, line) &&
               checkRulePattern(pattern->second, depth + 1, line);
    case REWRITE_NEGATION:
        return checkRulePattern(pattern->first, depth + 1, line);
    default:
        break;
    }
    reportError("%s (%d): rule of line %d has an invalid pattern", "rewrite.cpp", __LINE__, line);
    return false;
}

// Each stage needs the one before it: patterns are checked against classCount_, rules against the
// number of replacements, and the filters are built from classMembers_ and idSpan_. False means a
// malformed table, and the load stops there.
bool RewriteModule::loadRules() {
    replacements_.clear();
    blocks_.clear();
    classes_ = symbolClasses();
    classCount_ = 0;
    while (classes_ && classes_[classCount_] && classCount_ < MAX_TABLE_ROWS)
        ++classCount_;
    // Class membership by phoneme id, so that matching never reads the class texts.
    idSpan_ = int64_t(alphabet.size()) - MARK_LOWEST;
    // One row for each class and one column for each id from MARK_LOWEST up. With an idSpan_ of
    // 100, id MARK_LOWEST + 5 of class 2 is at 2 * 100 + 5 = 205.
    classMembers_.assign(classCount_ * size_t(idSpan_), 0);
    for (size_t c = 0; c < classCount_; ++c)
        for (int64_t at = 0; at < idSpan_; ++at)
            classMembers_[c * size_t(idSpan_) + size_t(at)] =
                inClass(alphabet.symbol(int32_t(at + MARK_LOWEST)), int32_t(c)) ? 1 : 0;

    const RewriteReplacement *table = replacements();
    for (size_t r = 0; table && table[r].text; ++r) {
        if (r >= MAX_TABLE_ROWS)
            return false;
        const RewriteReplacement &entry = table[r];
        size_t real = strnlen(entry.text, MAX_GROUP_LENGTH + 1);
        if (entry.length < 0 || static_cast<uint64_t>(entry.length) > real ||
            !alphabet.checkSyntax(entry.text, static_cast<size_t>(entry.length))) {
            int shown =
                static_cast<int>(entry.length < 0 ? 0 : std::min<int64_t>(entry.length, real));
            reportError("%s (%d): invalid pronunciation %.*s", "rewrite.cpp", __LINE__, shown,
                        entry.text);
            return false;
        }
        CompiledReplacement compiled;
        std::string text(entry.text, static_cast<size_t>(entry.length));
        // Only the first group of a replacement is used: "a;b" leaves "a", and without a ';' find
        // returns npos and the whole text stays.
        compiled.text = text.substr(0, text.find(';'));
        compiled.alternatives = compiled.text.find('<') != std::string::npos;
        // An empty text is a deletion and leaves ids empty. Otherwise ids hold the first sequence
        // only, which later matches see, while compiled.text keeps the alternatives for the
        // output.
        if (!compiled.text.empty()) {
            TranscriptionParser parser(&alphabet);
            if (!firstSequence(parser, compiled.text.data(), compiled.text.size(), compiled.ids)) {
                reportError("%s (%d): invalid pronunciation %.*s", "rewrite.cpp", __LINE__,
                            static_cast<int>(compiled.text.size()), compiled.text.data());
                return false;
            }
        }
        // An accepted row adds an entry even when it is empty, because a rule names its
        // replacement by row number.
        replacements_.push_back(std::move(compiled));
    }

    const RewriteBlock *blocks = rules();
    const RewriteRule *records = ruleCount();
    // The rule records lie in one array, block after block: blocks of 3, 4 and 2 rules start at 0,
    // 3 and 7. A wrong count in one block would shift the rules of those after it.
    size_t used = 0;
    // A table of a known number of sets may hold sets of no rules; otherwise the first such set
    // ends it.
    const int32_t sets = ruleSetCount();
    for (size_t b = 0;
         blocks && (sets >= 0 ? b < static_cast<size_t>(sets) : blocks[b].ruleCount != 0); ++b) {
        const RewriteBlock &block = blocks[b];
        if (b >= MAX_TABLE_ROWS || block.ruleCount < 0 || (block.ruleCount > 0 && !records))
            return false;
        CompiledBlock compiled;
        compiled.rules = records + used;
        compiled.count = block.ruleCount;
        compiled.flags = block.flags;
        used += static_cast<size_t>(block.ruleCount);
        int line = block.ruleCount > 0 ? compiled.rules[0].line : 0;
        if (block.languages) {
            // A block with a list is bound to it even when the list is empty; it then matches no
            // voice language once one is set.
            compiled.anyLanguage = false;
            bool whole = forEachListText(block.languages, [&](const char *declaration) {
                LanguageTag tag;
                if (tag.parse(declaration) != 0)
                    fail(this, ERR_MISUSE, "%s (%d): invalid language declaration %s",
                         "rewrite.cpp", line, declaration);
                if (getMacroLanguageCode(tag) != getMacroLanguageCode(language_))
                    fail(this, ERR_MISUSE,
                         "%s (%d): rule language declaration %s incompatible with %s",
                         "rewrite.cpp", line, declaration, getModuleId());
                compiled.languages.push_back(tag);
            });
            if (!whole)
                return false;
        }
        if (block.profiles) {
            compiled.anyProfile = false;
            if (!forEachListText(block.profiles,
                                 [&](const char *p) { compiled.profiles.push_back(p); }))
                return false;
        }
        // After this loop applyRules uses replacement as an index without a test of its own. A
        // null context asks nothing, and a null focus makes a rule that inserts.
        for (int32_t i = 0; i < compiled.count; ++i) {
            const RewriteRule &rule = compiled.rules[i];
            if (rule.replacement < 0 ||
                static_cast<size_t>(rule.replacement) >= replacements_.size()) {
                reportError("%s (%d): rule of line %d names no replacement", "rewrite.cpp",
                            __LINE__, rule.line);
                return false;
            }
            if ((rule.left && !checkRulePattern(rule.left, 0, rule.line)) ||
                (rule.focus && !checkRulePattern(rule.focus, 0, rule.line)) ||
                (rule.right && !checkRulePattern(rule.right, 0, rule.line)))
                return false;
        }
        // Comes after the checks, as indexBlock follows the patterns without any.
        indexBlock(compiled);
        blocks_.push_back(std::move(compiled));
    }
    settleBlocks();
    return true;
}

RewriteModule::FirstSet RewriteModule::firstSet(const RewritePattern *pattern,
                                                bool backward) const {
    FirstSet set;
    set.ids.assign(size_t(idSpan_), 0);
    auto symbolStep = [&](const char *text, size_t length) {
        for (int64_t at = 0; at < idSpan_; ++at) {
            const char *symbol = alphabet.symbol(int32_t(at + MARK_LOWEST));
            if (symbol && alphabet.compareSymbol(symbol, text, length))
                set.ids[size_t(at)] = 1;
        }
    };
    switch (pattern->op) {
    case REWRITE_LITERAL: {
        auto length = static_cast<size_t>(pattern->value);
        const char *text = pattern->text;
        if (length == 0) {
            set.nullable = true;
            break;
        }
        if (backward) {
            if (isBoundary(static_cast<uint8_t>(text[length - 1]))) {
                set.any = true;
                break;
            }
            size_t step = (length >= 3 && text[length - 1] == '"') ? 3 : 1;
            symbolStep(text + length - step, step);
        } else {
            auto c = static_cast<uint8_t>(text[0]);
            if (c == 0xC2 && length > 1 && static_cast<uint8_t>(text[1]) == SECTION_SIGN)
                c = SECTION_SIGN;
            if (isBoundary(c)) {
                set.any = true;
                break;
            }
            symbolStep(text, length);
        }
        break;
    }
    case REWRITE_CLASS:
        for (int64_t at = 0; at < idSpan_; ++at)
            set.ids[size_t(at)] = classHas(pattern->value, int32_t(at + MARK_LOWEST));
        break;
    case REWRITE_ALTERNATIVE: {
        FirstSet a = firstSet(pattern->first, backward), b = firstSet(pattern->second, backward);
        set.any = a.any || b.any;
        set.nullable = a.nullable || b.nullable;
        for (size_t at = 0; at < set.ids.size(); ++at)
            set.ids[at] = a.ids[at] | b.ids[at];
        break;
    }
    case REWRITE_SEQUENCE: {
        const RewritePattern *near = backward ? pattern->second : pattern->first;
        const RewritePattern *far = backward ? pattern->first : pattern->second;
        set = firstSet(near, backward);
        if (set.any || !set.nullable)
            break;
        // The near part may take nothing: the far part may then begin the match.
        FirstSet b = firstSet(far, backward);
        set.any = b.any;
        set.nullable = b.nullable;
        for (size_t at = 0; at < set.ids.size(); ++at)
            set.ids[at] |= b.ids[at];
        break;
    }
    case REWRITE_NEGATION:
        set.nullable = true; // a look-ahead: it takes nothing
        break;
    default:
        set.any = true;
        break;
    }
    return set;
}

namespace {

// Lists the parts of pattern in the order its match takes them: a sequence's parts in turn.
void flattenSequence(const RewritePattern *pattern, bool backward,
                     std::vector<const RewritePattern *> &out) {
    if (!pattern)
        return;
    // A sequence of a, b and c comes out as a, b, c, or as c, b, a when backward. An alternative
    // is not opened here, since takenRows has to branch on it.
    if (pattern->op == REWRITE_SEQUENCE) {
        flattenSequence(backward ? pattern->second : pattern->first, backward, out);
        flattenSequence(backward ? pattern->first : pattern->second, backward, out);
    } else {
        out.push_back(pattern);
    }
}

} // namespace

// Marks in each row the ids that some match could take at that distance from the rule's position,
// counting away from it in either direction. A row may hold too much but must not leave out an id
// that matches, as applyRules does not try a rule its rows reject. Paths through alternatives
// share the rows, so marks are only added.
void RewriteModule::takenRows(std::vector<const RewritePattern *> patterns, size_t offset,
                              bool backward, TakenRows &taken) const {
    const size_t outside = size_t(idSpan_);
    // Gives up narrowing from this row on: the columns, the outside one included, are let through
    // and the matchers decide.
    auto anyFrom = [&](size_t from) {
        for (size_t t = from; t < taken.rows.size(); ++t)
            std::fill(taken.rows[t].begin(), taken.rows[t].end(), 1);
    };
    for (size_t j = 0; j < patterns.size(); ++j) {
        if (offset >= taken.rows.size())
            return;
        const RewritePattern *pattern = patterns[j];
        switch (pattern->op) {
        case REWRITE_CLASS:
            for (int64_t at = 0; at < idSpan_; ++at)
                taken.rows[offset][size_t(at)] |=
                    classHas(pattern->value, int32_t(at + MARK_LOWEST));
            ++offset;
            break;
        case REWRITE_LITERAL: {
            // One row per symbol, as the literal matchers step. A boundary is matched only at
            // the word's edge, so the offsets from it on lie outside the word.
            auto symbolRow = [&](const char *text, size_t length) {
                for (int64_t at = 0; at < idSpan_; ++at) {
                    const char *symbol = alphabet.symbol(int32_t(at + MARK_LOWEST));
                    if (symbol && alphabet.compareSymbol(symbol, text, length))
                        taken.rows[offset][size_t(at)] = 1;
                }
                ++offset;
            };
            // A boundary ends the walk: for "a$b" forward, the first row gets a, the rows after it
            // get the outside column, and b, which lies in the next word, is not recorded.
            auto boundary = [&] {
                for (size_t t = offset; t < taken.rows.size(); ++t)
                    taken.rows[t][outside] = 1;
            };
            const char *text = pattern->text;
            auto length = static_cast<size_t>(pattern->value);
            if (!backward) {
                for (size_t k = 0; k < length;) {
                    auto c = static_cast<uint8_t>(text[k]);
                    if (c == 0xC2 && k + 1 < length &&
                        static_cast<uint8_t>(text[k + 1]) == SECTION_SIGN)
                        c = SECTION_SIGN;
                    if (isBoundary(c))
                        return boundary();
                    if (offset >= taken.rows.size())
                        return;
                    symbolRow(text + k, length - k);
                    k += alphabet.advance(text + k, length - k);
                }
            } else {
                for (size_t k = length; k > 0;) {
                    if (isBoundary(static_cast<uint8_t>(text[k - 1])))
                        return boundary();
                    if (offset >= taken.rows.size())
                        return;
                    // The step has to be the one matchLiteralBackward takes, or the rows would be
                    // shifted against the phonemes it reads and matching rules would be filtered
                    // out.
                    size_t step = (k >= 3 && text[k - 1] == '"') ? 3 : 1;
                    symbolRow(text + k - step, step);
                    k -= step;
                }
            }
            break;
        }
        case REWRITE_ALTERNATIVE: {
            // Either part may be the one taken, each followed by the rest.
            if (--taken.budget < 0)
                return anyFrom(offset);
            // Each path is one part followed by the patterns still to come, so alternatives in a
            // row multiply: three of them can use 1 + 2 + 4 = 7 of the budget. When it runs out,
            // the filter becomes looser but loses no match.
            for (const RewritePattern *part : {pattern->first, pattern->second}) {
                std::vector<const RewritePattern *> path;
                flattenSequence(part, backward, path);
                path.insert(path.end(), patterns.begin() + ptrdiff_t(j) + 1, patterns.end());
                takenRows(std::move(path), offset, backward, taken);
            }
            return;
        }
        case REWRITE_NEGATION:
            break; // takes nothing
        default:
            return anyFrom(offset);
        }
    }
    // Past the match nothing is asked.
    anyFrom(offset);
}

// Turns the rules' rows into one bit table. For each offset and column it holds a mask with bit r
// set when rule r allows that phoneme there; applyRules ANDs one mask per offset to get the rules
// worth trying.
void RewriteModule::indexBlock(CompiledBlock &block) const {
    const size_t count = size_t(block.count);
    const size_t columns = size_t(idSpan_) + 1;
    std::vector<std::vector<std::vector<uint8_t>>> ahead(count), behind(count);
    RuleFilter &filter = block.filter;
    filter = RuleFilter{};
    // Seventy rules need (70 + 63) / 64 = 2 words; rule 69 is then bit 5 of word 1.
    filter.words = (count + 63) / 64;
    // With no table the mask in applyRules would stay all ones, and for 70 rules bits 70 to 127
    // would index past the block's rules.
    filter.ahead = count > 0 ? 1 : 0; // so that every mask is made from a table
    // The offsets up to the last where a row rejects anything.
    auto used = [&](const std::vector<std::vector<uint8_t>> &rows) {
        size_t n = rows.size();
        while (n > 0 && std::count(rows[n - 1].begin(), rows[n - 1].end(), 1) == ptrdiff_t(columns))
            --n;
        return n;
    };
    for (size_t r = 0; r < count; ++r) {
        const RewriteRule &rule = block.rules[r];
        // The right context goes on from where the focus ends, or from the position.
        std::vector<const RewritePattern *> patterns;
        flattenSequence(rule.focus, false, patterns);
        flattenSequence(rule.right, false, patterns);
        TakenRows taken;
        taken.rows.assign(MAX_FILTER_AHEAD, std::vector<uint8_t>(columns, 0));
        takenRows(std::move(patterns), 0, false, taken);
        ahead[r] = std::move(taken.rows);
        patterns.clear();
        flattenSequence(rule.left, true, patterns);
        taken = TakenRows{};
        taken.rows.assign(MAX_FILTER_BEHIND, std::vector<uint8_t>(columns, 0));
        takenRows(std::move(patterns), 0, true, taken);
        behind[r] = std::move(taken.rows);
        // The rule that looks furthest sets the number of tables; in the rows beyond its own reach
        // a rule lets everything through.
        filter.ahead = std::max(filter.ahead, used(ahead[r]));
        filter.behind = std::max(filter.behind, used(behind[r]));
    }
    filter.rows.assign((filter.ahead + filter.behind) * columns * filter.words, 0);
    // With two tables ahead and two behind, the offsets are 0, 1, -1 and -2 from the position.
    for (size_t t = 0; t < filter.ahead + filter.behind; ++t) {
        filter.start[t] = t * columns * filter.words;
        filter.offset[t] = t < filter.ahead ? int64_t(t) : -1 - int64_t(t - filter.ahead);
    }
    for (size_t t = 0; t < filter.ahead + filter.behind; ++t)
        for (size_t r = 0; r < count; ++r) {
            const auto &row = t < filter.ahead ? ahead[r][t] : behind[r][t - filter.ahead];
            for (size_t column = 0; column < columns; ++column)
                if (row[column])
                    filter.rows[(t * columns + column) * filter.words + r / 64] |= uint64_t{1}
                                                                                   << (r % 64);
        }
}

// Keeps up to WINDOW retired words for addWord to reuse; the reset frees the word when there is no
// room for it.
void RewriteModule::retireWord(int place) {
    if (words_[place] && spareWords_.size() < WINDOW)
        spareWords_.push_back(std::move(words_[place]));
    words_[place].reset();
}

// first_ is the leftmost slot in use, and WINDOW means that none is. Nothing is written to the
// items here.
void RewriteModule::clearWindow() {
    for (int p = 0; p < WINDOW; ++p) {
        items_[p] = nullptr;
        retireWord(p);
    }
    first_ = WINDOW;
}

// Drops the waiting words without writing them back, so their items keep the transcription they
// came with; flush is the call that finishes them.
void RewriteModule::purge() {
    clearWindow();
    stgPending_ = false;
    final_ = false;
}

// runRules(true) sets final_ and releaseWords reads it to let the whole window go, so it is reset
// only after both.
void RewriteModule::flush() {
    runRules(true);
    releaseWords();
    final_ = false;
}

void RewriteModule::voiceChange(int voiceIndex) {
    LanguageTag taken = voiceLanguageAt(*this, voiceIndex);
    // The words waiting in the window came before the change, so they are rewritten and released
    // under the old language and the old active blocks.
    flush();
    voiceLanguage_ = taken;
    hasVoiceLanguage_ = true;
    settleBlocks();
}

// rewriteGroup reads only the cached active flag, so this has to run after a change of blocks_,
// profiles_ or the voice language. An inverse block is active exactly when the test fails.
void RewriteModule::settleBlocks() {
    for (size_t b = 0; b < blocks_.size(); ++b) {
        bool test = languageMatches(b) && profileMatches(b);
        blocks_[b].active = test != ((blocks_[b].flags & REWRITE_BLOCK_INVERSE) != 0);
    }
}

void RewriteModule::processItem(Item *item) {
    switch (item->type) {
    case ITEM_SIL:
        // A silence with a duration closes the group; one of zero length is passed over, and the
        // words on both sides stay context for each other.
        if (static_cast<SilItem *>(item)->duration > 0) {
            runRules(true);
            releaseWords();
        }
        break;
    case ITEM_SGM: {
        int code = static_cast<SgmItem *>(item)->code;
        // Marks the newest word and, through stgPending_, the next one as meeting at such a code,
        // which is what '§' in a literal asks. The window stays open.
        if (code == SGM_STG || code == SGM_STG + 1) {
            if (first_ <= WINDOW - 1)
                words_[WINDOW - 1]->flags |= RW_STG_AFTER;
            stgPending_ = true;
        } else if (code >= SGM_GRS) {
            runRules(true);
            releaseWords();
        }
        break;
    }
    case ITEM_LNGST:
        if (LngstItem *word = lockOwnWord(*this, item, encoding_)) {
            // A word with no transcription starts no rewriting, but releaseWords still runs, so
            // that it does not wait when the window is empty.
            if (addWord(word))
                runRules(false);
            releaseWords();
        }
        break;
    default:
        break;
    }
}

int RewriteModule::addWord(LngstItem *item) {
    // Such a word stays out of the window, so no rule sees it, not even as context. Its phonetic
    // text is taken over at once, as writeBack is not called for it.
    if (item->xsc.isNull() || !*item->xsc.get()) {
        if (!item->phonetic.isNull()) {
            item->xsc = item->phonetic;
            item->pronType = 2;
        }
        return 0;
    }
    // The newest word goes in the last slot and the others move left, their flags with them. With
    // the window full, first_ stays 0 and the shift overwrites slot 0, so that word's text has to
    // be saved before the loop.
    if (first_ == WINDOW) {
        first_ = WINDOW - 1;
    } else {
        if (first_ == 0)
            writeBack(items_[0], *words_[0]); // not reached: the oldest leaves before
        else
            --first_;
        for (int p = first_; p < WINDOW - 1; ++p) {
            items_[p] = items_[p + 1];
            words_[p] = std::move(words_[p + 1]);
        }
    }
    std::unique_ptr<RewriteWord> word;
    if (spareWords_.empty()) {
        word = std::make_unique<RewriteWord>(&alphabet);
    } else {
        word = std::move(spareWords_.back());
        spareWords_.pop_back();
        word->clear();
    }
    word->transcription = item->xsc.get();
    // Only the first group is parsed here, as that is what neighbours see as context; rewriteWord
    // goes through the others itself.
    size_t groupEnd = word->transcription.find(';');
    if (groupEnd != std::string::npos)
        word->flags |= RW_MORE_GROUPS;
    const std::string_view group = std::string_view(word->transcription).substr(0, groupEnd);
    if (group.find('<') != std::string_view::npos)
        word->flags |= RW_ALTERNATIVES;
    if (stgPending_)
        word->flags |= RW_STG_BEFORE;
    stgPending_ = false;
    // rewriteWord skips a given word, while a guessed one meets only the blocks flagged for
    // guesses.
    if (item->pronType == 2)
        word->flags |= RW_GIVEN;
    else if (item->pronType == 3)
        word->flags |= RW_GUESSED;
    firstSequence(*word, group.data(), group.size());
    items_[WINDOW - 1] = item;
    words_[WINDOW - 1] = std::move(word);
    return 1;
}

// Called with false for each word added, so that slot 2 is rewritten with the words after it in
// view. On the final call slot 2 has been done already and 3 and 4 follow in that order, so that
// slot 4 sees slot 3 as rewritten.
void RewriteModule::runRules(bool final) {
    final_ = final;
    if (!final) {
        if (first_ == WINDOW - 1)
            words_[WINDOW - 1]->flags |= RW_GROUP_FIRST;
        if (first_ <= 2)
            rewriteWord(2);
        return;
    }
    if (first_ <= WINDOW - 1)
        words_[WINDOW - 1]->flags |= RW_GROUP_LAST;
    if (first_ <= 3)
        rewriteWord(3);
    if (first_ <= 4)
        rewriteWord(4);
}

// Without final_, only what comes before slot 1 is let go: after the next shift slot 1 is still
// left context for slot 2, but slot 0 is out of the window. Nothing leaves until slot 1 is filled,
// unless the window is empty.
void RewriteModule::releaseWords() {
    const Item *stop = nullptr;
    if (first_ < WINDOW && !final_) {
        if (first_ > 1)
            return;
        stop = items_[1];
        if (firstOwnWord(*this, encoding_) == stop)
            return;
    }
    releaseOwnWords(*this, encoding_, stop, [&](LngstItem *word) {
        // The window holds its words in queue order, so comparing with the leftmost is enough. A
        // word that did not enter it goes out as it is.
        if (first_ < WINDOW && word == items_[first_]) {
            writeBack(word, *words_[first_]);
            retireWord(first_);
            items_[first_] = nullptr;
            ++first_;
        }
        return true;
    });
    if (final_)
        clearWindow();
}

// A phonetic text given with the item wins over the rewritten transcription.
void RewriteModule::writeBack(LngstItem *item, RewriteWord &word) {
    if (!item->phonetic.isNull()) {
        item->xsc = item->phonetic;
        item->pronType = 2;
    } else {
        item->xsc.set(word.transcription.data(), word.transcription.size());
    }
}

int RewriteModule::storeSequence(std::span<const int32_t> sequence, SequenceSink &sink) {
    sink.ids->assign(sequence.begin(), sequence.end());
    sink.got = true;
    return 0;
}

bool RewriteModule::firstSequence(TranscriptionParser &parser, const char *text, size_t length,
                                  std::vector<int32_t> &ids) {
    // Emptied before anything can fail, so a failed parse leaves no old phonemes behind.
    ids.clear();
    parser.newGraph();
    if (!parser.parse(text, length))
        return false;
    std::vector<int32_t> &buffer = sequenceBuffer_;
    buffer.resize(length + 2);
    SequenceSink sink{&ids};
    int result = parser.enumerate(1, storeVisitor_, buffer.data(), length + 2, sink);
    return result == 0 && sink.got;
}

// Returns at once when the word already holds this text parsed, with a graph if one is asked for.
// Only the texts are compared, so code that changes word.ids has to clear word.parsed, as
// applyRules and rewriteAlternative do.
bool RewriteModule::firstSequence(RewriteWord &word, const char *text, size_t length,
                                  bool withGraph) {
    if (word.parsed && (word.graph || !withGraph) &&
        std::string_view(word.parsedText) == std::string_view(text, length))
        return word.parsedResult;
    // A text without alternatives needs its graph only where a group was enumerated.
    word.graph =
        withGraph || !TranscriptionParser::linearSequence(&alphabet, text, length, word.ids);
    word.parsedResult = !word.graph || firstSequence(word.parser, text, length, word.ids);
    word.parsedText.assign(text, length);
    word.parsed = true;
    return word.parsedResult;
}

std::string RewriteModule::symbolsOf(const std::vector<int32_t> &ids) const {
    std::string out;
    for (int32_t id : ids)
        if (const char *symbol = alphabet.symbol(id))
            out += symbol;
    return out;
}

void RewriteModule::rewriteWord(int place) {
    RewriteWord &word = *words_[place];
    if (word.flags & RW_GIVEN)
        return;
    const std::string &source = word.transcription;
    std::string &result = rewrittenText_;
    std::string &text = groupText_;
    result.clear();
    bool changed = false;
    size_t start = 0;
    while (true) {
        // Each group is rewritten by itself and the separators are put back, so "a;;b" keeps its
        // three groups.
        size_t end = source.find(';', start);
        if (end == std::string::npos)
            end = source.size();
        text.assign(source, start, end - start);
        if (rewriteGroup(place, text))
            changed = true;
        if (start > 0)
            result += ';';
        result += text;
        if (end == source.size())
            break;
        start = end + 1;
    }
    // source refers to word.transcription, so it is replaced only after the loop has read it to
    // the end.
    if (changed)
        word.transcription = result;
    // The neighbours' contexts see the rewritten first group.
    firstSequence(word, word.transcription.data(),
                  std::min(word.transcription.find(';'), word.transcription.size()));
}

// Text that fails the syntax check or cannot be parsed is left alone. Otherwise the blocks run in
// table order, each on the result of the one before: directly on word.ids for a single sequence,
// by enumeration once the text holds a '<'.
bool RewriteModule::rewriteGroup(int place, std::string &text) {
    RewriteWord &word = *words_[place];
    if (!alphabet.checkSyntax(text.data(), text.size()) ||
        !firstSequence(word, text.data(), text.size()))
        return false;
    bool alternatives = text.find('<') != std::string::npos;
    bool changed = false;
    for (const CompiledBlock &block : blocks_) {
        bool considered = !(word.flags & (RW_GIVEN | RW_GUESSED)) ||
                          ((word.flags & RW_GUESSED) && (block.flags & REWRITE_BLOCK_GUESSED));
        if (!considered)
            continue;
        if (!block.active)
            continue;
        if (!alternatives) {
            std::string out;
            if (applyRules(place, block, out)) {
                text = out;
                changed = true;
                // A replacement has brought alternatives in: later blocks take the enumerating
                // path, and the text is parsed again so that ids match it.
                if (text.find('<') != std::string::npos) {
                    alternatives = true;
                    firstSequence(word, text.data(), text.size());
                }
            }
            continue;
        }
        // The group, rewritten by an earlier block, may hold no alternative any longer; its
        // graph is walked all the same.
        firstSequence(word, text.data(), text.size(), true);
        freshParser_.newGraph();
        AlternativeRun run{place, &block, &freshParser_};
        std::vector<int32_t> &buffer = alternativeBuffer_;
        buffer.resize(text.size() + 2);
        // Without multitrans_ only the first sequence is visited, and if a rule changes it the new
        // text holds that sequence alone.
        int result = word.parser.enumerate(multitrans_ ? 0 : 1, alternativeVisitor_, buffer.data(),
                                           text.size() + 2, run);
        std::optional<std::string> written;
        if (result == 0 && !run.failed && run.changed)
            written = freshParser_.toText();
        // An overlong result is dropped, and the group goes on to the next block as it was.
        if (written && written->size() <= MAX_GROUP_LENGTH) {
            text = *written;
            changed = true;
        }
        // rewriteAlternative may have left another sequence, or a rewritten one, in word.ids, so
        // the text is parsed again.
        firstSequence(word, text.data(), text.size());
    }
    if (alternatives && !multitrans_) {
        // Without several pronunciations only the first survives.
        std::string reduced = symbolsOf(word.ids);
        if (reduced != text) {
            text = reduced;
            changed = true;
        }
    }
    return changed;
}

// applyRules works on word.ids, so each sequence is put there first. When a result cannot be
// parsed, failed is set and rewriteGroup keeps the text the group had before this block.
int RewriteModule::rewriteAlternative(std::span<const int32_t> sequence, AlternativeRun &run) {
    RewriteWord &word = *words_[run.place];
    // The first sequence is the one ids hold already.
    if (!std::equal(sequence.begin(), sequence.end(), word.ids.begin(), word.ids.end())) {
        word.parsed = false;
        word.ids.assign(sequence.begin(), sequence.end());
    }
    std::string &out = alternativeText_;
    // With several pronunciations a sequence that no rule touched is still parsed into fresh:
    // toText builds the group from fresh alone, and the sequence would be lost.
    if (run.block && applyRules(run.place, *run.block, out))
        run.changed = true;
    else if (!multitrans_)
        return 0; // the only sequence visited: the group is kept as it was
    else
        out = symbolsOf(word.ids);
    if (!run.fresh->parse(out.data(), out.size())) {
        run.failed = true;
        return 1;
    }
    return 0;
}

// Goes once through the word from left to right. Replacements are made in ids at once, so left
// contexts see earlier results and right contexts the phonemes still untouched, and the position
// jumps past a replacement, which this pass does not rewrite again. out receives the same change
// as text; it counts only when the result is true.
bool RewriteModule::applyRules(int place, const CompiledBlock &block, std::string &out) {
    RewriteWord &word = *words_[place];
    std::vector<int32_t> &ids = word.ids;
    out.clear();
    bool applied = false;
    int64_t position = 0;
    int64_t inserted = -1; // the phoneme before which an empty focus last inserted
    // The symbols of ids from here to position are not yet in out: they are written only
    // before a replacement and at the end, as out matters only once a rule applied.
    int64_t pending = 0;
    auto writePending = [&](int64_t to) {
        for (; pending < to; ++pending)
            if (const char *symbol = alphabet.symbol(ids[size_t(pending)]))
                out += symbol;
    };
    // Each filter table with the offset of the phoneme it looks at, and the word's phonemes as
    // the tables' columns (times the words of a column), the places past either edge outside.
    const RuleFilter &filter = block.filter;
    const size_t tables = filter.ahead + filter.behind;
    const uint64_t *const rows = filter.rows.data();
    const size_t *const start = filter.start;
    const int64_t *const offset = filter.offset;
    std::vector<size_t> &placed = filterColumns_;
    // The padding covers the offsets the filter can ask for: at position 0 the furthest place
    // behind is the first cell, and at position ids.size() the furthest ahead is the last.
    auto placeColumns = [&] {
        placed.assign(MAX_FILTER_BEHIND + ids.size() + MAX_FILTER_AHEAD,
                      size_t(idSpan_) * filter.words);
        for (size_t i = 0; i < ids.size(); ++i) {
            // As an unsigned value an id below MARK_LOWEST wraps to a large number, so one test
            // turns away ids on both sides of the span.
            uint64_t id = uint64_t(int64_t(ids[i]) - MARK_LOWEST);
            if (id < uint64_t(idSpan_))
                placed[MAX_FILTER_BEHIND + i] = size_t(id) * filter.words;
        }
    };
    placeColumns();
    // The place after the last phoneme counts too, so that a rule can insert at the end of the
    // word.
    while (position <= static_cast<int64_t>(ids.size())) {
        const RewriteRule *hit = nullptr;
        int64_t length = 0;
        const size_t *here = placed.data() + MAX_FILTER_BEHIND + position;
        for (size_t w = 0; w < filter.words && !hit; ++w) {
            // Starts from all 64 bits and strikes out the rules that reject the phoneme at some
            // offset, stopping early when none is left.
            uint64_t bits = ~uint64_t{0};
            for (size_t t = 0; t < tables && bits; ++t)
                bits &= rows[start[t] + here[offset[t]] + w];
            // Bits are taken from the lowest up, so rules are tried in table order and the first
            // match wins: with bits 2 and 4 of the first word set, rule 2 goes before rule 4.
            for (; bits && !hit; bits &= bits - 1) {
                const RewriteRule &rule = block.rules[w * 64 + size_t(std::countr_zero(bits))];
                if (!matchRule(place, position, rule, length))
                    continue;
                // An empty match does not insert twice before the same phoneme.
                if (length == 0 && position == inserted)
                    continue;
                hit = &rule;
            }
        }
        if (!hit) {
            ++position;
            continue;
        }
        writePending(position);
        const CompiledReplacement &replacement = replacements_[hit->replacement];
        // Tested before ids is changed. The break keeps what earlier rules did, because the
        // phonemes left over are still written after the loop.
        if (out.size() + replacement.text.size() > MAX_GROUP_LENGTH ||
            ids.size() - length + replacement.ids.size() > MAX_GROUP_LENGTH) {
            if (!warnedLength_)
                reportWarning("rewrite.r (%d): rule stopped: the pronunciation would exceed "
                              "%zu bytes",
                              hit->line, MAX_GROUP_LENGTH);
            warnedLength_ = true;
            break;
        }
        if (trace_)
            traceMessage(false, "rewrite.r (%d): \trule applied at position %d %s", hit->line,
                         static_cast<int>(position), symbolsOf(ids).c_str());
        ids.erase(ids.begin() + position, ids.begin() + position + length);
        ids.insert(ids.begin() + position, replacement.ids.begin(), replacement.ids.end());
        word.parsed = false; // ids no longer hold the parsed text's
        placeColumns();
        // out gets the replacement with its alternatives, whereas ids has received the first
        // sequence only, so later rules in this pass see just that one.
        out += replacement.text;
        if (replacement.alternatives)
            word.flags |= RW_ALTERNATIVES;
        if (trace_)
            traceMessage(true, " -> %.*s...", static_cast<int>(out.size()), out.data());
        applied = true;
        // If 1 of 5 phonemes is replaced by 3 at position 2, ids grows to 7 and the scan goes on
        // at 5, with 2 old phonemes still to see.
        position += static_cast<int64_t>(replacement.ids.size());
        pending = position;
        // The phoneme the insertion went in front of now stands at position: after one phoneme put
        // in at 2, inserted is 3, and only empty matches are barred there.
        if (length == 0)
            inserted = position;
        // Past a deletion of nothing the phoneme there is kept as it is.
        if (replacement.ids.empty() && length == 0)
            ++position;
    }
    if (applied)
        writePending(static_cast<int64_t>(ids.size()));
    return applied;
}

// The right context goes on from where the focus stopped, in the next word if need be, while the
// left context starts again from position. length is set even when a context then fails, so it
// counts only for a true result.
bool RewriteModule::matchRule(int place, int64_t position, const RewriteRule &rule,
                              int64_t &length) const {
    int at = place;
    int64_t index = position;
    if (rule.focus && !matchPattern(rule.focus, false, at, index))
        return false;
    // A focus that reached past the word's end takes the rest of the word.
    int64_t rest = static_cast<int64_t>(words_[place]->ids.size()) - position;
    // From position 2 in a word of 5 phonemes, a focus ending at index 4 has length 2; one that
    // went over the edge has length 5 - 2 = 3.
    length = at == place && index >= 0 ? std::min(index - position, rest) : rest;
    if (length < 0)
        length = 0;
    if (rule.left) {
        int back = place;
        int64_t backIndex = position;
        if (!matchPattern(rule.left, true, back, backIndex))
            return false;
    }
    if (rule.right && !matchPattern(rule.right, false, at, index))
        return false;
    return true;
}

// Compares only where a symbol of the class text begins, stepping with alphabet.advance, so that a
// symbol is not found inside a longer one.
bool RewriteModule::inClass(const char *symbol, int32_t classIndex) const {
    if (!symbol || classIndex < 0 || static_cast<size_t>(classIndex) >= classCount_)
        return false;
    const char *text = classes_[classIndex];
    size_t n = std::strlen(symbol);
    size_t remaining = std::strlen(text);
    for (size_t k = 0; k < remaining;) {
        size_t step = alphabet.advance(text + k, remaining - k);
        if (step == n && std::memcmp(text + k, symbol, n) == 0)
            return true;
        k += step;
    }
    return false;
}

// index lies between phonemes: forward the next one is ids[index], backward it is ids[index - 1].
// place and index move only on success, so after a failure a caller may try something else from
// the same place.
bool RewriteModule::matchPattern(const RewritePattern *pattern, bool backward, int &place,
                                 int64_t &index) const {
    // Past a boundary at the window's end nothing matches, so a negation holds there.
    if (index < 0)
        return pattern->op == REWRITE_NEGATION;
    int p = place;
    int64_t i = index;
    switch (pattern->op) {
    case REWRITE_LITERAL: {
        auto length = static_cast<size_t>(pattern->value);
        if (backward ? !matchLiteralBackward(pattern->text, length, p, i)
                     : !matchLiteralForward(pattern->text, length, p, i))
            return false;
        break;
    }
    case REWRITE_CLASS: {
        const RewriteWord &word = *words_[p];
        if (backward) {
            if (i <= 0 || !classHas(pattern->value, word.ids[i - 1]))
                return false;
            --i;
        } else {
            if (i >= static_cast<int64_t>(word.ids.size()) ||
                !classHas(pattern->value, word.ids[i]))
                return false;
            ++i;
        }
        break;
    }
    case REWRITE_ALTERNATIVE:
        // The first part that matches is kept even if what follows then fails. With the parts a
        // and ab before c, the phonemes a b c do not match, so the order of the parts counts.
        if (!matchPattern(pattern->first, backward, p, i)) {
            p = place;
            i = index;
            if (!matchPattern(pattern->second, backward, p, i))
                return false;
        }
        break;
    case REWRITE_SEQUENCE: {
        // Backwards the sequence is matched from its last part.
        const RewritePattern *near = backward ? pattern->second : pattern->first;
        const RewritePattern *far = backward ? pattern->first : pattern->second;
        if (!matchPattern(near, backward, p, i) || !matchPattern(far, backward, p, i))
            return false;
        break;
    }
    // p and i are discarded, so a negation takes no phoneme: it only looks ahead, or behind when
    // backward.
    case REWRITE_NEGATION:
        return !matchPattern(pattern->first, backward, p, i);
    default:
        return false;
    }
    place = p;
    index = i;
    return true;
}

// A boundary carries the match into the next word: "a$b" needs a as the last phoneme of this word
// and b as the first of the next. An edge with no word beyond it sets index to -1, which lets a
// literal end there but fails anything after it.
bool RewriteModule::matchLiteralForward(const char *text, size_t length, int &place,
                                        int64_t &index) const {
    size_t k = 0;
    while (k < length) {
        if (index < 0)
            return false;
        const RewriteWord &word = *words_[place];
        int64_t count = static_cast<int64_t>(word.ids.size());
        auto c = static_cast<uint8_t>(text[k]);
        size_t width = 1;
        if (c == 0xC2 && k + 1 < length && static_cast<uint8_t>(text[k + 1]) == SECTION_SIGN) {
            c = SECTION_SIGN;
            width = 2;
        }
        if (isBoundary(c)) {
            if (index != count)
                return false;
            if ((c == SECTION_SIGN && !(word.flags & RW_STG_AFTER)) ||
                (c == '#' && !(word.flags & RW_GROUP_LAST)) ||
                (c == '|' && (word.flags & RW_GROUP_LAST)))
                return false;
            k += width;
            if (place + 1 < WINDOW && words_[place + 1]) {
                ++place;
                index = 0;
            } else {
                index = -1;
            }
            continue;
        }
        size_t step = alphabet.advance(text + k, length - k);
        if (index >= count)
            return false;
        const char *symbol = alphabet.symbol(word.ids[index]);
        if (!symbol || !alphabet.compareSymbol(symbol, text + k, length - k))
            return false;
        ++index;
        k += step;
    }
    return true;
}

// The mirror of matchLiteralForward, reading the text from its end: a boundary needs index 0 and
// goes on at the end of the word before.
bool RewriteModule::matchLiteralBackward(const char *text, size_t length, int &place,
                                         int64_t &index) const {
    size_t k = length;
    while (k > 0) {
        if (index < 0)
            return false;
        const RewriteWord &word = *words_[place];
        auto c = static_cast<uint8_t>(text[k - 1]);
        size_t width = 1;
        if (c == SECTION_SIGN && k >= 2 && static_cast<uint8_t>(text[k - 2]) == 0xC2)
            width = 2;
        if (isBoundary(c)) {
            if (index != 0)
                return false;
            if ((c == SECTION_SIGN && !(word.flags & RW_STG_BEFORE)) ||
                (c == '#' && !(word.flags & RW_GROUP_FIRST)) ||
                (c == '|' && (word.flags & RW_GROUP_FIRST)))
                return false;
            k -= width;
            if (place - 1 >= first_ && words_[place - 1]) {
                --place;
                index = static_cast<int64_t>(words_[place]->ids.size());
            } else {
                index = -1;
            }
            continue;
        }
        // Read from the end, the width has to be told from the last byte: '"' is taken to end a
        // symbol of three bytes, and any other byte is a symbol of its own.
        size_t step = (k >= 3 && text[k - 1] == '"') ? 3 : 1;
        if (index <= 0)
            return false;
        const char *symbol = alphabet.symbol(word.ids[index - 1]);
        if (!symbol || !alphabet.compareSymbol(symbol, text + k - step, step))
            return false;
        --index;
        k -= step;
    }
    return true;
}

// Until a voice change has set a language, the blocks all match. After that the language, country
// and private-use parts have to agree within one declared tag, where a part left undeclared agrees
// with anything.
bool RewriteModule::languageMatches(size_t b) const {
    const CompiledBlock &block = blocks_[b];
    if (!hasVoiceLanguage_ || block.anyLanguage)
        return true;
    const LanguageTag &voice = voiceLanguage_;
    for (const LanguageTag &d : block.languages) {
        // A block declared for a main language acts for its varieties; one declared for a
        // variety acts for that variety only, not for the main language or a sister variety.
        bool language = d.languageCode() == 0 || d.languageCode() == voice.languageCode() ||
                        d.languageCode() == getMacroLanguageCode(voice);
        bool country = d.countryCode() == 0 || d.countryCode() == voice.countryCode();
        bool privateUse =
            !d.privateUseText() || (voice.privateUseText() &&
                                    std::strcmp(d.privateUseText(), voice.privateUseText()) == 0);
        if (language && country && privateUse)
            return true;
    }
    return false;
}

// One common name is enough, compared byte for byte. With no profile parameter profiles_ is empty,
// and a block that lists profiles does not match.
bool RewriteModule::profileMatches(size_t b) const {
    const CompiledBlock &block = blocks_[b];
    if (block.anyProfile)
        return true;
    for (const std::string &mine : profiles_)
        for (const std::string &theirs : block.profiles)
            if (mine == theirs)
                return true;
    return false;
}

} // namespace tessivane
