#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "kernel/items/items.h"
#include "kernel/text/language_tag.h"
#include "kernel/voice/module.h"
#include "modules/polyglot/phoneme_alphabet.h"
#include "modules/polyglot/scanner.h"
#include "modules/polyglot/tagset.h"

namespace tessivane {

struct Charset;

// One token of the cutter's ring, filled by a language's cut scanner and cleared once used.
struct CutterToken {
    const char *start = nullptr; // first byte in the window; null for a token of no place
    const char *end = nullptr;   // the byte after it
    OwnedString word;
    OwnedString punct;
    OwnedString inputText; // the text as it stood in the input, when the scanner changed it
    OwnedString eos;       // "yes" makes a sentence end after the token
    OwnedString bracket;   // "(" or ")"
    uint32_t kind = 0;     // a TokenKind code, or 0
    OwnedString kindName;  // the kind as a name, for kinds without code
    uint32_t meta = 0;

    void clear();
    // word, else punct (null when neither).
    const char *text() const { return word ? word.get() : punct.get(); }
};

// The ring's next token, cleared, counted as stored.
CutterToken &cutNextToken(CutScannerContext &context);
// Stores a token at the ring's write position: its place in the window, its text as a word or as
// punctuation, its kind and, when given, its sentence mark.
CutterToken &storeCutToken(CutScannerContext &context, const char *text, int length, uint32_t kind,
                           bool punct, const char *eos = nullptr);
// In the words stored after the first `before` tokens of the context, the cp1252 right single
// quotation mark (0x92) becomes an apostrophe; such a word keeps its text as it was input.
void straightenApostrophes(CutScannerContext &context, int before);
// The same for the apostrophe-like mark given as its bytes (the UTF-8 one is "\xE2\x80\x99").
void straightenApostrophes(CutScannerContext &context, int before, const char *mark);

// The word token stored last in the context, else the one kept in saved by keepLastCutWord for
// a run that has stored nothing yet: its kind and text; false after punctuation or with none.
bool lastCutWord(const CutScannerContext &context, const std::string *saved, uint32_t &kind,
                 std::string &text);
// Keeps the context's last token in saved (empty when it is punctuation) for the next run.
void keepLastCutWord(const CutScannerContext &context, std::string &saved);
// Whether word, of the context's charset, is lower with its letters in any case.
bool sameCutLetters(const Charset *charset, const std::string &word, const char *lower);
// Stores `word` (of `length` bytes) as a token of `kind` standing for the input text[0, n): its
// place in the window and its input text are the text's (a number read from a Roman numeral).
CutterToken &storeCutTokenFor(CutScannerContext &context, const char *text, int n, const char *word,
                              int length, uint32_t kind);
// Stores an abbreviation with its period, as lexicons key it, as a word of the case of its
// letters (capitals, an initial capital or small letters); the period also ends the sentence
// before the window's end or a line end, and before a capital unless title says that the
// abbreviation is a title, which a name follows. end: the end of the window's text.
CutterToken &storeCutAbbreviation(CutScannerContext &context, const char *end, const char *text,
                                  int length, bool title);

// The language-independent base of the tokenising modules. Text of TXT, PTM_WORD, PTM_SEPR and
// exception LNGST items is gathered into a window of at most 154 bytes, cut into tokens by the
// language's scanner (cutText), and turned into LNGST words, PTM_SEPR separators, brackets and
// SGM sentence ends; every other item keeps its place in the text.
class CutterModule : public ProcessingModule {
public:
    // Item text copied into the window at most, and the content with a cut's line feed.
    static constexpr size_t WINDOW_TEXT = 154;
    static constexpr size_t WINDOW_CONTENT = 155;

    CutterModule(const Reporter *owner, LanguageCode language, int encoding,
                 const Charset *charset);
    ~CutterModule() override;

    void init() override;
    void processItem(Item *item) override;
    void purge() override;
    void flush() override;
    void voiceChange(int voiceIndex) override;

    // The language's tokeniser: scans window()[0 .. windowFill() + 2) in place (the content and
    // two NULs) with cutContext(), storing at most CUT_TOKENS_PER_RUN tokens, and ends with
    // finishCut. Returns the token count. Memory exhaustion throws 4.
    virtual int cutText() = 0;

protected:
    char *window() { return window_; }
    size_t windowFill() const { return fill_; }
    // The context a cut scanner works on.
    CutScannerContext cutContext();
    // Moves the text from stoppedAt (the start of the token being matched when the scanner
    // stopped; null when it consumed everything) to the window's start and records the tokens
    // the context holds. Returns the token count.
    int finishCut(const CutScannerContext &context, const char *stoppedAt);
    // The country of the voice's language, and that of the last LANGUAGE item (0 for none).
    int32_t voiceCountry() const { return countryCode_; }
    int32_t languageCountry() const { return currentCountry_; }

    // The number of ";" alternatives of a valid transcription text (1 for none), else 0.
    int checkExceptionTranscription(const char *word, const char *text);
    // The number of ";" groups of valid tags, 0 when a tag is not valid, -1 for "-".
    int checkExceptionTags(const char *word, const char *text);

    const LanguageCode language_;
    const int encoding_;
    const Charset *const charset_;
    // The language's symbols and tags; a language without tables of its own may set others.
    PhonemeAlphabet alphabet;
    TagSet tagSet;

private:
    // An item that waits for the text before it, with its place in the window.
    struct Queued {
        Item *item;
        std::unique_ptr<Item> owned; // null while the item is still in the fifo
        ptrdiff_t start;
        ptrdiff_t end;
    };
    using QueueIterator = std::list<Queued>::iterator;

    // The fifo calls. Items the module makes or sends on go right before the current text item
    // when there is one, so that they stay ahead of the rest of its text.
    std::unique_ptr<Item> takeOut(Item *item);
    void discard(Item *item);
    void sendOn(std::unique_ptr<Item> item);
    Item *insertionPoint() const { return current_ ? current_ : stepItem_; }

    void readText(Item *item);
    size_t findCutPoint(size_t low, size_t end) const;
    bool blankOrControlBefore(size_t at, size_t low, size_t *start) const;
    void runTokenizer();
    void buildItems();
    void drain();
    void finishTextItem(Item *text);
    void passItem(Item *item);
    void readException(LngstItem *word);

    CutterToken &token(int i) { return ring_[(readIndex_ + i) % CUT_RING_SIZE]; }
    ptrdiff_t offsetOf(const char *p) const { return p - window_; }
    bool isException(const Item *item) const;
    void emitToken(int i);
    void emitWord(CutterToken &t);
    int consumeSpan(int i, QueueIterator entry);
    void rewindTo(QueueIterator entry);
    QueueIterator sendQueued(QueueIterator entry);
    void outputItem(std::unique_ptr<Item> item, ptrdiff_t at);
    void sendBracket(const char *bracket);
    void sendSeparator(ptrdiff_t blanks);
    // A separator for the text between the position and at.
    void sendGapTo(ptrdiff_t at);
    void sendSentenceEnd();
    void openGroup();
    void closeGroup();
    void closeItemBracket();
    bool deaccentuating() const;
    void removeDiacriticsOf(OwnedString &text, OwnedString &inputText) const;

    std::unique_ptr<SayAsItem> sayAs_;
    int32_t countryCode_ = 0;
    int verbose_ = 0;
    int deaccentuate_ = 0;
    int accentuationOn_ = 1;

    // Content, a cut's line feed, the two NULs the scanner needs, and room to spare.
    char window_[WINDOW_CONTENT + 5] = {};
    size_t fill_ = 0;
    int32_t currentCountry_ = 0;
    // Text a cut moved out of the content, to come back at the next read; its first bytes are
    // overwritten by the terminators, so they are kept aside.
    size_t tailStart_ = 0;
    size_t tailLength_ = 0;
    char saved_[3] = {};
    bool ready_ = false;
    Item *current_ = nullptr;   // the text item being read, locked in the fifo
    bool currentPlain_ = false; // an exception word read as plain text
    size_t pending_ = 0;        // its bytes not yet copied
    size_t currentLength_ = 0;  // the length of its text
    Item *stepItem_ = nullptr;  // the insertion point while the last text item is finished
    ptrdiff_t position_ = 0;    // where the text turned into items ends (may lie before 0)
    std::list<Queued> queue_;
    size_t shift_ = 0;
    std::unique_ptr<CutterToken[]> ring_;
    int tokenCount_ = 0;
    int readIndex_ = 0;
    int16_t sentence_ = 0;
    int depth_ = 0;
    int groupState_ = 0;
};

} // namespace tessivane
