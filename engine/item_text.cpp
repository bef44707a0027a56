/*
 * Ties the public item type numbers to the internal ones at compile time, and renders one
 * serialised item as a readable line. The item is rebuilt from its bytes and dumped through a
 * temporary reporter whose sink appends to the caller's string. That line is then converted to
 * UTF-8 if the item's text uses another known encoding.
 */
#include <tessivane/io.h>
#include <tessivane/items.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/items/serialize.h"

namespace tessivane {

// Both sides are cast to int because they belong to different enumerations. A number changed on
// one side only stops the build.
#define TESSIVANE_SAME_TYPE(name)                                                                  \
    static_assert(static_cast<int>(TESSIVANE_ITEM_##name) == static_cast<int>(ITEM_##name));
TESSIVANE_SAME_TYPE(TXT)
TESSIVANE_SAME_TYPE(PHO)
TESSIVANE_SAME_TYPE(SIL)
TESSIVANE_SAME_TYPE(SIG)
TESSIVANE_SAME_TYPE(UAC_FAC)
TESSIVANE_SAME_TYPE(UAC_ID_POL)
TESSIVANE_SAME_TYPE(GROUPE)
TESSIVANE_SAME_TYPE(SGM)
TESSIVANE_SAME_TYPE(LNGST)
TESSIVANE_SAME_TYPE(OPTIONS)
TESSIVANE_SAME_TYPE(PTM_WORD)
TESSIVANE_SAME_TYPE(PTM_SEPR)
TESSIVANE_SAME_TYPE(MARKER)
TESSIVANE_SAME_TYPE(RATE)
TESSIVANE_SAME_TYPE(PITCH)
TESSIVANE_SAME_TYPE(PROSODY)
TESSIVANE_SAME_TYPE(VOLUME)
TESSIVANE_SAME_TYPE(AUDIO)
TESSIVANE_SAME_TYPE(OUTPUT)
TESSIVANE_SAME_TYPE(RAW)
TESSIVANE_SAME_TYPE(IDS)
TESSIVANE_SAME_TYPE(TIMBRE)
TESSIVANE_SAME_TYPE(ENR)
TESSIVANE_SAME_TYPE(SAY_AS)
TESSIVANE_SAME_TYPE(LEXICON)
TESSIVANE_SAME_TYPE(LOOKUP)
TESSIVANE_SAME_TYPE(CHECKSUM)
TESSIVANE_SAME_TYPE(LANGUAGE)
TESSIVANE_SAME_TYPE(VISEME)
#undef TESSIVANE_SAME_TYPE
static_assert(TESSIVANE_ITEM_TYPE_COUNT == ITEM_TYPE_COUNT);

namespace {

// Keeps the dump line an item writes instead of sending it anywhere.
class LineCapture : public TessivaneTrace {
public:
    explicit LineCapture(std::string &line) : line(line) {}
    void output(TraceLevel, int, const char *, const void *, const char *format,
                va_list args) override {
        // Measuring uses up an argument list, so it works on a copy and leaves args for the real
        // formatting.
        va_list copy;
        va_copy(copy, args);
        int n = std::vsnprintf(nullptr, 0, format, copy);
        va_end(copy);
        if (n <= 0)
            return;
        size_t start = line.size();
        // The extra byte is for the terminator vsnprintf writes. For "abc" on an empty line, the
        // string grows to 4 and is cut back to 3. Later output is appended.
        line.resize(start + static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data() + start, static_cast<size_t>(n) + 1, format, args);
        line.resize(start + static_cast<size_t>(n));
    }

private:
    // Held by reference, so the string must outlive the capture.
    std::string &line;
};

// The encoding of the item's texts, 0 for an item without text.
int32_t textEncoding(const Item &item) {
    switch (item.type) {
    case ITEM_TXT:
        return static_cast<const TxtItem &>(item).encoding;
    case ITEM_LNGST:
        return static_cast<const LngstItem &>(item).encoding;
    case ITEM_PTM_WORD:
        return static_cast<const PtmWordItem &>(item).encoding;
    case ITEM_PTM_SEPR:
        return static_cast<const PtmSeprItem &>(item).encoding;
    default:
        return 0;
    }
}

} // namespace

int describeItem(int32_t type, const void *body, size_t length, std::string &line) {
    try {
        line.clear();
        // The type is range-checked before anything is built. A null body is accepted only with
        // length 0.
        if (type < 0 || type >= ITEM_TYPE_COUNT || type == ITEM_OUTPUT || (!body && length))
            return ERR_MISUSE;
        LineCapture capture(line);
        Reporter reporter(&capture, 0, nullptr, "describeItem");
        BinaryReader reader(body, length, type);
        // createItem reports nothing without an owner; the code tells what went wrong.
        const std::unique_ptr<Item> item = createItem(nullptr, reader);
        item->dump(reporter);
        // The rest of the line is ASCII, so the whole line converts as the item's texts do.
        const int32_t encoding = textEncoding(*item);
        // Text that is already UTF-8, or whose encoding has no known charset, stays as dumped.
        // That includes items without text if 0 names no charset.
        if (encoding != TESSIVANE_UTF8 && getCharsetByEncoding(encoding)) {
            std::string utf8;
            if (textToUtf8(encoding, line.data(), line.size(), utf8) != 0) {
                line.clear();
                return ERR_MEMORY;
            }
            line.swap(utf8);
        }
        return 0;
    } catch (int code) {
        // Clearing drops a partly written line, so a failed call leaves no text behind. Codes
        // other than ERR_MEMORY, such as those for a malformed body, are all returned as
        // ERR_MISUSE.
        line.clear();
        return code == ERR_MEMORY ? ERR_MEMORY : ERR_MISUSE;
    } catch (const std::bad_alloc &) {
        line.clear();
        return ERR_MEMORY;
    }
}

} // namespace tessivane
