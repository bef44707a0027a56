/*
 * Gathers the text of incoming items in a window, has the language's cutText cut it into a ring of
 * tokens, and sends these on as words with separators, brackets and sentence ends. processItem
 * feeds readText and then drain, which alternates cutting (runTokenizer) and sending (buildItems)
 * until the window is used up. Items that arrive while text is waiting stand in queue_ with their
 * window offsets, so that they leave at their place among the words. position_ is the offset up to
 * which output has been sent. finishCut moves the unread bytes to the front and notes the distance
 * in shift_; buildItems still works with the old offsets and subtracts shift_ at its end, so it
 * must run after each cut.
 */
#include "modules/polyglot/cutter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "kernel/text/charset.h"
#include "kernel/text/language_tag.h"
#include "kernel/text/unicode.h"
#include "modules/polyglot/token_kinds.h"

namespace tessivane {

namespace {

using language_code::ENGLISH;
constexpr int16_t SGM_TAG_NO_CUT = 12; // an SGM TAG of this value leaves the window whole
constexpr int ACCENTUATION_NONE = 1;

size_t lengthOf(const char *text) {
    return text ? strlen(text) : 0;
}

bool hasText(const OwnedString &s) {
    return s.get() && *s.get();
}

// Null when the item has neither a word nor a punctuation text, so callers check it or measure it
// with lengthOf.
const char *textOf(const LngstItem &w) {
    return w.word ? w.word.get() : w.punct.get();
}

// The text of a text item, or null for an item that carries none.
bool itemText(const Item *item, const char **text) {
    switch (item->type) {
    case ITEM_TXT:
        *text = static_cast<const TxtItem *>(item)->text;
        return true;
    case ITEM_LNGST:
        *text = textOf(*static_cast<const LngstItem *>(item));
        return true;
    case ITEM_PTM_WORD:
        *text = static_cast<const PtmWordItem *>(item)->text;
        return true;
    case ITEM_PTM_SEPR:
        *text = static_cast<const PtmSeprItem *>(item)->text;
        return true;
    default:
        return false;
    }
}

// The -1 stands for an item type that has no encoding.
int itemEncoding(const Item *item) {
    switch (item->type) {
    case ITEM_TXT:
        return static_cast<const TxtItem *>(item)->encoding;
    case ITEM_LNGST:
        return static_cast<const LngstItem *>(item)->encoding;
    case ITEM_PTM_WORD:
        return static_cast<const PtmWordItem *>(item)->encoding;
    case ITEM_PTM_SEPR:
        return static_cast<const PtmSeprItem *>(item)->encoding;
    default:
        return -1;
    }
}

// Splits text at separator, calling visit(piece, length) for each piece.
template <class Visit> void forEachPiece(const char *text, char separator, Visit visit) {
    // Empty pieces are visited too: "a;;b" gives lengths 1, 0 and 1, and an empty text gives one
    // piece of length 0. The counts made by the exception checks rest on this.
    const char *start = text;
    for (const char *p = text;; p++) {
        if (*p == separator || *p == '\0') {
            visit(start, static_cast<size_t>(p - start));
            if (*p == '\0')
                return;
            start = p + 1;
        }
    }
}

} // namespace

void CutterToken::clear() {
    *this = CutterToken();
}

CutterModule::CutterModule(const Reporter *owner, LanguageCode language, int encoding,
                           const Charset *charset)
    : ProcessingModule(owner), language_(language), encoding_(encoding), charset_(charset),
      alphabet(language) {}

CutterModule::~CutterModule() {
    purge();
}

// A voice of another language is only warned about. The ring is allocated without exceptions so
// that a lack of memory is reported through throwError like other failures.
void CutterModule::init() {
    if (const LanguageTag *voice = getVoiceLanguageOptional()) {
        if (getMacroLanguageCode(*voice) != language_)
            reportWarning("%s (%d): module language does not correspond to voice language",
                          "cutter.cpp", __LINE__);
        countryCode_ = voice->countryCode();
    }
    verbose_ = isVerbose();
    deaccentuate_ = getBoolParam("deaccentuate");
    accentuationOn_ = 1;
    window_[0] = window_[1] = '\0';
    fill_ = 0;
    tailLength_ = 0;
    ready_ = false;
    current_ = nullptr;
    shift_ = 0;
    position_ = 0;
    ring_.reset(new (std::nothrow) CutterToken[CUT_RING_SIZE]);
    if (!ring_)
        throwError(ERR_MEMORY);
    tokenCount_ = readIndex_ = 0;
    sentence_ = 0;
    depth_ = groupState_ = 0;
}

// Takes the item out of the chain and hands its ownership to the caller, where discard gives the
// item up.
std::unique_ptr<Item> CutterModule::takeOut(Item *item) {
    return removeItem(item, false);
}

void CutterModule::discard(Item *item) {
    removeItem(item, true);
}

// Words, brackets, separators, sentence ends and queued items all leave through here, so the order
// of these calls is the order of the output.
void CutterModule::sendOn(std::unique_ptr<Item> item) {
    if (Item *before = insertionPoint())
        insertItemBefore(before, std::move(item), 0);
    else
        pushItem(std::move(item), 0);
}

// An exception is a word that arrives ready-made in this module's encoding. Its span in the window
// overrules the tokens cut there; words in another encoding just pass through.
bool CutterModule::isException(const Item *item) const {
    return item->type == ITEM_LNGST && static_cast<const LngstItem *>(item)->encoding == encoding_;
}

// The "deaccentuate" parameter at 1 wins over the options item. Without it, diacritics go only in
// English, and only while accentuationOn_ is 1.
bool CutterModule::deaccentuating() const {
    return deaccentuate_ == 1 || (accentuationOn_ == 1 && language_ == ENGLISH);
}

void CutterModule::removeDiacriticsOf(OwnedString &text, OwnedString &inputText) const {
    if (!text.get() || !charset_)
        return;
    // Plain ASCII carries no diacritics: most words return here without a copy.
    const char *p = text.get();
    while (*p && static_cast<uint8_t>(*p) < 0x80)
        p++;
    if (!*p)
        return;
    // The work is done on a copy, so that a text that turns out unchanged keeps both its word and
    // its input text as they were.
    std::string plain(text.get());
    size_t length = plain.size();
    charset_->removeDiacritics(plain.data(), &length);
    plain.resize(length);
    if (plain == text.get())
        return;
    // The accented form is kept as the input text, unless the token already has one that is closer
    // to the source.
    if (!hasText(inputText))
        inputText = text.get();
    text = plain.c_str();
}

// Lends the scanner the ring, the SAY_AS and the charset. The scanner advances its own count and
// write index, so the tokens do not exist for the module until finishCut takes the count back.
CutScannerContext CutterModule::cutContext() {
    return {this,         ring_.get(), tokenCount_, (readIndex_ + tokenCount_) % CUT_RING_SIZE,
            sayAs_.get(), charset_};
}

// Does not test for a full ring: a caller that stores more than CUT_RING_SIZE tokens would
// overwrite the oldest. The slot is cleared first, so a field the caller leaves unset holds its
// default and not a value from an earlier token.
CutterToken &cutNextToken(CutScannerContext &c) {
    CutterToken &t = c.ring[c.writeIndex];
    t.clear();
    c.writeIndex = (c.writeIndex + 1) % CUT_RING_SIZE;
    c.count++;
    return t;
}

// start and end point into the scanned text and serve as offsets later, while the word or
// punctuation is set from the bytes themselves.
CutterToken &storeCutToken(CutScannerContext &c, const char *text, int length, uint32_t kind,
                           bool punct, const char *eos) {
    CutterToken &t = cutNextToken(c);
    t.start = text;
    t.end = text + length;
    (punct ? t.punct : t.word).set(text, static_cast<size_t>(length));
    t.kind = kind;
    if (eos)
        t.eos = eos;
    return t;
}

namespace {

uint32_t cutCodeAt(const Charset *charset, const char *p) {
    return charToUnicode(charset, static_cast<uint8_t>(*p));
}

} // namespace

// Gives the word before the current match, for rules that depend on it. The ring is asked first;
// saved counts only when the ring is empty. A last token without a word answers false and does not
// fall back on saved.
bool lastCutWord(const CutScannerContext &c, const std::string *saved, uint32_t &kind,
                 std::string &text) {
    if (c.count > 0) {
        const CutterToken &t = c.ring[(c.writeIndex + CUT_RING_SIZE - 1) % CUT_RING_SIZE];
        if (!t.word)
            return false;
        kind = t.kind;
        text.assign(t.word.get());
        return true;
    }
    // saved holds the four bytes of the kind followed by the word, so a three-letter word takes
    // seven bytes. Anything of four bytes or less has no word in it.
    if (!saved || saved->size() <= sizeof kind)
        return false;
    std::memcpy(&kind, saved->data(), sizeof kind);
    text.assign(*saved, sizeof kind, std::string::npos);
    return true;
}

// Writes the layout that lastCutWord reads. An empty ring leaves the earlier word in place, and a
// last token without a word empties saved. It must run before buildItems, which moves the words
// out of the tokens.
void keepLastCutWord(const CutScannerContext &c, std::string &saved) {
    if (c.count == 0)
        return;
    const CutterToken &last = c.ring[(c.writeIndex + CUT_RING_SIZE - 1) % CUT_RING_SIZE];
    saved.clear();
    if (last.word) {
        saved.append(reinterpret_cast<const char *>(&last.kind), sizeof last.kind);
        saved += last.word.get();
    }
}

// Folds only word, so lower must already be lower case. Lengths and letters are compared byte by
// byte through the charset.
bool sameCutLetters(const Charset *charset, const std::string &word, const char *lower) {
    if (word.size() != std::strlen(lower))
        return false;
    for (size_t i = 0; i < word.size(); i++)
        if (utolower(cutCodeAt(charset, &word[i])) != cutCodeAt(charset, lower + i))
            return false;
    return true;
}

// For a token whose word differs from the text it stands for. start and end are set back to the n
// source bytes, because the gaps and positions sent later are computed from them and not from the
// word's length.
CutterToken &storeCutTokenFor(CutScannerContext &c, const char *text, int n, const char *word,
                              int length, uint32_t kind) {
    CutterToken &t = storeCutToken(c, word, length, kind, false);
    t.start = text;
    t.end = text + n;
    t.inputText = OwnedString(std::string(text, static_cast<size_t>(n)).c_str());
    return t;
}

CutterToken &storeCutAbbreviation(CutScannerContext &c, const char *end, const char *text,
                                  int length, bool title) {
    // "U.S." gives TOKEN_UC because nothing in it is lower case, "Dr." gives TOKEN_IC and "etc."
    // gives TOKEN_LC.
    const bool first = uisupper(cutCodeAt(c.charset, text));
    bool all = first;
    for (int i = 1; i < length && all; i++)
        all = !uislower(cutCodeAt(c.charset, text + i));
    const char *p = text + length;
    while (p < end && (*p == ' ' || *p == '\t'))
        p++;
    // The abbreviation's full stop also ends the sentence at the end of the text or line, or
    // before a capital: "etc. Then" is marked "yes". A title is exempt from the capital rule, so
    // "Dr. Smith" stays in one sentence.
    const uint32_t follower = p < end ? cutCodeAt(c.charset, p) : 0;
    const char *mark =
        follower == 0 || follower == '\n' || (!title && uisupper(follower)) ? "yes" : nullptr;
    return storeCutToken(c, text, length,
                         all     ? TOKEN_UC
                         : first ? TOKEN_IC
                                 : TOKEN_LC,
                         false, mark);
}

void straightenApostrophes(CutScannerContext &c, int before) {
    straightenApostrophes(c, before, "\x92");
}

void straightenApostrophes(CutScannerContext &c, int before, const char *mark) {
    const size_t markLength = std::strlen(mark);
    // Index of the oldest token: with writeIndex 2 and count 5 it lies three slots before the
    // ring's end. The first before tokens are left alone, so a caller can pass the count from
    // before its scan.
    const int first = (c.writeIndex - c.count + CUT_RING_SIZE) % CUT_RING_SIZE;
    for (int i = before; i < c.count; i++) {
        CutterToken &t = c.ring[(first + i) % CUT_RING_SIZE];
        const char *w = t.word.get();
        if (!w || !std::strstr(w, mark))
            continue;
        std::string straight(w);
        // Each search starts one byte past the last replacement, so the inserted apostrophe is not
        // looked at again.
        for (size_t at = straight.find(mark); at != std::string::npos;
             at = straight.find(mark, at + 1))
            straight.replace(at, markLength, "'");
        // The input text must be set first, since w points into the word that the next line
        // replaces.
        t.inputText = w;
        t.word = straight.c_str();
    }
}

// Called when a scan ends. With 40 bytes in the window and a stop at offset 30, the last 10 move
// to the front, fill_ becomes 10 and shift_ 30. A null stop, or one outside the filled part, means
// that the whole window was read. The tokens still point at the places from before the move.
int CutterModule::finishCut(const CutScannerContext &context, const char *stoppedAt) {
    size_t rest = 0;
    if (stoppedAt && stoppedAt >= window_ && stoppedAt < window_ + fill_) {
        rest = static_cast<size_t>(window_ + fill_ - stoppedAt);
        memmove(window_, stoppedAt, rest);
    }
    // The scanner works in place on the window and needs two NULs after the text.
    window_[rest] = window_[rest + 1] = '\0';
    shift_ = fill_ - rest;
    fill_ = rest;
    tokenCount_ = std::clamp(context.count, 0, CUT_RING_SIZE);
    return tokenCount_;
}

// Whether a blank or control character ends at byte at - 1 (not below low); *start receives
// the character's first byte. Undecodable bytes count as one byte.
bool CutterModule::blankOrControlBefore(size_t at, size_t low, size_t *start) const {
    // at must be greater than low, so that there is a byte to look at.
    size_t s = at - 1;
    uint32_t c;
    if (charset_ && charset_->isUtf8()) {
        size_t first = s;
        // Steps back over at most three continuation bytes, as a UTF-8 character has no more than
        // four bytes.
        while (first > low && s - first < 3 &&
               (static_cast<uint8_t>(window_[first]) & 0xC0) == 0x80)
            first--;
        int n = utf8Decode(window_ + first, at - first, &c);
        // The decoded character counts only if it ends exactly at at; otherwise the last byte
        // stands alone. A lone byte from 0x80 up becomes 0xFFFE, since as a code point it could
        // pass for a control character or a blank, as 0x85 and 0xA0 would.
        if (n > 0 && first + static_cast<size_t>(n) == at) {
            s = first;
        } else {
            c = static_cast<uint8_t>(window_[s]);
            if (c >= 0x80)
                c = 0xFFFE;
        }
    } else {
        c = charset_ ? charset_->charToUnicode(static_cast<uint8_t>(window_[s]))
                     : static_cast<uint8_t>(window_[s]);
    }
    *start = s;
    return uisspace(c) || uiscntrl(c);
}

// The offset just after the cut character in window_[low, end): the last blank or control
// character not preceded by a digit, else the leftmost one, else the last character boundary.
// end itself when there is nothing to move out.
size_t CutterModule::findCutPoint(size_t low, size_t end) const {
    // Walks back from end. In "abc 12 000" the blank at 6 follows a digit, so the search goes on
    // to the blank at 3 and returns 4: "12 000" moves to the next window in one piece. Were there
    // no better blank, the result would be 7.
    size_t leftmost = SIZE_MAX;
    for (size_t at = end; at > low;) {
        size_t start;
        bool blank = blankOrControlBefore(at, low, &start);
        if (blank) {
            bool afterDigit = false;
            if (start > 0) {
                size_t before;
                // Called for the start of the character before the blank; its answer is not used.
                // It may look below low, because the digit can belong to text that stays.
                blankOrControlBefore(start, 0, &before);
                uint32_t c;
                if (charset_ && charset_->isUtf8()) {
                    if (utf8Decode(window_ + before, start - before, &c) <= 0)
                        c = 0xFFFE;
                } else {
                    c = charset_ ? charset_->charToUnicode(static_cast<uint8_t>(window_[before]))
                                 : static_cast<uint8_t>(window_[before]);
                }
                afterDigit = uisdigit(c);
            }
            if (!afterDigit)
                return at;
            // Overwritten on the way back, so it ends up as the leftmost blank that follows a
            // digit.
            leftmost = at;
        }
        at = start;
    }
    if (leftmost != SIZE_MAX)
        return leftmost;
    // A word longer than the window: cut it between characters, never inside one.
    if (charset_ && charset_->isUtf8()) {
        for (size_t k = 1; k <= 4 && k <= end - low; k++) {
            uint8_t b = static_cast<uint8_t>(window_[end - k]);
            if (b < 0x80)
                break;
            if (b >= 0xC0) {
                // A lead byte among the last four tells how long its character should be. If the
                // window ends with two bytes of a three-byte character, k is 2 and the cut falls
                // before them; a complete character leaves end as it is.
                size_t expected = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
                if (k < expected && end - k > 0)
                    return end - k;
                break;
            }
        }
    }
    return end;
}

// Appends the next part of the item's text to the window, or a line end for null. An item that
// does not fit is locked and becomes current_; the caller has to call again after cutting, until
// current_ is null. ready_ is set when the window is full enough or ends a line, so short texts
// gather until then.
void CutterModule::readText(Item *item) {
    if (tailLength_) {
        if (fill_ + tailLength_ > WINDOW_TEXT) {
            fill_ = pending_ = tailLength_ = 0;
            fail(this, ERR_MISUSE, "failed to read text item");
        }
        // The bytes moved out by the last cut stayed at tailStart_, but the NULs written at the
        // cut replaced the first of them. Those come back from saved_ before the tail is moved
        // behind the unread bytes.
        memcpy(window_ + tailStart_, saved_, std::min<size_t>(tailLength_, sizeof saved_));
        memmove(window_ + fill_, window_ + tailStart_, tailLength_);
        fill_ += tailLength_;
        tailLength_ = 0;
    }
    size_t copied = 0;
    if (!item || item->type == ITEM_SGM || item->type == ITEM_LANGUAGE) {
        if (fill_ > WINDOW_CONTENT) {
            fill_ = pending_ = 0;
            fail(this, ERR_MISUSE, "failed to read text item");
        }
        if (fill_ == WINDOW_CONTENT) {
            fill_ = pending_ = 0;
            fail(this, ERR_MISUSE, "error when trying to add text final");
        }
        window_[fill_] = '\n';
        copied = 1;
    } else {
        const char *text = nullptr;
        if (!itemText(item, &text))
            fail(this, ERR_MISUSE, "unsupported item received");
        // A locked item's text does not change, so its length is measured once, not per window.
        size_t length = item == current_ && pending_ > 0 ? currentLength_ : lengthOf(text);
        // pending_ is the number of bytes still to copy. With length 1000 and pending_ 300,
        // copying goes on at byte 700. A new item starts with its full length.
        if (item != current_ || pending_ == 0 || pending_ > length)
            pending_ = length;
        if (fill_ > WINDOW_TEXT) {
            fill_ = pending_ = 0;
            fail(this, ERR_MISUSE, "failed to read text item");
        }
        // The check above keeps fill_ within WINDOW_TEXT, so this subtraction cannot wrap.
        size_t copy = std::min(pending_, WINDOW_TEXT - fill_);
        if (copy)
            memcpy(window_ + fill_, text + (length - pending_), copy);
        pending_ -= copy;
        size_t end = fill_ + copy;
        if (pending_ > 0) {
            // Locked once, at its first partial copy, so that the item and its text stay available
            // between the windows.
            if (item != current_) {
                lockItem(item);
                current_ = item;
                currentPlain_ = false;
            }
            currentLength_ = length;
            ready_ = true;
            // The search stays after the first exception word of the window.
            size_t low = 0;
            for (const Queued &q : queue_)
                if (isException(q.item) && q.end > q.start) {
                    low = static_cast<size_t>(
                        std::clamp<ptrdiff_t>(q.end, 0, static_cast<ptrdiff_t>(end)));
                    break;
                }
            // Whatever follows the cut point is held back for the next window, so that the scanner
            // does not take the first half of a word or number for a whole one.
            if (copy > 0 && low < end) {
                size_t cut = findCutPoint(low, end);
                if (cut > 0 && cut < end) {
                    tailStart_ = cut;
                    tailLength_ = end - cut;
                    memcpy(saved_, window_ + cut, std::min<size_t>(tailLength_, sizeof saved_));
                    end = cut;
                }
            }
        } else if (item == current_) {
            // The last byte has been copied. A null current_ tells the callers that the item is
            // used up and can be taken out or discarded.
            unlockItem(item);
            current_ = nullptr;
        }
        window_[end] = window_[end + 1] = '\0';
        // Counts only if this call added bytes; a line end left over from before does not set
        // ready_ again.
        bool lineEnd = end > fill_ && window_[end - 1] == '\n';
        fill_ = end;
        if (lineEnd)
            ready_ = true;
        return;
    }
    window_[fill_ + copied] = window_[fill_ + copied + 1] = '\0';
    fill_ += copied;
    if (copied > 0 && window_[fill_ - 1] == '\n')
        ready_ = true;
}

// cutText leaves the unread bytes in window_ and their number in fill_. ready_ stays set while any
// are left, so that drain cuts again, for instance after the ring had filled up.
void CutterModule::runTokenizer() {
    if (verbose_)
        traceMessage(true, ">>>%s<<<", window_);
    cutText();
    if (fill_ == 0)
        ready_ = false;
}

// Returns when the window is used up or has been emptied for a second reading. A round must
// consume bytes or make tokens; one that does neither would repeat for ever, so it fails instead.
void CutterModule::drain() {
    while (ready_) {
        size_t before = fill_;
        runTokenizer();
        // Noted before buildItems, which lowers tokenCount_ as it sends the tokens.
        int made = tokenCount_;
        buildItems();
        if (ready_ && fill_ >= before && made == 0)
            fail(this, ERR_MISUSE, "%s (%d): the cut scanner consumed nothing", "cutter.cpp",
                 __LINE__);
    }
}

// An exception word read to its end is handed to its queue entry, because it still has to be sent
// or dissolved. Other text lives on in the window and the tokens, so its item is dropped.
void CutterModule::finishTextItem(Item *text) {
    if (text->type == ITEM_LNGST && !currentPlain_) {
        for (Queued &q : queue_)
            if (q.item == text && !q.owned) {
                q.owned = takeOut(text);
                return;
            }
    }
    currentPlain_ = false;
    discard(text);
}

void CutterModule::processItem(Item *item) {
    // The item before this one may still have text outside the window. It is read and cut to its
    // end first, as its words precede this item.
    if (current_) {
        for (;;) {
            Item *text = current_;
            readText(text);
            bool usedUp = current_ == nullptr;
            if (usedUp) {
                finishTextItem(text);
                stepItem_ = item;
            }
            drain();
            if (usedUp)
                break;
        }
        stepItem_ = nullptr;
    }

    bool cut = false;
    if (item->type == ITEM_SGM) {
        const auto *sgm = static_cast<const SgmItem *>(item);
        // An SGM or LANGUAGE item that ends the text before it forces a cut: tags other than
        // SGM_TAG_NO_CUT, codes from SGM_PHR up, and a change of country. A LANGUAGE item that
        // repeats the current country leaves the text joined.
        cut = (sgm->code == SGM_TAG && sgm->number != SGM_TAG_NO_CUT) || sgm->code >= SGM_PHR;
    } else if (item->type == ITEM_LANGUAGE) {
        cut = static_cast<const LanguageItem *>(item)->countryCode != currentCountry_;
    } else if (item->type == ITEM_SAY_AS) {
        // The text before a say-as is cut before it, so that the scanner reads the say-as's own
        // text under it (a sentence would otherwise be scanned whole after its end had passed).
        cut = true;
    }
    if (cut && fill_ > 0) {
        readText(nullptr);
        ready_ = true;
    }
    if (item->type == ITEM_OPTIONS) {
        int32_t accentuation = static_cast<const OptionsItem *>(item)->accentuation;
        // A value of -1 leaves the setting as it was.
        if (accentuation != -1)
            accentuationOn_ = accentuation == ACCENTUATION_NONE ? 0 : 1;
    }

    switch (item->type) {
    case ITEM_TXT:
    case ITEM_PTM_WORD:
    case ITEM_PTM_SEPR:
        if (itemEncoding(item) == encoding_) {
            readText(item);
            // If the text fitted, its bytes are in the window and the item can go. Otherwise it
            // stays locked as current_ until the next item or a flush reads the rest.
            if (current_ != item)
                discard(item);
        } else {
            // Text in another encoding is not cut here. Flushing first sends the waiting words
            // before it.
            flush();
            passItem(item);
        }
        break;
    case ITEM_LNGST:
        if (isException(item))
            readException(static_cast<LngstItem *>(item));
        else
            passItem(item);
        break;
    default:
        passItem(item);
        break;
    }
    drain();
}

// Checks the word's transcription and tags, drops what does not hold with a warning, and then
// gives the word a span in the window. Type 2 of either is not checked. The word goes through the
// scanner like other text, and buildItems reconciles the tokens with the span.
void CutterModule::readException(LngstItem *w) {
    const char *word = textOf(*w) ? textOf(*w) : "";
    int transcriptions = 0, tags = 0;
    if (w->xsc && w->pronType != 2) {
        transcriptions = checkExceptionTranscription(word, w->xsc);
        if (transcriptions == 0) {
            reportWarning("ignored unrecognised transcription %s in exception", w->xsc.get());
            w->xsc.reset();
            w->pronType = -1;
        }
    }
    if (w->tag && w->tagType != 2) {
        tags = checkExceptionTags(word, w->tag);
        if (tags == 0) {
            reportWarning("ignored unrecognised grammatical tag %s in exception", w->tag.get());
            w->tag.reset();
            w->tagType = -1;
        }
    }
    // Both lists must have the same number of alternatives: two transcriptions with one tag group
    // lose both. A tag text of "-" counts as -1 and escapes this comparison.
    if (transcriptions > 0 && tags > 0 && transcriptions != tags) {
        reportWarning("ignored incoherent transcription %s and grammatical tag %s in exception",
                      w->xsc.get(), w->tag.get());
        w->xsc.reset();
        w->tag.reset();
        w->pronType = w->tagType = -1;
    }
    size_t length = lengthOf(textOf(*w));
    if (length > WINDOW_TEXT) {
        // Longer than the window: its text is kept, read as plain text.
        reportWarning("exception word longer than %u bytes read as plain text",
                      static_cast<unsigned>(WINDOW_TEXT));
        readText(w);
        if (current_ == w)
            currentPlain_ = true;
        else
            discard(w);
        return;
    }
    // With nothing waiting, an empty word has no order to keep and goes straight out.
    if (length == 0 && fill_ == 0 && !ready_ && tailLength_ == 0 && queue_.empty()) {
        outputItem(takeOut(w), position_);
        return;
    }
    // The entry is made before readText, which raises fill_ and looks through the queue to keep
    // its cut out of an exception word. The span is the word's full length, even if the window
    // turns out too small for it.
    auto entry = queue_.insert(queue_.end(), {w, nullptr, static_cast<ptrdiff_t>(fill_),
                                              static_cast<ptrdiff_t>(fill_ + length)});
    if (length > 0) {
        readText(w);
        // A word that was copied whole belongs to the queue from now on. One that was not stays in
        // the chain, with owned null, until finishTextItem or sendQueued takes it.
        if (current_ != w)
            entry->owned = takeOut(w);
        return;
    }
    entry->owned = takeOut(w);
    if ((hasText(w->tag) || hasText(w->xsc)) && fill_ > 0)
        ready_ = true;
}

// Anything waiting must leave before this item, so it is queued with an empty span at the present
// end of the text. It then goes out before the first token that starts at or after that offset.
void CutterModule::passItem(Item *item) {
    std::unique_ptr<Item> owned = takeOut(item);
    if (fill_ > 0 || ready_ || tailLength_ > 0 || !queue_.empty()) {
        auto at = static_cast<ptrdiff_t>(fill_);
        queue_.push_back({item, std::move(owned), at, at});
    } else {
        outputItem(std::move(owned), position_);
    }
}

void CutterModule::sendBracket(const char *bracket) {
    auto w = std::make_unique<LngstItem>();
    w->encoding = encoding_;
    w->bracket = bracket;
    sendOn(std::move(w));
}

// Stands for the bytes between two tokens, written as that many blanks whatever they were: a tab
// and a line end give two. The number is capped at WINDOW_CONTENT.
void CutterModule::sendSeparator(ptrdiff_t blanks) {
    auto s = std::make_unique<PtmSeprItem>();
    s->encoding = encoding_;
    static const std::string spaces(WINDOW_CONTENT, ' ');
    if (blanks > 0)
        s->text.set(spaces.data(), std::min(static_cast<size_t>(blanks), spaces.size()));
    sendOn(std::move(s));
}

// sentence_ counts the sentence ends sent here and starts again from 0 when an SGM item from
// SGM_PHR up passes through outputItem. This item goes directly to sendOn and so does not reset
// it.
void CutterModule::sendSentenceEnd() {
    auto s = std::make_unique<SgmItem>();
    s->code = SGM_PHR;
    s->number = ++sentence_;
    sendOn(std::move(s));
}

// groupState_ is 0 with no group, 1 with a group opened here, 2 when an incoming bracket has
// opened inside it, 3 when the group should close but waits for that bracket, and 4 when an
// incoming bracket stands without a group.
void CutterModule::openGroup() {
    sendBracket("(");
    groupState_ = 1;
}

// Does nothing in states 0, 3 and 4, so callers need not know whether a group is open.
void CutterModule::closeGroup() {
    if (groupState_ == 1) {
        sendBracket(")");
        groupState_ = 0;
    } else if (groupState_ == 2) {
        groupState_ = 3;
    }
}

// Only the outermost incoming bracket changes the state. From state 3 it also sends the ")" that
// closeGroup had put off, so the two kinds of bracket nest properly.
void CutterModule::closeItemBracket() {
    depth_--;
    if (depth_ != 0)
        return;
    if (groupState_ == 2) {
        groupState_ = 1;
    } else if (groupState_ == 3) {
        sendBracket(")");
        groupState_ = 0;
    } else if (groupState_ == 4) {
        groupState_ = 0;
    }
}

// Sends an item at offset at, after the gap before it. Country, SAY_AS, sentence count and
// brackets change here, as the item leaves, and not on arrival, so text that came earlier is still
// handled under the old values.
void CutterModule::outputItem(std::unique_ptr<Item> item, ptrdiff_t at) {
    sendGapTo(at);
    bool closing = false;
    switch (item->type) {
    case ITEM_SGM:
        if (static_cast<const SgmItem *>(item.get())->code >= SGM_PHR)
            sentence_ = 0;
        break;
    case ITEM_LNGST:
        if (isException(item.get())) {
            auto *w = static_cast<LngstItem *>(item.get());
            // Counted before the diacritics go, because window offsets are in bytes of the
            // original text.
            position_ += static_cast<ptrdiff_t>(lengthOf(textOf(*w)));
            if (deaccentuating())
                removeDiacriticsOf(w->word ? w->word : w->punct, w->inputText);
            if (w->bracket && strcmp(w->bracket, "(") == 0) {
                if (depth_ == 0)
                    groupState_ = groupState_ == 0 ? 4 : groupState_ == 1 ? 2 : groupState_;
                depth_++;
            } else if (w->bracket && strcmp(w->bracket, ")") == 0) {
                if (depth_ == 0) {
                    // A closing bracket that opens nothing would unbalance every module after.
                    reportWarning("%s (%d): unbalanced closing bracket encountered", "cutter.cpp",
                                  __LINE__);
                    // An empty word that carried just the stray bracket is dropped; one with text
                    // goes on without the bracket.
                    if (lengthOf(textOf(*w)) == 0)
                        return;
                    w->bracket.reset();
                } else {
                    closing = true;
                }
            }
        }
        break;
    case ITEM_SAY_AS: {
        const auto *s = static_cast<const SayAsItem *>(item.get());
        // The item itself goes on down the chain, so the scanner gets a copy. An interpretation of
        // 0 ends the SAY_AS in force.
        sayAs_.reset();
        if (s->interpretAs != 0) {
            sayAs_ = std::make_unique<SayAsItem>();
            sayAs_->interpretAs = s->interpretAs;
            sayAs_->sayAs = s->sayAs;
            sayAs_->format = s->format;
            sayAs_->detail = s->detail;
        }
        break;
    }
    case ITEM_LANGUAGE:
        currentCountry_ = static_cast<const LanguageItem *>(item.get())->countryCode;
        break;
    default:
        break;
    }
    sendOn(std::move(item));
    // Done after the item is sent, so that a postponed ")" of the group follows the item's own.
    if (closing)
        closeItemBracket();
}

// Sends one queue entry together with the items its word carries along, and returns the entry
// after them. The iterator passed in is no longer valid afterwards.
CutterModule::QueueIterator CutterModule::sendQueued(QueueIterator entry) {
    std::unique_ptr<Item> item = entry->owned ? std::move(entry->owned) : takeOut(entry->item);
    ptrdiff_t at = entry->start;
    // The types of the items a word carries along: each list is a count and type codes.
    std::vector<uint8_t> carried;
    if (item->type == ITEM_LNGST) {
        const auto *w = static_cast<const LngstItem *>(item.get());
        // A list of {2, a, b} adds a and b to carried. This must be read before the item is moved
        // away.
        for (int32_t l = 0; l < w->itemListCount && w->_items; l++)
            if (const uint8_t *list = w->_items[l].get())
                carried.insert(carried.end(), list + 1, list + 1 + list[0]);
    }
    outputItem(std::move(item), at);
    QueueIterator next = queue_.erase(entry);
    // For each carried type, the entries up to and including the first of that type follow the
    // word at once, at position_ and not at their own offsets.
    for (uint8_t type : carried) {
        while (next != queue_.end()) {
            bool last = next->item->type == type;
            std::unique_ptr<Item> follower =
                next->owned ? std::move(next->owned) : takeOut(next->item);
            next = queue_.erase(next);
            outputItem(std::move(follower), position_);
            if (last)
                break;
        }
    }
    return next;
}

// Moves position_ forward only: an offset already passed sends no separator.
void CutterModule::sendGapTo(ptrdiff_t at) {
    if (position_ < at) {
        sendSeparator(at - position_);
        position_ = at;
    }
}

// Sends the word of a token, which gives up its texts to it.
void CutterModule::emitWord(CutterToken &t) {
    if (t.start)
        sendGapTo(offsetOf(t.start));
    // Read now, since the mark is moved into the word below. Only "yes" adds a sentence end after
    // the word; any other mark just travels with it.
    bool sentenceEnd = t.eos && strcmp(t.eos, "yes") == 0;
    auto w = std::make_unique<LngstItem>();
    w->encoding = encoding_;
    w->word = std::move(t.word);
    w->punct = std::move(t.punct);
    w->inputText = std::move(t.inputText);
    w->eos = std::move(t.eos);
    w->bracket = std::move(t.bracket);
    if (const char *name = tokenKindName(t.kind))
        w->comment = name;
    else if (t.kindName)
        w->comment = t.kindName;
    w->meta = t.meta;
    if (deaccentuating())
        removeDiacriticsOf(w->word ? w->word : w->punct, w->inputText);
    sendOn(std::move(w));
    if (t.start)
        position_ = offsetOf(t.end);
    if (sentenceEnd)
        sendSentenceEnd();
}

// Emits token i with the brackets of the group it belongs to.
void CutterModule::emitToken(int i) {
    CutterToken &t = token(i);
    CutterToken *next = i + 1 < tokenCount_ ? &token(i + 1) : nullptr;
    // The gap goes first, so that the separator stands outside a bracket opened next. Words that
    // touch are grouped: "12km" cut into "12" and "km" opens "(" before "12", and the group closes
    // at the next gap or punctuation, or when the text runs out.
    sendGapTo(offsetOf(t.start));
    if (t.word && groupState_ == 0 && next && next->word && next->start == t.end)
        openGroup();
    // Within a group, a symbol directly before another symbol gets a pair of brackets of its own.
    bool wrap = groupState_ == 1 && t.word && t.kind == TOKEN_SYMBOL && next && next->word &&
                next->kind == TOKEN_SYMBOL;
    if (t.punct)
        closeGroup();
    // Remembered because emitWord moves the text out of the token; start and end stay usable
    // below.
    bool word = t.word;
    if (wrap)
        sendBracket("(");
    emitWord(t);
    if (wrap)
        sendBracket(")");
    if (word && next && (next->punct || next->start != t.end))
        closeGroup();
}

// Tokens the scanner cut inside the span of an exception word are taken by it: the word goes on
// in their place when it carries data, and is dissolved into them otherwise. A token running
// past the span is cut at its end. Returns the number of tokens taken whole.
int CutterModule::consumeSpan(int i, QueueIterator entry) {
    auto *w = static_cast<LngstItem *>(entry->item);
    int last = i;
    // For a span [0, 4) and tokens [0, 2) and [2, 6), inside is 2, the second token straddles the
    // end, and whole is 1.
    while (last < tokenCount_ && offsetOf(token(last).start) < entry->end)
        last++;
    int inside = last - i;
    bool straddle = inside > 0 && offsetOf(token(last - 1).end) > entry->end;
    int whole = inside - (straddle ? 1 : 0);
    // Copied because the entry is erased below while its end is still needed.
    ptrdiff_t spanEnd = entry->end;
    sendGapTo(std::min(entry->start, inside > 0 ? offsetOf(token(i).start) : entry->start));
    bool hasData = hasText(w->tag) || hasText(w->xsc) || hasText(w->phonetic);
    if (hasData) {
        if (!hasText(w->comment)) {
            // A word without a comment takes the kind name of the token that starts where it does.
            for (int k = i; k < last; k++)
                if (offsetOf(token(k).start) == entry->start) {
                    if (const char *name = tokenKindName(token(k).kind))
                        w->comment = name;
                    else if (token(k).kindName)
                        w->comment = token(k).kindName;
                    break;
                }
        }
        bool adjacentWords = false;
        for (int k = i; k + 1 < last; k++)
            adjacentWords |=
                token(k).word && token(k + 1).word && token(k).end == token(k + 1).start;
        if ((adjacentWords || straddle) && groupState_ == 0)
            openGroup();
        for (int k = i; k < i + whole; k++)
            token(k).clear();
        sendQueued(entry);
    } else {
        // Keeps the item alive after its entry is gone, as the pieces below still copy from it. It
        // is freed at the end of this branch.
        std::unique_ptr<Item> dissolved =
            entry->owned ? std::move(entry->owned) : takeOut(entry->item);
        queue_.erase(entry);
        if ((inside > 1 || straddle) && groupState_ == 0)
            openGroup();
        for (int k = i; k < last; k++) {
            CutterToken piece;
            bool cutPiece = k == last - 1 && straddle;
            CutterToken &t = cutPiece ? piece : token(k);
            if (cutPiece) {
                // The part of the straddling token inside the span is a word of its own.
                const CutterToken &whole = token(k);
                // A token [2, 6) with the span ending at 4 gives the piece 2 bytes, and the rest
                // of the token loses the same 2 further down.
                size_t inside = static_cast<size_t>(spanEnd - offsetOf(whole.start));
                piece.start = whole.start;
                piece.end = window_ + spanEnd;
                piece.kind = whole.kind;
                piece.kindName = whole.kindName;
                if (const char *text = whole.text()) {
                    OwnedString &target = whole.word ? piece.word : piece.punct;
                    target.set(text, std::min(inside, strlen(text)));
                }
            }
            if (k == i) {
                // The word's input text covers the whole span, so only the first piece carries it;
                // meta goes to all the pieces.
                t.inputText = w->inputText;
                if (hasText(w->comment)) {
                    t.kind = 0;
                    t.kindName = w->comment;
                }
            }
            t.meta = w->meta;
            emitWord(t);
            if (!cutPiece)
                t.clear();
        }
        // Bytes of the span that no token covered are passed over, or the next token would send a
        // separator for them.
        if (position_ < spanEnd)
            position_ = spanEnd;
    }
    if (straddle) {
        // The straddling token stays in the ring with only what lies beyond the span. Its input
        // text goes, as it also covered bytes already sent.
        CutterToken &rest = token(last - 1);
        size_t cutBytes = static_cast<size_t>(spanEnd - offsetOf(rest.start));
        for (OwnedString *text : {&rest.word, &rest.punct})
            if (text->get()) {
                size_t n = strlen(text->get());
                *text = text->get() + std::min(cutBytes, n);
                if (text->get()[0] == '\0')
                    text->reset();
            }
        rest.inputText.reset();
        rest.start = window_ + spanEnd;
    }
    CutterToken *next = i + whole < tokenCount_ ? &token(i + whole) : nullptr;
    if (next && (next->punct || offsetOf(next->start) != spanEnd))
        closeGroup();
    return whole;
}

// An exception word that does not fit the window after the text before it: everything from its
// start is read again, from the start of an emptied window.
void CutterModule::rewindTo(QueueIterator entry) {
    // Replaces the shift set by finishCut, so that buildItems moves this entry's start to 0. With
    // pending_ at 0 the next readText copies the word from its first byte, and with ready_ false
    // drain stops and lets that happen.
    shift_ = static_cast<size_t>(entry->start);
    fill_ = 0;
    window_[0] = window_[1] = '\0';
    tailLength_ = 0;
    pending_ = 0;
    ready_ = false;
}

void CutterModule::buildItems() {
    // A token of no place in the window stands where the one before it ends.
    const char *previousEnd = window_ + std::max<ptrdiff_t>(position_, 0);
    for (int k = 0; k < tokenCount_; k++) {
        CutterToken &t = token(k);
        // Offsets are computed from these pointers, so those that are null, reversed or outside
        // the window are brought to a valid place first.
        if (!t.start || t.start < window_ || t.start > window_ + WINDOW_CONTENT)
            t.start = t.end = previousEnd;
        if (!t.end || t.end < t.start || t.end > window_ + WINDOW_CONTENT)
            t.end = t.start;
        previousEnd = t.end;
    }
    int used = 0;
    bool rewound = false;
    while (used < tokenCount_ && !rewound) {
        CutterToken &t = token(used);
        ptrdiff_t start = offsetOf(t.start);
        bool restart = false;
        // Queue entries at or before the token's start go first. Passed items and empty words are
        // sent at once, while an exception word with text takes over the tokens in its span.
        for (auto it = queue_.begin(); it != queue_.end() && it->start <= start;) {
            if (!isException(it->item) || it->start == it->end) {
                it = sendQueued(it);
                continue;
            }
            // The word is still being read, so the window holds just its beginning and its tokens
            // cannot be trusted to cover it.
            if (it->item == current_) {
                if (it->start > 0) {
                    rewindTo(it);
                    rewound = true;
                } else {
                    // Longer than the window: its text is kept, read as plain text.
                    reportWarning("exception word longer than %u bytes read as plain text",
                                  static_cast<unsigned>(WINDOW_TEXT));
                    currentPlain_ = true;
                    queue_.erase(it);
                }
                break;
            }
            // May be 0 when the token only straddles the span. The loop then looks at the
            // shortened token again; it still advances, because the queue entry is gone.
            used += consumeSpan(used, it);
            restart = true;
            break;
        }
        if (rewound || restart)
            continue;
        // An exception word starting inside the token splits it.
        CutterToken *next = used + 1 < tokenCount_ ? &token(used + 1) : nullptr;
        auto split = std::find_if(queue_.begin(), queue_.end(), [&](const Queued &q) {
            return isException(q.item) && q.end > q.start && q.start > start &&
                   q.start < offsetOf(t.end) && (!next || q.start < offsetOf(next->start));
        });
        if (split != queue_.end()) {
            // For a token [0, 6) and an exception word starting at 4, the head [0, 4) is sent as a
            // word now. The token becomes [4, 6), and the next round gives it to the exception
            // word.
            size_t before = static_cast<size_t>(split->start - start);
            CutterToken head;
            head.start = t.start;
            head.end = window_ + split->start;
            head.kind = t.kind;
            head.kindName = t.kindName;
            head.meta = t.meta;
            for (auto [from, to] : {std::pair{&t.word, &head.word}, {&t.punct, &head.punct}})
                if (from->get()) {
                    std::string text(from->get());
                    size_t n = std::min(before, text.size());
                    to->set(text.data(), n);
                    *from = text.c_str() + n;
                }
            // The input text belongs to the unsplit token and fits neither half.
            t.inputText.reset();
            t.start = head.end;
            sendGapTo(start);
            if (head.word && groupState_ == 0 && t.word)
                openGroup();
            emitWord(head);
            continue;
        }
        emitToken(used);
        t.clear();
        used++;
    }
    for (int k = 0; k < used; k++)
        token(k).clear();
    tokenCount_ -= used;
    readIndex_ = (readIndex_ + used) % CUT_RING_SIZE;
    // The remaining tokens come from text that will be read again, so sending them would repeat
    // it.
    if (rewound) {
        for (int k = 0; k < tokenCount_; k++)
            token(k).clear();
        tokenCount_ = 0;
    }
    // The bytes were moved by finishCut, or dropped by rewindTo, so the queue's offsets and the
    // tokens' pointers follow here, once this round no longer needs the old ones.
    if (shift_) {
        auto delta = static_cast<ptrdiff_t>(shift_);
        for (Queued &q : queue_) {
            q.start -= delta;
            q.end -= delta;
        }
        for (int k = 0; k < tokenCount_; k++) {
            token(k).start -= delta;
            token(k).end -= delta;
        }
        // May become negative: position_ 28 less a shift of 30 is -2, which means two bytes of gap
        // that still have to be sent before offset 0.
        position_ -= delta;
        shift_ = 0;
    }
    if (tokenCount_ == 0) {
        readIndex_ = 0;
        // Nothing is left to read, so the items behind the last token go out and offsets start
        // from 0 again. With a tail or an unfinished item the same run of text continues, and the
        // group and the queue must wait.
        if (fill_ == 0 && tailLength_ == 0 && !current_) {
            closeGroup();
            while (!queue_.empty())
                sendQueued(queue_.begin());
            position_ = 0;
        }
    }
}

// Returns the number of alternatives between semicolons, or 0 if any was refused. A null text
// counts as one. Checking goes on after a failure, so that each bad piece gets its warning.
int CutterModule::checkExceptionTranscription(const char *word, const char *text) {
    if (!text)
        return 1;
    bool failed = false;
    if (language_ == ENGLISH && strchr(text, ';')) {
        reportWarning("alternative separator not allowed in exception pronunciations for \"%s\"",
                      word);
        failed = true;
    }
    int count = 0;
    forEachPiece(text, ';', [&](const char *piece, size_t n) {
        count++;
        if (!alphabet.checkSyntax(piece, n)) {
            reportWarning("unrecognised transcription %.*s for \"%s\" in exception",
                          static_cast<int>(n), piece, word);
            failed = true;
        }
    });
    return failed ? 0 : count;
}

// Counts the groups between semicolons and checks the tags between slashes: "A/B;C" has three tags
// and gives 2. The -1 for "-" is neither a refusal nor a count, so readException keeps the tag and
// skips the comparison with the transcriptions.
int CutterModule::checkExceptionTags(const char *word, const char *text) {
    if (!text)
        return 1;
    if (strcmp(text, "-") == 0)
        return -1;
    bool failed = false;
    if (language_ == ENGLISH && strchr(text, ';')) {
        reportWarning("alternative separator not allowed in exception tags for \"%s\"", word);
        failed = true;
    }
    int groups = 0;
    forEachPiece(text, ';', [&](const char *group, size_t n) {
        groups++;
        // forEachPiece stops at a NUL, so the group needs a terminated copy of its own.
        std::string copy(group, n);
        forEachPiece(copy.c_str(), '/', [&](const char *tag, size_t length) {
            if (!tagSet.isValid(tag, length)) {
                reportWarning("unrecognised tag %.*s for \"%s\" in exception",
                              static_cast<int>(length), tag, word);
                failed = true;
            }
        });
    });
    return failed ? 0 : groups;
}

// Sends all that is waiting, without an item to follow. The unfinished item is read to its end, a
// line end closes the remaining text, and then the queue is emptied and the SAY_AS and bracket
// states are cleared.
void CutterModule::flush() {
    while (current_) {
        Item *text = current_;
        readText(text);
        bool usedUp = current_ == nullptr;
        drain();
        if (usedUp)
            finishTextItem(text);
    }
    if (fill_ > 0 || tailLength_ > 0) {
        readText(nullptr);
        ready_ = true;
    }
    drain();
    closeGroup();
    while (!queue_.empty())
        sendQueued(queue_.begin());
    position_ = 0;
    sayAs_.reset();
    depth_ = groupState_ = 0;
}

// The text read so far came before the change, so it is cut and sent first.
void CutterModule::voiceChange(int) {
    flush();
}

// Drops waiting text and items without sending them. It also runs from the destructor, where init
// may not have made the ring yet.
void CutterModule::purge() {
    sayAs_.reset();
    window_[0] = window_[1] = '\0';
    fill_ = 0;
    currentCountry_ = 0;
    tailLength_ = 0;
    ready_ = false;
    current_ = nullptr;
    currentPlain_ = false;
    stepItem_ = nullptr;
    pending_ = 0;
    shift_ = 0;
    position_ = 0;
    // Owned items are freed with the queue; the others still stand in the chain and have to be
    // taken out of it.
    for (Queued &q : queue_)
        if (!q.owned && node)
            discard(q.item);
    queue_.clear();
    if (ring_)
        for (int k = 0; k < CUT_RING_SIZE; k++)
            ring_[k].clear();
    tokenCount_ = readIndex_ = 0;
    sentence_ = 0;
    depth_ = groupState_ = 0;
    accentuationOn_ = 1;
}

} // namespace tessivane
