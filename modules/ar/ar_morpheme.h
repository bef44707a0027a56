#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/voice/module.h"
#include "modules/polyglot/ngram_model.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

class LngstItem;

// Joins the proclitic, stem and enclitic pieces the lexique cut a word into: a window of three
// consecutive cp1256 words is looked up in a grouping model over their tag alternatives, and a
// triple the model knows becomes one word carrying the group's tag, the joined transcriptions
// and the lemmas of its non-clitic pieces. Words are held locked while they may still group.
class ArMorphemeModule : public ProcessingModule {
public:
    explicit ArMorphemeModule(const Reporter *owner);

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int) override {}

    // One tag alternative of a window word.
    struct Symbol {
        uint16_t id = 0;     // 0: unknown to the model
        int alternative = 0; // from 1 over "/" and ";"; 0 for a word without tag
        int group = 0;       // the ";" group holding it, from 1
        bool clitic = false; // a proclitic or enclitic tag
    };
    struct Slot {
        LngstItem *item = nullptr;
        std::vector<Symbol> symbols;
        int alternativeCount = 0;
    };

    // Position 0 the oldest; the occupied positions are always the newest ones.
    const Slot &position(int p) const { return window_[static_cast<size_t>(p)]; }
    int freeCount() const { return free_; }

private:
    bool registerWord(LngstItem *word);
    void groupWindow(bool final);
    void mergeWindow(const std::string &tags, const std::string &transcriptions,
                     const std::string &lemmas);
    void releaseWords();
    void clearWindow();

    TagSet tagSet_;
    std::unique_ptr<NgramModel> model_;
    std::array<Slot, 3> window_;
    int free_ = 3;
    bool final_ = false;
};

ProcessingModule *createArMorphemeModule(const Reporter *owner);

} // namespace tessivane
