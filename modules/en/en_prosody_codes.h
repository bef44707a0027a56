#pragma once
// The codes the English prosody works on: packed tag class codes and constituent form codes, the
// sentence-wide readers the phraser asks, and the insertion of pause phones.
#include <cstdint>
#include <memory>
#include <span>

namespace tessivane {

class Reporter;
struct Cell;
struct DList;

struct ProsodyTagRow {
    const char *tag;
    int32_t code; // 5 bits
};

struct ProsodyFormRow {
    const char *label;
    int32_t form;
};

constexpr int PROSODY_TAG_ROWS = 51;
constexpr int PROSODY_FORM_ROWS = 27;
// Five bits a tag, six tags at most in a packed code.
constexpr int TAG_CODE_BITS = 5;
constexpr int TAG_CODE_PARTS = 6;
constexpr int FORM_OTHER = 6;

// Searched in order, first exact match; the last tag row is the empty text with code 0.
extern const ProsodyTagRow prosodyTagTable[PROSODY_TAG_ROWS];
extern const ProsodyFormRow prosodyFormTable[PROSODY_FORM_ROWS];

enum SentenceType : int32_t {
    SENTENCE_PLAIN = 0,
    SENTENCE_QUESTION = 1,    // without a wh-word
    SENTENCE_WH_QUESTION = 2, // a word of class WDT, WP or WRB
    SENTENCE_EXCLAMATION = 3,
};

// The packed code of a tag text of parts joined by "|", the first part in the low bits; an
// unknown part adds nothing and takes no slot, an empty part takes a slot of code 0. 0 for a
// null or empty text; 0 with a warning when nothing was recognised.
int32_t findProsodyTag(const Reporter *reporter, const char *tag);
// The form code of a constituent label; 6 for a null label, and with a warning for an unknown one.
int32_t findProsodyForm(const Reporter *reporter, const char *label);

// "break_index" / "syntax_index" of the sentence's last word (0 without words); "words" is left
// on that word.
int32_t lastBreakIndex(DList *words);
int32_t lastSyntaxIndex(DList *words);
// The "form" of the first "syntax" constituent the current word links to (6 when none); "syntax"
// is left on it.
int32_t linkedForm(DList *words, DList *syntax);
SentenceType sentenceType(DList *words, DList *punctuation);

// Puts a pause phone after (direction 1) or before (0) the link the cursor of the current
// "phonemes" node designates, past the MARKER items that follow before any SIL, LNGST or STG-or-
// stronger SGM item; a pause already there is kept, and retimed (keep not set) when its
// "silType" is not 0. The pause's cell is the next reserve cell (reserveUsed counts them), or a
// fresh one owned by its node once the reserve is used up. The label is borrowed. 0 when memory
// runs out.
int insertPause(const DList *items, DList *phonemes, const char *label, double duration,
                int32_t silType, int direction, bool keep,
                std::span<const std::unique_ptr<Cell>> reserve, int &reserveUsed);

} // namespace tessivane
