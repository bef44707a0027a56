/*
 * Turns a stream of items into timed phonemes with F0, one sentence at a time. Items are locked
 * into held and recorded in cells of the items list until a closing mark, a changed pause level or
 * a full record pool sets sentenceEnd. The stages then work on the shared lists, one per runStage
 * call; stage holds the next one to run, and 0 means nothing is waiting. emitSentence writes the
 * result and hands the held items on in their order, and resetSentence readies cells and lists for
 * reuse. init must run before items arrive, since addItem uses the records and lists without
 * testing them.
 */
#include "modules/en/en_prosody.h"

#include <cstring>
#include <new>

#include "kernel/items/items.h"
#include "kernel/text/language_tag.h"
#include "kernel/voice/voice_config.h"
#include "modules/en/en_cell_keys.h"
#include "modules/en/en_connected_speech.h"
#include "modules/en/en_durations.h"
#include "modules/en/en_f0.h"
#include "modules/en/en_prosodic_constituents.h"
#include "modules/en/en_prosody_nodes.h"
#include "modules/en/en_prosody_phrasing.h"

namespace tessivane {

namespace {

constexpr const char *PROSODY_SOURCE = "modules/english/en_prosody/en_prosody";
// LNGST items with another encoding get a type record only: their fields are not read and they do
// not start a sentence.
constexpr int PROSODY_ENCODING = 4;
constexpr const char *PAUSE_LABEL = "#";

} // namespace

EnProsodyModule::EnProsodyModule(const Reporter *owner) : ProcessingModule(owner) {}

EnProsodyModule::~EnProsodyModule() {
    // This also works when init never ran, because resetSentence bounds its loops by the vector
    // sizes and skips null lists. The lists are declared after the records, so they are destroyed
    // before the cells added to them.
    resetSentence();
}

// The two spellings must match exactly. Any other value is reported and ends in a configuration
// failure, so no level is assumed by default.
PauseLevel EnProsodyModule::readPauseLevel() const {
    const char *value = getStringParam("pause.level");
    if (strcmp(value, "syntagma") == 0)
        return PAUSE_LEVEL_SYNTAGMA;
    if (strcmp(value, "punctuation") == 0)
        return PAUSE_LEVEL_PUNCTUATION;
    reportError("Bad value for pause.level (module %s) in configuration file : %s. ", getModuleId(),
                value);
    fail(this, ERR_CONFIG, "  Allowed values are: 'syntagma', 'punctuation'");
}

void EnProsodyModule::init() {
    gender = getVoiceGender().code;
    country = getVoiceLanguage().countryCode();
    lngst = getBoolParamDefault("lngst", 1) != 0;
    // level rules the sentence in hand; nextLevel takes over when an OPTIONS item is released.
    level = nextLevel = readPauseLevel();
    // The cells are made once and reused by later sentences. A failed allocation is stored as null
    // here and caught by the checks below, on which addItem relies when it takes a record
    // untested.
    for (int i = 0; i < ITEM_RECORDS; ++i)
        itemRecords.push_back(cell_new());
    for (int i = 0; i < SPARE_RECORDS; ++i)
        spareRecords.push_back(cell_new());
    durations = loadDurationModel(this, getFileParam("durationFile"));
    recent = strtab_create(RECENT_WORDS, 16, 0);
    items = dlist_create("items");
    syntax = dlist_create("syntax");
    punctuation = dlist_create("punctuation");
    words = dlist_create("words");
    syllables = dlist_create("syllables");
    phonemes = dlist_create("phonemes");
    if (!recent || !items || !syntax || !punctuation || !words || !syllables || !phonemes)
        fail(this, ERR_MEMORY, "Memory exhausted");
    for (const auto &cell : itemRecords)
        if (!cell)
            fail(this, ERR_MEMORY, "Memory exhausted");
    for (const auto &cell : spareRecords)
        if (!cell)
            fail(this, ERR_MEMORY, "Memory exhausted");
    resetSentence();
}

// The pointers are borrowed: the module keeps ownership of the lists.
ProsodyLists EnProsodyModule::lists() const {
    return {items.get(), syntax.get(),    punctuation.get(),
            words.get(), syllables.get(), phonemes.get()};
}

// A null item asks for one more step of pending work, a real one must be taken in. With no
// rephrasing, the call that closes a sentence runs stage 1, the next four null calls run stages 2
// to 5, and the fifth runs stage 6 and emits.
void EnProsodyModule::processItem(Item *item) {
    ScopedTarchReporter binding(this);
    // With a real item the loop runs through to stage 0, because the finished sentence must be out
    // before the item can be added to a new one.
    while (sentenceEnd && stage) {
        runStage();
        if (stage && !item)
            return;
    }
    if (sentenceEnd) {
        // The last marks may be written when held is already empty; incoming then tells place to
        // put them before this item. It is cleared afterwards because the item is about to become
        // a held one itself.
        incoming = item;
        emitSentence();
        incoming = nullptr;
    }
    if (!item)
        return;
    addItem(item);
    if (sentenceEnd) {
        if (stage) {
            runStage();
            if (stage)
                return;
        }
        emitSentence();
    }
}

void EnProsodyModule::addItem(Item *item) {
    lockItem(item);
    held.push_back(item);
    DList *list = items.get();
    dlist_rewind(list);
    auto append = [list](Cell *cell) {
        // The cursor is put on the last link of the ring first, so that the new cell goes in at
        // the end whatever the cursor pointed to before.
        list->root->cursor = list->root->ring->previous;
        return dlist_add(list, cell, 1) != 0;
    };
    // Records below typeRecordCount belong to this sentence. Cells left from earlier sentences are
    // reused, and a new one is made only when they run out, so this pool has no fixed limit.
    auto typeRecord = [&](int type) {
        if (typeRecordCount == typeRecords.size()) {
            CellPtr cell = cell_new();
            if (!cell)
                fail(this, ERR_MEMORY, "Memory exhausted");
            typeRecords.push_back(std::move(cell));
        }
        Cell *cell = typeRecords[typeRecordCount++].get();
        cell_iset(cellkey::item_type, type, cell);
        append(cell);
        return cell;
    };
    if (item->type == ITEM_SIL) {
        const auto &sil = static_cast<const SilItem &>(*item);
        // The index stays in range: taking the 450th record brings the count to ITEM_RECORDS,
        // which ends the sentence below, and the count is back at 0 before another item is added.
        Cell *data = itemRecords[size_t(itemRecordCount++)].get();
        // The value is inverted: 1 is stored as 0, and anything else as 1.
        cell_iset(cellkey::silType, sil.silType != 1 ? 1 : 0, data);
        cell_iset(cellkey::silPercentDuration, sil.percent, data);
        cell_fset(cellkey::duration, sil.duration, data);
        cell_pset_nocopy(cellkey::label, PAUSE_LABEL, data);
        append(data);
        typeRecord(ITEM_SIL);
        stage = 1;
    } else if (item->type == ITEM_SGM) {
        const auto &sgm = static_cast<const SgmItem &>(*item);
        Cell *cell = typeRecord(ITEM_SGM);
        cell_iset(cellkey::sgm_type, sgm.code, cell);
        // EMD stores its number and EMF stores 0; other marks leave the key absent, which can be
        // told apart from a stored 0.
        if (sgm.code == SGM_EMD)
            cell_iset(cellkey::emphasis, sgm.number, cell);
        else if (sgm.code == SGM_EMF)
            cell_iset(cellkey::emphasis, 0, cell);
        stage = 1;
        // Codes from SGM_PHR up close the sentence, while lower ones are only gathered into it.
        if (int16_t(sgm.code) >= SGM_PHR)
            sentenceEnd = true;
    } else if (item->type == ITEM_LNGST &&
               static_cast<const LngstItem &>(*item).encoding == PROSODY_ENCODING) {
        const auto &w = static_cast<const LngstItem &>(*item);
        typeRecord(ITEM_LNGST);
        Cell *data = itemRecords[size_t(itemRecordCount++)].get();
        // A null string leaves its key absent, so a missing field stays distinct from an empty
        // one.
        auto text = [data](const char *key, const OwnedString &value) {
            if (!value.isNull())
                cell_pset(key, value.get(), data);
        };
        text(cellkey::Lngst_word, w.word);
        text(cellkey::Lngst_inputText, w.inputText);
        text(cellkey::Lngst_punct, w.punct);
        text(cellkey::Lngst_eos, w.eos);
        text(cellkey::Lngst_tag, w.tag);
        text(cellkey::Lngst_xsc, w.xsc);
        text(cellkey::Lngst_bracket, w.bracket);
        text(cellkey::Lngst_comment, w.comment);
        cell_iset(cellkey::Lngst_pronType, w.pronType, data);
        cell_iset(cellkey::Lngst_tagType, w.tagType, data);
        append(data);
        stage = 1;
    } else {
        typeRecord(item->type);
        if (item->type == ITEM_OPTIONS) {
            const int32_t pauses = static_cast<const OptionsItem &>(*item).pauses;
            // 0 goes back to the configured level, 1 and 2 choose a level, and any other value
            // keeps the current one.
            nextLevel = pauses == 0   ? readPauseLevel()
                        : pauses == 1 ? PAUSE_LEVEL_SYNTAGMA
                        : pauses == 2 ? PAUSE_LEVEL_PUNCTUATION
                                      : level;
            // Ending the sentence here lets the words before the item keep the old level; the
            // switch waits until releaseOldest reaches the item.
            if (nextLevel != level)
                sentenceEnd = true;
        }
    }
    // stage is still 0 when no silence, mark or LNGST item of the right encoding has come since
    // the last reset. The reset below also drops a sentenceEnd just set by a level change, as
    // there is no sentence to close.
    if (!stage) {
        // Nothing of a sentence waits: the item goes on at once.
        while (!held.empty())
            releaseOldest();
        resetSentence();
        return;
    }
    // Only silences and LNGST items take these records, so the limit counts those and not all the
    // held items.
    if (itemRecordCount >= ITEM_RECORDS) {
        reportWarning("%s (%d): too many items stocked, forcing processing", PROSODY_SOURCE, 474);
        sentenceEnd = true;
    }
}

// Runs the one stage that is due and moves stage on. spareRecordCount is carried from stage to
// stage, and through repeated phrasing, until resetSentence.
void EnProsodyModule::runStage() {
    const ProsodyLists l = lists();
    switch (stage) {
    case 1:
        buildProsodyStructure(this, l, recent.get(), spareRecords, spareRecordCount);
        break;
    case 2:
        buildProsodicConstituents(this, l, spareRecords, spareRecordCount);
        break;
    case 3:
        assignWordStrength(l);
        placeBreaksAndAccents(l, level == PAUSE_LEVEL_PUNCTUATION, spareRecords, spareRecordCount);
        reconcileAccents(l);
        break;
    case 4:
        // The call stands first in the condition, so it is made even when the limit is reached and
        // only its result is then ignored. Stages 2 to 4 can run four times, which gives at most 1
        // + 4 * 3 + 2 = 15 calls for a sentence.
        if (applyConnectedSpeech(this, l, country, spareRecords, spareRecordCount) &&
            rephrased < MAX_REPHRASING) {
            ++rephrased;
            // The next pass works on the same syllables, so these keys are removed to keep old
            // values from surviving where the new pass sets none.
            for (const ANode *s : prosody::childrenOf(syllables->root))
                for (const char *key : {cellkey::onset, cellkey::accent, cellkey::boundary})
                    if (cell_get_value_type(key, s->cell))
                        cell_zap_key(key, s->cell);
            // Returning at once skips the step at the end of the method, which would turn this 2
            // into 3 and leave out the constituents.
            stage = 2;
            return;
        }
        // Placed after the rephrasing test, the dump shows the phrasing that is kept, not the
        // passes that were given up.
        if (isVerbose())
            dumpWords();
        computeDurations(this, syllables.get(), phonemes.get(), durations.get());
        break;
    case 5:
        computeF0(this, syllables.get(), phonemes.get(), gender == GENDER_FEMALE);
        break;
    case 6:
        // For country 840 the stage does nothing but still counts, so the sequence ends in the
        // same way.
        if (country != 840)
            adjustWordEnds(this, l);
        break;
    default:
        break;
    }
    // The 0 after stage 6 ends the loops in processItem and flush. Callers test stage beforehand,
    // since a call with 0 would step it to 1.
    stage = stage >= 6 ? 0 : stage + 1;
}

namespace {

// Codes start at 1, so 3 reads entry 2, "L+H*". Codes outside 1 to 6, including 0, give the error
// text instead of reading past the table.
const char *accentName(int32_t code) {
    static constexpr const char *NAMES[] = {"H*", "L*", "L+H*", "L*+H", "H+L*", "H+!H*"};
    return code >= 1 && code <= 6 ? NAMES[code - 1] : "PITCH_ACCENT_ERROR";
}

// Same 1-based rule as accentName: 4 gives "L-L%".
const char *boundaryName(int32_t code) {
    static constexpr const char *NAMES[] = {"H-", "L-", "H-L%", "L-L%", "H-H%", "L-H%"};
    return code >= 1 && code <= 6 ? NAMES[code - 1] : "BOUNDARY_TONE_ERROR";
}

} // namespace

void EnProsodyModule::dumpWords() {
    using prosody::linksIn;
    using prosody::optionalInteger;
    using prosody::textOrEmpty;
    traceMessage(true, ">>>%s<<<", PROSODY_SOURCE);
    auto has = [](const char *key, const Cell *cell) {
        return cell && cell_get_value_type(key, cell) != 0;
    };
    const ANode *root = words->root;
    for (const XLink *l = root->ring->next; l != root->ring; l = l->next) {
        const ANode *node = l->target;
        if (!node)
            continue;
        const Cell *c = node->cell;
        // The ring of the words root can also link nodes of another list; these are written as
        // punctuation and have no syllables to show.
        if (node->list != words.get()) {
            // 0 stands for no end-of-sentence key, 2 for the value "yes" and 1 for any other
            // value.
            const int eos = !has(cellkey::Lngst_eos, c)                            ? 0
                            : strcmp(cell_pget(cellkey::Lngst_eos, c), "yes") == 0 ? 2
                                                                                   : 1;
            traceMessage(true, "punc(I%sI, %d, %d)", textOrEmpty(cellkey::text, c),
                         optionalInteger(cellkey::tag, c), eos);
            continue;
        }
        traceMessage(false, "'%s' %d bi(%d,%d) si(%d) %s(%d) head(%d) (s:%d) ",
                     textOrEmpty(cellkey::text, c), optionalInteger(cellkey::stack_pos, c),
                     optionalInteger(cellkey::break_index, c),
                     optionalInteger(cellkey::break_type, c),
                     optionalInteger(cellkey::syntax_index, c), textOrEmpty(cellkey::Lngst_tag, c),
                     optionalInteger(cellkey::tag, c), optionalInteger(cellkey::head, c),
                     optionalInteger(cellkey::strength, c));
        // Only the first constituent linked to the word is shown.
        const std::vector<ANode *> constituents = linksIn(node, syntax.get());
        if (constituents.empty())
            traceMessage(false, "pform(-) ");
        else
            traceMessage(false, "pform(%d) ",
                         optionalInteger(cellkey::form, constituents[0]->cell));
        for (const ANode *syllable : linksIn(node, syllables.get())) {
            const Cell *sc = syllable->cell;
            if (has(cellkey::onset, sc))
                traceMessage(false, "%s ", cell_pget(cellkey::onset, sc));
            for (const ANode *phone : linksIn(syllable, phonemes.get()))
                traceMessage(false, "%s ", textOrEmpty(cellkey::label, phone->cell));
            if (has(cellkey::lengthen, sc))
                traceMessage(false, "(l:%.3f) ", cell_fget(cellkey::lengthen, sc));
            if (has(cellkey::strength, sc))
                traceMessage(false, "(s:%.3f) ", cell_fget(cellkey::strength, sc));
            if (has(cellkey::lex_stress, sc))
                traceMessage(false, "lex_stress(%d) ", cell_iget(cellkey::lex_stress, sc));
            if (has(cellkey::accent, sc))
                traceMessage(false, "%s %d ", accentName(cell_iget(cellkey::accent, sc)),
                             cell_iget(cellkey::accent, sc));
            if (has(cellkey::boundary, sc))
                traceMessage(false, "%s %d ", boundaryName(cell_iget(cellkey::boundary, sc)),
                             cell_iget(cellkey::boundary, sc));
        }
        traceMessage(true, "%s", "");
    }
}

// Output goes before the oldest item not yet released, which puts it after those already released.
// With nothing held it goes before the incoming item, and only without one to the end of the
// queue.
void EnProsodyModule::place(std::unique_ptr<Item> item) {
    if (!held.empty())
        insertItemBefore(held.front(), std::move(item), 0);
    else if (incoming)
        insertItemBefore(incoming, std::move(item), 0);
    else
        pushItem(std::move(item), 0);
}

// emitSgm hands the item it builds to the callback, so marks follow the same placing rule as
// phonemes.
void EnProsodyModule::mark(int16_t code, int16_t value) {
    emitSgm(code, value, [this](std::unique_ptr<Item> item) { place(std::move(item)); });
}

// Walks the links of the phonemes root, where held items and phonemes stand in one sequence. Two
// adjoining words share one set of marks: the first opens with MOT 0 and closes with MOT 1, the
// second has no opening and closes with MOT 2.
void EnProsodyModule::emitSentence() {
    const ProsodyLists l = lists();
    const ItemPlacer placer = [this](std::unique_ptr<Item> item) { place(std::move(item)); };
    ANode *root = phonemes->root;
    for (XLink *link = root->ring->next; link != root->ring; link = link->next) {
        ANode *target = link->target;
        if (!target)
            continue;
        // A link to the items list marks the place of a held item. Releasing it makes the next one
        // the front of held, so later output lands behind it.
        if (target->list == items.get()) {
            releaseOldest();
            continue;
        }
        if (target->parent != root || target->list != phonemes.get())
            continue;
        // phonemePosition receives only the lists, so the phoneme to locate is passed as the
        // list's current node; the root is put back at the end of the step.
        phonemes->current = target;
        const PhonemePosition at = phonemePosition(l);
        // Opening marks are needed only when no word has just closed; the closing marks of the
        // word before otherwise serve for both.
        if (at.phonemeRank == 1 && at.syllableRank == 1 && !wordMarked) {
            mark(SGM_MEL, 0);
            mark(SGM_MOT, int16_t(wordMarks++));
            mark(SGM_FOT, 0);
            mark(SGM_SLB, 0);
            wordMarked = true;
        }
        putPhoneme(this, &getPhonemeList(), target->cell, level, placer);
        // Any phoneme written separates the last closing marks from what follows, so a later word
        // must open again unless this phoneme closes a word itself.
        wordMarked = false;
        // The test for 0 keeps out a phoneme without a syllable, for which a rank of 0 would equal
        // a count of 0.
        if (at.syllablePhonemes != 0 && at.phonemeRank == at.syllablePhonemes) {
            // The cell is read from where the syllables list stands, so nothing may move that list
            // between phonemePosition and this line.
            const Cell *syllable = dlist_get_cell(syllables.get());
            auto value = [syllable](const char *key) {
                return cell_get_value_type(key, syllable) ? cell_iget(key, syllable) : 0;
            };
            // SLB is written for each finished syllable, with 0 when it has no stress key, whereas
            // FOT and MEL appear only when their key exists.
            mark(SGM_SLB, int16_t(value(cellkey::lex_stress)));
            if (cell_get_value_type(cellkey::accent, syllable))
                mark(SGM_FOT, int16_t(value(cellkey::accent)));
            if (at.wordSyllables != 0 && at.syllableRank == at.wordSyllables) {
                mark(SGM_MOT, int16_t(wordMarks++));
                wordMarked = true;
            }
            if (cell_get_value_type(cellkey::boundary, syllable))
                mark(SGM_MEL, int16_t(value(cellkey::boundary)));
        }
        phonemes->current = root;
    }
    // Items the walk did not meet (words of no sound) go on in order.
    while (!held.empty())
        releaseOldest();
    resetSentence();
}

// Takes the front item out of held, then either removes it or unlocks it to go on. Silences and
// the four kinds of mark that emitSentence writes itself are removed, so that they do not appear
// twice.
void EnProsodyModule::releaseOldest() {
    if (held.empty())
        return;
    Item *item = held.front();
    held.pop_front();
    switch (item->type) {
    case ITEM_SIL:
        removeItem(item, true);
        return;
    case ITEM_SGM: {
        const int16_t code = static_cast<const SgmItem *>(item)->code;
        // A mark from SGM_PRG up also empties the table of recent words, which otherwise lasts
        // from one sentence to the next.
        if (code >= SGM_PRG)
            strtab_reset(recent.get());
        if (code == SGM_SLB || code == SGM_FOT || code == SGM_MOT || code == SGM_MEL) {
            removeItem(item, true);
            return;
        }
        break;
    }
    case ITEM_LNGST:
        if (!lngst) {
            removeItem(item, true);
            return;
        }
        break;
    case ITEM_OPTIONS:
        // The new level starts here, once the items held before this one have gone.
        level = nextLevel;
        break;
    default:
        break;
    }
    unlockItem(item);
}

// Clears what one sentence used and keeps the cells for the next. level and recent are left alone
// because they outlast a sentence.
void EnProsodyModule::resetSentence() {
    // Only the records in use are cleared, and the counts must go back to 0 after these loops, not
    // before.
    for (int i = 0; i < itemRecordCount && size_t(i) < itemRecords.size(); ++i)
        cell_clear(itemRecords[size_t(i)].get());
    for (int i = 0; i < spareRecordCount && size_t(i) < spareRecords.size(); ++i)
        cell_clear(spareRecords[size_t(i)].get());
    for (size_t i = 0; i < typeRecordCount; ++i)
        cell_clear(typeRecords[i].get());
    itemRecordCount = spareRecordCount = 0;
    typeRecordCount = 0;
    for (DList *list : {items.get(), syntax.get(), punctuation.get(), words.get(), syllables.get(),
                        phonemes.get()})
        if (list)
            dlist_clear(list);
    stage = rephrased = wordMarks = 0;
    sentenceEnd = wordMarked = false;
    held.clear();
}

// Finishes the waiting sentence in a single call, without the one-stage steps of processItem. With
// no incoming item, output left after the last held item goes to the end of the queue.
void EnProsodyModule::flush() {
    ScopedTarchReporter binding(this);
    sentenceEnd = true;
    while (stage)
        runStage();
    emitSentence();
    if (recent)
        strtab_reset(recent.get());
}

// Drops the waiting sentence without writing it and returns to the configured level, undoing any
// OPTIONS item.
void EnProsodyModule::purge() {
    // resetSentence does not touch this pointer, so it is cleared separately.
    incoming = nullptr;
    resetSentence();
    level = nextLevel = readPauseLevel();
}

// The waiting sentence is flushed before the fields change, because stages 4 to 6 read country and
// gender and must finish it with the old voice. A voice with the same gender and country does not
// cut the sentence.
void EnProsodyModule::voiceChange(int voiceIndex) {
    const int newGender = getVoiceGenderByIndex(voiceIndex).code;
    const int newCountry = getVoiceLanguageByIndex(voiceIndex).countryCode();
    if (newGender != gender || newCountry != country) {
        flush();
        gender = newGender;
        country = newCountry;
    }
}

// Gives null when the memory for the module cannot be had, so the caller must test the result.
ProcessingModule *EnProsodyModule::create(const Reporter *owner) {
    return new (std::nothrow) EnProsodyModule(owner);
}

ProcessingModule *createEnProsodyModule(const Reporter *owner) {
    return EnProsodyModule::create(owner);
}

} // namespace tessivane
