/*
 * Rewrites the text of passing items with sets of replacement rules while keeping as many original
 * items as possible. Text items are locked, decoded to code points and queued; once enough text is
 * waiting, or a mark arrives, the queue is joined and the active sets run over it one after the
 * other. A position map from the joined to the rewritten text then decides which items pass
 * unchanged and which are replaced by new UTF-8 items. Unless all text is released, a tail stays
 * queued in its original form and is processed again with the text that follows. Scopes hold queue
 * indexes, so they are shifted whenever entries leave.
 */
#include "modules/services/textprocess.h"

#include <tessivane/io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "kernel/net/uri.h"
#include "kernel/net/uri_fetcher.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"

namespace tessivane {

namespace {

const Charset &utf8() {
    return *getCharsetByEncoding(TESSIVANE_UTF8);
}

// The underscore counts as a word character, so the text is not cut next to it within a name such
// as a_b.
bool isWordCharacter(uint32_t c) {
    return c == '_' || uisalnum(c);
}

// The text and encoding of a text item; false for other items.
bool textOf(Item *item, const char **text, int32_t *encoding) {
    switch (item->type) {
    case ITEM_TXT:
        *text = static_cast<TxtItem *>(item)->text.get();
        *encoding = static_cast<TxtItem *>(item)->encoding;
        return true;
    case ITEM_PTM_WORD:
        *text = static_cast<PtmWordItem *>(item)->text.get();
        *encoding = static_cast<PtmWordItem *>(item)->encoding;
        return true;
    case ITEM_PTM_SEPR:
        *text = static_cast<PtmSeprItem *>(item)->text.get();
        *encoding = static_cast<PtmSeprItem *>(item)->encoding;
        return true;
    default:
        return false;
    }
}

// Closes a fetched URI whatever happens to the load.
struct FetchGuard {
    UriFetcher *fetcher;
    UriFetch *fetch;
    ~FetchGuard() {
        if (fetch)
            fetcher->closeUri(fetch);
    }
};

} // namespace

TextProcess::TextProcess(const Reporter *owner) : ProcessingModule(owner) {}

TextProcess::~TextProcess() = default;

void TextProcess::init() {
    // Must be set before razUserRulesets is called, which leaves the sets alone in a
    // voice-specific module.
    voiceSpecific = std::strcmp(getModuleId(), "normaliser") != 0;
    resetPending();
    razUserRulesets();
    int32_t count = getIntParamDefault("textprocess.file.nb", 0);
    if (count > 0 && !voiceSpecific)
        fail(this, ERR_CONFIG,
             "module '%s' does not accept voice-specific text processor files in configuration",
             getModuleId());
    // The keys count from 1, and the sets are appended, so textprocess.file.1 is applied before
    // textprocess.file.2. A file that fails to load ends the initialisation.
    for (int32_t n = 1; n <= count; ++n) {
        char key[64];
        std::snprintf(key, sizeof key, "textprocess.file.%d", n);
        const char *path = getFileParam(key);
        loadRuleSetFile(path, path, -1, false);
        reportInfo("Loaded voice-specific text processor file '%s'", path);
    }
    if (voiceSpecific && count <= 0)
        reportInfo("No voice-specific text processor file loaded");
}

void TextProcess::processItem(Item *item) {
    switch (item->type) {
    case ITEM_TXT:
    case ITEM_PTM_WORD:
    case ITEM_PTM_SEPR:
        traiterTexte(item);
        break;
    case ITEM_SGM: {
        auto *sgm = static_cast<SgmItem *>(item);
        // The waiting text is released ahead of the mark, but this is not the end of the input:
        // the rules still run with MATCH_NOT_EOL.
        if (sgm->code >= SGM_TAG && sgm->number != 9)
            applyRuleSets(true, false);
        break;
    }
    case ITEM_SAY_AS:
        // The waiting text belongs to the previous say-as value, so it must be processed before
        // checkSayAs replaces that value.
        applyRuleSets(true, false);
        checkSayAs(static_cast<SayAsItem *>(item));
        break;
    case ITEM_LEXICON:
        // The sets in force must be applied to the waiting text before the item changes them.
        flush();
        if (!voiceSpecific)
            loadUserRuleSet(static_cast<LexiconItem *>(item));
        break;
    case ITEM_LOOKUP:
        flush();
        if (!voiceSpecific)
            handleLookup(static_cast<LookupItem *>(item));
        break;
    default:
        break;
    }
}

// The item stays locked from here until applyRuleSets or resetPending unlocks it. Its text must be
// UTF-8; another encoding or an invalid sequence ends in a misuse error.
void TextProcess::traiterTexte(Item *item) {
    lockItem(item);
    const char *text = nullptr;
    int32_t encoding = 0;
    if (!textOf(item, &text, &encoding))
        fail(this, ERR_MISUSE, "TextProcess::traiterTexte - unexpected item received");
    if (encoding != TESSIVANE_UTF8)
        fail(this, ERR_MISUSE,
             "TextProcess::traiterTexte - input text item encoding (%s) found, expected UTF-8",
             getTextEncodingName(encoding));
    PendingText entry;
    entry.item = item;
    // A null text counts as empty. The entry is queued all the same, so that the item keeps its
    // place among the others.
    const size_t length = text ? std::strlen(text) : 0;
    try {
        entry.text.reserve(length);
        for (size_t i = 0; i < length;) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte < 0x80 && byte) {
                entry.text.push_back(byte);
                ++i;
                continue;
            }
            // The smallest value allowed for each length exposes overlong forms: the bytes C1 81
            // would give 0x41, which fits in one byte, and are refused.
            uint32_t c = 0;
            int k = utf8Decode(text + i, length - i, &c);
            // Overlong forms are refused as the kernel's converters refuse them.
            if (k == 0 || (k == 2 && c < 0x80) || (k == 3 && c < 0x800) ||
                (k == 4 && c < 0x10000)) {
                std::string escaped;
                if (escapeInvalidUtf8(&utf8(), text, length, &escaped) == -2)
                    throwError(ERR_MEMORY);
                fail(this, ERR_MISUSE, "Unable to convert utf-8 to unicode : %.*s",
                     static_cast<int>(escaped.size()), escaped.c_str());
            }
            entry.text.push_back(c);
            i += static_cast<size_t>(k);
        }
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    // The invariant is that pendingCount equals the sum of remaining over the queue; applyRuleSets
    // sizes its buffers from it.
    entry.remaining = entry.text.size();
    pendingCount += entry.remaining;
    try {
        pending.push_back(std::move(entry));
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    // The loop ends because each run on a non-empty queue releases at least one code point.
    while (pendingCount >= RUN_THRESHOLD)
        applyRuleSets(false, false);
}

// Inserts the code points as a new item in front of the given one, so successive calls with the
// same item keep their order. A value that has no UTF-8 form is an error.
void TextProcess::emitText(Item *before, const uint32_t *text, size_t length) {
    encoded.clear();
    try {
        // UTF-8 needs at most four bytes for a code point.
        encoded.reserve(4 * length);
        char bytes[4];
        for (size_t i = 0; i < length; ++i) {
            if (text[i] < 0x80 && text[i]) {
                encoded.push_back(static_cast<char>(text[i]));
                continue;
            }
            int n = utf8Encode(text[i], bytes, sizeof bytes);
            if (n == 0)
                fail(this, ERR_MISUSE, "%s (%d) : Unable to convert unicode to utf-8",
                     __FILE_NAME__, 572);
            encoded.append(bytes, static_cast<size_t>(n));
        }
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    auto txt = makeOwned<TxtItem>();
    txt->text.set(encoded.data(), encoded.size());
    txt->encoding = TESSIVANE_UTF8;
    insertItemBefore(before, std::move(txt), 0);
}

// Items without text pass on as they are once everything before them has been released.
void TextProcess::releaseEmptyItems() {
    size_t released = 0;
    while (released < pending.size() && pending[released].remaining == 0) {
        unlockItem(pending[released].item);
        ++released;
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(released));
    shiftScopes(released);
}

// With releaseAll nothing is held back; without it a tail may stay queued. The final flag says
// whether the text ends here, so that end anchors may match.
void TextProcess::applyRuleSets(bool releaseAll, bool final) {
    // There is no text to rewrite. Empty items leave only if everything is to be released;
    // otherwise they wait, and atInputStart is not touched.
    if (pendingCount == 0) {
        if (releaseAll)
            releaseEmptyItems();
        return;
    }
    const size_t n = pendingCount;
    try {
        joined.resize(n + 1);
        itemEnds.resize(pending.size());
        positionMap.resize(n + 1);
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    // Each end is exclusive and counts in the joined text: items "ab", "" and "cd" give 2, 2 and
    // 4. The rule sets later move these ends into the rewritten text.
    size_t at = 0;
    for (size_t i = 0; i < pending.size(); ++i) {
        const PendingText &p = pending[i];
        std::copy(p.text.begin() + static_cast<std::ptrdiff_t>(p.start),
                  p.text.begin() + static_cast<std::ptrdiff_t>(p.start + p.remaining),
                  joined.begin() + static_cast<std::ptrdiff_t>(at));
        at += p.remaining;
        itemEnds[i] = static_cast<uint32_t>(at);
    }
    joined[n] = 0;
    positions.reset(n + 1);

    // Text that continues an earlier run does not begin the input, and text that is not final does
    // not end it, so anchors must not match at those borders.
    int flags = 0;
    if (!atInputStart)
        flags |= MATCH_NOT_BOL;
    if (!final)
        flags |= MATCH_NOT_EOL;
    try {
        current.assign(joined.begin(), joined.begin() + static_cast<std::ptrdiff_t>(n));
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    // No rule may make the text grow without bound: a user set could otherwise multiply it
    // rule after rule.
    const size_t maxOutput = 8 * n + 65536;
    // Each set works on the output of the one before, so the order of the scopes matters. A scope
    // without a set comes from a lookup whose id was not found.
    for (const RuleSetScope &scope : scopes) {
        if (!scope.ruleSet)
            continue;
        // apply updates the ends and positions in place, so a failing set could leave them half
        // changed; the copies allow a return to the last good state.
        savedEnds = itemEnds;
        savedPositions = positions;
        bool changed = false;
        int rc = scope.ruleSet->apply(current, rewritten, changed, itemEnds, positions, flags,
                                      sayAs.data(), sayAs.size(), maxOutput);
        if (rc < 0) {
            // The set is skipped: the positions go back to what they were before it.
            itemEnds.swap(savedEnds);
            positions = savedPositions;
            reportWarning("rules of text processor file '%s' could not be applied",
                          scope.ruleSet->getDisplayName());
            continue;
        }
        // If nothing changed, current already holds the text for the next set.
        if (changed)
            current.swap(rewritten);
    }
    atInputStart = false;
    // Afterwards positionMap[i] is the place of joined[i] in the rewritten text, or -1 if that
    // code point did not survive unmodified.
    positions.fill(positionMap);

    // k is the number of joined code points to release. The tail is held back because a match
    // could continue into text that has not arrived yet.
    size_t k = n;
    if (!releaseAll && n > KEPT_TAIL) {
        k = 0;
        // Searches backwards for an unmodified word break. If the tail were 4 and n were 10, the
        // search would start at 6; a space at 5 between two words gives k = 6 and leaves four code
        // points. The break must be unmodified because the tail is rewritten again from its
        // original text: a cut inside a replacement would split it.
        for (size_t i = n - KEPT_TAIL + 1; i-- > 0;) {
            if (positionMap[i] != -1 &&
                (!isWordCharacter(joined[i]) || !isWordCharacter(joined[i + 1]))) {
                k = i + 1;
                break;
            }
        }
        // Without a usable break everything is released; k = 0 would make no progress and keep
        // traiterTexte in its loop.
        if (k == 0) {
            reportWarning("%s(%d) : couldn't find a non-modified word break in a sequence of %d "
                          "characters, some text replacements may not be applied",
                          __FILE_NAME__, 447, static_cast<int>(n - KEPT_TAIL));
            k = n;
        }
    }

    // Released whole, the text ends with the last item: what a rule appended at the very end
    // goes with it.
    if (k == n && !pending.empty())
        itemEnds.back() = static_cast<uint32_t>(current.size());
    pendingCount -= k;
    size_t left = k;     // code points of the joined text still to release
    size_t position = 0; // in the joined text
    size_t e = 0;        // in the rewritten text
    size_t released = 0;
    for (size_t idx = 0; idx < pending.size(); ++idx) {
        PendingText &p = pending[idx];
        const size_t m = p.remaining;
        // Stops at the first item whose text is held back. Empty items right behind the cut still
        // pass.
        if (left == 0 && m > 0)
            break;
        // Say "Dr " and "Smith" become "Doctor Smith" with ends 7 and 12. The first item is
        // replaced by "Doctor " and e moves to 7; the second maps to 7 through 11 and ends at 7 +
        // 5, so it passes as it is.
        const size_t take = std::min(left, m);
        // Untouched: its released code points sit where they were, one after the other, with
        // nothing inserted among them.
        bool untouched = true;
        for (size_t j = 0; j < take && untouched; ++j)
            untouched = positionMap[position + j] == static_cast<int32_t>(e + j);
        // Text added behind the item's last code point shows only in the end, so that is compared
        // too.
        if (untouched && take == m)
            untouched = itemEnds[idx] == e + m;
        if (take < m) {
            if (untouched) {
                emitText(p.item, p.text.data() + p.start, take);
            } else {
                // Valid as an index, because a cut inside an item lies at the break found above,
                // whose last code point has a mapped position.
                size_t last = static_cast<size_t>(positionMap[position + take - 1]);
                if (last >= e)
                    emitText(p.item, current.data() + e, last - e + 1);
            }
            // Only the original text moves on; the item stays locked and queued, and the next run
            // starts with the rest of it.
            p.start += take;
            p.remaining -= take;
            break;
        }
        unlockItem(p.item);
        if (untouched) {
            // An earlier run already emitted the beginning of this item, so passing the original
            // on would repeat it. The rest goes out as a new item instead.
            if (p.start > 0) {
                emitText(p.item, p.text.data() + p.start, m);
                removeItem(p.item, true);
            }
        } else {
            // If the rules deleted all of the item's text, no new item is made and the old one
            // just disappears.
            if (itemEnds[idx] > e)
                emitText(p.item, current.data() + e, itemEnds[idx] - e);
            removeItem(p.item, true);
        }
        e = std::max<size_t>(e, itemEnds[idx]);
        position += m;
        left -= m;
        ++released;
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(released));
    shiftScopes(released);
}

// Keeps the scope indexes in step with the queue after entries are taken from its front. A scope
// with start 2 and end 5 becomes 0 and 2 after three releases, and is removed after two more. An
// end of -1 means still open and is not shifted.
void TextProcess::shiftScopes(size_t released) {
    const int32_t by = static_cast<int32_t>(std::min<size_t>(released, INT32_MAX));
    for (auto it = scopes.begin(); it != scopes.end();) {
        if (it->start != 0)
            it->start = std::max(0, it->start - by);
        if (it->end != -1) {
            it->end -= by;
            if (it->end <= 0) {
                it = scopes.erase(it);
                continue;
            }
        }
        ++it;
    }
}

// Ends the current stretch of text: the rules may match at its end, and the next text counts as
// the start of an input again.
void TextProcess::flush() {
    applyRuleSets(true, true);
    resetPending();
}

// Drops the waiting text without processing or emitting it, and unloads the user sets.
void TextProcess::purge() {
    resetPending();
    razUserRulesets();
}

void TextProcess::resetPending() {
    for (PendingText &p : pending)
        if (p.item && p.item->link)
            unlockItem(p.item);
    pending.clear();
    pendingCount = 0;
    atInputStart = true;
}

void TextProcess::razUserRulesets() {
    // The sets of a voice-specific module come from the configuration and have to survive a purge.
    if (voiceSpecific)
        return;
    if (config && isVerbose() && !loaded.empty()) {
        int count = static_cast<int>(loaded.size());
        traceMessage(true, "%s (razUserRulesets): unloading %d user-specified expression file%s",
                     getModuleId(), count, count >= 2 ? "s" : "");
    }
    // The scopes hold plain pointers to the loaded sets, so they go first.
    scopes.clear();
    loaded.clear();
}

// A user file that fails gives 1 and lets processing continue; a configured file that fails
// throws.
int TextProcess::loadRuleSetFile(const char *localPath, const char *displayName, int32_t id,
                                 bool user) {
    auto set = makeOwned<TextProcessRuleSet>(this, !user, config && isVerbose());
    if (set->load(localPath, displayName, id) != 0) {
        if (user)
            return 1;
        fail(this, ERR_CONFIG, "error during loading of text processor file '%s'", displayName);
    }
    TextProcessRuleSet *raw = set.get();
    RuleSetScope scope;
    scope.start = static_cast<int32_t>(pending.size());
    scope.ruleSet = raw;
    try {
        // Configured sets run in the order they were loaded. A user set with id -1 is active at
        // once and runs before the sets already there. One with another id is merely stored until
        // a lookup names it; being at the front, it is found before an older set of the same id.
        if (!user) {
            loaded.push_back(std::move(set));
            scopes.push_back(scope);
        } else if (id == -1) {
            loaded.push_front(std::move(set));
            scopes.push_front(scope);
        } else {
            loaded.push_front(std::move(set));
        }
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    return 0;
}

// An item without a URI unloads the user sets. Any failure to fetch or load leaves the sets as
// they were and the item's used mark unset.
void TextProcess::loadUserRuleSet(LexiconItem *item) {
    const char *text = item->uri.get();
    if (!text) {
        razUserRulesets();
        return;
    }
    UriFetcher *fetcher = getUriFetcher();
    if (!fetcher) {
        reportWarning("%s: no URI fetcher to load user-specified rule set '%s'", getModuleId(),
                      redactUriText(text).c_str());
        return;
    }
    FetchGuard guard{
        fetcher, fetcher->openDocumentUri(text, item->fetchTimeout, item->maxage, item->maxstale)};
    if (!guard.fetch)
        return;
    const char *local = fetcher->waitFetch(guard.fetch);
    if (!local)
        return;
    Uri uri;
    if (uri.parseAbsolute(text) != 0) {
        reportError("%s: URI value has incorrect IETF RFC3986 syntax : '%s'", getModuleId(),
                    redactUriText(text).c_str());
        return;
    }
    // The name appears in messages, so user information is taken out of it first.
    uri.clearUserInfo();
    const char *shown = uri.toString();
    std::string displayName = shown ? shown : redactUriText(text);
    if (loadRuleSetFile(local, displayName.c_str(), item->id, true) == 0) {
        if (isVerbose())
            traceMessage(true, "%s: loaded user-specified exceptions file '%s' id:%d",
                         getModuleId(), displayName.c_str(), item->id);
        item->used = 1;
    }
}

// An id other than -1 opens a scope, and -1 closes the most recent open one: after lookups 5 and
// 7, the first end marker closes 7 and the second closes 5.
void TextProcess::handleLookup(LookupItem *item) {
    if (item->id != -1) {
        // The scope is added even if no loaded set has the id, so that its end marker closes it
        // and not an outer scope.
        RuleSetScope scope;
        scope.start = static_cast<int32_t>(pending.size());
        scope.fromLookup = true;
        for (const auto &set : loaded) {
            if (set->getId() == item->id) {
                scope.ruleSet = set.get();
                item->used = 1;
                break;
            }
        }
        try {
            scopes.push_front(scope);
        } catch (const std::bad_alloc &) {
            throwError(ERR_MEMORY);
        }
        return;
    }
    for (RuleSetScope &scope : scopes) {
        if (scope.end == -1 && scope.fromLookup) {
            scope.end = static_cast<int32_t>(pending.size());
            // Moves nothing, but removes the scope just closed if its end is 0, which holds after
            // the flush in processItem.
            shiftScopes(0);
            return;
        }
    }
    reportWarning("lookup end marker cannot find corresponding start marker");
}

// The value is passed to the rule sets on later runs. A missing or overlong one clears it, so the
// previous value does not linger.
void TextProcess::checkSayAs(const SayAsItem *item) {
    const char *text = item->sayAs.get();
    if (!text) {
        sayAs.clear();
        return;
    }
    if (std::strlen(text) > MAX_SAYAS) {
        reportWarning("requested SAY_AS (%s) too long", text);
        sayAs.clear();
        return;
    }
    sayAs = text;
}

// Gives null instead of throwing when there is no memory for the object.
ProcessingModule *TextProcess::create(const Reporter *owner) {
    return new (std::nothrow) TextProcess(owner);
}

ProcessingModule *createTextProcessModule(const Reporter *owner) {
    return TextProcess::create(owner);
}

} // namespace tessivane
