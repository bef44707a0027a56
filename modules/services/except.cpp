/*
 * Rewrites the items of a text stream according to pronunciation-exception files. Incoming text is
 * cut into small pieces that wait in the pending queue until the active lookups have enough of
 * them to decide, then applyEntry either hands a match to applyMatch or passes the front piece on
 * unchanged. The lookups list holds the active files in priority order, each with a range counted
 * from the front of the queue, so consuming pieces must go with shifting those ranges. Items that
 * change the language, say-as or lexicon flush the queue first, so earlier text is finished under
 * the old settings.
 */
#include "modules/services/except.h"

#include <cstring>
#include <new>
#include <strings.h>

#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"
#include "kernel/voice/voice_config.h"
#include "modules/services/ipa_map.h"
#include "modules/services/pls_reader.h"
#include "modules/services/xsampa.h"
#include <tessivane/io.h>

namespace tessivane {

// UTF-8 stays in force unless init reads an encoding parameter.
ExceptModule::ExceptModule(const Reporter *owner)
    : ProcessingModule(owner), charset(getCharsetByEncoding(TESSIVANE_UTF8)), metaTable(this) {}

// The lookups point at files owned by loadedFiles, so they are emptied before their targets are
// destroyed.
ExceptModule::~ExceptModule() {
    // Files first: their entries may name the meta table.
    lookups.clear();
    loadedFiles.clear();
    if (hasMetaTable)
        releasePhonemesMeta(metaTable);
}

// Runs body and turns an allocation failure into the module's own error through throwError;
// exceptions of other types pass through untouched. Calls may nest, as when processItem reaches
// flush.
template <class F> void ExceptModule::guardMemory(F &&body) {
    try {
        body();
    } catch (const std::bad_alloc &) {
        throwError(codeOfCaught(this));
    }
}

// Static bridge to checkEntry: init stores it with this in callback, and each ExceptFile made by
// loadExceptionsFile receives the address of that callback.
int ExceptModule::checkEntryCallback(ProcessingModule *module, void *entry, void *fileName,
                                     void *) {
    return static_cast<ExceptModule *>(module)->checkEntry(
        *static_cast<const ExceptionEntry *>(entry), static_cast<const char *>(fileName));
}

// Reads the configuration, then loads the voice's files. The meta table and the encoding come
// first because loadExceptionsFile hands both to the files it makes, and the queue is emptied
// before loading because each lookup starts at the current queue length, which must be 0 here.
void ExceptModule::init() {
    guardMemory([&] {
        const char *metaFile = getFileParamOptional("phonemes_meta");
        if (metaFile) {
            loadPhonemesMeta(metaTable, metaFile);
            hasMetaTable = true;
        }
        const char *encodingName = getStringParamOptional("encoding");
        if (encodingName) {
            int found = 0;
            const Charset *foundCharset = nullptr;
            if (findCharsetByName(encodingName, &found, &foundCharset) != 0)
                fail(this, ERR_CONFIG, "Unsupported text encoding '%s'", encodingName);
            if (found != TESSIVANE_UTF8)
                reportWarning("Found encoding %s : encoding other than utf-8 are deprecated in %s "
                              "module.",
                              encodingName, getModuleId());
            encoding = found;
            charset = foundCharset;
        }
        voiceSpecific = getVoiceLanguageOptional() != nullptr;
        // Without a voice language the module serves user lexicons alone: its id must be
        // "lexicon", and an encoding, a meta table or, further down, configured exception files
        // are configuration errors.
        if (!voiceSpecific) {
            if (std::strcmp(getModuleId(), "lexicon") != 0)
                fail(this, ERR_CONFIG,
                     "Non-voice-specific 'except' module id (%s) must be named "
                     "lexicon",
                     getModuleId());
            if (encodingName || metaFile)
                fail(this, ERR_CONFIG,
                     "Having parameters in module '%s' configuration is forbidden. ",
                     getModuleId());
        }
        userFileCount = 0;
        languageCode = 0;
        countryCode = 0;
        lastTag.reset();
        callback = ModuleCallback(this, &ExceptModule::checkEntryCallback);
        dropPending();
        razUserdics();

        const int32_t count = getIntParamDefault("exception.file.nb", 0);
        if (count >= 1 && !voiceSpecific)
            fail(this, ERR_CONFIG,
                 "module '%s' does not accept voice-specific exception files in configuration",
                 getModuleId());
        // Keys are numbered from 1, so a count of 2 reads exception.file.1 and exception.file.2.
        // Each file goes to the back of the lookups, so a lower number has priority. A file that
        // fails to load raises a configuration error and ends init.
        for (int32_t n = 1; n <= count; ++n) {
            char key[50];
            std::snprintf(key, sizeof key, "exception.file.%d", n);
            const char *file = getFileParam(key);
            loadExceptionsFile(file, file, -1, false);
            reportInfo("Loaded voice-specific exceptions file '%s'", file);
        }
        if (voiceSpecific && count < 1)
            reportInfo("No voice-specific exceptions file loaded");
    });
}

// Loads one file, trying the formats in turn, and returns 0 on success. A failing user file
// returns 1 so that the caller can go on; a failing voice file throws.
int ExceptModule::loadExceptionsFile(const char *path, const char *name, int32_t id, bool user) {
    const MetaTableRef *meta = hasMetaTable ? &metaTable : nullptr;
    auto make = [&](int form) -> std::unique_ptr<ExceptFile> {
        if (form == 0)
            return makeOwned<ExceptPlsFile>(this, !user, encoding, charset, meta, &callback, name);
        if (form == 1)
            return makeOwned<ExceptBinFile>(this, !user, encoding, charset, meta, &callback, name);
        return makeOwned<ExceptExcFile>(this, !user, encoding, charset, meta, &callback, name);
    };
    // Form 0 is PLS; when it answers PLS_NOT_XML the binary form is tried, and a result of 1 from
    // that leads to the text form. Each attempt gets a fresh object, so nothing half read by one
    // format carries over to the next.
    std::unique_ptr<ExceptFile> file = make(0);
    int result = file->loadUserdic(path, name, id);
    int form = 0;
    if (result == PLS_NOT_XML) {
        file = make(form = 1);
        result = file->loadUserdic(path, name, id);
        if (result == 1) {
            file = make(form = 2);
            result = file->loadUserdic(path, name, id);
        }
    }
    if (result == 0) {
        ExceptFile *loaded = file.get();
        // The new lookup begins after the pieces already queued: with 3 pieces pending it starts
        // at 3, so text received before the file was loaded is not matched against it.
        const int32_t start = static_cast<int32_t>(pending.size());
        if (!user) {
            loadedFiles.push_back(std::move(file));
            lookups.push_back({loaded, start, -1});
        } else {
            // User files go to the front, ahead of the voice's files in both lists, and
            // userFileCount tells voiceChange how many of the loaded files are theirs. A user file
            // with an id other than -1 is loaded without becoming an active lookup here.
            loadedFiles.push_front(std::move(file));
            ++userFileCount;
            if (id == -1)
                lookups.push_front({loaded, start, -1});
        }
        return 0;
    }
    // A result of -1 from the PLS or binary form adds no message here; other failures are reported
    // by name.
    if (!(result == -1 && form < 2))
        reportError("error during loading of exceptions file '%s'", name);
    if (!user)
        throwError(ERR_CONFIG);
    return 1;
}

// Walks the entry and the parts chained behind it. An audio reference without a matching file
// parameter makes the check fail with 1, while an unknown meta key gives a warning and lets the
// entry through; key 0 means no key and is skipped.
int ExceptModule::checkEntry(const ExceptionEntry &entry, const char *fileName) {
    for (const ExceptionEntry *part = &entry; part; part = part->next.get()) {
        if (part->audio.ref && !getFileParamOptional(part->audio.ref)) {
            reportError("%s: undefined reference '%s'", fileName, part->audio.ref.get());
            return 1;
        }
        for (uint32_t key : part->metaKeys)
            if (key != 0 && !metaTable.findName(key))
                reportWarning("%s: reference to undefined meta key %08x", fileName, key);
    }
    return 0;
}

// Items that change state set barrier to themselves around the flush, so that text still queued is
// output before them instead of at the end of the stream.
void ExceptModule::processItem(Item *item) {
    guardMemory([&] {
        switch (item->type) {
        case ITEM_TXT:
            // A pronunciation left by openPhoneme takes the place of the normal matching for this
            // text.
            if (!phonemeSymbols.empty()) {
                givePhonemes(item);
                break;
            }
            matchWords(item);
            break;
        case ITEM_LNGST:
        case ITEM_PTM_WORD:
        case ITEM_PTM_SEPR:
            matchWords(item);
            break;
        case ITEM_SAY_AS:
            barrier = item;
            flush();
            // Must follow flush, which sets sayAsLength to 0 when it ends; in the other order the
            // new say-as value would be lost and also applied to the older text.
            checkSayAs(static_cast<const SayAsItem &>(*item));
            openPhoneme(static_cast<const SayAsItem &>(*item));
            barrier = nullptr;
            break;
        case ITEM_LEXICON:
            barrier = item;
            flush();
            loadUserLexicon(static_cast<LexiconItem &>(*item));
            barrier = nullptr;
            removeItem(item, true);
            break;
        case ITEM_LOOKUP:
            barrier = item;
            handleLookup(static_cast<LookupItem &>(*item));
            barrier = nullptr;
            removeItem(item, true);
            break;
        case ITEM_LANGUAGE: {
            barrier = item;
            flush();
            const auto &language = static_cast<const LanguageItem &>(*item);
            languageCode = language.languageCode;
            countryCode = language.countryCode;
            barrier = nullptr;
            break;
        }
        default:
            break;
        }
    });
}

// Keeps the say-as value for the lookups as bytes plus a length, without a terminator, so
// sayAsData must be read together with sayAsLength. A value of exactly MAX_SAYAS_DATA bytes is
// kept; a longer one gives a warning and counts as none.
void ExceptModule::checkSayAs(const SayAsItem &item) {
    const char *text = item.sayAs;
    sayAsLength = text ? std::strlen(text) : 0;
    if (sayAsLength > MAX_SAYAS_DATA) {
        reportWarning("requested SAY_AS (%s) too long", text);
        sayAsLength = 0;
    } else if (sayAsLength > 0) {
        std::memcpy(sayAsData, text, sayAsLength);
    }
}

// Prepares the pronunciation for the text that follows. phonemeSymbols is cleared first and filled
// in the last step, so each early return leaves it empty and the text is read through matchWords
// as usual.
void ExceptModule::openPhoneme(const SayAsItem &item) {
    phonemeSymbols.clear();
    if (!item.sayAs || std::strcmp(item.sayAs, "phoneme") != 0)
        return;
    const char *alphabet = item.format ? item.format.get() : "";
    const char *ph = item.detail ? item.detail.get() : "";
    // For the "ipa" alphabet the ph text is used as it stands; for "x-sampa" xsampaToIpa replaces
    // it with its IPA form. Both then share the converter below. A missing alphabet counts as an
    // empty name and is refused with a warning.
    std::string ipa = ph;
    if (strcasecmp(alphabet, "x-sampa") == 0 && !xsampaToIpa(ph, std::strlen(ph), ipa)) {
        reportWarning("<phoneme> ph \"%s\" is not X-SAMPA: its text is read instead", ph);
        return;
    }
    if (strcasecmp(alphabet, "ipa") != 0 && strcasecmp(alphabet, "x-sampa") != 0) {
        reportWarning("<phoneme> alphabet \"%s\" is not read (\"ipa\" and \"x-sampa\" are): its "
                      "text is read instead",
                      alphabet);
        return;
    }
    IpaConverter converter(this);
    converter.give_tab_alpha(getVoiceLanguage());
    std::string symbols;
    if (!converter.ipa2internal(ipa.data(), ipa.size(), "", symbols) || symbols.empty()) {
        reportWarning("<phoneme> ph \"%s\" holds no phoneme of the voice: its text is read "
                      "instead",
                      ph);
        return;
    }
    phonemeSymbols = symbols;
}

// The element's text becomes one word read as the element says: a word item carrying the
// pronunciation in place of the text.
void ExceptModule::givePhonemes(Item *text) {
    auto *txt = static_cast<TxtItem *>(text);
    std::string words = txt->text ? txt->text.get() : "";
    // A text of nothing but white space is left in the stream and phonemeSymbols is kept, so the
    // pronunciation waits for the next text item.
    const size_t first = words.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return;
    words = words.substr(first, words.find_last_not_of(" \t\r\n") - first + 1);
    auto word = makeOwned<LngstItem>();
    word->encoding = txt->encoding;
    word->word = words.c_str();
    word->inputText = words.c_str();
    word->xsc = phonemeSymbols.c_str();
    word->pronType = 3;
    phonemeSymbols.clear();
    // The new word goes in first, because the text item marks its place and is then removed.
    insertItemBefore(text, std::move(word), 0);
    removeItem(text, true);
}

// Adds a piece to the queue. When two blank pieces meet, the earlier one is marked redundant and
// counted, so that processPending does not take it for useful context: "a " followed by " b"
// queues 4 pieces but counts as 3.
PendingWord &ExceptModule::appendPiece(bool blank) {
    if (blank && !pending.empty()) {
        PendingWord &last = pending.back();
        if (last.blank && !(last.flags & PIECE_REDUNDANT_BLANK)) {
            last.flags |= PIECE_REDUNDANT_BLANK;
            ++redundantBlanks;
        }
    }
    PendingWord &piece = pending.emplaceBack();
    piece.blank = blank;
    return piece;
}

// Returns a slot to its empty state, so emplaceBack can hand it out again without clearing it. The
// item pointers are dropped, not released; consumeFirst unlocks a held item beforehand.
void PieceRing::reset(PendingWord &piece) {
    piece.text.clear();
    piece.heldItem = nullptr;
    piece.word = nullptr;
    piece.flags = 0;
    piece.tag.reset();
    piece.level = 0;
    piece.serial = 0;
    piece.blank = false;
}

PendingWord &PieceRing::emplaceBack() {
    // The capacity is 16 and then doubles, staying a power of two, which is what lets mask replace
    // a division when an index wraps. Growing moves the pieces in queue order to the start of the
    // new storage, so references to pieces taken earlier are no longer valid.
    if (count == slots.size()) {
        std::vector<PendingWord> larger(slots.empty() ? 16 : 2 * slots.size());
        for (size_t i = 0; i < count; ++i)
            larger[i] = std::move((*this)[i]);
        slots = std::move(larger);
        head = 0;
        mask = slots.size() - 1;
    }
    ++count;
    return back();
}

void PieceRing::popFront() {
    reset(front());
    head = (head + 1) & mask;
    --count;
}

void PieceRing::clear() {
    while (count)
        popFront();
}

// Cuts one item into pieces and queues them. The item is locked on entry; at the end it is
// dropped, held by its last piece if that is still queued, or released.
void ExceptModule::matchWords(Item *item) {
    lockItem(item);
    currentItem = item;
    const char *text = nullptr;
    int32_t itemEncoding = 0;
    LngstItem *word = nullptr;
    switch (item->type) {
    case ITEM_TXT:
        text = static_cast<TxtItem *>(item)->text;
        itemEncoding = static_cast<TxtItem *>(item)->encoding;
        break;
    case ITEM_LNGST: {
        word = static_cast<LngstItem *>(item);
        text = word->word ? word->word.get() : word->punct.get();
        itemEncoding = word->encoding;
        break;
    }
    case ITEM_PTM_WORD:
        text = static_cast<PtmWordItem *>(item)->text;
        itemEncoding = static_cast<PtmWordItem *>(item)->encoding;
        break;
    case ITEM_PTM_SEPR:
        text = static_cast<PtmSeprItem *>(item)->text;
        itemEncoding = static_cast<PtmSeprItem *>(item)->encoding;
        break;
    default:
        currentItem = nullptr;
        fail(this, ERR_MISUSE, "unsupported item received");
    }
    bool continuation = false;
    if (word) {
        // A word whose tag is the extension namespace followed by "-" continues the previous tag:
        // its pieces get lastTag, and lastTag itself stays as it was. Another word replaces
        // lastTag, even with an empty tag.
        const std::string tag =
            std::string(EXTENSION_NAMESPACE_URI) + XML_NAMESPACE_SEPARATOR + "-";
        continuation = word->tag && tag == word->tag.get();
        if (!continuation)
            lastTag = word->tag;
    }
    if (itemEncoding != encoding) {
        currentItem = nullptr;
        fail(this, ERR_MISUSE,
             "input text item encoding (%s) is not compatible with current module encoding (%s)",
             getTextEncodingName(itemEncoding), getTextEncodingName(encoding));
    }

    // The pieces: blank runs, alphanumeric runs, single other characters; a byte that does not
    // decode joins the piece being cut.
    uint64_t lastSerial = 0;
    bool any = false;
    const size_t length = text ? std::strlen(text) : 0;
    size_t start = 0;
    int kind = -1;
    // Queues the bytes from start up to end as one piece. Plain text is processed after each
    // piece, but the pieces of a word item wait until the last of them is known and marked.
    auto emit = [&](size_t end) {
        if (end <= start)
            return;
        PendingWord &piece = appendPiece(kind == 0);
        piece.text.assign(text + start, end - start);
        piece.serial = lastSerial = ++serials;
        if (word) {
            // In a word cut into three pieces the first is marked FIRST and INNER, the second
            // INNER, and the third starts as INNER but is changed to LAST below. A single piece
            // ends up both FIRST and LAST.
            piece.word = word;
            piece.flags = PIECE_LNGST_INNER | (any ? 0 : PIECE_LNGST_FIRST);
            if (word->tag)
                piece.tag = continuation ? lastTag : word->tag;
        }
        any = true;
        start = end;
        if (!word)
            processPending();
    };
    for (size_t i = 0; i < length;) {
        uint32_t c;
        size_t n = 1;
        bool decoded = true;
        if (static_cast<uint8_t>(text[i]) < 0x80) {
            c = static_cast<uint8_t>(text[i]);
        } else if (charset->isUtf8()) {
            int k = utf8Decode(text + i, length - i, &c);
            if (k > 0)
                n = static_cast<size_t>(k);
            else
                decoded = false;
        } else {
            c = charset->charToUnicode(static_cast<uint8_t>(text[i]));
        }
        if (!decoded) {
            // An undecodable byte at the very start counts as an "other" character, so the next
            // decoded character begins a new piece.
            if (kind == -1)
                kind = 2;
            i += 1;
            continue;
        }
        int k = uisspace(c) ? 0 : uisalnum(c) ? 1 : 2;
        // A change of kind ends the piece, and two characters of kind 2 are never joined: "a1, b"
        // gives "a1", ",", " " and "b".
        if (kind != -1 && (k != kind || k == 2))
            emit(i);
        kind = k;
        i += n;
    }
    emit(length);
    if (word && any) {
        PendingWord &last = pending.back();
        last.flags = static_cast<uint8_t>((last.flags & ~PIECE_LNGST_INNER) | PIECE_LNGST_LAST);
        processPending();
    }
    currentItem = nullptr;
    if (dropCurrent) {
        dropCurrent = false;
        unlockItem(item);
        // Set while the pieces were being processed, dropCurrent asks for this item to be removed,
        // whatever its type, once the loop no longer reads its text.
        removeItem(item, true);
    } else if (any && !pending.empty() && pending.back().serial == lastSerial) {
        pending.back().heldItem = item;
    } else {
        unlockItem(item);
        if (item->type != ITEM_LNGST)
            removeItem(item, true);
    }
}

// Applies entries while there is enough context. An open lookup needs its longest entry beyond its
// start: with getMaxPieces() of 4 and a start of 2, it waits for 6 counted pieces. Lookups with a
// closed range cause no waiting, and without lookups the pieces pass straight through.
void ExceptModule::processPending() {
    while (!pending.empty()) {
        const int32_t counted = static_cast<int32_t>(pending.size()) - redundantBlanks;
        for (const Lookup &lookup : lookups)
            if (lookup.end == -1 && lookup.file &&
                counted < lookup.file->getMaxPieces() + lookup.start)
                return;
        applyEntry();
    }
}

// Drains the queue without waiting for more context, for use where later text must not join the
// pending text. The say-as value ends with it.
void ExceptModule::flush() {
    guardMemory([&] {
        while (!pending.empty())
            applyEntry();
        sayAsLength = 0;
    });
}

// Empties the queue without output, unlike flush, and forgets the say-as value and any waiting
// pronunciation.
void ExceptModule::dropPending() {
    pending.clear();
    redundantBlanks = 0;
    sayAsLength = 0;
    phonemeSymbols.clear();
}

// Decides what happens at the front of the queue: a match goes to applyMatch, otherwise one piece,
// or one whole word item, passes through. The queue must not be empty.
void ExceptModule::applyEntry() {
    if (!voiceLanguage)
        fail(this, ERR_MISUSE, "language must be defined, but is not");
    const int count = static_cast<int>(pending.size());
    // Parallel arrays over the queue for the lookup calls. They point into the pieces, so they are
    // rebuilt on each call and must not be used once the queue changes.
    texts.resize(pending.size());
    pieces.resize(pending.size());
    for (size_t i = 0; i < pending.size(); ++i) {
        texts[i] = pending[i].text.c_str();
        pieces[i] = &pending[i];
    }

    ExceptionEntry *found = nullptr;
    ExceptFile *foundFile = nullptr;
    int matched = 0;
    const char *sayAs = sayAsLength ? sayAsData : nullptr;
    for (auto it = lookups.begin(); it != lookups.end() && !found; ++it) {
        if (!it->file)
            continue;
        // The level is 1 plus the number of later lookups whose range is open or ends beyond this
        // one's start. Three open lookups get levels 3, 2 and 1, so a higher level means higher
        // priority.
        int level = 1;
        for (auto later = std::next(it); later != lookups.end(); ++later)
            if (later->end == -1 || later->end > it->start)
                ++level;
        // A lookup can match at the front once its start has come down to 0. The first one in list
        // order that finds an entry wins.
        if (it->start == 0) {
            const int upTo = it->end == -1 ? count : std::min(it->end, count);
            found = it->file->lookup(texts.data(), nullptr, pieces.data(), upTo, sayAs, sayAsLength,
                                     &matched, &matchedText, level);
            if (found) {
                foundFile = it->file;
                break;
            }
        }
        // At level 1 no later lookup competes for the pieces, so there is nothing to reserve.
        if (level < 2)
            continue;
        // Reserve the pieces a lookup of higher priority will take further on.
        const int end = it->end == -1 ? count : std::min(it->end, count);
        for (int j = it->start; j < end; ++j) {
            int m = 0;
            if (!it->file->lookup(texts.data() + j, nullptr, pieces.data() + j, count - j, sayAs,
                                  sayAsLength, &m, nullptr, level))
                continue;
            // Marks the matched pieces with this level. If a level 3 match takes pieces 2 and 3
            // while pieces 3 to 5 were held at level 2, the level 2 marks are all cleared first,
            // so no part of a broken match stays reserved.
            for (int p = j + m - 1; p >= j; --p) {
                const int32_t lower = pending[static_cast<size_t>(p)].level;
                if (lower >= 1 && lower < level)
                    for (size_t q = 0; q < pending.size(); ++q)
                        if (pending[q].level == lower)
                            pending[q].level = 0;
                pending[static_cast<size_t>(p)].level = level;
            }
            break;
        }
    }
    if (found) {
        applyMatch(found, matched, matchedText.c_str(), *foundFile);
        return;
    }

    // Without a match a word item passes as a whole: its inner pieces are consumed silently and
    // its last piece stands for the word below.
    while (!pending.empty() && (pending.front().flags & PIECE_LNGST_INNER)) {
        consumeFirst();
        shiftLookups(1);
    }
    if (pending.empty())
        return;
    PendingWord &first = pending.front();
    if (first.word) {
        parseUnitIds(nullptr, first.word);
    } else {
        if (first.blank) {
            auto sepr = makeOwned<PtmSeprItem>();
            sepr->encoding = encoding;
            sepr->text.set(first.text.c_str());
            output(std::move(sepr));
        } else {
            auto ptm = makeOwned<PtmWordItem>();
            ptm->encoding = encoding;
            ptm->text.set(first.text.c_str());
            output(std::move(ptm));
        }
    }
    // Consumed after the output, because the item this piece may hold is the place before which
    // the output was inserted.
    consumeFirst();
    shiftLookups(1);
}

// The item before which output goes. An item held by a queued piece comes earlier in the stream
// than the one being cut, so it is tried first, from the front of the queue; barrier serves when
// flushing. Null means the end of the stream.
Item *ExceptModule::insertionPoint() const {
    for (size_t i = 0; i < pending.size(); ++i)
        if (pending[i].heldItem)
            return pending[i].heldItem;
    if (currentItem)
        return currentItem;
    return barrier;
}

// Places an item and returns a plain pointer to it; ownership goes to the stream, so the pointer
// is taken before the move.
Item *ExceptModule::output(std::unique_ptr<Item> item) {
    Item *placed = item.get();
    if (Item *before = insertionPoint())
        insertItemBefore(before, std::move(item), 0);
    else
        pushItem(std::move(item), 0);
    return placed;
}

// Removes the front piece and releases the item it holds. Word items stay in the stream, while
// text and separator items are removed, their content having been output as new items. The caller
// must shift the lookups by the same number of pieces.
void ExceptModule::consumeFirst() {
    PendingWord &first = pending.front();
    if (Item *held = first.heldItem) {
        unlockItem(held);
        if (held->type != ITEM_LNGST)
            removeItem(held, true);
    }
    if (first.flags & PIECE_REDUNDANT_BLANK)
        --redundantBlanks;
    pending.popFront();
}

// Moves the ranges after n pieces have left the front. With n of 3, a range from 2 to 5 becomes 0
// to 2, one ending at 3 is erased as used up, and an end of -1 stays open.
void ExceptModule::shiftLookups(int n) {
    for (auto it = lookups.begin(); it != lookups.end();) {
        const int32_t oldEnd = it->end;
        if (it->start != 0)
            it->start = std::max(0, it->start - n);
        if (oldEnd >= 0) {
            it->end = std::max(0, oldEnd - n);
            if (oldEnd <= n) {
                it = lookups.erase(it);
                continue;
            }
        }
        ++it;
    }
}

// Switches to the language of another voice. An index without a usable language is an error,
// whether the lookup throws or gives an empty tag.
void ExceptModule::voiceChange(int voiceIndex) {
    guardMemory([&] {
        const LanguageTag *language = nullptr;
        try {
            language = &getVoiceLanguageByIndex(voiceIndex);
        } catch (int) {
            language = nullptr;
        }
        if (!language || !language->tagText())
            fail(this, ERR_MISUSE, "voice language not found for voice index %d", voiceIndex);
        // Voice files belong to one macro language, so changing it is refused while any are
        // loaded; user files alone do not prevent it.
        if (voiceLanguage &&
            getMacroLanguageCode(*language) != getMacroLanguageCode(*voiceLanguage) &&
            loadedFiles.size() > static_cast<size_t>(userFileCount))
            fail(this, ERR_MISUSE,
                 "language change to %s not compatible with voice-specific (%s) exceptions file",
                 language->tagText(), voiceLanguage->tagText() ? voiceLanguage->tagText() : "");
        // The same language again leaves the queue alone, so a match may still span the two
        // voices.
        if (voiceLanguage && voiceLanguage->compare(*language) == 0)
            return;
        // Queued text is finished before the language is replaced.
        flush();
        voiceLanguage = *language;
    });
}

// Abandons the current input: pending text is discarded instead of output, and the language codes
// and last tag are cleared. voiceLanguage is kept.
void ExceptModule::purge() {
    guardMemory([&] {
        languageCode = 0;
        countryCode = 0;
        dropPending();
        razUserdics();
        lastTag.reset();
    });
}

// Returns null when the module object cannot be allocated.
ProcessingModule *createExceptModule(const Reporter *owner) {
    return new (std::nothrow) ExceptModule(owner);
}

} // namespace tessivane
