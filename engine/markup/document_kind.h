#pragma once
#include <string_view>

#include "engine/markup/markup_tables.h"

namespace tessivane {

enum MarkupInputKind {
    MARKUP_INPUT_PLAIN = 0,
    MARKUP_INPUT_SSML = 1,     // version read from the root when parsed
    MARKUP_INPUT_COMMANDS = 2, // the "<tilt" document
};

// Recognises the kind of an input from its opening text: a UTF-8 byte order mark, an XML
// declaration, comments, a document type declaration and white space are passed over, then
// the opening text of a document kind must follow, ended by white space, ">" or "/".
// `start` receives the offset of the root's "<" (0 for plain text).
MarkupInputKind recogniseMarkupInput(std::string_view text, size_t &start);

// The document kind of the tables for a recognised root and its version attribute (null when
// absent); null when the pair names no kind.
const MarkupDocumentKind *findMarkupDocumentKind(MarkupInputKind kind, const char *version);

} // namespace tessivane
