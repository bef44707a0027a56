/*
 * Holds the LNGST items of a sentence, locked, until an SGM item of code SGM_PHR or above ends it,
 * then bracket-parses their tags and puts the brackets of the parse between them as new items.
 * processItem drives runStage, which gathers tokens, brackets them, labels the brackets and merges
 * the result; stage is 0 when no work is pending. The tokens take their strings from the held
 * items, so those stay locked until the merge. All instances share one label-pair key table,
 * counted from init to destruction.
 */
#include "modules/en/en_parser.h"

#include <cstring>
#include <mutex>
#include <new>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "modules/en/en_labels.h"
#include "modules/en/en_search_table.h"
#include "modules/en/en_tagger_tables.h"

namespace tessivane {

EnParserModule::EnParserModule(const Reporter *owner) : ProcessingModule(owner) {}

namespace {

constexpr const char *PARSER_SOURCE = "modules/english/en_parser/en_parser";
constexpr int TEXT_ENCODING = TESSIVANE_CP1252;

// The label-pair key table is built by the first user and freed by the last; the lock covers
// the count and the table's making and freeing, after which the table is only read.
std::mutex sharedLock;
int parserUsers = 0;
SearchTablePtr sharedKeys;

bool hasBracket(const LngstItem *item) {
    return isOpenBracket(item->bracket.get()) || isCloseBracket(item->bracket.get());
}

std::unique_ptr<LngstItem> bracketItem(const char *text) {
    auto item = makeOwned<LngstItem>();
    item->encoding = TEXT_ENCODING;
    item->bracket = text;
    return item;
}

} // namespace

int EnParserModule::userCount() {
    std::lock_guard<std::mutex> lock(sharedLock);
    return parserUsers;
}

// The pointer holds only while some instance is counted: the lock covers reading it, not its later
// use.
const SearchTable *EnParserModule::labelPairKeys() {
    std::lock_guard<std::mutex> lock(sharedLock);
    return sharedKeys.get();
}

EnParserModule::~EnParserModule() {
    purge();
    if (!counted)
        return;
    // The last counted instance frees the table under the same lock as the count, so an init on
    // another thread finds either a usable table or none and builds a new one.
    std::lock_guard<std::mutex> lock(sharedLock);
    if (parserUsers == 1)
        strtab_free(sharedKeys);
    --parserUsers;
}

void EnParserModule::init() {
    verbose = isVerbose() != 0;
    stage = wordCount = tokenCount = parseCount = 0;
    sentenceEnd = false;
    tokens.clear();
    parse.clear();
    // A repeated init resets the sentence state but must not count again, since the destructor
    // takes off just one.
    if (counted)
        return;
    std::lock_guard<std::mutex> lock(sharedLock);
    if (!sharedKeys) {
        sharedKeys = makeStringTable(labelPairKey);
        if (!sharedKeys)
            fail(this, ERR_MEMORY, "en_parser: cannot build the label-pair key table");
    }
    ++parserUsers;
    counted = true;
}

// Stage 1 runs in the call that brings the sentence end, stages 2 to 4 in later calls without an
// item, one each. If another item comes first, the loop runs all stages left, so that two
// sentences never mix in held.
void EnParserModule::processItem(Item *item) {
    while (sentenceEnd && stage) {
        runStage();
        if (stage && !item)
            return;
    }
    if (sentenceEnd)
        releaseItems();
    if (!item)
        return;
    if (item->type == ITEM_SGM && static_cast<SgmItem *>(item)->code >= SGM_PHR) {
        sentenceEnd = true;
    } else if (item->type == ITEM_LNGST &&
               static_cast<LngstItem *>(item)->encoding == TEXT_ENCODING) {
        lockItem(item);
        held.push_back(static_cast<LngstItem *>(item));
        stage = 1;
    }
    if (sentenceEnd) {
        if (stage) {
            runStage();
            if (stage)
                return;
        }
        releaseItems();
    }
}

void EnParserModule::flush() {
    sentenceEnd = true;
    while (stage)
        runStage();
    releaseItems();
}

void EnParserModule::purge() {
    held.clear();
    stage = wordCount = tokenCount = parseCount = 0;
    tokens.clear();
    parse.clear();
    sentenceEnd = false;
}

void EnParserModule::releaseItems() {
    for (LngstItem *item : held)
        unlockItem(item);
    held.clear();
    sentenceEnd = false;
}

void EnParserModule::runStage() {
    switch (stage) {
    case 1:
        wordCount = 0;
        tokens.clear();
        tokens.reserve(2 * held.size() + 1);
        for (LngstItem *item : held) {
            if (hasBracket(item))
                tokens.push_back(item->bracket.get());
            if (const char *tag = item->tag.get()) {
                // Parentheses used as tags get names of their own, so that they do not read as
                // bracket tokens in the same array.
                if (tag[0] == '(')
                    tag = "-LRB-";
                else if (tag[0] == ')')
                    tag = "-RRB-";
                else if (tag[0] == ':' && item->comment && !strcmp(item->comment, "_HYPHEN_"))
                    tag = "-HYPHEN-";
                tokens.push_back(tag);
                ++wordCount;
            }
        }
        tokenCount = int(tokens.size());
        break;
    case 2:
        parse.clear();
        parse.reserve(size_t(2 * wordCount + tokenCount + 1));
        parseCount = initialBracketing(*this, tokens, parse);
        rebracket(*this, parse, verbose, enRebracketRules);
        break;
    case 3:
        labelBrackets(*this, parse, sharedKeys.get());
        break;
    case 4:
        mergeParse();
        break;
    default:
        break;
    }
    // Callers check that stage is not 0 before the call, as 0 would step to 1 here.
    stage = stage >= 4 ? 0 : stage + 1;
}

// Walks the held items and the parse side by side, i being the next parse entry. For two tagged
// words and the parse open, DT, NN, close, the open bracket goes before the first word, each word
// then passes its tag, and the close bracket is left for the loop at the end.
void EnParserModule::mergeParse() {
    size_t i = 0, n = parse.size();
    LngstItem *last = nullptr;
    std::vector<LngstItem *> dropped; // input brackets the parse did not keep
    for (LngstItem *w : held) {
        last = w;
        if (hasBracket(w)) {
            if (i < n && parse[i] == w->bracket.get()) {
                ++i;
                unlockItem(w);
            } else {
                dropped.push_back(w);
            }
            continue;
        }
        for (; i < n && (isOpenBracket(parse[i]) || isCloseBracket(parse[i])); ++i)
            insertItemBefore(w, bracketItem(parse[i]), 0);
        if (w->tag && i < n)
            ++i;
        unlockItem(w);
    }
    for (; i < n; ++i) {
        if (isCloseBracket(parse[i]) && last)
            insertItemAfter(last, bracketItem(parse[i]), 0);
        else
            reportWarning("%s (%d): _parse still contains '%s', but should be not empty",
                          PARSER_SOURCE, 311, parse[i]);
    }
    held.clear();
    // Done last, because the item in last may be one of these and the closing brackets above are
    // placed after it.
    for (LngstItem *w : dropped)
        removeItem(w, true);
    tokens.clear();
    parse.clear();
}

ProcessingModule *EnParserModule::create(const Reporter *owner) {
    return new (std::nothrow) EnParserModule(owner);
}

ProcessingModule *createEnParserModule(const Reporter *owner) {
    return EnParserModule::create(owner);
}

} // namespace tessivane
