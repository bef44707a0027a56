#pragma once
// What the speaking front end does to a text before the engine reads it: the speaking rate,
// pitch and volume of its options put around the text as markup of the text's own kind, and the
// SSML namespace given to a bare <speak> when markup is forced.
#include <string>

#include <tessivane/tessivane.h>

namespace tessivane::tools {

// ASCII letters in lower case: option values are read without regard to case.
std::string foldCase(const std::string &s);

// The prosody the options ask for: each value as the markup takes it ("150%", "+2st", "-6dB",
// "x-fast"), empty when not asked.
struct ProsodyRequest {
    std::string rate;
    std::string pitch;
    std::string volume;
    bool any() const { return !rate.empty() || !pitch.empty() || !volume.empty(); }
};

enum class ProsodyKind { Rate, Pitch, Volume };

// Checks an option's value and gives it in the markup's form (keywords in lower case); false
// with a message naming the accepted forms.
bool normaliseProsody(ProsodyKind kind, const std::string &value, std::string &out,
                      std::string &error);

enum class DocumentKind { Plain, Ssml, Commands };

// The root start tag of a markup document, found after its prolog (XML declaration, comments,
// processing instructions, document type declaration).
struct RootTag {
    DocumentKind kind = DocumentKind::Plain;
    std::string prefix;    // "s:" for <s:speak>, empty without one
    size_t nameEnd = 0;    // just after the element name
    size_t end = 0;        // just after the '>' of the start tag
    bool empty = false;    // <speak/>
    bool hasXmlns = false; // a default namespace declared on the root
    bool hasVersion = false;
};

// The document kind a text is read as with the parsing mode, and where its root starts; a
// markup kind whose start tag never closes is Plain, as the engine reads it.
RootTag findRoot(const std::string &text, TESSIVANE_PARSING parsing);

// The text with the prosody of the request around it, and the parsing mode the engine must read
// it with. SSML gets a <prosody> element inside its root, a command document the commands after
// its root, and plain text becomes a command document: its body is read in the text's own
// encoding, as plain text is, so no encoding needs converting.
std::string withProsody(const std::string &text, TESSIVANE_PARSING parsing,
                        const ProsodyRequest &request, TESSIVANE_PARSING &parsingOut);

// With markup forced: a <speak> root without a default namespace gets the SSML namespace (and
// version 1.0 when it has none); true when the text was changed.
bool addSsmlNamespace(std::string &text);

} // namespace tessivane::tools
