/*
 * Reads an SSML document with expat and turns it into items in a MarkupOutput. SsmlReader::begin
 * sets up the parser and its Context, and parse feeds it pieces until the final one; read does
 * both for a whole document. Expat's callbacks go through the XmlReader guard into Context, which
 * checks version, nesting and attributes against the markup tables. MarkupItemMaker receives the
 * accepted elements and text, while lexicon and lookup items are appended here to the same output.
 * The first failure stops the parser, and parse then drops the state and throws.
 */
#include "engine/markup/ssml_reader.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <expat.h>
#include <tessivane/io.h>

#include "engine/markup/document_kind.h"
#include "engine/markup/markup_tables.h"
#include "engine/markup/plain_text.h"
#include "kernel/files/xml_reader.h"
#include "kernel/net/uri.h"

namespace tessivane {

namespace {

// A name from expat in namespace mode, split at its separator where it lies: the namespace URI
// (empty for none) and the local name, which ends the text.
struct SplitName {
    std::string_view uri;
    const char *local;
};

// Both parts point into expat's string, so they are valid only during the callback that received
// it.
SplitName splitName(const char *name) {
    if (const char *separator = std::strchr(name, XML_NAMESPACE_SEPARATOR))
        return {std::string_view(name, static_cast<size_t>(separator - name)), separator + 1};
    return {std::string_view(), name};
}

struct Open {
    const MarkupElement *element;
    std::string base; // xml:base in force inside the element
    bool silent;      // its content makes no items (desc, sub, metadata)
    // Set for a lookup element, whose end must append a closing LookupItem.
    bool lookup;
    bool text; // character data may stand inside it
};

// The state of one document. The parser and the guard hold pointers to it or into it, so it must
// stay at one address while parsing.
struct Context {
    const Reporter *reporter;
    // Not owned here; SsmlReader::State frees it.
    XML_Parser parser = nullptr;
    XmlReader guard;
    MarkupOutput *out = nullptr;
    std::unique_ptr<MarkupItemMaker> maker;
    MarkupVersion version = MARKUP_SSML_10;
    std::vector<Open> stack;
    size_t metadataDepth = 0; // elements open inside a metadata element
    MarkupTextRun run;        // character data not yet handed on
    // Maps a lexicon's id to its number. A repeated id replaces the earlier number, so later
    // lookups find the newest lexicon.
    std::map<std::string, int> lexicons;
    int nextLexicon = 0;
    // Once set it stays set. Expat may still deliver a callback after being stopped, so the
    // handlers test it first.
    bool failed = false;
    bool emptyRoot = false; // "<speak/>" needs no version
    std::string rootBase;
    std::vector<MarkupAttributeValue> values; // the attributes of the element starting

    int line() const { return static_cast<int>(XML_GetCurrentLineNumber(parser)); }
    // The line of the event being handled, counted only if a message asks for it.
    MarkupLine lazyLine() const {
        // The line is read from the parser's position at the time of asking, so it is right only
        // while the same event is being handled.
        return MarkupLine(
            [](const void *self) { return static_cast<const Context *>(self)->line(); }, this);
    }

    // Reports the first failure only and stops parsing for good. Each format takes the line and
    // two strings, which is why messages with one string end in a further %s for b. It returns
    // normally, so callers must leave by themselves.
    void fail(const char *format, const char *a, const char *b = "") {
        if (failed)
            return;
        failed = true;
        reporter->reportError(format, line(), a, b);
        XML_StopParser(parser, XML_FALSE);
    }

    static MarkupNamespace namespaceOf(std::string_view uri) {
        if (uri.empty())
            return MARKUP_NS_NONE;
        if (uri == SSML_NAMESPACE_URI)
            return MARKUP_NS_SSML;
        if (uri == XML_NAMESPACE_URI)
            return MARKUP_NS_XML;
        if (uri == EXTENSION_NAMESPACE_URI)
            return MARKUP_NS_EXT;
        return MARKUP_NS_UNKNOWN;
    }

    // Character data goes on as it comes, where the element admits text and speaks it; outside
    // the root and inside metadata it is left alone.
    void characters(std::string_view data) {
        if (metadataDepth || stack.empty())
            return;
        const Open &open = stack.back();
        if (!open.text) {
            // White space between child elements is accepted where text is not, so indented
            // documents pass.
            if (!isMarkupBlank(data))
                fail("markup line %d: text not allowed in element \"%s\"%s",
                     open.element->localName);
            return;
        }
        if (!open.silent)
            run.append(data, [this](std::string_view text, bool continued) {
                maker->documentText(text, continued);
            });
    }

    // Hands the pending character data on at the markup that ends it.
    bool flushText() {
        run.end([this](std::string_view text, bool continued) {
            maker->documentText(text, continued);
        });
        return !failed;
    }

    // Without a base the reference is returned unchanged. On failure the result is an empty
    // string, so callers must test failed before using it.
    std::string resolve(const std::string &reference, const std::string &base, const char *name) {
        if (base.empty())
            return reference;
        Uri baseUri, result;
        if (baseUri.parse(base.c_str()) != 0 ||
            resolveUri(result, reference.c_str(), baseUri) != 0) {
            fail("markup line %d: bad value of %s \"%s\"", name, reference.c_str());
            return std::string();
        }
        const char *text = result.toString();
        return text ? text : reference;
    }

    void start(const char *name, const char **attributes) {
        if (failed || !flushText())
            return;
        SplitName qualified = splitName(name);
        MarkupNamespace ns = namespaceOf(qualified.uri);
        // Inside metadata only the depth is tracked; the elements are neither looked up nor put on
        // the stack.
        if (metadataDepth) {
            metadataDepth++;
            return;
        }
        if (stack.empty()) {
            if (std::strcmp(qualified.local, "speak") != 0)
                return fail("markup line %d: document root is not \"speak\" but \"%s\"%s",
                            qualified.local);
            // A root without a namespace passes only in the bare form that parse recognised in the
            // first piece.
            if (ns != MARKUP_NS_SSML && !(emptyRoot && ns == MARKUP_NS_NONE))
                return fail("markup line %d: root \"%s\" is not in the namespace %s",
                            qualified.local, SSML_NAMESPACE_URI);
            const char *version = nullptr;
            // Expat passes names and values alternately, ended by a null pointer.
            for (int i = 0; attributes[i]; i += 2)
                if (std::strcmp(attributes[i], "version") == 0)
                    version = attributes[i + 1];
            if (version && std::strcmp(version, "1.1") == 0)
                version = "1.1", this->version = MARKUP_SSML_11;
            else if ((version && std::strcmp(version, "1.0") == 0) || (!version && emptyRoot))
                this->version = MARKUP_SSML_10;
            else
                return fail("markup line %d: bad value of version \"%s\"%s",
                            version ? version : "");
        }
        // A bare root has no namespace of its own and is looked up as an SSML element.
        if (stack.empty())
            ns = MARKUP_NS_SSML;
        const MarkupElement *element =
            ns == MARKUP_NS_UNKNOWN ? nullptr : findMarkupElement(version, ns, qualified.local);
        if (!element) {
            // A second lookup under 1.1 tells an element that merely needs the newer version from
            // one that is unknown.
            if (ns == MARKUP_NS_SSML && version == MARKUP_SSML_10 &&
                findMarkupElement(MARKUP_SSML_11, ns, qualified.local))
                return fail("markup line %d: element \"%s\" is not SSML 1.0%s", qualified.local);
            return fail("markup line %d: unknown element \"%s\"%s", qualified.local);
        }
        if (!stack.empty() && !markupElementAllowed(*stack.back().element, *element))
            return fail("markup line %d: element \"%s\" not allowed in \"%s\"", element->localName,
                        stack.back().element->localName);

        // Silence and base are inherited from the parent, so everything below a silent element is
        // silent too.
        Open open{element, stack.empty() ? rootBase : stack.back().base,
                  !stack.empty() && stack.back().silent, false, markupTextAllowed(*element)};
        // The attribute slots of earlier elements are filled again, keeping their strings' room.
        size_t count = 0;
        for (int i = 0; attributes[i]; i += 2) {
            SplitName attribute = splitName(attributes[i]);
            MarkupNamespace ans = namespaceOf(attribute.uri);
            if (ans == MARKUP_NS_UNKNOWN)
                continue; // attributes of foreign namespaces are left alone
            if (ans == MARKUP_NS_XML && std::strcmp(attribute.local, "base") == 0) {
                // A relative xml:base builds on the parent's base. It is used up here and not
                // passed on to the maker.
                open.base = resolve(attributes[i + 1], open.base, "xml:base");
                if (failed)
                    return;
                continue;
            }
            if (count == values.size())
                values.emplace_back();
            MarkupAttributeValue &value = values[count++];
            value.ns = ans;
            value.name.assign(attribute.local);
            value.value.assign(attributes[i + 1]);
        }
        // Drops the slots left over from an earlier element with more attributes.
        values.resize(count);
        // Compares local names only, so "id" also finds xml:id; the first match wins. The pointer
        // refers into values and holds until the next element refills them.
        auto find = [&](std::string_view local) -> std::string * {
            for (MarkupAttributeValue &v : values)
                if (std::string_view(v.name) == local)
                    return &v.value;
            return nullptr;
        };
        MarkupLine line = lazyLine();
        // URIs are resolved only after all attributes are read, so an xml:base written after src
        // or uri still applies to it.
        switch (element->action) {
        case MARKUP_AUDIO:
        case MARKUP_AUDIOMIX:
            if (std::string *src = find("src")) {
                *src = resolve(*src, open.base, "src");
                if (failed)
                    return;
            }
            break;
        case MARKUP_DESC:
        case MARKUP_SUB:
            // Text and child elements inside produce nothing. For sub the maker is still called,
            // as its attributes matter; for desc it is not.
            open.silent = true;
            break;
        case MARKUP_METADATA:
            // The metadata element itself counts as 1 and is on the stack; elements inside raise
            // the count.
            metadataDepth = 1;
            break;
        case MARKUP_LEXICON: {
            std::string *uri = find("uri");
            std::string *id = find("id");
            if (!uri)
                return fail("markup line %d: element \"%s\" needs the attribute \"%s\"", "lexicon",
                            "uri");
            auto item = std::make_unique<LexiconItem>();
            std::string resolved = resolve(*uri, open.base, "uri");
            if (failed)
                return;
            item->uri.set(resolved.c_str());
            maker->fetchAttributes(values, line, item->fetchTimeout, item->maxage, item->maxstale);
            // Numbers follow document order from 0. A lexicon without an id takes one too, but no
            // lookup can refer to it.
            item->id = nextLexicon++;
            if (id)
                lexicons[*id] = item->id;
            out->items.push_back(std::move(item));
            break;
        }
        case MARKUP_LOOKUP: {
            std::string *ref = find("ref");
            auto found = ref ? lexicons.find(*ref) : lexicons.end();
            // A missing ref and one naming no lexicon read so far fail alike, so a lexicon must
            // come before its lookup.
            if (found == lexicons.end())
                return fail("markup line %d: bad value of ref \"%s\"%s", ref ? ref->c_str() : "");
            auto item = std::make_unique<LookupItem>();
            item->id = found->second;
            out->items.push_back(std::move(item));
            open.lookup = true;
            break;
        }
        default:
            break;
        }
        // From here on open is moved from, so its fields are read through stack.back().
        stack.push_back(std::move(open));
        if (!stack.back().silent || element->action == MARKUP_SUB)
            maker->start(element->action, values, line);
    }

    void end() {
        if (failed || !flushText())
            return;
        // Ends an element inside metadata. With metadata holding one child, the depth runs 1, 2,
        // 1, and the next end is that of metadata itself, which goes on below and is popped.
        if (metadataDepth > 1) {
            metadataDepth--;
            return;
        }
        metadataDepth = 0;
        const Open &open = stack.back();
        int action = open.element->action;
        // Copied before the pop, which destroys the entry open refers to.
        bool ends = !open.silent || action == MARKUP_SUB, lookup = open.lookup;
        stack.pop_back();
        if (ends)
            maker->end(action);
        // A LookupItem without an id set closes the range. It comes after the maker's end, as the
        // opening one came before the maker's start, so the pair encloses the element's items.
        if (lookup)
            out->items.push_back(std::make_unique<LookupItem>());
    }

    // Every callback body runs through the guard, which keeps what it throws for read.
    template <class F> static void guarded(void *data, F &&body) {
        // The user data is the guard, not the Context, and the cast must match what begin
        // registers. An exception must not pass through expat's C code, so the guard catches it.
        auto *guard = static_cast<XmlReader *>(data);
        guard->runCallback([&] { body(*static_cast<Context *>(guard->getUserData())); });
    }
    static void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **attributes) {
        guarded(data, [&](Context &self) { self.start(name, attributes); });
    }
    static void XMLCALL onEnd(void *data, const XML_Char *) {
        guarded(data, [](Context &self) { self.end(); });
    }
    static void XMLCALL onText(void *data, const XML_Char *text, int length) {
        guarded(data, [&](Context &self) {
            // Expat's text is not null-terminated, hence the explicit length.
            if (!self.failed && length > 0)
                self.characters(std::string_view(text, static_cast<size_t>(length)));
        });
    }
};

} // namespace

struct SsmlReader::State {
    Context context;
    // Declared after the context so that it is destroyed first: the parser is freed while the
    // guard and Context it points to still exist.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser{nullptr,
                                                                                    XML_ParserFree};
    bool first = true;
};

SsmlReader::SsmlReader(const Reporter *reporter, std::string baseUri)
    : reporter(reporter), baseUri(std::move(baseUri)) {}

// Defined here because destroying the state needs the complete State type.
SsmlReader::~SsmlReader() = default;

void SsmlReader::read(std::string_view document, MarkupOutput &out) {
    size_t itemsBefore = out.items.size();
    size_t flushesBefore = out.flushes.size();
    size_t switchesBefore = out.switches.size();
    try {
        begin(out);
        parse(document, true);
    } catch (...) {
        // What was appended before the failure is removed, so the caller's output is as long as it
        // was before. Callers of begin and parse get no such rollback and may find partial items
        // after an exception.
        out.items.resize(itemsBefore);
        out.flushes.resize(flushesBefore);
        out.switches.resize(switchesBefore);
        state.reset();
        throw;
    }
    state.reset();
}

void SsmlReader::begin(MarkupOutput &out) {
    // Any document still in progress is dropped.
    state = std::make_unique<State>();
    Context &context = state->context;
    context.reporter = reporter;
    context.out = &out;
    context.rootBase = baseUri;
    // Expat hands over names and text as UTF-8 whatever the document's encoding.
    context.maker = std::make_unique<MarkupItemMaker>(reporter, out, TESSIVANE_UTF8);

    state->parser.reset(XML_ParserCreateNS(nullptr, XML_NAMESPACE_SEPARATOR));
    XML_Parser parser = state->parser.get();
    if (!parser)
        throwError(ERR_MEMORY);
    context.parser = parser;
    XML_SetUserData(parser, &context.guard);
    XML_SetElementHandler(parser, Context::onStart, Context::onEnd);
    XML_SetCharacterDataHandler(parser, Context::onText);
    context.guard.attach(parser, reporter, &context);
    context.guard.refuseExternalEntities();
    context.guard.context = "markup";
}

void SsmlReader::parse(std::string_view piece, bool final) {
    // The state is also gone after the final piece and after a failure, so each needs a new begin
    // before more is parsed.
    if (!state)
        fail(reporter, ERR_MISUSE, "SSML document parsed before it was begun");
    Context &context = state->context;
    if (state->first) {
        size_t start = 0;
        recogniseMarkupInput(piece, start);
        // Examined in the first piece alone, at the start that recogniseMarkupInput gives.
        context.emptyRoot = piece.substr(start, 7) == "<speak/";
        state->first = false;
    }
    XML_Status status;
    try {
        status = context.guard.parsePiece(piece.data(), piece.size(), final);
    } catch (...) {
        // A callback failed: its cause is reported (an int code where it was thrown) and the
        // read fails with its code.
        ErrorCode code = codeOfCaught(reporter);
        state.reset();
        throwError(code);
    }
    // Expat's own errors, such as a mismatched tag, are reported here; failures noted by the
    // context or the guard are not reported a second time. This must come before the reset, which
    // frees the parser holding the line and the description.
    if (status != XML_STATUS_OK && !context.failed && !context.guard.hasError())
        reporter->reportError("markup line %d: %s",
                              static_cast<int>(XML_GetCurrentLineNumber(context.parser)),
                              context.guard.describeError().c_str());
    // The flags are tested beside the status, so a failure they record ends the read even if expat
    // returned success.
    if (status != XML_STATUS_OK || context.failed || context.guard.hasError()) {
        state.reset();
        throwError(ERR_CONFIG);
    }
    if (final)
        state.reset();
}

} // namespace tessivane
