#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/polyglot/transcription_parser.h"

namespace tessivane {

class Reporter;
class TagSet;

// Flags of a word of the langmap window.
enum LangMapWordFlags : int32_t {
    LANGMAP_FIRST = 1,    // first word after a pause, or of the input
    LANGMAP_LAST = 2,     // last word before a pause
    LANGMAP_KEEP_XSC = 4, // the transcription is fixed and left unmapped
};

// One word of the langmap window: the texts of its item (not owned), the phoneme ids of the
// first sequence of its first transcription alternative, and what it maps to.
struct LangMapWord {
    std::unique_ptr<TranscriptionParser> parser; // over the language's alphabet
    std::vector<int32_t> ids;
    const char *xsc = nullptr;
    size_t xscLength = 0;
    const char *tag = nullptr;
    size_t tagLength = 0;
    std::optional<std::string> mappedXsc;
    std::optional<std::string> mappedTag;
    int32_t flags = 0;

    void reset() { *this = LangMapWord(); }
};

// Three consecutive words, older to newer; null for an empty slot.
struct LangMapWindow {
    static constexpr int SLOTS = 3;
    LangMapWord *slots[SLOTS] = {};

    const LangMapWord *at(int slot) const {
        return slot >= 0 && slot < SLOTS ? slots[slot] : nullptr;
    }
};

struct TagMapRule {
    uint32_t line = 0;
    std::vector<std::string> left; // outermost first
    std::string source;
    std::vector<std::string> right; // nearest first
    std::string target;
};

// A context element of a phoneme rule: ids to match and a condition on the word edge.
struct PhoneMapElement {
    std::vector<int8_t> ids;
    uint8_t condition = 0; // 0 to 3
};

struct PhoneMapRule {
    uint32_t line = 0;
    std::vector<PhoneMapElement> left; // outermost first
    std::vector<int8_t> source;
    std::vector<PhoneMapElement> right; // nearest first
    std::string target;
};

// Magic of the map files, as their first four bytes read in the byte order they were written in.
constexpr char TAGMAP_MAGIC[4] = {'T', 'G', 'M', 'P'};
constexpr char PHONEMAP_MAGIC[4] = {'P', 'H', 'M', 'A'};
constexpr uint32_t MAP_FILE_VERSION = 1;
// Longest string of a map file, without its NUL.
constexpr size_t MAP_STRING_MAX = 127;

// The tag rules of the langmap module: each tag of a word is rewritten by the first rule whose
// source and contexts match. Load failures are reported through the owner and thrown (3, 4).
class TagMapRules {
public:
    TagMapRules(Reporter *owner, bool verbose) : owner(owner), verbose(verbose) {}

    void load(const char *fileName);
    // The target of the first rule matching one tag of the word in the slot, or none.
    std::optional<std::string_view> apply(const char *tag, size_t length, int slot,
                                          const TagSet &tagSet, const LangMapWindow &window) const;
    void clear() { rules.clear(); }

    const std::vector<TagMapRule> &getRules() const { return rules; }

private:
    Reporter *owner;
    bool verbose;
    std::vector<TagMapRule> rules;
};

// The phoneme rules of the langmap module: at each position of a phoneme sequence, the first
// rule whose source and contexts match consumes its source and writes its target.
class PhoneMapRules {
public:
    PhoneMapRules(Reporter *owner, bool verbose) : owner(owner), verbose(verbose) {}

    void load(const char *fileName);
    // The phonemes consumed at position p of the sequence of the word in the slot, with the
    // rule's target, or -1. Rules of empty source are tried only when previousConsumed.
    int apply(size_t p, const int32_t *sequence, size_t length, int slot,
              const LangMapWindow &window, bool previousConsumed, std::string_view *target) const;
    void clear() { rules.clear(); }

    const std::vector<PhoneMapRule> &getRules() const { return rules; }

private:
    bool matchRight(const PhoneMapRule &rule, size_t end, const int32_t *sequence, size_t length,
                    int slot, const LangMapWindow &window) const;
    bool matchLeft(const PhoneMapRule &rule, size_t p, const int32_t *sequence, size_t length,
                   int slot, const LangMapWindow &window) const;

    Reporter *owner;
    bool verbose;
    std::vector<PhoneMapRule> rules;
};

} // namespace tessivane
