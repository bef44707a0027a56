/*
 * Parses a pronunciation lexicon in XML with expat and collects each lexeme's spellings,
 * pronunciations and lemmas. readFile() checks the first line, sets up a parse state and a parser,
 * and the expat callbacks pass through XmlReader to startElement(), characterData() and
 * endElement(). A start tag goes through readAttributes() and then acceptElement(); an end tag
 * turns the gathered text into keys, records or lemmas, and </lexeme> calls endLexeme(). All of
 * them share the state object, whose depth gives the current nesting and turns to -1 after the
 * first error, so that later events are ignored.
 */
#include "modules/services/pls_reader.h"

#include <charconv>
#include <cstdarg>
#include <cstring>
#include <optional>

#include "kernel/text/charset.h"
#include "modules/services/pls_state.h"
#include <tessivane/io.h>

namespace tessivane {

namespace {

constexpr const char *PLS_READER_SOURCE = "modules/services/pls_reader.cpp";
constexpr const char *XML_NAMESPACE = "http://www.w3.org/XML/1998/namespace";
constexpr const char *XSI_NAMESPACE = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char *BLANKS = " \t\r\f\n";

// The table is indexed from zero while the charset ids start at one, hence the subtraction.
const Charset &utf8Charset() {
    return charsetTable[TESSIVANE_UTF8 - 1];
}

// Deleter that lets a unique_ptr own the expat parser, so it is freed on the normal way out of
// readFile() and also when an exception leaves it.
struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// Indexed by element id: plsElementId() returns the position of the match, and messages print the
// name from here. The order must therefore stay in step with the PLS_* ids.
const char *const ELEMENT_NAMES[] = {"lexicon", "meta",  "metadata", "lexeme", "grapheme",
                                     "phoneme", "alias", "audio",    "lemma",  "example"};

// A number followed by exactly the unit, read without regard to the locale.
bool readMeasure(const std::string &text, const char *unit, float &value) {
    // from_chars does not accept a leading plus sign, so one is skipped here. "+3.5dB" with unit
    // "dB" parses 3.5 and stops at "dB", which matches. "3.5 dB" stops at " dB" and is refused.
    const char *begin = text.c_str();
    const char *end = begin + text.size();
    if (begin < end && *begin == '+')
        ++begin;
    float parsed;
    auto [stop, error] = std::from_chars(begin, end, parsed);
    // The text comes from c_str(), so stop points into a terminated string and strcmp sees all
    // that is left. A number out of range for float fails as well, and value stays as it was on
    // each failure.
    if (error != std::errc() || std::strcmp(stop, unit) != 0)
        return false;
    value = parsed;
    return true;
}

// Splits at runs of blanks and yields no empty items: "  a  b " gives "a" and "b", while an empty
// or all-blank text gives an empty vector.
std::vector<std::string> splitBlanks(const std::string &text) {
    std::vector<std::string> out;
    size_t i = text.find_first_not_of(BLANKS);
    while (i != std::string::npos) {
        size_t end = text.find_first_of(BLANKS, i);
        // npos as the count takes the rest of the text, which covers a last word with no blank
        // after it.
        out.push_back(text.substr(i, end == std::string::npos ? end : end - i));
        i = end == std::string::npos ? end : text.find_first_not_of(BLANKS, end);
    }
    return out;
}

// "<%02x>" in place of every byte that is not UTF-8.
std::string escaped(const std::string &text) {
    std::string out;
    escapeInvalidUtf8(nullptr, text.data(), text.size(), &out);
    return out;
}

} // namespace

// Maps a name as expat delivers it, namespace URI and local name joined by the separator, to an
// element id. Both parts must match, so "audio" in the PLS namespace is PLS_OTHER, because audio
// and lemma belong to the extension namespace.
int plsElementId(const char *name) {
    XmlName qualified;
    qualified.set(name);
    const char *uri = qualified.uri();
    for (int id = 0; id < PLS_OTHER; ++id) {
        const bool extension = id == PLS_AUDIO || id == PLS_LEMMA;
        if (std::strcmp(uri, extension ? EXTENSION_NAMESPACE_URI : PLS_NAMESPACE_URI) == 0 &&
            std::strcmp(qualified.local(), ELEMENT_NAMES[id]) == 0)
            return id;
    }
    return PLS_OTHER;
}

ExceptPlsFile::ExceptPlsFile(const Reporter *module, bool strict, int32_t encoding,
                             const Charset *charset, const MetaTableRef *metaTable,
                             Callback *callback, const char *fileName)
    : ExceptFile(module, strict, encoding, charset, metaTable, callback, fileName) {}

// Defined here, where pls_state.h has made PlsParseState a complete type, which deleting the state
// through its smart pointer requires.
ExceptPlsFile::~ExceptPlsFile() = default;

// Gives 0 when no parse is running, so messages can be built before the parser exists.
int ExceptPlsFile::line() const {
    return state && state->parser ? static_cast<int>(XML_GetCurrentLineNumber(state->parser)) : 0;
}

// Reports the message, keeps the code as the parse result and sets depth to -1. Since a negative
// depth returns at once, one parse reports its first error and no later ones through here. Outside
// a parse it does nothing. A null format ends the parse without a message, for callers that have
// already reported one.
void ExceptPlsFile::error(int code, const char *format, ...) {
    if (!state || state->depth < 0)
        return;
    if (format) {
        // vsnprintf cuts a longer message at 1023 characters plus the terminator.
        char message[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
        module->reportError("%s (%d): %s", state->fileName.c_str(), line(), message);
    }
    state->depth = -1;
    if (state->result == 0)
        state->result = code;
}

// Leaves depth and result alone, so the parse goes on. The file name comes from the state, so a
// parse state must exist when it is called.
void ExceptPlsFile::warning(const char *format, ...) {
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    module->reportWarning("%s (%d): %s", state->fileName.c_str(), line(), message);
}

namespace {

// Common body of the expat callbacks. The expat user data is the XmlReader, not the ExceptPlsFile;
// the latter is what readFile() gave to attach() and is fetched back through getUserData(). The
// cast relies on that pairing.
template <class F> void guarded(void *data, F &&body) {
    auto *reader = static_cast<XmlReader *>(data);
    reader->runCallback([&] { body(*static_cast<ExceptPlsFile *>(reader->getUserData())); });
}

void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **attributes) {
    guarded(data, [&](ExceptPlsFile &self) { self.startElement(name, attributes); });
}

void XMLCALL onEnd(void *data, const XML_Char *name) {
    guarded(data, [&](ExceptPlsFile &self) { self.endElement(name); });
}

void XMLCALL onText(void *data, const XML_Char *text, int length) {
    guarded(data, [&](ExceptPlsFile &self) { self.characterData(text, length); });
}

} // namespace

// Returns PLS_NOT_XML if the data does not start like an XML file, 0 on success, otherwise the
// code of the first error or -1. The parse state lives only for the duration of this call.
int ExceptPlsFile::readFile(const char *name) {
    // The first line, looked at without the line reader: a compiled file may have no line end
    // for far longer than a line may be.
    const uint8_t *data = stream.getData();
    const size_t size = static_cast<size_t>(stream.getSize());
    {
        size_t end = 0;
        while (end < size && end < CONFIG_LINE_LIMIT && data[end] != '\n' && data[end] != '\r')
            ++end;
        std::string_view first(reinterpret_cast<const char *>(data), end);
        // Both marks must be on the first line, so XML without a declaration is turned down too.
        // They may stand anywhere in that line, so a byte order mark before the declaration does
        // no harm.
        if (first.find("<?xml") == std::string_view::npos ||
            first.find("?>") == std::string_view::npos)
            return PLS_NOT_XML;
    }
    // Lines are held to the line reader's bound, as for every text data file.
    {
        std::string line;
        // The lines themselves are dropped. The parser below takes the bytes from data and does
        // not depend on the stream position this loop leaves behind.
        while (static_cast<uint64_t>(stream.getPosition()) < stream.getSize())
            stream.readRawLine(line, 0);
    }

    state = std::make_unique<PlsParseState>();
    state->fileName = name ? name : "";
    // With a namespace separator expat reports names as URI, separator, local name. XmlName takes
    // them apart again, and acceptElement() builds role names with the same separator.
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(
        XML_ParserCreateNS(nullptr, XML_NAMESPACE_SEPARATOR));
    if (!parser)
        throwError(ERR_MEMORY);
    // A borrowed pointer that line() uses for messages. The local unique_ptr stays the owner, so
    // the state must not outlive it.
    state->parser = parser.get();
    XML_SetUserData(parser.get(), &state->reader);
    state->reader.attach(parser.get(), module, this);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser.get(), onText);
    // Expat puts URIs in place of prefixes in names but leaves attribute values alone. The
    // declarations are kept here so that a prefix inside a 'role' value can be looked up and
    // messages can show the extension prefix. Expat calls the first handler before the start
    // handler of the element that carries the declaration, so an element can use its own prefixes.
    XML_SetNamespaceDeclHandler(
        parser.get(),
        [](void *d, const XML_Char *prefix, const XML_Char *uri) {
            auto *reader = static_cast<XmlReader *>(d);
            reader->runCallback([&] {
                static_cast<ExceptPlsFile *>(reader->getUserData())
                    ->state->namespaces.push(prefix, uri);
            });
        },
        [](void *d, const XML_Char *prefix) {
            auto *reader = static_cast<XmlReader *>(d);
            reader->runCallback([&] {
                static_cast<ExceptPlsFile *>(reader->getUserData())->state->namespaces.pop(prefix);
            });
        });

    int result;
    try {
        if (state->reader.parse(reinterpret_cast<const char *>(data), size) != XML_STATUS_OK) {
            // Reported through the module directly because error() stays silent once depth is
            // negative. A syntax error is thus shown even after an earlier content error, and its
            // -1 replaces the earlier code.
            module->reportError("%s (%d): XML error: %s", state->fileName.c_str(), line(),
                                XML_ErrorString(XML_GetErrorCode(parser.get())));
            // Well-formed XML can still hold no lexicon. With a root from a foreign namespace and
            // no <lexicon> in it, no error is raised but rootAccepted stays false, and the result
            // becomes -1.
            state->result = -1;
        } else if (state->result == 0 && (state->depth != 0 || !state->rootAccepted)) {
            state->result = -1;
        }
        // Copied out now, since the state is released before the function returns.
        result = state->result;
    } catch (...) {
        state.reset();
        throw;
    }
    // The state goes before the parser because it holds the raw parser pointer.
    state.reset();
    parser.reset();
    // These two steps run after the state is gone and whatever the result is, so they cannot use
    // anything from the parse state.
    fillAudioEntries();
    expandAliases();
    return result;
}

// Fills s.attributes afresh from expat's array of name and value pointers, which ends with a null
// name. It checks the form of each value but not whether the attribute belongs on this element,
// which acceptElement() does next. False means error() has already been called.
bool ExceptPlsFile::readAttributes(int id, const char **attributes) {
    PlsParseState &s = *state;
    ElementAttributes &a = s.attributes;
    a = ElementAttributes();
    // A lexeme starts with the lexicon's options, a phoneme with its alphabet and an alias
    // with its language.
    a.lower = id == PLS_LEXEME && s.lexiconLower;
    a.diacritics = id == PLS_LEXEME && s.lexiconDiacritics;
    a.alphabet = id == PLS_PHONEME ? s.lexiconAlphabet : PLS_ALPHABET_UNSUPPORTED;
    if (id == PLS_ALIAS)
        a.language = s.lexiconLanguage;
    for (const char **p = attributes; p && p[0]; p += 2) {
        XmlName qualified;
        qualified.set(p[0]);
        const std::string ns = qualified.uri();
        const std::string local = qualified.local();
        std::string value = p[1] ? p[1] : "";
        std::optional<std::string> composed;
        // The value is replaced only if normalization produced a new string. Any failure other
        // than lack of memory gives a warning, and the value is used as it was written.
        int r = utf8Charset().normalizeUtf8(value.data(), value.size(), &composed);
        if (r == -2)
            throwError(ERR_MEMORY);
        if (r != 0)
            warning("unable to normalize xml attribute (%s:%s=%.*s)", ns.c_str(), local.c_str(),
                    static_cast<int>(escaped(value).size()), escaped(value).c_str());
        else if (composed)
            value = std::move(*composed);
        // Taken after the possible move above, which may replace the buffer it points to.
        const char *v = value.c_str();

        if (ns.empty() && local == "version") {
            a.version = value;
        } else if (ns == XML_NAMESPACE && local == "base") {
            // Resolved just to check the syntax. The written text is what is stored, and
            // acceptElement() resolves it again for the lexicon.
            Uri resolved;
            if (resolveUri(resolved, v, baseUri) != 0) {
                error(-1, "'xml:base' value %s has incorrect IETF RFC3986 syntax", v);
                return false;
            }
            a.base = value;
        } else if (ns.empty() && local == "alphabet") {
            // Presence is noted apart from the value because a <phoneme> already has an alphabet
            // from the lexicon before its attributes are read.
            a.alphabetGiven = true;
            if (value == "ipa") {
                a.alphabet = PLS_ALPHABET_IPA;
            } else if (value == "x-pelmira") {
                a.alphabet = PLS_ALPHABET_INTERNAL;
            } else if (value == "x-VELK") {
                a.alphabet = PLS_ALPHABET_INTERNAL;
                // This spelling selects the same alphabet as the one above and differs only in the
                // warning.
                warning("using depreciated 'alphabet' value %s", v);
            } else if (value.compare(0, 2, "x-") == 0) {
                // Other "x-" names pass with a warning and mark the alphabet as unsupported. A
                // value without that prefix, an empty one included, is an error.
                a.alphabet = PLS_ALPHABET_UNSUPPORTED;
                warning("'alphabet' value %s not supported", v);
            } else {
                error(20, "'alphabet' value %s must be \"ipa\" or \"x-*\"", v);
                return false;
            }
        } else if (ns == EXTENSION_NAMESPACE_URI && local == "meta") {
            a.meta = value;
        } else if (ns == XML_NAMESPACE && local == "lang") {
            a.languageGiven = true;
            if (a.language.parse(v) != 0) {
                error(49, "'xml:lang' value %s must conform to IETF BCP47 syntax", v);
                return false;
            }
            // A well-formed tag whose language is not supported is kept; only a syntax failure
            // ends the parse.
            if (a.language.languageCode() == 0 || a.language.languageCode() == -1)
                warning("'xml:lang' value %s not supported", v);
        } else if (ns == XSI_NAMESPACE && local == "schemaLocation") {
            a.schemaLocation = true;
        } else if (ns.empty() && local == "name") {
            a.name = true;
        } else if (ns.empty() && local == "http-equiv") {
            a.httpEquiv = true;
        } else if (ns.empty() && local == "content") {
            a.content = true;
        } else if (ns == XML_NAMESPACE && local == "id") {
            // Ids must be unique over the whole document, so this list is not cleared when a new
            // lexeme starts.
            for (const auto &seen : s.ids) {
                if (seen == value) {
                    error(12, "'xml:id' value %s must be unique", v);
                    return false;
                }
            }
            // Index the id is about to get in s.ids: with two ids seen before, the third gets 2.
            a.idPosition = static_cast<int>(s.ids.size());
            s.ids.push_back(value);
        } else if (ns.empty() && local == "role") {
            a.role = value;
        } else if (ns.empty() && local == "prefer") {
            if (value == "true" || value == "false") {
                a.prefer = value == "true";
            } else {
                // The error code depends on the element, while the message is the same for all.
                error(id == PLS_PHONEME ? 16
                      : id == PLS_ALIAS ? 17
                                        : -1,
                      "'prefer' attribute must have value \"true\" or \"false\"");
                return false;
            }
        } else if (ns == EXTENSION_NAMESPACE_URI && local == "say-as") {
            // endElement() writes this length into a single char at the front of each grapheme
            // key, so an overlong value has to be stopped before a key is built.
            if (value.size() > MAX_SAYAS_DATA) {
                module->reportError("%s (%d): MAX_SAYAS_DATA too small", PLS_READER_SOURCE,
                                    __LINE__);
                // The message is already out, so only the failure is recorded.
                error(-1, nullptr);
                return false;
            }
            a.sayAs = value;
        } else if (ns == EXTENSION_NAMESPACE_URI && local == "opt") {
            a.optGiven = true;
            bool negate = false, valid = true;
            // A '!' applies to the next letter alone, and a later letter overrides an earlier one.
            // "!id" clears lower and then sets diacritics. "!!i" fails at the second '!', and "i!"
            // fails because a negation is left open. An empty value is valid and keeps the
            // inherited options.
            for (char c : value) {
                if (c == '!' && !negate) {
                    negate = true;
                    continue;
                }
                if (c == 'i' || c == 'I')
                    a.lower = !negate;
                else if (c == 'd' || c == 'D')
                    a.diacritics = !negate;
                else
                    valid = false;
                negate = false;
            }
            if (!valid || negate) {
                const char *prefix =
                    s.namespaces.extensionPrefix ? s.namespaces.extensionPrefix->c_str() : "";
                error(-1, "'%s:opt' attribute must have value matching ([!]?[iIdD])*", prefix);
                return false;
            }
        } else if (ns == EXTENSION_NAMESPACE_URI && local == "scope") {
            a.scopeGiven = true;
            if (value == "internal") {
                a.scope = SCOPE_INTERNAL;
            } else if (value == "external") {
                a.scope = SCOPE_EXTERNAL;
            } else if (value == "global") {
                a.scope = SCOPE_GLOBAL;
            } else {
                const char *prefix =
                    s.namespaces.extensionPrefix ? s.namespaces.extensionPrefix->c_str() : "";
                error(-1,
                      "'%s:scope' attribute must have value \"internal\", \"external\" or "
                      "\"global\"",
                      prefix);
                return false;
            }
        } else if (ns.empty() && local == "src") {
            Uri resolved;
            // Another syntax check only: the value is stored as written, although it is resolved
            // here against the lexicon's base.
            if (resolveUri(resolved, v, s.lexiconBase) != 0) {
                error(-1, "'src' value %s has incorrect IETF RFC3986 syntax", v);
                return false;
            }
            a.audio.src = v;
        } else if (ns.empty() && local == "ref") {
            a.audio.ref = v;
        } else if (ns.empty() && (local == "soundLevel" || local == "gain")) {
            // The two names share one field, so if both are given the later one counts. For speed
            // and tempo below, each name has its own field and flag.
            a.gainGiven = true;
            if (!readMeasure(value, "dB", a.audio.gain)) {
                error(-1, "'%s' value %s has incorrect syntax '+0.0dB'", local.c_str(), v);
                return false;
            }
        } else if (ns.empty() && (local == "speed" || local == "tempo")) {
            (local == "speed" ? a.speedGiven : a.tempoGiven) = true;
            if (!readMeasure(value, "%", local == "speed" ? a.audio.speed : a.audio.tempo)) {
                error(-1, "'%s' value %s has incorrect syntax '100.0%%'", local.c_str(), v);
                return false;
            }
        } else {
            warning("attribute '%s:%s' ignored", ns.c_str(), local.c_str());
        }
    }
    return true;
}

// Decides whether the element may stand here with the attributes just read, then copies what later
// events need out of s.attributes, which the next start tag overwrites. False means that error()
// was called and depth is already -1. The id must not be PLS_OTHER, because it indexes
// ELEMENT_NAMES.
bool ExceptPlsFile::acceptElement(int id) {
    PlsParseState &s = *state;
    ElementAttributes &a = s.attributes;
    // Placement of the attributes, in this order.
    struct Placement {
        bool given;
        unsigned allowed; // bits of element ids
        const char *format;
        bool extension;
    };
    auto bit = [](int element) { return 1u << element; };
    // Each row pairs "was given" with a bit set of the elements that may carry the attribute. The
    // formats take namespace and element name; rows marked true take the extension prefix as an
    // additional first argument. The flag must agree with the number of %s, or the variadic call
    // reads wrong arguments.
    const Placement placements[] = {
        {a.version.has_value(), bit(PLS_LEXICON),
         "'version' attribute is not declared on <%s:%s> element", false},
        {a.base.has_value(), bit(PLS_LEXICON),
         "'xml:base' attribute is not declared on <%s:%s> element", false},
        {a.role.has_value(), bit(PLS_LEXEME), "'role' attribute is not declared on <%s:%s> element",
         false},
        {a.sayAs.has_value(), bit(PLS_LEXEME),
         "'say-as' attribute is not declared on <%s:%s> element", false},
        {a.meta.has_value(), bit(PLS_PHONEME) | bit(PLS_ALIAS),
         "'meta' attribute is not declared on <%s:%s> element", false},
        {a.optGiven, bit(PLS_LEXICON) | bit(PLS_LEXEME),
         "'%s:opt' attribute is not declared on <%s:%s> element", true},
        {a.alphabetGiven, bit(PLS_LEXICON) | bit(PLS_PHONEME),
         "'alphabet' attribute is not declared on <%s:%s> element", false},
        {a.languageGiven, bit(PLS_LEXICON) | bit(PLS_ALIAS),
         "'xml:lang' attribute is not declared on <%s:%s> element", false},
        {a.schemaLocation, bit(PLS_LEXICON),
         "'xsi:schemaLocation' attribute is not declared on <%s:%s> element", false},
        {a.scopeGiven, bit(PLS_LEXEME), "'%s:scope' attribute is not declared on <%s:%s> element",
         true},
        {!a.audio.src.isNull(), bit(PLS_AUDIO),
         "'src' attribute is not declared on <%s:%s> element", false},
        {!a.audio.ref.isNull(), bit(PLS_AUDIO),
         "'ref' attribute is not declared on <%s:%s> element", false},
        {a.gainGiven, bit(PLS_AUDIO),
         "'soundLevel'/'gain' attribute is not declared on <%s:%s> element", false},
        {a.speedGiven, bit(PLS_AUDIO), "'speed' attribute is not declared on <%s:%s> element",
         false},
        {a.tempoGiven, bit(PLS_AUDIO), "'tempo' attribute is not declared on <%s:%s> element",
         false},
    };
    const char *elementNs =
        id == PLS_AUDIO || id == PLS_LEMMA ? EXTENSION_NAMESPACE_URI : PLS_NAMESPACE_URI;
    const char *elementName = ELEMENT_NAMES[id];
    const char *extPrefix =
        s.namespaces.extensionPrefix ? s.namespaces.extensionPrefix->c_str() : "";
    for (const auto &p : placements) {
        if (!p.given || (p.allowed & bit(id)))
            continue;
        if (p.extension)
            error(-1, p.format, extPrefix, elementNs, elementName);
        else
            error(-1, p.format, elementNs, elementName);
        return false;
    }

    switch (id) {
    case PLS_LEXICON:
        // depth counts accepted open elements: 0 before the root, 1 inside <lexicon>, 2 inside one
        // of its children. The comma expression reports the error and returns false in one
        // statement.
        if (s.depth != 0)
            return error(53, "<lexicon> must be the root element"), false;
        if (!a.version)
            return error(4, "<lexicon> must have 'version' attribute"), false;
        if (!a.alphabetGiven)
            return error(5, "<lexicon> must have 'alphabet' attribute"), false;
        if (!a.languageGiven)
            return error(6, "<lexicon> must have 'xml:lang' attribute"), false;
        if (*a.version != "1.0")
            return error(7, "<lexicon> version not 1.0"), false;
        if (!a.schemaLocation)
            warning("<lexicon> is recommended to indicate the location of the PLS schema");
        // The lexicon's settings are stored as defaults: readAttributes() gives the options to
        // each lexeme, the alphabet to each phoneme and the language to each alias.
        s.rootAccepted = true;
        s.lexiconLower = a.lower;
        s.lexiconDiacritics = a.diacritics;
        s.lexiconAlphabet = a.alphabet;
        s.lexiconLanguage = a.language;
        xmlBase = a.base ? a.base->c_str() : nullptr;
        s.lexiconBase = baseUri;
        if (a.base) {
            Uri resolved;
            if (resolveUri(resolved, a.base->c_str(), baseUri) == 0)
                s.lexiconBase = resolved;
        }
        break;
    case PLS_META:
        if (s.depth != 1)
            return error(9, "<meta> must be sub-element of <lexicon>"), false;
        // Equal flags mean both or neither were given, and exactly one is required.
        if (a.name == a.httpEquiv)
            return error(10, "<meta> must have 'name' xor 'http-equiv' attributes"), false;
        if (!a.content)
            return error(11, "<meta> must have 'content' attribute"), false;
        // The order bits enforce any number of <meta>, then at most one <metadata>, then the
        // lexemes.
        if (s.order & ORDER_METADATA)
            return error(70, "<meta> must be before <metadata>"), false;
        if (s.order & ORDER_LEXEME)
            return error(71, "<metadata> must be before <lexeme>"), false;
        s.order |= ORDER_META;
        break;
    case PLS_METADATA:
        if (s.depth != 1)
            return error(72, "<metadata> must be sub-element of <lexicon>"), false;
        if (s.order & ORDER_METADATA)
            return error(74, "<metadata> may occur only once"), false;
        if (s.order & ORDER_LEXEME)
            return error(73, "<metadata> must be before <lexeme>"), false;
        s.order |= ORDER_METADATA;
        break;
    case PLS_LEXEME: {
        if (s.depth != 1)
            return error(75, "<lexeme> must be sub-element of <lexicon>"), false;
        std::vector<std::string> roles;
        for (const std::string &role : splitBlanks(a.role ? *a.role : std::string())) {
            size_t colon = role.find(':');
            if (colon == std::string::npos) {
                roles.push_back(role);
                continue;
            }
            // Role prefixes are resolved now, while their declarations are in scope. If "my" is
            // bound to "urn:p", the role "my:noun" becomes "urn:p", the separator and "noun"; a
            // role without a colon is kept as it is.
            const char *uri = s.namespaces.lookup(role.c_str(), colon);
            if (!uri)
                return error(13, "<lexeme> 'role' attribute namespace must be declared"), false;
            roles.push_back(std::string(uri) + XML_NAMESPACE_SEPARATOR + role.substr(colon + 1));
        }
        // The lists belong to one lexeme and are filled by the end tags of its children, so what
        // the previous lexeme left must go first.
        s.graphemeKeys.clear();
        s.records.clear();
        s.lemmas.clear();
        s.roles = std::move(roles);
        s.scope = a.scope;
        s.lexemeLower = a.lower;
        s.lexemeDiacritics = a.diacritics;
        s.sayAs = a.sayAs ? *a.sayAs : std::string();
        s.idPosition = a.idPosition;
        s.order |= ORDER_LEXEME;
        break;
    }
    case PLS_GRAPHEME:
        if (s.depth != 2)
            return error(66, "<grapheme> must be sub-element of <lexeme>"), false;
        break;
    case PLS_PHONEME:
    case PLS_ALIAS:
        if (s.depth != 2)
            return id == PLS_PHONEME ? error(67, "<phoneme> must be sub-element of <lexeme>")
                                     : error(68, "<alias> must be sub-element of <lexeme>"),
                   false;
        // Held until the end tag, when the text is complete and the record can be built. The audio
        // data is reset so that an earlier <audio> in the lexeme does not leak into this record.
        s.meta = a.meta;
        s.prefer = a.prefer;
        s.language = id == PLS_ALIAS ? a.language : LanguageTag();
        s.alphabet = id == PLS_PHONEME ? a.alphabet : PLS_ALPHABET_UNSUPPORTED;
        s.audio = ExceptionAudio();
        break;
    case PLS_AUDIO:
        if (s.depth != 2)
            return error(-1, "<audio> must be sub-element of <lexeme>"), false;
        // Together with the next check this demands exactly one of 'src' and 'ref'.
        if (a.audio.src.isNull() && a.audio.ref.isNull())
            return error(-1, "<audio> must have 'src' or 'ref' attribute"), false;
        if (!a.audio.src.isNull() && !a.audio.ref.isNull())
            return error(-1, "<audio> must not have 'src' and 'ref' attribute"), false;
        s.prefer = a.prefer;
        s.language = LanguageTag();
        s.alphabet = PLS_ALPHABET_UNSUPPORTED;
        s.audio = a.audio;
        s.meta.reset();
        break;
    case PLS_LEMMA:
        if (s.depth != 2)
            return error(-1, "<lemma> must be sub-element of <lexeme>"), false;
        break;
    case PLS_EXAMPLE:
        if (s.depth != 2)
            return error(69, "<example> must be sub-element of <lexeme>"), false;
        break;
    default:
        return false;
    }
    // Text collection restarts with each accepted element, so at an end tag of a leaf element the
    // buffer holds that element's text alone.
    s.text.clear();
    return true;
}

// Unknown elements are skipped without raising depth, and endElement() skips them in the same way,
// so the count stays balanced. Known elements raise depth only after both checks have passed.
void ExceptPlsFile::startElement(const char *name, const char **attributes) {
    PlsParseState &s = *state;
    if (s.depth < 0)
        return;
    const int id = plsElementId(name);
    if (id == PLS_OTHER) {
        XmlName qualified;
        qualified.set(name);
        if (s.depth == 0) {
            // At depth 0 a stray PLS element is an error, but a foreign one is passed over
            // silently. Depth stays 0, so a <lexicon> inside it can still be accepted as root.
            if (std::strcmp(qualified.uri(), PLS_NAMESPACE_URI) == 0)
                error(53, "<lexicon> must be the root element");
            return;
        }
        warning("element <%s:%s> ignored", qualified.uri(), qualified.local());
        // At depth 3 the parser is inside a leaf element, whose id is in stack[2]. Known elements
        // need no such check because acceptElement() refuses each of them at this depth.
        if (s.depth == 3) {
            switch (s.stack[2]) {
            case PLS_GRAPHEME:
                error(47, "<grapheme> must not contain sub-elements");
                break;
            case PLS_PHONEME:
                error(35, "<phoneme> must not contain sub-elements");
                break;
            case PLS_ALIAS:
                error(42, "<alias> must not contain sub-elements");
                break;
            case PLS_AUDIO:
                error(-1, "<audio> must not contain sub-elements");
                break;
            case PLS_LEMMA:
                error(-1, "<lemma> must not contain sub-elements");
                break;
            case PLS_EXAMPLE:
                error(52, "<example> must not contain sub-elements");
                break;
            default:
                break;
            }
        }
        return;
    }
    if (!readAttributes(id, attributes) || !acceptElement(id))
        return;
    if (s.depth < 3)
        s.stack[s.depth] = id;
    ++s.depth;
}

// Expat may deliver one run of text in several pieces, and they are not terminated, so they are
// appended by length. Text at other depths, such as the blanks between elements, is dropped.
void ExceptPlsFile::characterData(const char *text, int length) {
    if (state->depth == 3 && length > 0)
        state->text.append(text, static_cast<size_t>(length));
}

void ExceptPlsFile::endElement(const char *name) {
    PlsParseState &s = *state;
    if (s.depth < 0)
        return;
    const int id = plsElementId(name);
    if (id == PLS_OTHER)
        return;
    // Relies on lexicon, meta and metadata having the lowest ids. Nothing has to be built for them
    // at the end tag.
    if (id <= PLS_METADATA) {
        --s.depth;
        return;
    }
    // A lexeme has no text of its own; the leaf elements get theirs normalized before use. If that
    // fails, the original text is kept after a warning.
    if (id != PLS_LEXEME) {
        std::optional<std::string> composed;
        int r = utf8Charset().normalizeUtf8(s.text.data(), s.text.size(), &composed);
        if (r == -2)
            throwError(ERR_MEMORY);
        if (r == -1) {
            // Escaped first, since the text holds bytes that are not valid UTF-8 and would spoil
            // the message.
            std::string shownText = escaped(s.text);
            warning("Invalid utf-8 xml content : %.*s", static_cast<int>(shownText.size()),
                    shownText.c_str());
        } else if (r != 0) {
            warning("unable to normalize xml content : %.*s", static_cast<int>(s.text.size()),
                    s.text.c_str());
        } else if (composed) {
            s.text = std::move(*composed);
        }
    }
    switch (id) {
    case PLS_GRAPHEME: {
        // Only a text of no bytes counts as empty: blanks are not trimmed, so they pass here and
        // make <audio> fail below.
        if (s.text.empty())
            return error(30, "<grapheme> must not be empty");
        std::string key;
        // The key is the say-as length, a zero byte, the say-as text and then the grapheme. Say-as
        // "date" with "May" gives 4, 0, "dateMay"; without say-as it is 0, 0, "May". The length
        // keeps "ab" with "c" apart from "a" with "bc".
        key.push_back(static_cast<char>(s.sayAs.size()));
        key.push_back(0);
        key += s.sayAs;
        key += s.text;
        s.graphemeKeys.push_back(std::move(key));
        break;
    }
    case PLS_PHONEME:
    case PLS_ALIAS:
    case PLS_AUDIO: {
        if (id == PLS_PHONEME && s.text.empty())
            return error(34, "<phoneme> must not be empty");
        if (id == PLS_ALIAS && s.text.empty())
            return error(41, "<alias> must not be empty");
        if (id == PLS_AUDIO && !s.text.empty())
            return error(-1, "<audio> must be empty");
        PlsPronunciation record;
        record.element = id;
        if (s.meta) {
            for (const std::string &metaName : splitBlanks(*s.meta)) {
                // An unknown name, or a missing table, gives key 0. It is still stored, so
                // metaKeys has one entry per name in the written order. "[nil]" is the one name
                // that may map to 0 without a warning.
                uint32_t key = metaTable ? metaTable->findKey(metaName.data(), metaName.size()) : 0;
                if (key == 0 && metaName != "[nil]")
                    warning("<%s:%s> element has undefined meta value '%.*s'", PLS_NAMESPACE_URI,
                            ELEMENT_NAMES[id], static_cast<int>(metaName.size()), metaName.c_str());
                record.metaKeys.push_back(key);
            }
        }
        record.audio = s.audio;
        record.text = s.text;
        record.alphabet = s.alphabet;
        record.language = s.language;
        record.scope = s.scope;
        record.prefer = s.prefer;
        s.records.push_back(std::move(record));
        break;
    }
    case PLS_LEMMA: {
        if (s.text.empty())
            return error(-1, "<lemma> must not be empty");
        // Works on a copy, because the conversion and the normalization change the string in
        // place. The normalization returns the new length, to which the text is then cut.
        std::string text = s.text;
        // convertText() has already called error(), so depth is -1 and must not be counted down.
        if (!convertText(text, "lemma", nullptr))
            return;
        int words = 0;
        size_t n = normaliseKeyText(text.data(), text.size(), &words, nullptr);
        text.resize(n);
        s.lemmas.push_back({std::move(text), words});
        break;
    }
    case PLS_EXAMPLE:
        if (s.text.empty())
            return error(51, "<example> must not be empty");
        break;
    case PLS_LEXEME:
        endLexeme();
        // endLexeme() may have ended the parse through error(); the negative depth is then left as
        // it is.
        if (s.depth < 0)
            return;
        break;
    default:
        break;
    }
    --s.depth;
}

// Converts text from UTF-8 in place. False means the conversion failed and the parse has been
// ended; a partial fault only warns and the resulting text is used.
bool ExceptPlsFile::convertText(std::string &text, const char *what, const char *) {
    size_t stop = SIZE_MAX;
    int r = fromUtf8(text, &stop);
    if (r == 0) {
        // substr throws if the start lies past the end, so stop is limited to the size. If stop
        // was never set, it is still SIZE_MAX and the remainder shown is empty.
        std::string left = text.substr(std::min(stop, text.size()));
        error(-1, "text encoding error, text left '%.*s'", static_cast<int>(left.size()),
              left.c_str());
        return false;
    }
    if (r < 0)
        warning("fault when translating <%s> to internal encoding, resultant text '%.*s'", what,
                static_cast<int>(text.size()), text.c_str());
    return true;
}

} // namespace tessivane
