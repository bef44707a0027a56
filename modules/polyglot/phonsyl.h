#pragma once
// The phonsyl base: holds the words of an utterance until a melodic boundary or a pause, maps
// their transcriptions onto the voice's phonemes, lets the language number the syllables and
// emit the phoneme items with their syllable marks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kernel/voice/module.h"

namespace tessivane {

class LngstItem;
struct Phoneme;

// Phoneme classes as the syllabification reads them.
enum PhonsylClass : int32_t {
    PHONSYL_SILENCE = 0,
    PHONSYL_NUCLEUS = 1,
    PHONSYL_CONSONANT = 2,
    PHONSYL_FOLLOWER = 3, // belongs to the syllable of the phoneme before it
    PHONSYL_END = 4,
};

struct PhonsylEntry {
    const Phoneme *phoneme = nullptr;
    int32_t syllable = -1;
    LngstItem *item = nullptr; // on the first entry of each word
};

class PhonsylModule : public ProcessingModule {
public:
    PhonsylModule(const Reporter *owner, int encoding);

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    // Language operations.
    virtual void prepare() = 0;
    // Fills at most length entries from the transcription; their number.
    virtual size_t lookupPhonemes(const char *transcription, size_t length,
                                  PhonsylEntry *entries) = 0;
    virtual void checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) = 0;
    virtual void emitPhonemes(PhonsylEntry *entries, size_t count) = 0;

    void convertWords();

    // Syllabification helpers.
    void markSyllable(PhonsylEntry *entries, size_t count, int32_t value, size_t from,
                      size_t to) const;
    size_t scanWordPhonemes(PhonsylEntry *entries, size_t count, size_t from, size_t &nuclei) const;
    void spreadSyllables(PhonsylEntry *entries, size_t count, int32_t value, size_t from, size_t to,
                         size_t k) const;

    // The lookup and edge check that several languages share: one symbol at a time (two
    // characters when the third closes a two-letter symbol); unknown symbols are skipped with
    // a warning; a silence may not open or close a word.
    size_t lookupSymbols(const char *transcription, size_t length, PhonsylEntry *entries);
    void checkSilenceEdges(PhonsylEntry *entries, size_t count);
    // The syllabifier of the languages whose phoneme lists give consonants class 1, nuclei 2
    // or 4 and continuations 3 (Spanish, Portuguese): over the whole group, so that consonants
    // move across word edges, one consonant between nuclei opens the next syllable and longer
    // clusters split by the subclasses of their consonants (8 and 6 close an onset, 1 or less,
    // like the phoneme fricative, opens one before a 6). A group starting or ending with a
    // silence, or holding one, fails with 5.
    void syllabifyByOnsets(const char *texts, PhonsylEntry *entries, size_t count,
                           const Phoneme *fricative) const;

    // How readSymbols treats the transcription. firstReading stops at the first ";" where a
    // symbol starts. With lengthen, a consonant written twice becomes the consonant and
    // lengthMark (the consonant again in a voice without one, so that no entry lacks its
    // phoneme), and lengthMark after a vowel of a one-character name becomes the vowel whose
    // name is that character twice; where the voice lacks it, or the vowel's name is longer,
    // the mark is dropped.
    struct SymbolReading {
        bool firstReading = false;
        bool lengthen = false;
        const Phoneme *lengthMark = nullptr;
    };
    // One symbol at a time (two characters when the third is a closing double quote, which is
    // skipped); a symbol the voice lacks is reported and skipped without breaking a doubling.
    // Entries get syllable 0.
    size_t readSymbols(const char *transcription, size_t length, PhonsylEntry *entries,
                       const SymbolReading &how);
    // The items of the languages whose syllables close with an SGM SLB: after each word's item
    // its PHO items, each syllable closed by an SLB of 1 when its entries are -1 (accented),
    // else 0, and the group after init or a pause opened by an SLB of -1. lengthMark (may be
    // null) repeats the consonant emitted before it, or is dropped after anything else. With
    // toneMarks (high, low, falling, rising; each may be null) the marks give the syllable's
    // tone 1 to 4, sent as an SGM FOT after its SLB (1 without a mark).
    void emitSyllableItems(PhonsylEntry *entries, size_t count, const Phoneme *lengthMark,
                           const Phoneme *const *toneMarks);

protected:
    // Places the items a group's phonemes become: each after the one placed before it, from a
    // word's own item on (pushed while no word item has come). The first word of an utterance
    // is followed by an SLB of -1. Memory running out is reported as "<who>: out of memory".
    class ItemPlacer {
    public:
        ItemPlacer(PhonsylModule &module, const char *who) : module_(module), who_(who) {}
        // Entries that carry a word item move the place to it. The placing is written here, in
        // line, as it runs for every phoneme.
        void enter(const PhonsylEntry &entry) {
            if (entry.item)
                enterWord(entry.item);
        }
        void phoneme(const Phoneme &phoneme) {
            auto *pho = new (std::nothrow) PhoItem(phoneme);
            if (pho && !pho->label) {
                delete pho;
                pho = nullptr;
            }
            insert(pho);
        }
        void segment(int32_t code, int16_t value) {
            auto *sgm = new (std::nothrow) SgmItem();
            if (sgm) {
                sgm->code = static_cast<int16_t>(code);
                sgm->number = value;
            }
            insert(sgm);
        }
        // Takes the item; null is memory run out.
        void insert(Item *item) {
            if (!item)
                outOfMemory();
            std::unique_ptr<Item> owned(item);
            DataLink *link = at_ ? module_.insertItemAfter(at_, std::move(owned), 0)
                                 : module_.pushItem(std::move(owned), 0);
            at_ = link->item.get();
        }
        bool placed() const { return at_ != nullptr; }

    private:
        void enterWord(const Item *word);
        [[noreturn]] void outOfMemory() const;

        PhonsylModule &module_;
        const char *who_;
        const Item *at_ = nullptr;
    };

    const char *phonemeListName() const;
    static int32_t classOf(const PhonsylEntry &entry);

    const PhonemeList *phonemes = nullptr;
    int utteranceStart = 1;
    // convertWords' buffers, reused.
    std::vector<LngstItem *> heldWords_;
    std::vector<PhonsylEntry> entries_;
    std::string texts_;
    const int encoding_;
    // The phoneme of a symbol of width bytes (1 or 2), from the tables below.
    const Phoneme *symbolPhoneme(const char *symbol, size_t width);
    // Empties the tables when the list is another or holds another number of phonemes.
    void refreshSymbols();
    // The phoneme of each one-byte symbol, looked up once in the list named beside while it
    // holds as many phonemes, and the two-byte symbols met last, by a hash of their bytes.
    struct PairSlot {
        uint16_t key = 0;
        bool filled = false;
        const Phoneme *phoneme = nullptr;
    };
    static constexpr size_t PAIR_SLOTS = 64;
    const Phoneme *singleSymbols_[256] = {};
    PairSlot pairSymbols_[PAIR_SLOTS] = {};
    const PhonemeList *symbolsOf_ = nullptr;
    int32_t symbolsCount_ = -1;
};

} // namespace tessivane
