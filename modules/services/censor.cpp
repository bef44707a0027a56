/*
 * Holds back words and checks them against the voice's censorship files before letting them go.
 * init() loads the files and learns the length of the longest entry, which is how many words must
 * be waiting before a decision is made. acceptWord() locks and queues words; censorWord() then
 * looks for an entry that begins at the oldest one, acts on it and releases the words it has
 * settled. flush() settles what is still waiting when no more words will come to fill the queue.
 * The outcome is either AUDIO items around the words or a changed transcription.
 */
#include "modules/services/censor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/net/uri_fetcher.h"
#include "kernel/text/language_tag.h"
#include "kernel/voice/module_node.h"
#include "kernel/voice/phoneme_list.h"

namespace tessivane {

namespace {

// AUDIO item kinds.
constexpr int32_t AUDIO_START = 0;
constexpr int32_t AUDIO_END = 1;
constexpr int32_t AUDIO_START_MASK = 4;
constexpr int32_t AUDIO_END_MASK = 5;

using language_code::ENGLISH;

// Runs a step of the module, turning exhausted memory into the engine's code.
template <class F> void guarded(const Reporter *reporter, F step) {
    // Only std::bad_alloc is translated; whatever else the step throws passes through unchanged.
    try {
        step();
    } catch (const std::bad_alloc &) {
        fail(reporter, ERR_MEMORY, "Memory exhausted");
    }
}

} // namespace

CensorModule::CensorModule(const Reporter *owner) : ProcessingModule(owner) {}

CensorModule::~CensorModule() = default;

void CensorModule::init() {
    guarded(this, [&] {
        phonemes = &getPhonemeList();
        language = getVoiceLanguage();
        const char *name = getStringParam("encoding");
        if (findCharsetByName(name, &encoding, &charset) != 0)
            fail(this, ERR_CONFIG, "Unsupported text encoding '%s'", name);
        pending.clear();
        // Must be set before the files are loaded, since each of them is given its address.
        entryCheck = ModuleCallback(this, &CensorModule::checkEntry);
        int32_t count = getIntParamDefault("censorship.file.nb", 0);
        // The keys count from 1: with a count of 2, censorship.file.1 and censorship.file.2 are
        // loaded. Their order matters, as censorWord() takes the first file that matches.
        for (int32_t n = 1; n <= count; ++n) {
            char key[40];
            snprintf(key, sizeof key, "censorship.file.%d", n);
            loadCensorshipFile(key);
        }
        if (files.empty())
            reportInfo("No voice-specific censorship files loaded");
    });
}

void CensorModule::loadCensorshipFile(const char *key) {
    const char *name = getFileParam(key);
    auto file = std::make_unique<CensorBadFile>(this, encoding, charset, &entryCheck, name);
    if (file->open(name) != 0)
        fail(this, ERR_CONFIG, "error during loading of censorship file '%s'", name);
    // The maximum over all files, so that the queue is long enough for the longest entry of each.
    if (file->getLargestTokenCount() > longestEntry)
        longestEntry = file->getLargestTokenCount();
    files.push_back(std::move(file));
    reportInfo("Loaded voice-specific censorship file '%s'", name);
}

int CensorModule::checkEntry(ProcessingModule *module, void *audio, void *fileName, void *) {
    const CensorAudio *a = static_cast<const CensorAudio *>(audio);
    // Audio without a file key names its source directly, so there is no parameter to look up.
    if (!a || !a->fileKey || module->getFileParamOptional(a->fileKey->c_str()))
        return 0;
    module->reportError("%s: undefined reference '%s'",
                        fileName ? static_cast<const char *>(fileName) : "", a->fileKey->c_str());
    return 1;
}

void CensorModule::processItem(Item *item) {
    if (item->type == ITEM_LNGST)
        guarded(this, [&] { acceptWord(static_cast<LngstItem *>(item)); });
}

void CensorModule::acceptWord(LngstItem *word) {
    // A word in another encoding, or without any of the three texts, is neither locked nor queued.
    // The words around it become neighbours in pending.
    if (word->encoding != encoding || (!word->word.get() && !word->lemma.get() && !word->xsc.get()))
        return;
    lockItem(word);
    pending.push_back(word);
    // With a longest entry of 3, two words wait and the third starts a lookup over all three.
    // Without files the limit is 0 and each word is released at once.
    if (static_cast<int64_t>(pending.size()) >= longestEntry)
        censorWord();
}

void CensorModule::flush() {
    guarded(this, [&] {
        // Ends because censorWord() releases at least one word each time it returns.
        while (!pending.empty())
            censorWord();
    });
}

void CensorModule::purge() {
    // The held items stay locked: the engine takes them out of the fifo.
    pending.clear();
}

void CensorModule::release(size_t count) {
    count = std::min(count, pending.size());
    // Unlocking has to come before the erase, which drops the pointers.
    for (size_t i = 0; i < count; ++i)
        unlockItem(pending[i]);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
}

void CensorModule::censorWord() {
    if (pending.empty())
        return;
    if (language.languageCode() == 0)
        fail(this, ERR_MISUSE, "language must be defined, but is not");
    const CensorEntry *best = nullptr;
    const CensorFile *from = nullptr;
    // A match in an earlier file wins, even if a later file has a longer one.
    for (const auto &file : files) {
        best = file->findBest(pending.data(), pending.size());
        if (best) {
            from = file.get();
            break;
        }
    }
    if (!best) {
        // No entry begins at the oldest word, but one may begin at the next, so only this word is
        // let go.
        release(1);
        return;
    }
    // findBest matches only entries the pending words cover.
    size_t k = std::min(best->tokens.size() + 1, pending.size());
    // The entry covers one word more than it has tokens: two tokens make k 3, and pending[0] to
    // pending[2] are treated.
    switch (best->kind) {
    case CENSOR_MASK:
    case CENSOR_REPLACE: {
        bool mask = best->kind == CENSOR_MASK;
        // Both markers are placed while the words are still queued and locked. Only the opening
        // one carries audio.
        insertItemBefore(pending[0],
                         makeAudio(mask ? AUDIO_START_MASK : AUDIO_START, &best->audio, from), 0);
        insertItemAfter(pending[k - 1], makeAudio(mask ? AUDIO_END_MASK : AUDIO_END, nullptr, from),
                        0);
        break;
    }
    case CENSOR_SCRAMBLE:
        for (size_t i = 0; i < k; ++i) {
            if (!pending[i]->xsc.get())
                continue;
            std::string scrambled = scrambleTranscription(pending[i]->xsc.get());
            // An empty result would wipe out the transcription, so the old one is kept.
            if (!scrambled.empty())
                pending[i]->xsc.set(scrambled.c_str());
        }
        break;
    // Other kinds leave the words as they are, but the match still counts: all k words are
    // released together and are not looked up again.
    default:
        break;
    }
    release(k);
}

std::unique_ptr<Item> CensorModule::makeAudio(int32_t audioKind, const CensorAudio *audio,
                                              const CensorFile *file) {
    auto item = makeOwned<AudioItem>();
    item->kind = audioKind;
    // A closing marker needs nothing but its kind.
    if (!audio)
        return item;
    item->gain = audio->gain;
    std::string source =
        audio->fileKey ? std::string(getFileParam(audio->fileKey->c_str())) : *audio->source;
    Uri resolved;
    const char *text = nullptr;
    // A relative source is resolved against the address of the censorship file that holds the
    // entry.
    if (resolveUri(resolved, source.c_str(), file->getUri()) == 0) {
        text = resolved.toString();
    } else {
        // A file path with bytes a URI cannot hold as they are (blanks).
        std::string encoded;
        // The listed characters stay as they are, so the path keeps its structure: "my
        // sounds/a.wav" becomes "my%20sounds/a.wav".
        percentEncode(source, "/:-._~!$&'()*+,;=@", encoded);
        if (resolveUri(resolved, encoded.c_str(), file->getUri()) == 0)
            text = resolved.toString();
    }
    if (!text) {
        reportWarning("audio source '%s' has incorrect IETF RFC3986 syntax", source.c_str());
        // The marker is still sent, with the source as written, but no fetch is started for it.
        item->src.set(source.c_str());
        return item;
    }
    item->src.set(text);
    // The document is opened already here, ahead of the item's use, but only if audio is played at
    // all.
    if (UriFetcher *fetcher = getUriFetcher(); fetcher && isAudioPlayed())
        item->fetchHandle = fetcher->openDocumentUri(text, -1, -1, -1);
    return item;
}

const Phoneme *CensorModule::drawReplacement(const Phoneme &phoneme) {
    const int32_t n = phonemes->getCount();
    bool another = false;
    for (int32_t i = 0; i < n && !another; ++i) {
        const Phoneme *p = phonemes->getPhonemeByIndex(i);
        another = p && p->index != phoneme.index && p->phonemeClass == phoneme.phonemeClass;
    }
    // Alone in its class, the phoneme has no replacement and stays.
    if (!another)
        return &phoneme;
    int32_t h = phoneme.index;
    // Random strides; bounded, with a walk to the next member of the class after it, so that
    // even an unlucky source cannot keep the loop going.
    for (int32_t tries = 0; tries < 64 * n; ++tries) {
        // The product is taken in 64 bits so that it cannot overflow. For random values from 0 to
        // MAX, t lies between 0 and n - 2; with 40 phonemes the stride 1 + t is 1 to 39, so a draw
        // never lands on the index it started from.
        int32_t t = static_cast<int32_t>(static_cast<int64_t>(nextRandom()) * (n - 1) /
                                         (EngineRandom::MAX + 1));
        h = (h + 1 + t) % n;
        const Phoneme *p = phonemes->getPhonemeByIndex(h);
        if (p && p->phonemeClass == phoneme.phonemeClass && p->index != phoneme.index)
            return p;
    }
    // Steps 1 to n visit each index once, so the member found by the first loop is reached.
    for (int32_t step = 1; step <= n; ++step) {
        const Phoneme *p = phonemes->getPhonemeByIndex((h + step) % n);
        if (p && p->phonemeClass == phoneme.phonemeClass && p->index != phoneme.index)
            return p;
    }
    return &phoneme;
}

std::string CensorModule::scrambleTranscription(const char *xsc) {
    const bool english = getMacroLanguageCode(language) == ENGLISH;
    const size_t n = strlen(xsc);
    std::string out;
    for (size_t i = 0; i < n;) {
        // length is what gets looked up, used is what gets consumed. Outside English, tS"a is read
        // as tS with used 3, then a; in English, "AA B" gives AA, the blank and B.
        size_t length = 1, used = 1;
        if (english) {
            // Symbols are separated by blanks; a blank is a symbol of its own.
            if (xsc[i] != ' ' && i + 1 < n && xsc[i + 1] != ' ')
                length = used = 2;
        } else if (i + 2 < n && xsc[i + 2] == '"') {
            length = 2;
            used = 3; // the closing mark of a two-letter symbol
        }
        std::string symbol(xsc + i, length);
        const Phoneme *phoneme = phonemes->getPhoneme(symbol.c_str());
        if (!phoneme) {
            // Unknown symbols, such as stress marks or blanks the list does not hold, are copied
            // with all the bytes they used.
            out.append(xsc + i, used);
        } else {
            const Phoneme *replacement = drawReplacement(*phoneme);
            out += replacement->name;
            // The mark follows the length of the new name, not the old one, so the output can be
            // split by the same rule again.
            if (!english && replacement->name.size() > 1)
                out += '"';
        }
        i += used;
    }
    return out;
}

ProcessingModule *createCensorModule(const Reporter *owner) {
    return new (std::nothrow) CensorModule(owner);
}

} // namespace tessivane
