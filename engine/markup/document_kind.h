#pragma once
#include <string_view>

#include "engine/markup/markup_tables.h"

namespace tessivane {

enum MarkupInputKind {
    MARKUP_INPUT_PLAIN = 0,
    MARKUP_INPUT_SSML = 1,     // version read from the root when parsed
    MARKUP_INPUT_COMMANDS = 2, // the "<tilt" document
};

// What the opening text of an input tells.
struct MarkupRecognition {
    MarkupInputKind kind = MARKUP_INPUT_PLAIN;
    size_t start = 0;        // offset of the root's "<" (0 for plain text)
    bool decided = true;     // false: the text ends before its kind can be told
    bool openProlog = false; // the text ends inside a declaration, comment, instruction or DTD
};

// Recognises the kind of an input from its opening text, which may be only the beginning of the
// input (complete false): a UTF-8 byte order mark, the XML declaration, comments, processing
// instructions, a document type declaration with its internal subset (quoted values, comments
// and instructions in it may hold any character) and white space are passed over, then the
// opening text of a document kind must follow, ended by white space, ">" or "/". A complete
// text that ends inside the prolog is plain text.
MarkupRecognition recogniseMarkupPrefix(std::string_view text, bool complete);

// Recognises the kind of an input from its opening text: a UTF-8 byte order mark, an XML
// declaration, comments, a document type declaration and white space are passed over, then
// the opening text of a document kind must follow, ended by white space, ">" or "/".
// `start` receives the offset of the root's "<" (0 for plain text).
MarkupInputKind recogniseMarkupInput(std::string_view text, size_t &start);

// The document kind of the tables for a recognised root and its version attribute (null when
// absent); null when the pair names no kind.
const MarkupDocumentKind *findMarkupDocumentKind(MarkupInputKind kind, const char *version);

} // namespace tessivane
