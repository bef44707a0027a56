/*
 * Collects the English words of a sentence and works out their phonetic text once the sentence
 * ends. Words arrive one at a time through processItem, which locks and holds them until an SGM
 * item of code SGM_PHR or above, or a flush, closes the sentence. transcribeItems then completes a
 * transcription that came with the word or asks transcribeWord for one, and release unlocks the
 * words and opens the next sentence. init must come first, as it acquires the phone tables, rules
 * and lexicon that this work reads.
 */
#include "modules/en/en_transcri.h"

#include <cstring>
#include <new>
#include <string>

#include <tessivane/io.h>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/text/language_tag.h"
#include "modules/en/en_syllables.h"
#include "modules/en/en_word_transcription.h"

namespace tessivane {

EnTranscriModule::EnTranscriModule(const Reporter *owner) : ProcessingModule(owner), rules(this) {}

namespace {

constexpr const char *TRANSCRI_SOURCE = "modules/english/en_transcri/en_transcri";
// Words in another encoding are passed over by processItem: the transcription code compares cp1252
// bytes, such as 0x92 for an apostrophe.
constexpr int TRANSCRI_ENCODING = TESSIVANE_CP1252;

HeapText heapCopy(const Reporter *module, const char *text) {
    HeapText copy(strdup(text));
    if (!copy)
        fail(module, ERR_MEMORY, "en_transcri: out of memory");
    return copy;
}

} // namespace

EnTranscriModule::~EnTranscriModule() {
    purge();
    // The tables are counted per user, so a module whose init never acquired them must not give
    // them back.
    if (holdsTables)
        releasePhoneTables();
    releaseMappedBlock(rules);
    if (lexicon)
        closeEnLexicon(*lexicon);
}

void EnTranscriModule::init() {
    country = getVoiceLanguage().countryCode();
    verbose = isVerbose() != 0;
    pending = sentenceEnd = false;
    // A repeated init takes nothing twice: the tables are counted once per module, loadTransRules
    // does nothing while rules are held, and an existing lexicon is kept.
    if (!holdsTables) {
        acquirePhoneTables(this);
        holdsTables = true;
    }
    loadTransRules(this, rules, getFileParam("transRules"));
    const char *path = getFileParam("lexiconFile");
    if (!lexicon) {
        lexicon = makeOwned<EnLexicon>(this);
        // A lexicon that does not open has been reported; the stamp check below refuses it.
        openEnLexicon(*lexicon, path, nullptr);
    }
    // The lexicon has to carry the build stamp of the rules in use, which is why the rules are
    // loaded before this check.
    if (checkEnLexiconHeader(*lexicon, EN_LEX_RULES_STAMP, transRulesStamp()) != 0)
        fail(this, ERR_CONFIG, "%s (%d): lexicon requires a different set of transcription rules",
             TRANSCRI_SOURCE, 118);
}

const char *EnTranscriModule::transRulesStamp() const {
    return tessivane::transRulesStamp(rules);
}

void EnTranscriModule::processItem(Item *item) {
    if (!item)
        return;
    if (item->type == ITEM_SGM && static_cast<SgmItem *>(item)->code >= SGM_PHR) {
        sentenceEnd = true;
    } else if (item->type == ITEM_LNGST &&
               static_cast<LngstItem *>(item)->encoding == TRANSCRI_ENCODING) {
        LngstItem *word = static_cast<LngstItem *>(item);
        // A pronunciation supplied with the word replaces whatever xsc held. Its EN_PRON_GIVEN
        // mark later keeps transcribeItems from inserting schwas into it.
        if (word->phonetic) {
            word->xsc = std::move(word->phonetic);
            word->phonetic.reset();
            word->pronType = EN_PRON_GIVEN;
        }
        lockItem(item);
        held.push_back(word);
        pending = true;
    }
    if (sentenceEnd) {
        if (pending)
            transcribeItems();
        release();
    }
}

void EnTranscriModule::flush() {
    sentenceEnd = true;
    if (pending)
        transcribeItems();
    release();
}

void EnTranscriModule::purge() {
    held.clear();
    pending = sentenceEnd = false;
}

void EnTranscriModule::release() {
    for (LngstItem *item : held)
        unlockItem(item);
    held.clear();
    // Were this left set, the next word to arrive would be transcribed at once, as a sentence of
    // its own.
    sentenceEnd = false;
}

void EnTranscriModule::transcribeItems() {
    EnWordSources sources{this, rules, lexicon && lexicon->isOpen() ? lexicon.get() : nullptr,
                          verbose};
    char area[OUTPUT_AREA];
    for (LngstItem *item : held) {
        if (item->xsc) {
            // The tests look at the transcription as it arrived.
            const char *given = item->xsc.get();
            // Both tests precede the passes because syllabify and placeStress may add the very
            // marks looked for. A given text with a "." but none of "*~-" only has its stress
            // placed; one with both kinds of mark, and marked EN_PRON_GIVEN, goes through no pass
            // and xsc stays as it is.
            const bool syllables = std::strchr(given, '.') != nullptr;
            const bool stress = std::strpbrk(given, "*~-") != nullptr;
            HeapText text;
            if (item->pronType != EN_PRON_GIVEN)
                text = insertSchwas(this, heapCopy(this, given));
            // The first pass that runs copies the given text and later ones take over the previous
            // result, so given stays readable until xsc is replaced at the end.
            if (!syllables)
                text = syllabify(this, text ? std::move(text) : heapCopy(this, given));
            if (!stress)
                text = placeStress(this, text ? std::move(text) : heapCopy(this, given),
                                   item->tag.get());
            if (text)
                item->xsc = text.get();
        } else if (item->word) {
            int source = EN_PRON_RULES;
            // The item's comment is handed over as the word's kind, and the country code as the
            // pronunciation variant.
            char *end = transcribeWord(sources, item->word.get(), item->comment.get(),
                                       item->tag.get(), country, area, area + OUTPUT_AREA, &source);
            if (!end || end == area) {
                reportWarning("%s (%d): failed to transcribe \"%s\"", TRANSCRI_SOURCE, 240,
                              item->word.get());
            } else if (end >= area + OUTPUT_AREA - 1) {
                // A text cut to fit ends where one of exactly 767 characters does, so both are
                // refused and 766 is the longest accepted.
                reportWarning("%s (%d): maximum transciption length exceeded for \"%s\"",
                              TRANSCRI_SOURCE, 243, item->word.get());
            } else {
                item->xsc = area;
                item->pronType = source;
            }
        }
    }
    pending = false;
}

ProcessingModule *EnTranscriModule::create(const Reporter *owner) {
    return new (std::nothrow) EnTranscriModule(owner);
}

ProcessingModule *createEnTranscriModule(const Reporter *owner) {
    return EnTranscriModule::create(owner);
}

} // namespace tessivane
