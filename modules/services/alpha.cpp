/*
 * Brings the text of items into the one output encoding named by the "encoding" parameter. init()
 * has to come first, because it sets the charset that the conversions read, and voiceChange() sets
 * the encoding assumed for items that state none. processItem() picks a path by item type;
 * sourceCharset() then tells whether there is anything to convert, and convertString() does the
 * conversion. Plain text is worked on in a local string and may be cut into several items, while
 * the fields of the other items go through the shared slots and are written back only once their
 * results are known.
 */
#include "modules/services/alpha.h"

#include <tessivane/io.h>

#include <cstring>
#include <new>
#include <string_view>

#include "kernel/files/xml_reader.h"
#include "kernel/text/language_tag.h"

namespace tessivane {

namespace {

// Offset 0 is a real stop, at the very first character, so the largest size_t stands for "no
// stop".
constexpr size_t NO_STOP = SIZE_MAX;

// One UTF-8 sequence at text: its length, or 0 when the bytes do not form one or form an
// overlong one.
size_t decodeUtf8(const char *text, size_t available, uint32_t *codePoint) {
    uint32_t c;
    int n = utf8Decode(text, available, &c);
    // The bytes C1 81 would give 0x41, which a single byte already holds; each length has a
    // smallest code point below which the sequence is refused.
    if (n == 0 || (n == 2 && c < 0x80) || (n == 3 && c < 0x800) || (n == 4 && c < 0x10000))
        return 0;
    *codePoint = c;
    return static_cast<size_t>(n);
}

// One character of text in the source charset: its length, or 0 when the bytes do not decode
// (undefined bytes, invalid or overlong UTF-8).
size_t decodeCharacter(const Charset &source, const char *text, size_t available,
                       uint32_t *codePoint) {
    if (available == 0)
        return 0;
    if (source.isUtf8())
        return decodeUtf8(text, available, codePoint);
    *codePoint = source.charToUnicode(static_cast<uint8_t>(*text));
    // 0xFFFE is the mark for a byte without a character. *codePoint is written even then, so
    // callers must look at the length first.
    return *codePoint == 0xFFFE ? 0 : 1;
}

// Gives the encoding assumed for items whose own is 0. Codes not listed get UTF-8, a default for
// which convertText() skips its warning.
int32_t defaultEncodingOf(LanguageCode code) {
    switch (code) {
    case 33:
    case 34:
    case 39:
    case 44:
    case 49:
    case 254:
        return TESSIVANE_CP1252;
    case 48:
        return TESSIVANE_CP1250;
    case 96:
        return TESSIVANE_CP1256;
    default:
        return TESSIVANE_UTF8;
    }
}

// Text with at least one character of several bytes whose bytes all decode as UTF-8: text of a
// single-byte charset rarely forms one such sequence, let alone only such sequences.
bool readsAsUtf8(std::string_view text) {
    bool multibyte = false;
    for (size_t i = 0; i < text.size();) {
        if (static_cast<uint8_t>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        uint32_t c;
        size_t n = decodeUtf8(text.data() + i, text.size() - i, &c);
        // The byte at i is above 0x7F here, so a valid sequence has at least two bytes. The CP1252
        // byte E9 at the end of a text fails here, while C3 A9 passes as one character.
        if (n < 2)
            return false;
        multibyte = true;
        i += n;
    }
    // Plain ASCII gives false: it reads the same either way and proves nothing.
    return multibyte;
}

const char *orEmpty(const char *text) {
    return text ? text : "";
}

} // namespace

AlphaModule::AlphaModule(const Reporter *owner) : ProcessingModule(owner) {}

void AlphaModule::init() {
    const char *name = getStringParam("encoding");
    int value = 0;
    const Charset *found = nullptr;
    // The name must be known and also be one of these four encodings. The members are set only
    // after both checks, and the lines below rely on fail() not returning.
    if (findCharsetByName(name, &value, &found) != 0 ||
        (value != TESSIVANE_CP1250 && value != TESSIVANE_CP1252 && value != TESSIVANE_CP1256 &&
         value != TESSIVANE_UTF8))
        fail(this, ERR_CONFIG, "Unsupported output text encoding '%s'", orEmpty(name));
    encoding = value;
    charset = found;
    // A repeated init() may change the encoding but does not reserve the buffers again.
    if (!slotsReady) {
        for (ConversionSlot &slot : slots) {
            try {
                slot.buffer.reserve(128);
            } catch (const std::bad_alloc &) {
                throwError(ERR_MEMORY);
            }
        }
        slotsReady = true;
    }
}

void AlphaModule::voiceChange(int voiceIndex) {
    const LanguageTag *language = nullptr;
    try {
        language = &getVoiceLanguageByIndex(voiceIndex);
    } catch (int) {
        // A thrown code and a missing tag end in the same error below.
        language = nullptr;
    }
    if (!language || !language->tagText())
        fail(this, ERR_MISUSE, "voice language not found for voice index %d", voiceIndex);
    LanguageCode code = getMacroLanguageCode(*language);
    if (code == 0 || code == -1)
        fail(this, ERR_CONFIG, "Unsupported voice language '%s'", language->tagText());
    int32_t wanted = defaultEncodingOf(code);
    // Runs only when the default really changes. flush() clears utf8Warned, so the warning can be
    // given again for the new default.
    if (wanted != defaultEncoding) {
        flush();
        defaultEncoding = wanted;
    }
}

void AlphaModule::processItem(Item *item) {
    switch (item->type) {
    case ITEM_TXT:
        convertText(static_cast<TxtItem *>(item));
        break;
    case ITEM_LNGST:
        convertWord(static_cast<LngstItem *>(item));
        break;
    case ITEM_PTM_WORD: {
        // The two PTM types share one path, so the text and the encoding are passed by reference
        // instead of through a common base.
        auto *ptm = static_cast<PtmWordItem *>(item);
        convertPtm(item, ptm->text, ptm->encoding);
        break;
    }
    case ITEM_PTM_SEPR: {
        auto *ptm = static_cast<PtmSeprItem *>(item);
        convertPtm(item, ptm->text, ptm->encoding);
        break;
    }
    default:
        break;
    }
}

int AlphaModule::sourceCharset(int32_t itemEncoding, const Charset **source) {
    // An item encoding of 0 means the voice's default. With a CP1252 default and UTF-8 output,
    // such an item is converted from CP1252; with a UTF-8 default it needs no conversion.
    int32_t effective = itemEncoding == 0 ? defaultEncoding : itemEncoding;
    if (effective == encoding)
        return 3;
    const Charset *found = getCharsetByEncoding(effective);
    if (!found) {
        reportError("unsupported item text encoding (%s)", getTextEncodingName(effective));
        return 0;
    }
    *source = found;
    return 2;
}

int AlphaModule::convertString(std::string &text, const Charset &source, size_t *stop) const {
    *stop = NO_STOP;
    int result;
    if (source.isUtf8()) {
        // length goes in as the source size and comes out as the size of the result, to which the
        // string is then cut.
        size_t length = text.size();
        result = charset->fromUtf8(text.data(), &length, stop);
        text.resize(length);
    } else {
        result = charset->convert(&text, source, stop);
    }
    if (result == -2)
        throwError(ERR_MEMORY);
    if (*stop != NO_STOP) {
        // Stopped: at a character the output charset lacks, or at bytes that do not decode.
        uint32_t c;
        // The bytes from *stop on are still in the source charset, while those before it are
        // converted. If the next character decodes, the output charset merely lacks it (1); if
        // not, the input is broken (0).
        if (decodeCharacter(source, text.data() + *stop, text.size() - *stop, &c) == 0)
            return 0;
        return 1;
    }
    return result == 0 ? 0 : 2;
}

// Converts into the slot and leaves the field itself alone, so that a caller can check several
// fields before storeField() changes one of them.
int AlphaModule::convertField(int slot, OwnedString *field, const Charset &source) {
    ConversionSlot &s = slots[slot];
    s.field = field;
    s.textLeft = NO_STOP;
    const char *text = field ? field->get() : nullptr;
    if (!text || !*text) {
        // A null or empty field counts as converted. The buffer is not cleared here and may still
        // hold the text of an earlier item; sourceSize 0 is what tells readers to ignore it.
        s.sourceSize = 0;
        s.convertedSize = 0;
        s.result = 2;
        return 2;
    }
    s.sourceSize = std::strlen(text) + 1;
    try {
        s.buffer.assign(text, s.sourceSize - 1);
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    size_t stop;
    s.result = convertString(s.buffer, source, &stop);
    s.textLeft = stop;
    s.convertedSize = s.buffer.size() + 1;
    if (s.result == 0) {
        reportError("Text encoding '%s' error, text left '%s'", text,
                    stop == NO_STOP ? "" : s.buffer.c_str() + stop);
        setErrorFlag();
    }
    return s.result;
}

void AlphaModule::storeField(int slot) {
    ConversionSlot &s = slots[slot];
    // A field that failed, stopped or was empty keeps what it has.
    if (!s.field || s.field->isNull() || s.result != 2 || s.sourceSize == 0)
        return;
    s.field->set(s.buffer.data(), s.buffer.size());
}

void AlphaModule::convertText(TxtItem *item) {
    // Without text there is nothing to convert, so a new label is enough.
    if (!item->text.get() || !*item->text.get()) {
        item->encoding = encoding;
        return;
    }
    // The scan of the text comes last and runs only if the cheaper tests pass. The warning changes
    // nothing in the conversion, which still uses the default encoding.
    if (item->encoding == 0 && defaultEncoding != TESSIVANE_UTF8 && !utf8Warned &&
        readsAsUtf8(item->text.get())) {
        // A host that left the encoding unset most often hands UTF-8.
        reportWarning("Text in the default encoding (%s for the voice's language) reads as "
                      "UTF-8; set the input's text encoding to UTF-8 (TESSIVANE_UTF8, "
                      "tessivane-say -e utf-8)",
                      getTextEncodingName(defaultEncoding));
        utf8Warned = true;
    }
    const Charset *source = nullptr;
    int kind = sourceCharset(item->encoding, &source);
    if (kind == 3) {
        item->encoding = encoding;
        return;
    }
    if (kind == 0)
        return;
    // The split-off items are labelled with this value, so their untouched bytes can still be read
    // correctly later.
    const int32_t ownEncoding = item->encoding;
    // From here on owned keeps the item alive. It is pushed again only with the last converted
    // piece; on the other ways out it is destroyed.
    std::unique_ptr<Item> owned = removeItem(item, false);
    std::string text(item->text.get());

    // Each round sends off a converted head and a run the charset lacks. For UTF-8 "aЖb" (61 D0 96
    // 62) and CP1252 output, the first stop is 1: "a" goes out as text, D0 96 as a separator item,
    // and the second round converts "b" into the original item.
    for (;;) {
        size_t stop;
        int result = convertString(text, *source, &stop);
        if (result == 0) {
            reportError("Text encoding error, text left '%s'",
                        stop == NO_STOP ? "" : text.c_str() + stop);
            setErrorFlag();
            return;
        }
        if (result == 2) {
            item->text.set(text.data(), text.size());
            item->encoding = encoding;
            pushItem(std::move(owned), 0);
            return;
        }
        // A stop at 0 has no converted head, and an empty text item is not sent.
        if (stop > 0) {
            auto converted = makeOwned<TxtItem>();
            converted->text.set(text.data(), stop);
            converted->encoding = encoding;
            pushItem(std::move(converted), 0);
        }
        // The run of characters without a byte of their own travels on as it came.
        size_t end = stop;
        while (end < text.size()) {
            uint32_t c;
            size_t n = decodeCharacter(*source, text.data() + end, text.size() - end, &c);
            if (n == 0) {
                reportError("Text encoding '%s' error", text.c_str());
                setErrorFlag();
                return;
            }
            // The run ends at the first character the output charset has, so neighbouring
            // characters it lacks share one item.
            if (charset->unicodeToChar(c) != 0)
                break;
            end += n;
        }
        auto separator = makeOwned<PtmSeprItem>();
        separator->text.set(text.data() + stop, end - stop);
        separator->encoding = ownEncoding;
        pushItem(std::move(separator), 0);
        if (end >= text.size())
            return;
        // Drops the converted head along with the run. What remains is purely in the source
        // charset, so nothing is converted twice.
        text.erase(0, end);
    }
}

void AlphaModule::convertWord(LngstItem *item) {
    const Charset *source = nullptr;
    int kind = sourceCharset(item->encoding, &source);
    if (kind == 3) {
        item->encoding = encoding;
        return;
    }
    if (kind == 0)
        return;

    // First all fields are converted into slots, then the results are checked, and only then is
    // the item changed. The slot numbers must match the order of the fields[] table below.
    convertField(0, &item->word, *source);
    if (item->inputText.get() && item->word.get() &&
        std::strcmp(item->inputText.get(), item->word.get()) == 0) {
        // Equal texts are converted once. The copied slot still points at the word, so its field
        // has to be redirected or the input text would never be stored.
        slots[2] = slots[0];
        slots[2].field = &item->inputText;
    } else {
        convertField(2, &item->inputText, *source);
    }
    convertField(1, &item->punct, *source);
    convertField(3, &item->lemma, *source);
    convertField(4, &item->xsc, *source);
    convertField(5, &item->phonetic, *source);
    const char *tag = item->tag.get();
    const char *separator = tag ? std::strchr(tag, XML_NAMESPACE_SEPARATOR) : nullptr;
    if (separator) {
        // The parts on either side of the separator are converted on their own, and storeTag()
        // puts the separator back unconverted.
        OwnedString before, after;
        before.set(tag, static_cast<size_t>(separator - tag));
        after.set(separator + 1);
        convertField(6, &before, *source);
        convertField(7, &after, *source);
        // before and after end with this block, so the slots must not keep pointing at them.
        slots[6].field = slots[7].field = &item->tag;
    } else {
        convertField(6, &item->tag, *source);
        // Clears what an earlier item left in this slot; result 2 keeps it from counting as a
        // failure or a stop.
        slots[7] = ConversionSlot();
        slots[7].result = 2;
    }

    const int last = separator ? 7 : 6;
    bool stopped = false;
    for (int i = 0; i <= last; ++i) {
        // One failed field leaves the whole item as it was, with its old encoding.
        if (slots[i].result == 0)
            return;
        stopped = stopped || slots[i].result == 1;
    }

    // The tag is one field, whole or split: it moves or stays as one.
    auto slotStopped = [&](int i) {
        if (i >= 6)
            return slots[6].result == 1 || (separator && slots[7].result == 1);
        return slots[i].result == 1;
    };
    auto storeTag = [&]() {
        if (!separator) {
            storeField(6);
            return;
        }
        // The buffer of an empty half may be stale, so sourceSize decides whether it is used.
        std::string rebuilt = slots[6].sourceSize ? slots[6].buffer : std::string();
        rebuilt += XML_NAMESPACE_SEPARATOR;
        if (slots[7].sourceSize)
            rebuilt += slots[7].buffer;
        item->tag.set(rebuilt.data(), rebuilt.size());
    };

    if (stopped) {
        // The new item takes the fields that stopped, still in the source encoding; the old one
        // keeps the converted fields. A field that is not null is set in both, with an empty
        // string on the side that does not carry it.
        auto moved = makeOwned<LngstItem>();
        moved->encoding = item->encoding;
        OwnedString LngstItem::*const fields[] = {
            &LngstItem::word, &LngstItem::punct,    &LngstItem::inputText, &LngstItem::lemma,
            &LngstItem::xsc,  &LngstItem::phonetic, &LngstItem::tag};
        for (int i = 0; i < 7; ++i) {
            OwnedString &field = item->*fields[i];
            OwnedString &target = moved.get()->*fields[i];
            if (field.isNull())
                continue;
            if (slotStopped(i)) {
                // The copy must come before the field is emptied.
                target = field;
                field.set("");
            } else {
                if (i == 6)
                    storeTag();
                else
                    storeField(i);
                target.set("");
            }
        }
        insertItemBefore(item, std::move(moved), 0);
    } else {
        for (int i = 0; i < 6; ++i)
            storeField(i);
        storeTag();
    }
    item->encoding = encoding;
}

// Converts the text whole or not at all: unlike convertText(), a stop does not split the item,
// which then keeps its text and its encoding.
void AlphaModule::convertPtm(Item *, OwnedString &text, int32_t &itemEncoding) {
    if (!text.get() || !*text.get()) {
        itemEncoding = encoding;
        return;
    }
    const Charset *source = nullptr;
    int kind = sourceCharset(itemEncoding, &source);
    if (kind == 3) {
        itemEncoding = encoding;
        return;
    }
    if (kind == 0)
        return;
    if (convertField(0, &text, *source) != 2)
        return;
    storeField(0);
    itemEncoding = encoding;
}

ProcessingModule *AlphaModule::create(const Reporter *owner) {
    // Gives null instead of throwing when memory runs out.
    return new (std::nothrow) AlphaModule(owner);
}

ProcessingModule *createAlphaModule(const Reporter *owner) {
    return AlphaModule::create(owner);
}

} // namespace tessivane
