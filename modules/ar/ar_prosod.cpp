/*
 * Turns cp1256 words into phonemes with syllable and word marks, a sentence at a time. Word items
 * are locked and held while their transcriptions are gathered. A silence with a duration, a mark
 * with a code above SGM_STG, a flush or a change of language makes closeSentence work out accents,
 * durations and pitches; emitWords then walks the queue, unlocks the words and inserts their
 * phonemes behind them. The two must run in that order, since emission reads what the first fills
 * in. items_ and words_ are parallel, and first_ is the next entry to emit.
 */
#include "modules/ar/ar_prosod.h"

#include <cstring>
#include <memory>
#include <new>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/ar/ar_tags.h"
#include "modules/polyglot/voice_language.h"
#include "modules/polyglot/word_items.h"

namespace tessivane {

namespace {

constexpr int PROSOD_ENCODING = TESSIVANE_CP1256;
// The language code of the tag "arz", whose accent rule differs.
constexpr int32_t EGYPTIAN = -9603;

// strchr also finds the terminating zero, so a zero byte has to be ruled out first.
bool isVowelLetter(char c) {
    return c && std::strchr("auiAUIC", c);
}
bool isShortVowel(char c) {
    return c && std::strchr("aui", c);
}
// Weights 4 and 7 are left out because syllabify gives them only to a word's last syllable, while
// the accent rule asks about earlier ones.
bool isHeavy(int weight) {
    return weight == 3 || weight == 5 || weight == 6;
}

const char *textOf(const OwnedString &s) {
    return s.isNull() ? "" : s.get();
}

// Exhausted memory in any step becomes code 4, with no message.
template <class F> void guardMemory(F &&body) {
    try {
        body();
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    } catch (const std::length_error &) {
        // A string or vector asked to grow beyond its largest possible size is treated like
        // exhausted memory.
        throwError(ERR_MEMORY);
    }
}

// The letters of a transcription: single bytes, except two bytes closed by a double quote.
void cutLetters(const std::string &text, std::vector<uint32_t> &starts) {
    starts.clear();
    for (size_t i = 0; i < text.size();) {
        starts.push_back(static_cast<uint32_t>(i));
        // Neither of the two bytes may itself be a quote, so a stray quote becomes a letter of its
        // own. For example, ab"c is cut at 0 and 3.
        const bool quoted =
            i + 2 < text.size() && text[i + 2] == '"' && text[i] != '"' && text[i + 1] != '"';
        i += quoted ? 3 : 1;
    }
}

} // namespace

// The view points into transcription and relies on letterStarts, so it is valid only until the
// text changes, and the text must be cut again after a change.
std::string_view ArProsodWord::letter(size_t i) const {
    size_t end = i + 1 < letterStarts.size() ? letterStarts[i + 1] : transcription.size();
    return std::string_view(transcription).substr(letterStarts[i], end - letterStarts[i]);
}

// syllabify and buildPhonemes both advance by this count, which keeps weights and letters in step.
// Weight 0, a letter outside any regular syllable, takes one letter.
int ArProsodWord::syllableLetters(int weight) {
    switch (weight) {
    case 2:
    case 5:
        return 2;
    case 3:
    case 6:
        return 3;
    case 4:
    case 7:
        return 4;
    default:
        return 1;
    }
}

// Weighs syllables from left to right by looking three letters ahead. "kitAb" gives 2 for "ki",
// because t opens the next syllable, and 6 for "tAb"; "maktab" gives 3 and 3. A letter that fits
// no pattern, such as a consonant with no vowel after it, gets weight 0.
void ArProsodWord::syllabify() {
    enum { NONE, SHORT, LONG, CONSONANT };
    const size_t n = letterStarts.size();
    auto kind = [&](size_t i) {
        // Looking past the end yields NONE, so the patterns below can test for the end of the word
        // without bounds checks.
        if (i >= n)
            return NONE;
        size_t at = letterStarts[i];
        size_t end = i + 1 < n ? letterStarts[i + 1] : transcription.size();
        char c = transcription[at];
        // A quoted symbol counts as a consonant whatever its first byte is.
        if (end - at > 1 || !isVowelLetter(c))
            return CONSONANT;
        return isShortVowel(c) ? SHORT : LONG;
    };
    weights.clear();
    for (size_t i = 0; i < n;) {
        const int k0 = kind(i), k1 = kind(i + 1), k2 = kind(i + 2), k3 = kind(i + 3);
        int weight = 0, letters = 1;
        if (k0 == CONSONANT && (k1 == SHORT || k1 == LONG)) {
            const bool isLong = k1 == LONG;
            if (k2 == NONE || (k2 == CONSONANT && (k3 == SHORT || k3 == LONG))) {
                weight = isLong ? 5 : 2;
            } else if (k2 == CONSONANT && k3 == CONSONANT) {
                // Two closing consonants belong to the syllable only when they end the word;
                // otherwise the second is left to begin the next one.
                weight = i + 4 == n ? (isLong ? 7 : 4) : (isLong ? 6 : 3);
            } else if (k2 == CONSONANT && k3 == NONE) {
                weight = isLong ? 6 : 3;
            }
            letters = syllableLetters(weight);
        }
        weights.push_back(static_cast<int16_t>(weight));
        i += static_cast<size_t>(letters);
    }
}

ArProsodModule::ArProsodModule(const Reporter *owner)
    : ProcessingModule(owner), tagSet_(arabicTagTree) {}

ArProsodModule::~ArProsodModule() {
    clearWords();
}

void ArProsodModule::init() {
    guardMemory([&] {
        clearWords();
        items_.reserve(32);
        words_.reserve(32);
        wordMarks_ = 0;
        opened_ = false;
        lastPitch_ = PITCH;
    });
}

void ArProsodModule::clearWords() {
    items_.clear();
    words_.clear();
    first_ = 0;
}

void ArProsodModule::processItem(Item *item) {
    if (!item)
        return;
    guardMemory([&] {
        switch (item->type) {
        case ITEM_LNGST:
            if (LngstItem *word = lockOwnWord(*this, item, PROSOD_ENCODING))
                addWord(word);
            break;
        case ITEM_SIL:
            if (static_cast<SilItem *>(item)->duration != 0) {
                closeSentence();
                emitWords();
            }
            break;
        case ITEM_SGM: {
            auto *mark = static_cast<SgmItem *>(item);
            handleMark(item, mark->code, mark->number);
            break;
        }
        default:
            break;
        }
    });
}

// The held words are dropped and their items unlocked, so that nothing held stays locked for
// the next utterance.
void ArProsodModule::purge() {
    releaseOwnWords(*this, PROSOD_ENCODING, nullptr, [](LngstItem *) { return true; });
    clearWords();
    wordMarks_ = 0;
    opened_ = false;
    lastPitch_ = PITCH;
}

void ArProsodModule::flush() {
    guardMemory([&] {
        closeSentence();
        emitWords();
    });
}

void ArProsodModule::voiceChange(int voiceIndex) {
    const int32_t code = voiceLanguageAt(*this, voiceIndex).languageCode();
    // Voices that share a language code do not cut the sentence. On a real change the flush has to
    // come before language_ is set, because placeAccents reads it and the held words belong to the
    // earlier voice.
    if (code == language_)
        return;
    flush();
    language_ = code;
}

void ArProsodModule::addWord(LngstItem *item) {
    const char *word = textOf(item->word), *xsc = textOf(item->xsc), *tag = textOf(item->tag);
    if (!*word && !*textOf(item->punct) && !*xsc && !*tag)
        return; // stays locked until the next emission
    const bool pending = first_ < words_.size();
    // The tag "-" continues the word before it, unless the item has a word but an input text that
    // is present and empty; that one starts a new word.
    const bool piece = pending && std::strcmp(tag, "-") == 0 &&
                       !(!item->inputText.isNull() && !*item->inputText && *word);
    if (!piece) {
        items_.push_back(item);
        words_.emplace_back();
        words_.back().transcription = xsc;
        return;
    }
    // A further piece of the last word: the word's phonemes follow it.
    items_.back() = item;
    // With the newest piece now in items_, emission puts the phonemes behind the last piece and
    // merely unlocks the earlier ones.
    words_.back().transcription += xsc;
}

void ArProsodModule::handleMark(Item *item, int code, int value) {
    switch (code) {
    case SGM_SLB:
    case SGM_FOT:
    case SGM_MOT:
        removeItem(item, true); // this module writes its own
        return;
    case SGM_STG:
        if (first_ < words_.size() && value <= 0)
            reportWarning("%s (%d): ignored syntagme marker %d (<= 0)", "ar_prosod.cpp", __LINE__,
                          value);
        return;
    default:
        // This depends on the numeric order of the mark codes: those above SGM_STG end the
        // sentence, the rest pass through.
        if (code > SGM_STG) {
            closeSentence();
            emitWords();
        }
        return;
    }
}

void ArProsodModule::closeSentence() {
    // The voice's list is fetched only if some held word has a transcription; with none there are
    // no letters to test against it.
    const PhonemeList *list = nullptr;
    for (size_t w = first_; w < words_.size() && !list; w++)
        if (!words_[w].transcription.empty())
            list = &getPhonemeList();
    for (size_t w = first_; w < words_.size(); w++) {
        // Must come first: it drops letters and cuts the text again, and the two calls after it
        // size their arrays by the resulting letter count.
        placeAccents(words_[w], list);
        setDurations(words_[w]);
        setPitches(words_[w]);
    }
}

void ArProsodModule::placeAccents(ArProsodWord &word, const PhonemeList *list) const {
    word.accent = -1;
    word.secondaryAccent = -1;
    word.boundaryVowels = 0;
    word.weights.clear();
    std::string &text = word.transcription;
    // Counting vowels stands in for counting syllables: the number of vowels before a position is
    // the index of the syllable whose vowel comes next.
    auto vowelsBefore = [&](size_t end) {
        int count = 0;
        for (size_t i = 0; i < end; i++)
            count += isVowelLetter(text[i]);
        return count;
    };
    // The star and the dot are located in the raw text, before the loop below can remove them.
    const size_t star = text.find('*');
    const bool marked = star != std::string::npos;
    if (marked) {
        // A star right before a vowel accents that vowel's syllable, otherwise the one of the last
        // vowel before it: "kit*Ab" gives 1 - 1 + 1 = 1, "ki*tAb" gives 1 - 1 + 0 = 0. With no
        // vowel on either side the result is -1, no accent.
        word.accent =
            vowelsBefore(star) - 1 + (star + 1 < text.size() && isVowelLetter(text[star + 1]));
    } else if (size_t dot = text.find('.'); dot != std::string::npos) {
        word.boundaryVowels = vowelsBefore(dot);
    }
    // Optional vowels and marks leave the transcription, unless the voice keeps them as marks.
    cutLetters(text, word.letterStarts);
    // Built apart because each letter is a view into text, which therefore cannot be edited during
    // the loop.
    std::string kept;
    for (size_t i = 0; i < word.letterCount(); i++) {
        const std::string_view l = word.letter(i);
        if (l.size() == 1) {
            const int32_t cls = alphabet_.phonemeClass(alphabet_.find(l.data(), 1));
            const char name[2] = {l[0], '\0'};
            if ((cls == 3 || cls == 4) && !(list && list->getPhonemeClass(name) == 4))
                continue;
        }
        kept += l;
    }
    text = std::move(kept);
    cutLetters(text, word.letterStarts);
    word.syllabify();
    const auto &w = word.weights;
    const int64_t n = static_cast<int64_t>(w.size());
    // Without a star the weights decide. "kitAb", 2 6, is accented on its last syllable, and
    // "maktab", 3 3, on the one before. "madrasa", 3 2 2, goes to index 1 in Egyptian and to index
    // 0 otherwise.
    if (!marked && n > 0) {
        const int64_t last = n - 1;
        auto weight = [&](int64_t j) { return w[static_cast<size_t>(j)]; };
        int64_t candidate = 0;
        if (n == 1) {
            candidate = 0;
        } else if (weight(last) == 4 || weight(last) == 6 || weight(last) == 7) {
            candidate = last;
        } else if (language_ == EGYPTIAN && n >= 3 && weight(last - 2) == 3 &&
                   weight(last - 1) == 2 && weight(last) == 2) {
            candidate = last - 1;
        } else if (isHeavy(weight(last - 1)) || n == 2) {
            candidate = last - 1;
        } else {
            // Neither of the last two syllables qualifies, so the accent goes back to the third
            // from the end, or further if that one has weight 0.
            candidate = 0;
            for (int64_t j = last - 2; j >= 0; j--)
                if (weight(j) != 0) {
                    candidate = j;
                    break;
                }
        }
        // Keeps the accent from falling before the dot: weights 2 2 2 choose index 0, but with one
        // vowel before the dot it moves to 1. A dot behind the last syllable changes nothing.
        if (candidate < word.boundaryVowels && word.boundaryVowels < n)
            candidate = word.boundaryVowels;
        // A syllable of weight 0 cannot carry the accent; the last but one and then the last are
        // tried, and failing both the word stays without one.
        if (weight(candidate) != 0)
            word.accent = candidate;
        else if (n >= 2 && weight(last - 1) != 0)
            word.accent = last - 1;
        else if (n >= 2 && weight(last) != 0)
            word.accent = last;
    }
    // The secondary accent is the first heavy syllable before the main one. The test against n is
    // needed because an accent taken from a star is not checked against the number of syllables.
    for (int64_t j = 0; word.accent >= 0 && j < word.accent && j < n; j++)
        if (isHeavy(w[static_cast<size_t>(j)])) {
            word.secondaryAccent = j;
            break;
        }
}

void ArProsodModule::setDurations(ArProsodWord &word) {
    // The value for consonants and quoted symbols, which the switch leaves alone; "kitAb" ends up
    // as 80 90 80 170 80.
    word.durations.assign(word.letterCount(), 80);
    for (size_t i = 0; i < word.letterCount(); i++) {
        const std::string_view l = word.letter(i);
        if (l.size() != 1)
            continue;
        switch (l[0]) {
        case 'A':
        case 'U':
            word.durations[i] = 170;
            break;
        case 'I':
        case 'C':
            word.durations[i] = 160;
            break;
        case 'a':
        case 'i':
        case 'u':
            word.durations[i] = 90;
            break;
        case 'g':
            word.durations[i] = 60;
            break;
        default:
            break;
        }
    }
}

void ArProsodModule::setPitches(ArProsodWord &word) {
    // With one level for all letters, the pitch changes buildPhonemes derives within a word are 0.
    word.pitches.assign(word.letterCount(), PITCH);
}

Item *ArProsodModule::insertAfter(Item *after, std::unique_ptr<Item> item) {
    return insertItemAfter(after, std::move(item), 0)->item.get();
}

Item *ArProsodModule::insertMark(Item *after, int code, int value) {
    auto mark = std::make_unique<SgmItem>();
    mark->code = static_cast<int16_t>(code);
    mark->number = static_cast<int16_t>(value);
    return insertAfter(after, std::move(mark));
}

Item *ArProsodModule::buildPhonemes(ArProsodWord &word, Item *after) {
    // A word without letters adds no phonemes and leaves lastPitch_ as it was.
    if (word.weights.empty())
        return after;
    const PhonemeList &list = getPhonemeList();
    Item *at = after;
    int32_t start = lastPitch_, change = 0;
    size_t i = 0;
    for (size_t s = 0; s < word.weights.size(); s++) {
        const int letters = ArProsodWord::syllableLetters(word.weights[s]);
        for (int k = 0; k < letters && i < word.letterCount(); k++, i++) {
            // A phoneme starts at the pitch of the letter before it and moves to its own; the
            // first letter starts from the pitch the previous word ended on and stays there.
            start = i ? word.pitches[i - 1] : lastPitch_;
            change = i ? word.pitches[i] - word.pitches[i - 1] : 0;
            // A quoted symbol is named without its closing quote.
            const std::string_view letter = word.letter(i);
            // Letters are one or three bytes long, so at most two are copied and the zero fill
            // ends the string.
            char label[4] = {};
            letter.copy(label, letter.size() > 1 ? letter.size() - 1 : letter.size());
            const Phoneme *phoneme = list.getPhoneme(label);
            // A symbol the voice does not list still gets an item, carrying just its label, so no
            // letter is lost.
            auto pho = phoneme ? std::make_unique<PhoItem>(*phoneme) : std::make_unique<PhoItem>();
            if (!phoneme)
                pho->label.set(label);
            pho->segmentCount = 1;
            pho->startValue = static_cast<int16_t>(start);
            pho->startAux = 0;
            pho->segments = std::make_unique<PhoSegment[]>(1);
            pho->segments[0] = {-1, static_cast<uint16_t>(word.durations[i]),
                                static_cast<int16_t>(change), 0};
            at = insertAfter(at, std::move(pho));
        }
        // The mark follows the phonemes of its syllable and tells its accent: 3 main, 2 secondary,
        // 0 none.
        const int level = static_cast<int64_t>(s) == word.accent            ? 3
                          : static_cast<int64_t>(s) == word.secondaryAccent ? 2
                                                                            : 0;
        at = insertMark(at, SGM_SLB, level);
    }
    lastPitch_ = start + change;
    return at;
}

void ArProsodModule::emitWords() {
    if (!firstOwnWord(*this, PROSOD_ENCODING))
        return;
    // Words were held in queue order, so one pass with the single index first_ pairs each with its
    // item.
    for (Item *item = getFirstItem(); item;) {
        if (item->type == ITEM_SIL) {
            // After a silence the next spoken word gets an opening word mark again.
            opened_ = false;
        } else if (item->type == ITEM_LNGST &&
                   static_cast<LngstItem *>(item)->encoding == PROSOD_ENCODING) {
            // Done for items not in items_ as well: earlier pieces of a joined word and empty
            // words were locked too and would otherwise hold up the queue.
            unlockItem(item);
            if (first_ < words_.size() && items_[first_] == item) {
                auto *word = static_cast<LngstItem *>(item);
                Item *last = item;
                // Punctuation gets no phonemes or marks, yet its entry is still consumed below so
                // that first_ keeps pace with the queue.
                if (!tagSet_.matchList("F", textOf(word->tag))) {
                    Item *at = item;
                    if (!opened_) {
                        // Later words in the same stretch have only a closing mark, so two words
                        // after a silence are numbered 0 and 1 around the first and 2 after the
                        // second.
                        at = insertMark(item, SGM_MOT, static_cast<int>(wordMarks_++ & 0xFFFF));
                        at = insertMark(at, SGM_SLB, 0);
                        opened_ = true;
                    }
                    last = buildPhonemes(words_[first_], at);
                    last = insertMark(last, SGM_MOT, static_cast<int>(wordMarks_++ & 0xFFFF));
                }
                // Frees the word's data but keeps its slot, so the indexes of the words still
                // waiting stay valid.
                words_[first_] = ArProsodWord();
                first_++;
                // Goes on behind the last inserted item, which skips the new phonemes and marks.
                item = getNextItem(last);
                continue;
            }
        }
        item = getNextItem(item);
    }
    // Numbering restarts only once every held word is out; if some remain, first_ and the count
    // carry over to the next emission.
    if (first_ >= words_.size()) {
        clearWords();
        wordMarks_ = 0;
        opened_ = false;
    }
}

ProcessingModule *createArProsodModule(const Reporter *owner) {
    // Yields null when there is no memory for the object itself, instead of throwing.
    return new (std::nothrow) ArProsodModule(owner);
}

} // namespace tessivane
