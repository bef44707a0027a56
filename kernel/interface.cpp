/*
 * Translates encoding and coding numbers to names, and looks up the Charset of an encoding by name
 * or number. Encoding 0 is the default and has no Charset; encodings 1 to 11 stand for rows 0 to
 * 10 of charsetTable, so the name arrays and that table must keep the same order.
 */
#include <tessivane/io.h>

#include <strings.h>

#include "kernel/charset.h"

namespace tessivane {

namespace {
const char* const encodingNames[] = {"default",    "CP437",      "CP850",      "CP1250",
                                     "CP1252",     "CP1256",     "ISO-8859-1", "ISO-8859-2",
                                     "ISO-8859-6", "ISO-8859-15", "ISO-8859-16", "UTF8"};
const char* const acceptedNames[] = {"cp437",      "cp850",      "cp1250",      "cp1252",
                                     "cp1256",     "iso-8859-1", "iso-8859-2",  "iso-8859-6",
                                     "iso-8859-15", "iso-8859-16", "utf-8"};
const char* const codingNames[] = {"PCM", "A_LAW", "MU_LAW", "PCM_SWAP", "PCM_LE", "PCM_BE", "ZEL"};
} // namespace

const char* getTextEncodingName(int encoding) {
    if (encoding < 0 || encoding > 11)
        return "unknown";
    return encodingNames[encoding];
}

const char* getSignalCodingName(int coding) {
    if (coding < 0 || coding > 6)
        return "unknown";
    return codingNames[coding];
}

// Ignores case and returns 0 on a match, or -1 for a null or unknown name, leaving both optional
// outputs untouched. "CP1250" matches index 2 and gives encoding 3.
int findCharsetByName(const char* name, int* encoding, const Charset** charset) {
    if (!name)
        return -1;
    for (int i = 0; i < 11; ++i) {
        if (strcasecmp(name, acceptedNames[i]) == 0) {
            if (encoding)
                *encoding = i + 1;
            if (charset)
                *charset = &charsetTable[i];
            return 0;
        }
    }
    return -1;
}

const Charset* getCharsetByEncoding(int encoding) {
    if (encoding < 1 || encoding > 11)
        return nullptr;
    return &charsetTable[encoding - 1];
}

} // namespace tessivane
