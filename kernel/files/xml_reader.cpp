/*
 * Drives an expat parser while limiting how far a document's entities may expand. Entity
 * declarations are measured as expat reports them, and once the document type ends, references in
 * the remaining text are added up before expat reads them. attach() has to run first, since it
 * sets the handlers and clears the totals that all pieces of a document share. A broken limit sets
 * error and stops the parser, while an exception held in pending is rethrown when expat has
 * returned. Namespace bindings and the splitting of qualified names are kept here as well.
 */
#include "kernel/files/xml_reader.h"

#include <cstring>
#include <new>
#include <string_view>

namespace tessivane {

namespace {

const char *const predefinedEntities[] = {"amp", "lt", "gt", "apos", "quot"};

} // namespace

void XmlReader::attach(XML_Parser p, const Reporter *r, void *data) {
    error = 0;
    pending = nullptr;
    parser = p;
    reporter = r;
    userData = data;
    entities.clear();
    // Each predefined entity stands for one character and needs no further lookup. They fill the
    // front of the table, and predefinedCount marks where the document's own entries begin.
    for (const char *name : predefinedEntities)
        entities.push_back({name, 1, 0, 0, false, {}});
    predefinedCount = entities.size();
    document = nullptr;
    documentLength = 0;
    documentOffset = 0;
    measuring = false;
    bodySize = 0;
    bodyLookups = 0;
    carry.clear();
    XML_SetEntityDeclHandler(parser, xmlEntityDeclHandler);
    XML_SetEndDoctypeDeclHandler(parser, xmlEndDoctypeHandler);
    // The handlers cast expat's user data to XmlReader, so the caller must have set it to this
    // object before attaching.
    if (XML_GetUserData(parser) != this)
        tessivane::fail(reporter, ERR_MISUSE, "bad use of XML parser");
}

XML_Status XmlReader::parse(const char *text, size_t length) {
    if (length > static_cast<size_t>(INT32_MAX))
        return XML_STATUS_ERROR;
    document = text;
    documentLength = length;
    documentOffset = 0;
    return finish(XML_Parse(parser, text, static_cast<int>(length), XML_TRUE));
}

XML_Status XmlReader::parsePiece(const char *text, size_t length, bool final) {
    if (length > static_cast<size_t>(INT32_MAX))
        return XML_STATUS_ERROR;
    // expat counts bytes from the start of all input, so the lengths of earlier pieces are added
    // up. After a first piece of 100 bytes, index 120 is byte 20 of the second.
    if (document)
        documentOffset += documentLength;
    document = text;
    documentLength = length;
    if (measuring && !error) {
        measure(std::string_view(text, length));
        if (error)
            return XML_STATUS_ERROR;
    }
    return finish(XML_Parse(parser, text, static_cast<int>(length), final ? XML_TRUE : XML_FALSE));
}

void XmlReader::refuseExternalEntities() {
    XML_SetExternalEntityRefHandler(parser, xmlExternalEntityHandler);
    XML_SetExternalEntityRefHandlerArg(parser, this);
}

// expat parses what already lies in its own buffer, from XML_GetBuffer(); the pointer passed here
// only serves to locate errors.
XML_Status XmlReader::parseBuffer(const char *buffer, size_t length) {
    if (length > static_cast<size_t>(INT32_MAX))
        return XML_STATUS_ERROR;
    document = buffer;
    documentLength = length;
    documentOffset = 0;
    return finish(XML_ParseBuffer(parser, static_cast<int>(length), XML_TRUE));
}

// The document stays known after the parse, for describeError(), which callers use at once while
// their text still lives.
XML_Status XmlReader::finish(XML_Status status) {
    if (pending) {
        // Cleared before the throw, so that a later parse does not raise the same failure again.
        std::exception_ptr failure = std::move(pending);
        pending = nullptr;
        std::rethrow_exception(failure);
    }
    return status;
}

// Searches from the newest entry back. The result points into entities, so it must not be used
// after another entry is added.
const XmlEntity *XmlReader::findEntity(const char *name, size_t length) const {
    for (auto it = entities.rbegin(); it != entities.rend(); ++it)
        if (it->name.size() == length && std::memcmp(it->name.data(), name, length) == 0)
            return &*it;
    return nullptr;
}

// Does not throw: callers have to return by themselves. expat may still make some callbacks after
// being stopped, which is why the declaration handlers test error first. A negative line means the
// parser's current one.
void XmlReader::fail(const char *message, int line) {
    error = 1;
    // Named and placed, so that the author can find the entity.
    if (line < 0)
        line = static_cast<int>(XML_GetCurrentLineNumber(parser));
    if (reporter && !context.empty())
        reporter->reportError("%s line %d: %s '%s'", context.c_str(), line, message,
                              subject.c_str());
    else if (reporter)
        reporter->reportError("%s '%s' line %d", message, subject.c_str(), line);
    XML_StopParser(parser, XML_FALSE);
}

std::string XmlReader::describeError() const {
    XML_Error code = XML_GetErrorCode(parser);
    std::string text = XML_ErrorString(code) ? XML_ErrorString(code) : "error";
    XML_Index at = XML_GetCurrentByteIndex(parser) - static_cast<XML_Index>(documentOffset);
    // The name is added only when the failing byte is an '&' inside the current piece, giving for
    // example "undefined entity '&foo;'". In other cases expat's plain message has to do.
    if (code != XML_ERROR_UNDEFINED_ENTITY || !document || at < 0 ||
        static_cast<uint64_t>(at) >= documentLength || document[at] != '&')
        return text;
    size_t end = static_cast<size_t>(at) + 1;
    while (end < documentLength && end - static_cast<size_t>(at) < 256 && document[end] != ';')
        ++end;
    if (end < documentLength && document[end] == ';')
        text += " '" + std::string(document + at, end + 1 - static_cast<size_t>(at)) + "'";
    return text;
}

// Adds up the fully expanded size, the lookups and the nesting depth from the entries referred to,
// without expanding anything. If x has size 10, 2 lookups and depth 1, the value "ab&x;c" gets
// size 2 + 10 + 1 = 13, 2 + 1 = 3 lookups and depth 2.
bool XmlReader::declareEntity(const char *name, const char *value, size_t length) {
    // Counted in 64 bits so that the sums cannot wrap before the limits are tested.
    uint64_t size = 0;
    int64_t lookups = 0;
    int32_t depth = 0;
    size_t pos = 0;
    subject = name ? name : "";
    while (value && pos < length) {
        size_t start = SIZE_MAX;
        size_t end = SIZE_MAX;
        for (size_t i = pos; i < length; ++i) {
            if (value[i] == '&') {
                // A later '&' replaces an earlier one, so in "&a &b;" the reference is b and "&a "
                // counts as text.
                start = i;
            } else if (value[i] == ';' && start != SIZE_MAX) {
                end = i;
                break;
            }
        }
        if (end == SIZE_MAX)
            break;
        size += start - pos;
        const XmlEntity *ref = findEntity(value + start + 1, end - start - 1);
        if (!ref) {
            subject.assign(value + start + 1, end - start - 1);
            fail("Entity not declared");
            return false;
        }
        size += ref->size;
        lookups += static_cast<int64_t>(ref->lookups) + 1;
        if (ref->depth + 1 > depth)
            depth = ref->depth + 1;
        pos = end + 1;
    }
    if (value && pos < length)
        size += length - pos;
    // Stored before the limits are tested, with lookups capped to fit its 32-bit field; the tests
    // below use the uncapped sum. On success the new entry is the last one, which
    // xmlEntityDeclHandler() relies on.
    entities.push_back({name ? name : "",
                        size,
                        static_cast<int32_t>(lookups > INT32_MAX ? INT32_MAX : lookups),
                        depth,
                        false,
                        {}});
    if (size > MAX_ENTITY_SIZE) {
        fail("Entity takes too much space");
        return false;
    }
    if (lookups > MAX_ENTITY_LOOKUPS) {
        fail("Entity requires too many lookups");
        return false;
    }
    if (depth > MAX_ENTITY_DEPTH) {
        fail("Entity requires too deep lookup");
        return false;
    }
    return true;
}

// Every reference of the document after its type declaration, in content or in an attribute
// value, is measured as if the document were one more entity: expat itself would expand each
// of them in full. The rest of the current piece is measured now, every later piece before
// expat reads it.
void XmlReader::measureBody() {
    if (entities.size() == predefinedCount)
        return;
    measuring = true;
    measureLine = static_cast<int>(XML_GetCurrentLineNumber(parser));
    // The parser stands at the end of the document type here, so its declarations are not counted
    // again as body text.
    XML_Index index = XML_GetCurrentByteIndex(parser) - static_cast<XML_Index>(documentOffset);
    if (!document || index < 0 || static_cast<uint64_t>(index) >= documentLength)
        return;
    measure(std::string_view(document + index, documentLength - static_cast<size_t>(index)));
}

// NUL bytes are passed over so that UTF-16 text is measured too. A reference cut by the end of
// the text is kept for the next piece.
void XmlReader::measure(std::string_view text) {
    std::string joined;
    if (!carry.empty()) {
        // The kept start goes in front of the new piece: "&lo" followed by "l;" is measured as
        // "&lol;".
        joined = std::move(carry);
        carry.clear();
        joined.append(text);
        text = joined;
    }
    size_t counted = 0; // line breaks are counted up to here
    auto countLines = [&](size_t upTo) {
        for (size_t k = counted; k < upTo; ++k)
            measureLine += text[k] == '\n';
        counted = upTo;
    };
    std::string name;
    for (size_t i = text.find('&'); i != std::string_view::npos; i = text.find('&', i + 1)) {
        name.clear();
        size_t j = i + 1;
        for (; j < text.size() && name.size() <= 256; ++j) {
            char c = text[j];
            if (c == '\0')
                continue;
            if (c == ';' || c == '&' || c == '<' || c == ' ' || c == '\n' || c == '"' || c == '\'')
                break;
            name.push_back(c);
        }
        if (j >= text.size()) {
            if (name.size() <= 256)
                carry.assign(text.substr(i));
            break;
        }
        // Character references expand to no entity. The search goes on just after this '&' and not
        // at j, so in "&a&b;" the second reference is still found.
        if (text[j] != ';' || name.empty() || name[0] == '#')
            continue;
        const XmlEntity *ref = findEntity(name.data(), name.size());
        // References to predefined entities add nothing to the totals.
        if (!ref || ref < entities.data() + predefinedCount)
            continue;
        // The totals run over the whole document. An entity of size 1000 with 4 lookups, used
        // three times, adds 3000 to the size and 3 * 5 = 15 to the lookups.
        bodySize += ref->size;
        bodyLookups += static_cast<int64_t>(ref->lookups) + 1;
        subject = name;
        if (bodySize > MAX_ENTITY_SIZE || bodyLookups > MAX_ENTITY_LOOKUPS) {
            countLines(i);
            fail(bodySize > MAX_ENTITY_SIZE ? "Entity takes too much space"
                                            : "Entity requires too many lookups",
                 measureLine);
            return;
        }
        i = j;
    }
    // The kept bytes come back at the front of the next piece, so their line breaks are left to be
    // counted there.
    countLines(text.size() - carry.size());
}

void XMLCALL XmlReader::xmlEntityDeclHandler(void *data, const XML_Char *name, int,
                                             const XML_Char *value, int length, const XML_Char *,
                                             const XML_Char *systemId, const XML_Char *,
                                             const XML_Char *) {
    auto *self = static_cast<XmlReader *>(data);
    if (self->error)
        return;
    self->runCallback([&] {
        // expat gives the value with a length and no NUL, and a null value for an external entity,
        // which is then entered with size 0.
        if (self->declareEntity(name, value,
                                value && length > 0 ? static_cast<size_t>(length) : 0) &&
            systemId) {
            self->entities.back().external = true;
            self->entities.back().systemId = systemId;
        }
    });
}

int XMLCALL XmlReader::xmlExternalEntityHandler(XML_Parser data, const XML_Char *, const XML_Char *,
                                                const XML_Char *systemId, const XML_Char *) {
    auto *self = static_cast<XmlReader *>(static_cast<void *>(data));
    self->runCallback([&] {
        std::string name;
        // The entity's name is found through its system identifier, the newest match first, and
        // stays empty when none matches.
        for (auto it = self->entities.rbegin(); it != self->entities.rend(); ++it)
            if (it->external && it->systemId == (systemId ? systemId : "")) {
                name = it->name;
                break;
            }
        int line = static_cast<int>(XML_GetCurrentLineNumber(self->parser));
        if (!self->reporter)
            return;
        if (!self->context.empty())
            self->reporter->reportWarning("%s line %d: external entity '%s' refused",
                                          self->context.c_str(), line, name.c_str());
        else
            self->reporter->reportWarning("External entity '%s' refused line %d", name.c_str(),
                                          line);
    });
    // A non-zero result lets expat carry on without the entity's content; 0 would end the parse
    // with an error.
    return XML_STATUS_OK;
}

void XMLCALL XmlReader::xmlEndDoctypeHandler(void *data) {
    auto *self = static_cast<XmlReader *>(data);
    if (self->error)
        return;
    // At this point the entities declared in the document type are in the table, so references in
    // the body can be resolved.
    self->runCallback([&] { self->measureBody(); });
}

// A null prefix binds the default namespace. Bindings form a stack: with x bound to A and then to
// B, lookup() gives B until pop() removes it and A shows again.
void XmlNamespaces::push(const char *prefix, const char *uri) {
    Binding binding;
    if (prefix)
        binding.prefix = prefix;
    binding.uri = uri ? uri : "";
    if (uri && std::strcmp(uri, EXTENSION_NAMESPACE_URI) == 0)
        extensionPrefix = prefix ? prefix : "";
    bindings.push_back(std::move(binding));
}

void XmlNamespaces::pop(const char *prefix) {
    for (auto it = bindings.rbegin(); it != bindings.rend(); ++it) {
        bool same = prefix ? (it->prefix && *it->prefix == prefix) : !it->prefix;
        if (same) {
            // base() of a reverse iterator is the element after the one it refers to, so stepping
            // on once first gives the matching binding.
            bindings.erase(std::next(it).base());
            break;
        }
    }
    if (extensionPrefix && *extensionPrefix == (prefix ? prefix : ""))
        extensionPrefix.reset();
}

// For a null prefix length is not used. The text returned belongs to the binding and is good only
// until the bindings change.
const char *XmlNamespaces::lookup(const char *prefix, size_t length) const {
    for (auto it = bindings.rbegin(); it != bindings.rend(); ++it) {
        if (!prefix) {
            if (!it->prefix)
                return it->uri.c_str();
        } else if (it->prefix && it->prefix->size() == length &&
                   std::memcmp(it->prefix->data(), prefix, length) == 0) {
            return it->uri.c_str();
        }
    }
    return nullptr;
}

void XmlNamespaces::clear() {
    bindings.clear();
    extensionPrefix.reset();
}

// Keeps URI and local name as two NUL-terminated texts in one string. "urn:a", the separator and
// "b" become "urn:a", NUL, "b" with localStart 6; a plain "b" becomes NUL, "b" with localStart 1.
void XmlName::set(const char *name) {
    copy = name ? name : "";
    size_t sep = copy.find(XML_NAMESPACE_SEPARATOR);
    if (sep == std::string::npos) {
        // No namespace: the URI is the empty text in front of the name.
        copy.insert(copy.begin(), '\0');
        localStart = 1;
    } else {
        copy[sep] = '\0';
        localStart = sep + 1;
    }
}

} // namespace tessivane
