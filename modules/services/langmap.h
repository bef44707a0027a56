#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "kernel/text/language_tag.h"
#include "kernel/voice/module.h"
#include "modules/polyglot/callback.h"
#include "modules/polyglot/language.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/tagset.h"
#include "modules/services/tag_map.h"

namespace tessivane {

class LngstItem;

// The langmap module: rewrites the tags and transcriptions of words analysed in the voice's
// language into its accent with TagMap and PhoneMap rules, each word seen with one word of
// context on either side. Nothing happens when language and accent are the same.
class LangMapModule : public ProcessingModule {
public:
    // The tag trees of the voice's language and accent are those of their records in languages,
    // a table that outlives the module (none for a language without record).
    explicit LangMapModule(const Reporter *owner, LanguageTable languages = libraryLanguages());
    ~LangMapModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    const TagMapRules &getTagMapRules() const { return tagMap; }
    const PhoneMapRules &getPhoneMapRules() const { return phoneMap; }
    LanguageCode getLanguageCode() const { return languageCode; }
    LanguageCode getAccentCode() const { return accentCode; }

private:
    enum AdvanceForm { ADVANCE_WORD, ADVANCE_PAUSE };

    bool pushWord(LngstItem *item);
    void advance(AdvanceForm form);
    void mapWord(int slot);
    void releaseWords();
    void applyMapping(int slot);
    void clearWindow();
    void fillRecord(LangMapWord &record, LngstItem *item);

    struct MapContext;
    // The enumerations' visits: the first sequence of a word kept, and each sequence mapped.
    int keepFirstSequence(std::span<const int32_t> sequence, LangMapWord &record);
    int mapPhonemeSequence(std::span<const int32_t> sequence, MapContext &context);

    int32_t verbose = 0;
    int32_t multitrans = 0;
    LanguageCode languageCode = 0;
    LanguageCode accentCode = 0;
    PhonemeAlphabet languageAlphabet{0};
    PhonemeAlphabet accentAlphabet{0};
    TagSet languageTags;
    TagSet accentTags;
    LanguageTable languages;

    // The window: the items and records of slots 0 to 2 (older to newer).
    std::array<LngstItem *, LangMapWindow::SLOTS> items{};
    std::array<LangMapWord, LangMapWindow::SLOTS> records;
    LangMapWindow window;
    int oldest = LangMapWindow::SLOTS; // index of the oldest occupied slot; SLOTS when empty
    int32_t pause = 0;
    std::string output; // mapped phoneme text of one sequence

    MemberSequenceVisitor<LangMapModule, LangMapWord> firstSequence;
    MemberSequenceVisitor<LangMapModule, MapContext> sequenceMapper;
    TagMapRules tagMap;
    PhoneMapRules phoneMap;
};

ProcessingModule *createLangMapModule(const Reporter *owner);

} // namespace tessivane
