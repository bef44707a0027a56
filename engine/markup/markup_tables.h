#pragma once
// Vocabulary of the speech markups: SSML 1.0 and 1.1 with the engine's extension elements, and
// the engine's own backslash commands under the root `tilt`.
#include <cstdint>
#include <string_view>

namespace tessivane {

// Namespace of an element or attribute name, as the markup reader resolves it.
enum MarkupNamespace {
    MARKUP_NS_UNKNOWN = -1, // a namespace the markup does not know: no element or attribute has it
    MARKUP_NS_NONE = 0,     // no namespace (plain attribute names)
    MARKUP_NS_SSML = 1,     // the W3C speech synthesis namespace
    MARKUP_NS_XML = 2,      // the XML namespace (xml:lang, xml:base, xml:id)
    MARKUP_NS_EXT = 3,      // the engine's extension namespace
};

inline constexpr const char *SSML_NAMESPACE_URI = "http://www.w3.org/2001/10/synthesis";
inline constexpr const char *XML_NAMESPACE_URI = "http://www.w3.org/XML/1998/namespace";

// The numbers shared by the elements and the commands.
enum MarkupAction {
    MARKUP_AUDIOMIX = 1,
    MARKUP_AUDIO = 2,
    MARKUP_BREAK = 3,
    MARKUP_DESC = 4,
    MARKUP_EMPHASIS = 5,
    MARKUP_LANG = 6,
    MARKUP_LEXICON = 7,
    MARKUP_LOOKUP = 8,
    MARKUP_MARK = 9,
    MARKUP_META = 10,
    MARKUP_METADATA = 11,
    MARKUP_PHONEME = 12,
    MARKUP_PROSODY = 13,
    MARKUP_P = 14,
    MARKUP_SAY_AS = 15,
    MARKUP_SPEAK = 16,
    MARKUP_SUB = 17,
    MARKUP_S = 18,
    MARKUP_TOKEN = 19,
    MARKUP_VERSION = 20,
    MARKUP_VOICE = 21,
    MARKUP_CHECKSUM = 22,
    MARKUP_COMPUTED_PITCH = 23,
    MARKUP_COMPUTED_DURATION = 24,
    MARKUP_DIACRITICS = 25,
    MARKUP_END_EMPHASIS = 26,
    MARKUP_END_SAY_AS = 27,
    MARKUP_FLUSH = 28,
    MARKUP_RUBY = 29,
    MARKUP_PITCH = 30,
    MARKUP_RATE = 31,
    MARKUP_TIMBRE = 32,
    MARKUP_SPELL = 33,
    MARKUP_VOLUME = 34,
    MARKUP_ZEL = 35,
    MARKUP_RAW = 36,
};
inline constexpr int MARKUP_ACTION_COUNT = 36;

// Content codes: 1-24 the SSML 1.0 forms (and those common to both versions), code + 100 the
// SSML 1.1 form of the same element; two codes stand for no element.
inline constexpr int MARKUP_CONTENT_TEXT = 17; // character data
inline constexpr int MARKUP_CONTENT_ANY = 18;  // any content
inline constexpr int MARKUP_CONTENT_NOWHERE = -1;

struct MarkupDocumentKind {
    const char *opening; // the text a document of this kind starts with
    MarkupNamespace rootNamespace;
    const char *rootName;
    const char *version; // the root's version attribute, null when it has none
    int first;
    int second;
};

struct MarkupContentList {
    const char *name;
    const int16_t *codes;
    int count;
};

struct MarkupElement {
    MarkupNamespace ns;
    const char *localName;
    int contentCode;
    const MarkupContentList *allowed;
    int action;
};

struct MarkupAttribute {
    MarkupNamespace ns;
    const char *localName;
};

struct MarkupAttributeList {
    const char *name;
    const MarkupAttribute *attributes;
    int count;
};

struct MarkupCommand {
    const char *command; // with its leading backslash
    int action;
    const MarkupAttributeList *attributes; // null when the command takes none
};

inline constexpr int MARKUP_DOCUMENT_KIND_COUNT = 4;
inline constexpr int MARKUP_CONTENT_LIST_COUNT = 10;
inline constexpr int MARKUP_ELEMENT_COUNT_10 = 22;
inline constexpr int MARKUP_ELEMENT_COUNT_11 = 23;
inline constexpr int MARKUP_ATTRIBUTE_LIST_COUNT = 19;
inline constexpr int MARKUP_COMMAND_COUNT = 26;

extern const MarkupDocumentKind markupDocumentKinds[MARKUP_DOCUMENT_KIND_COUNT];
extern const MarkupContentList markupContentLists[MARKUP_CONTENT_LIST_COUNT];
extern const MarkupElement markupElements10[MARKUP_ELEMENT_COUNT_10];
extern const MarkupElement markupElements11[MARKUP_ELEMENT_COUNT_11];
extern const MarkupAttributeList markupAttributeLists[MARKUP_ATTRIBUTE_LIST_COUNT];
extern const MarkupCommand markupCommands[MARKUP_COMMAND_COUNT];
// Indexed by action number; entry 0 is null.
extern const char *const markupActionNames[MARKUP_ACTION_COUNT + 1];

// SSML versions as the element tables know them.
enum MarkupVersion { MARKUP_SSML_10 = 10, MARKUP_SSML_11 = 11 };

// True when the list holds the code, or holds "any content" (which admits everything but an
// element allowed nowhere).
bool markupListAllows(const MarkupContentList &list, int code);
// The content check: may `child` stand inside `parent`?
bool markupElementAllowed(const MarkupElement &parent, const MarkupElement &child);
// May character data stand inside `parent`?
bool markupTextAllowed(const MarkupElement &parent);

// The element of that version's table, or null.
const MarkupElement *findMarkupElement(MarkupVersion version, MarkupNamespace ns,
                                       std::string_view localName);
// The command of exactly that name (with its backslash), or null.
const MarkupCommand *findMarkupCommand(std::string_view name);
// The attribute list of that name ("phoneme" and "ruby" name the same list), or null.
const MarkupAttributeList *findMarkupAttributeList(std::string_view name);
// True when the list names the attribute.
bool markupListHasAttribute(const MarkupAttributeList &list, MarkupNamespace ns,
                            std::string_view localName);
const char *markupNamespaceName(MarkupNamespace ns);

} // namespace tessivane
