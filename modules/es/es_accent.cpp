/*
 * Stresses transcriptions as items stream through: processItem locks and holds the latest eligible
 * word, because only a later item tells whether it ends its group. A following word releases it
 * unstressed, while an SGM_STG mark or flush() sends it through placeStress. Under a positive
 * emphasis a word is stressed at once and not held. placeStress splits the transcription into
 * phonemes, picks a vowel by counting from the end and rewrites the text only if something
 * changed. init() must come first, since placeStress does nothing without a phoneme list.
 */
#include "modules/es/es_accent.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include <tessivane/io.h>

#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/es/es_tags.h"

namespace tessivane {

namespace {

constexpr int32_t VOWEL_CLASS = 2;
constexpr char CLOSING_MARK = '"';

bool isVowel(const Phoneme *p) {
    return p->phonemeClass == VOWEL_CLASS;
}

// The name's length alone tells the stressed form, so a vowel listed under any two-letter name
// counts as already stressed.
bool isStressedVowel(const Phoneme *p) {
    return isVowel(p) && p->name.size() == 2;
}

bool endsWith(const char *text, const char *ending) {
    const size_t n = std::strlen(text), m = std::strlen(ending);
    return n >= m && std::strcmp(text + n - m, ending) == 0;
}

// A piece the readers write under a name of its own ("_500", "_hora") is not spelt as it is
// read: the last phoneme of its reading stands for its last letter. One spelt with its digit
// keeps the rule of a consonant ("veinti1" read as the apocope, stressed on its last vowel).
bool readerPiece(const char *text) {
    return *text == '_';
}

bool endsInNOrSPhoneme(const std::vector<const Phoneme *> &p) {
    return !p.empty() && (p.back()->name == "N" || p.back()->name == "S");
}

} // namespace

int endsInNOrS(const char *text) {
    const size_t n = text ? std::strlen(text) : 0;
    if (n <= 1)
        return 0;
    const char last = text[n - 1];
    return last == 'n' || last == 'N' || last == 's' || last == 'S' ? 1 : 0;
}

EsAccentModule::EsAccentModule(const Reporter *owner)
    : ProcessingModule(owner), tagSet(spanishTagTree) {}

// The items still in the fifo belong to the node, which outlives no module's destructor.
EsAccentModule::~EsAccentModule() = default;

void EsAccentModule::init() {
    phonemes_ = &getPhonemeList();
    // The caches answer without asking phonemes_, so they are emptied whenever it is set;
    // otherwise pointers from an earlier list could be returned.
    std::fill(std::begin(singles_), std::end(singles_), nullptr);
    std::fill(std::begin(singleKnown_), std::end(singleKnown_), false);
    symbols_.clear();
    held_ = nullptr;
}

const Phoneme *EsAccentModule::symbolPhoneme(const char *symbol, size_t length) {
    if (length == 1) {
        const auto byte = static_cast<unsigned char>(symbol[0]);
        if (!singleKnown_[byte]) {
            const char name[2] = {symbol[0], '\0'};
            singles_[byte] = phonemes_->getPhoneme(name);
            singleKnown_[byte] = true;
        }
        return singles_[byte];
    }
    // Both bytes make the key: "AA" gives 0x4141. A null answer is stored too, which spares a
    // second search for an unknown symbol.
    const auto key =
        static_cast<uint16_t>(static_cast<unsigned char>(symbol[0]) << 8 |
                              (length > 1 ? static_cast<unsigned char>(symbol[1]) : 0));
    auto [at, added] = symbols_.try_emplace(key, nullptr);
    if (added)
        at->second = phonemes_->getPhoneme(std::string(symbol, length).c_str());
    return at->second;
}

void EsAccentModule::releaseHeld(bool stress) {
    if (!held_)
        return;
    LngstItem *word = held_;
    held_ = nullptr;
    if (stress)
        placeStress(*word);
    unlockItem(word);
}

void EsAccentModule::processItem(Item *item) {
    if (item->type == ITEM_SGM) {
        const auto *sgm = static_cast<const SgmItem *>(item);
        if (sgm->code == SGM_STG)
            releaseHeld(true);
        else if (sgm->code == SGM_EMD)
            emphasis_ = sgm->number;
        else if (sgm->code == SGM_EMF)
            emphasis_ = 0;
        return;
    }
    if (item->type != ITEM_LNGST || emphasis_ == -1)
        return;
    auto *word = static_cast<LngstItem *>(item);
    // Such a word is skipped before the release below, so the word held before it can still be the
    // last of the group.
    if (word->encoding != TESSIVANE_CP1252 || word->xsc.isNull())
        return;
    // A later word of the group: the one held so far is not its end.
    releaseHeld(false);
    if (emphasis_ > 0) {
        placeStress(*word);
        return;
    }
    // Paired with the unlockItem in releaseHeld: the word must outlast this call until its group
    // is decided.
    lockItem(word);
    held_ = word;
}

void EsAccentModule::flush() {
    releaseHeld(true);
}

void EsAccentModule::purge() {
    for (Item *item = getFirstItem(); item;) {
        // Read before the removal, after which the current item may no longer exist.
        Item *next = getNextItem(item);
        removeItem(item, false).reset();
        item = next;
    }
    held_ = nullptr;
    emphasis_ = 0;
}

int EsAccentModule::stressVowel(const Phoneme *&phoneme) {
    if (isStressedVowel(phoneme))
        return 0;
    const char vowel = phoneme->name.empty() ? '\0' : phoneme->name[0];
    const char doubled[2] = {vowel, vowel};
    const Phoneme *stressed = phoneme->name.empty() ? nullptr : symbolPhoneme(doubled, 2);
    if (!stressed) {
        reportWarning("Can't accentuate %s", phoneme->name.c_str());
        return 0;
    }
    phoneme = stressed;
    return 1;
}

void EsAccentModule::placeStress(LngstItem &word) {
    if (word.xsc.isNull() || !*word.xsc.get() || word.pronType == 2 || !phonemes_)
        return;
    const char *xsc = word.xsc.get();
    const size_t length = std::strlen(xsc);
    // The word's phonemes, in a vector kept from word to word.
    std::vector<const Phoneme *> &p = phones_;
    p.clear();
    for (size_t i = 0; i < length;) {
        // The closing mark is seen two characters ahead: in KAA"SA, K stands alone, AA is taken at
        // index 1 and the scan jumps to index 4, giving four phonemes.
        const size_t symbolLength = i + 2 < length && xsc[i + 2] == CLOSING_MARK ? 2 : 1;
        if (const Phoneme *phoneme = symbolPhoneme(xsc + i, symbolLength))
            p.push_back(phoneme);
        else
            reportWarning("Ignoring unknown phon: %s", std::string(xsc + i, symbolLength).c_str());
        i += symbolLength == 2 ? 3 : 1;
    }
    const int n = static_cast<int>(p.size());
    const char *text = word.word.isNull() ? "" : word.word.get();
    int changed = 0;
    int stemEnd = n - 1;
    // The spelling is tested before the tag, which costs more and seldom decides.
    if (n > 5 && std::strlen(text) > 5 && endsWith(text, "mente") && !word.tag.isNull() &&
        tagSet.matchList("RG.", word.tag.get()) == 1) {
        // The ending is taken as five phonemes, M E N T E, so its first E is at n - 4 and the stem
        // ends at n - 6. With ten phonemes these are indexes 6 and 4; n > 5 keeps both in range.
        changed += stressVowel(p[static_cast<size_t>(n - 4)]);
        stemEnd = n - 6;
    }
    // The vowel to stress, counted from the stem's end: a stress already there stays.
    int target = -1, vowels = 0;
    for (int i = stemEnd; i >= 0; i--) {
        if (!isVowel(p[static_cast<size_t>(i)]))
            continue;
        if (isStressedVowel(p[static_cast<size_t>(i)]) && target < 0)
            target = vowels;
        vowels++;
    }
    if (target < 0) {
        // A sole vowel is settled first, since a target of 1 would find no vowel to stress.
        // Otherwise a final vowel, n or s puts the stress on the last vowel but one: K A S A has
        // two vowels, target 1, and becomes KAA"SA.
        if (vowels == 1)
            target = 0;
        else if ((stemEnd >= 0 && isVowel(p[static_cast<size_t>(stemEnd)])) ||
                 (readerPiece(text) ? endsInNOrSPhoneme(p) : endsInNOrS(text) != 0))
            target = 1;
        else
            target = 0;
    }
    for (int i = stemEnd, count = 0; i >= 0; i--) {
        if (!isVowel(p[static_cast<size_t>(i)]))
            continue;
        if (count++ == target) {
            changed += stressVowel(p[static_cast<size_t>(i)]);
            break;
        }
    }
    // An unchanged word keeps its transcription as it was, including symbols reported as unknown;
    // a rebuilt one loses them.
    if (!changed)
        return;
    std::string rebuilt;
    // Each new stress turns one character into three, and a word gets at most two, hence the 4.
    rebuilt.reserve(length + 4);
    for (const Phoneme *phoneme : p) {
        if (!phoneme->name.empty())
            rebuilt += phoneme->name[0];
        if (phoneme->name.size() == 2) {
            rebuilt += phoneme->name[1];
            rebuilt += CLOSING_MARK;
        }
    }
    word.xsc = rebuilt.c_str();
}

ProcessingModule *createEsAccentModule(const Reporter *owner) {
    return new (std::nothrow) EsAccentModule(owner);
}

} // namespace tessivane
