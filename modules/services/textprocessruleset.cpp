/*
 * Loads one file of replacement rules and runs those rules over text held as code points. load()
 * reads the whole file into memory and gives it to a RuleSetParser, whose expat handlers check the
 * nesting, gather each rule's pattern and replacement, and compile the regular expression when the
 * rule's element closes. A finished rule is appended to the set, and a file that fails anywhere
 * leaves the set empty. apply() then runs the rules in file order, each one on the result of those
 * before it, and records every replacement so that positions can be followed through the
 * rewriting. The set's strict flag decides whether the file's own text may appear in messages and
 * traces.
 */
#include "modules/services/textprocessruleset.h"

#include <strings.h>

#include <tessivane/io.h>

#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "kernel/files/config_file.h"
#include "kernel/files/xml_reader.h"
#include "kernel/text/charset.h"
#include "kernel/text/unicode.h"

namespace tessivane {

namespace {

// The values index elementNames, so both lists must keep the same order.
enum ElementKind {
    ELEMENT_IGNORED,
    ELEMENT_ROOT,
    ELEMENT_REPLACE,
    ELEMENT_PATTERN,
    ELEMENT_REPLACEMENT
};

// Used in messages about misplaced attributes. It holds one spelling of the root name, although
// kindOf() takes two.
const char *const elementNames[] = {"", "normaliser", "replace", "pattern", "replacement"};

// What a user rule set may put in messages in place of its own contents.
const char *const HIDDEN = "(not shown)";

const Charset &rulesetUtf8() {
    return *getCharsetByEncoding(TESSIVANE_UTF8);
}

// The result is the place in the list plus one, so "Extended", at index 2, gives 3 and the order
// of the names matters. Zero is kept for an unknown name, which lets the caller test the result as
// a condition.
int grammarOf(const char *value) {
    const char *const names[] = {"ECMAScript", "Basic", "Extended", "Awk", "Grep", "Egrep"};
    for (int i = 0; i < 6; ++i)
        if (strcasecmp(value, names[i]) == 0)
            return i + 1;
    return 0;
}

// As with grammarOf(), 0 means the name is unknown, and letter case is ignored.
int replacementSyntaxOf(const char *value) {
    if (strcasecmp(value, "ECMAScript") == 0)
        return REPLACEMENT_ECMASCRIPT;
    if (strcasecmp(value, "sed") == 0)
        return REPLACEMENT_SED;
    return 0;
}

// Line breaks need no test here: in an attribute value the XML parser has already turned literal
// ones into spaces.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Blank-separated option words; -1 when a word is unknown or not followed by a blank or the end.
int optionsOf(const char *value) {
    // Two spellings share one bit, so giving both is harmless. For "icase nosubs" the loop sets
    // the first bit, skips the blank, sets the second and returns both together.
    struct Word {
        const char *name;
        int bit;
    } const words[] = {{"icase", REGEX_ICASE},
                       {"nosubs", REGEX_NOSUBS},
                       {"optimize", REGEX_OPTIMIZE},
                       {"optimise", REGEX_OPTIMIZE},
                       {"collate", REGEX_COLLATE}};
    int options = 0;
    const char *p = value;
    for (;;) {
        while (isBlank(*p))
            ++p;
        // An empty or all-blank value ends here with 0, a valid result meaning no options; that is
        // why failure has to be negative.
        if (!*p)
            return options;
        bool found = false;
        for (const Word &w : words) {
            size_t n = std::strlen(w.name);
            // The test on p[n] makes the match cover a whole word: in "icasex" the first five
            // letters fit, but p[5] is 'x', so the word is refused.
            if (strncasecmp(p, w.name, n) == 0 && (p[n] == 0 || isBlank(p[n]))) {
                options |= w.bit;
                p += n;
                found = true;
                break;
            }
        }
        if (!found)
            return -1;
    }
}

} // namespace

// The expat handlers of one load. Nothing thrown inside a handler leaves it: a failure stops the
// parser and is thrown again once expat has returned.
struct RuleSetParser {
    // Rules are added here as they are completed, before the whole file is known to be good;
    // load() clears them if the parse fails.
    TextProcessRuleSet &set;
    XML_Parser parser = nullptr;
    // This object, not the RuleSetParser, is expat's user data; the handlers get back to the
    // parser struct through getUserData().
    XmlReader guard;
    std::vector<ElementKind> nesting; // every open element, the ignored ones too
    size_t counted = 0;               // open elements that are not ignored
    // Once set it stays set. Handlers test it first, because expat may still deliver some
    // callbacks after it has been told to stop.
    bool error = false;
    // Set when a root element with an accepted version has been seen; parse() needs it, since a
    // well-formed document with some other root raises no XML error.
    bool validRoot = false;
    // The three defaults come from the root's attributes and are the starting values for later
    // pattern and replacement elements.
    int32_t defaultGrammar = REGEX_ECMASCRIPT;
    int32_t defaultOptions = 0;
    int32_t defaultReplacementSyntax = REPLACEMENT_ECMASCRIPT;
    // Holds a value from the opening of a replace element until its rule is moved into the set.
    std::optional<TextProcessRule> rule;
    // These two flags are set when the element closes, with its content accepted, and not when it
    // opens.
    bool hasPattern = false;
    bool hasReplacement = false;
    // Values of the element being opened. attribute() overwrites them and startElement() then
    // copies them to the defaults or to the rule.
    int32_t elementGrammar = 0, elementOptions = 0, elementReplacementSyntax = 0;
    std::string elementSayAs;
    // One buffer serves both pattern and replacement, because neither may sit inside the other and
    // each clears it on opening.
    std::string text;

    explicit RuleSetParser(TextProcessRuleSet &set) : set(set) {}

    const char *name() const { return set.displayName.c_str(); }
    int line() const { return static_cast<int>(XML_GetCurrentLineNumber(parser)); }
    // A piece of the file's own text, shown only for voice-specific sets.
    const char *shown(const char *text) const { return set.strict ? text : HIDDEN; }

    // XML_FALSE makes the stop final, so the parse cannot be resumed.
    void stop() {
        error = true;
        XML_StopParser(parser, XML_FALSE);
    }

    // The set's name and the current line are put in front of the arguments, so each format must
    // begin with a %s and a %d for them.
    template <class... Args> void error_(const char *format, Args... args) {
        set.reporter->reportError(format, name(), line(), args...);
        stop();
    }
    template <class... Args> void warning(const char *format, Args... args) {
        set.reporter->reportWarning(format, name(), line(), args...);
    }

    // Looks through ignored elements to the nearest known one. With the root open and an unknown
    // element inside it, the answer is still the root, so a replace element wrapped in an unknown
    // one is accepted.
    ElementKind top() const {
        for (auto it = nesting.rbegin(); it != nesting.rend(); ++it)
            if (*it != ELEMENT_IGNORED)
                return *it;
        return ELEMENT_IGNORED;
    }

    // The namespace decides first: an element with a familiar local name in another namespace is
    // ignored. Both comparisons disregard letter case.
    static ElementKind kindOf(const XmlName &n) {
        if (strcasecmp(n.uri(), EXTENSION_NAMESPACE_URI) != 0)
            return ELEMENT_IGNORED;
        const char *local = n.local();
        if (strcasecmp(local, "normaliser") == 0 || strcasecmp(local, "normalizer") == 0)
            return ELEMENT_ROOT;
        if (strcasecmp(local, "replace") == 0)
            return ELEMENT_REPLACE;
        if (strcasecmp(local, "pattern") == 0)
            return ELEMENT_PATTERN;
        if (strcasecmp(local, "replacement") == 0)
            return ELEMENT_REPLACEMENT;
        return ELEMENT_IGNORED;
    }

    // Canonical composition of UTF-8 text from the file; the text as it came when that fails.
    std::string compose(const std::string &raw) {
        std::optional<std::string> composed;
        int rc = rulesetUtf8().normalizeUtf8(raw.data(), raw.size(), &composed);
        if (rc == -2)
            throwError(ERR_MEMORY);
        // Invalid UTF-8 only brings a warning here, with the bad bytes escaped for the message.
        // The raw text goes back to the caller, and for pattern and replacement content decode()
        // then has the final word.
        if (rc == -1) {
            std::string escaped;
            if (escapeInvalidUtf8(&rulesetUtf8(), raw.data(), raw.size(), &escaped) == -2)
                throwError(ERR_MEMORY);
            const char *t = shown(escaped.c_str());
            warning("%s (%d): Invalid utf-8 xml content (%.*s)", static_cast<int>(strlen(t)), t);
            return raw;
        }
        if (rc != 0) {
            const char *t = shown(raw.c_str());
            warning("%s (%d): unable to normalize xml content (%.*s)", static_cast<int>(strlen(t)),
                    t);
            return raw;
        }
        // Success without a composed string leaves the raw text as the answer.
        return composed ? *composed : raw;
    }

    // Returns false when the bytes cannot be converted, leaving out unchanged; running out of
    // memory throws instead.
    bool decode(const std::string &utf, std::vector<uint32_t> &out) {
        CodePointBuffer buffer;
        int rc = rulesetUtf8().utf8ToCodePoints(utf.data(), utf.size(), buffer);
        if (rc == -2)
            throwError(ERR_MEMORY);
        if (rc != 0)
            return false;
        out.assign(buffer.data, buffer.data + buffer.length);
        return true;
    }

    // Checks one attribute and stores its value in the element fields. An attribute known to the
    // format but placed on the wrong element stops the load, while an unknown one is just reported
    // and skipped.
    void attribute(ElementKind kind, const char *attrName, const char *value) {
        XmlName attr;
        attr.set(attrName);
        // Expat puts the namespace and the separator in front of a prefixed attribute's name. The
        // format's own attributes are written without a prefix, so such a name is not one of them.
        if (std::strchr(attrName, XML_NAMESPACE_SEPARATOR)) {
            warning("%s (%d): attribute '%s:%s' ignored", shown(attr.uri()), shown(attr.local()));
            return;
        }
        const char *a = attr.local();
        const char *elementName = elementNames[kind];
        auto is = [&](const char *name) { return strcasecmp(a, name) == 0; };
        // The short name "syntax" depends on the element: the grammar on a pattern, the
        // replacement syntax on a replacement. On replace it is counted here so that it is refused
        // as undeclared; on the root it matches neither group and is ignored with a warning.
        const bool grammarAttribute =
            is("pattern_syntax") ||
            (is("syntax") && (kind == ELEMENT_PATTERN || kind == ELEMENT_REPLACE));
        const bool optionsAttribute =
            is("pattern_options") || (is("options") && kind != ELEMENT_ROOT);
        const bool replacementAttribute =
            is("replacement_syntax") || (is("syntax") && kind == ELEMENT_REPLACEMENT);
        auto notDeclared = [&]() {
            error_("%s (%d): '%s' attribute is not declared on <%s:%s> element", a,
                   EXTENSION_NAMESPACE_URI, elementName);
        };
        auto invalid = [&]() {
            error_("%s (%d): invalid '%s' attribute value %s", a, shown(value));
        };
        // Only the placement is checked here; startElement() keeps the value and compares it once
        // all attributes are read.
        if (is("version")) {
            if (kind != ELEMENT_ROOT)
                error_("%s (%d): 'version' attribute is not declared on <%s:%s> element",
                       EXTENSION_NAMESPACE_URI, elementName);
        } else if (grammarAttribute) {
            // Placement is tested before the value, so a bad value on the wrong element is
            // reported as misplaced. The root may carry this attribute to set the default for the
            // file.
            if (kind != ELEMENT_ROOT && kind != ELEMENT_PATTERN)
                notDeclared();
            else if (int grammar = grammarOf(value))
                elementGrammar = grammar;
            else
                invalid();
        } else if (optionsAttribute) {
            int options = optionsOf(value);
            if (kind != ELEMENT_ROOT && kind != ELEMENT_PATTERN)
                notDeclared();
            else if (options >= 0)
                elementOptions = options;
            else
                invalid();
        } else if (replacementAttribute) {
            if (kind != ELEMENT_ROOT && kind != ELEMENT_REPLACEMENT)
                notDeclared();
            else if (int syntax = replacementSyntaxOf(value))
                elementReplacementSyntax = syntax;
            else
                invalid();
        } else if (kind == ELEMENT_PATTERN && std::strcmp(a, "say-as") == 0) {
            // Composed in the same way as element content. The limit is in bytes, measured after
            // composition, and apply() later compares these bytes exactly, with letter case.
            std::string composed = compose(value);
            if (composed.size() > TextProcessRuleSet::MAX_SAYAS_DATA)
                error_("%s (%d): MAX_SAYAS_DATA too small");
            else
                elementSayAs = composed;
        } else {
            warning("%s (%d): attribute '%s:%s' ignored", "", shown(a));
        }
    }

    // Works in three steps: classify the element, read its attributes into the element fields,
    // then check its place and take the values over. An error in the attributes ends it before the
    // last step.
    void startElement(const char *rawName, const char **atts) {
        XmlName n;
        n.set(rawName);
        ElementKind kind = kindOf(n);
        if (kind == ELEMENT_IGNORED) {
            ElementKind at = top();
            if (counted == 0) {
                // Silently: without a valid root the file fails at its end.
            } else if (at == ELEMENT_PATTERN || at == ELEMENT_REPLACEMENT) {
                error_(at == ELEMENT_PATTERN ? "%s (%d): <pattern> must not contain sub-elements"
                                             : "%s (%d): <replacement> must not contain "
                                               "sub-elements");
            } else {
                warning("%s (%d): element <%s:%s> ignored", shown(n.uri()), shown(n.local()));
            }
            // Ignored elements are pushed too, so that each end tag pops its own entry.
            nesting.push_back(ELEMENT_IGNORED);
            return;
        }
        // The parent must be read before the push, or top() would return the new element itself.
        ElementKind parent = top();
        nesting.push_back(kind);
        ++counted;

        // A pattern starts from the file's defaults and its own attribute replaces them whole.
        // With a default of icase, a pattern with options "nosubs" gets nosubs alone, and an empty
        // value gets no options. For the root, 0 means no grammar was given.
        elementGrammar = kind == ELEMENT_PATTERN ? defaultGrammar : 0;
        elementOptions = kind == ELEMENT_PATTERN ? defaultOptions : 0;
        elementReplacementSyntax = kind == ELEMENT_REPLACEMENT ? defaultReplacementSyntax : 0;
        elementSayAs.clear();
        const char *version = nullptr;
        // Expat passes names and values in turn, ended by a null name, hence the step of two. The
        // loop stops at the first error so that one fault gives one message.
        for (size_t k = 0; atts && atts[k] && !error; k += 2) {
            if (kind == ELEMENT_ROOT && !std::strchr(atts[k], XML_NAMESPACE_SEPARATOR) &&
                strcasecmp(atts[k], "version") == 0)
                version = atts[k + 1];
            attribute(kind, atts[k], atts[k + 1]);
        }
        if (error)
            return;

        switch (kind) {
        case ELEMENT_ROOT:
            // The element has already been counted, so 1 means no other known element is open
            // around it. Unknown elements around it do not count.
            if (counted != 1) {
                error_("%s (%d): <normaliser> must be the root element");
            } else if (!version) {
                error_("%s (%d): <normaliser> must have 'version' attribute");
            } else if (std::strcmp(version, "1.0") != 0) {
                error_("%s (%d): <normaliser> version must be 1.0");
            } else {
                // Zero becomes ECMAScript here, so the elements that inherit the defaults start
                // from a real grammar and replacement syntax.
                defaultGrammar = elementGrammar ? elementGrammar : REGEX_ECMASCRIPT;
                defaultOptions = elementOptions;
                defaultReplacementSyntax =
                    elementReplacementSyntax ? elementReplacementSyntax : REPLACEMENT_ECMASCRIPT;
                validRoot = true;
            }
            break;
        case ELEMENT_REPLACE:
            if (parent != ELEMENT_ROOT || counted != 2) {
                error_("%s (%d): <replace> must be sub-element of <normaliser>");
                break;
            }
            rule.emplace();
            // The line of the opening tag identifies the rule in later warnings and traces.
            rule->line = static_cast<uint32_t>(line());
            hasPattern = hasReplacement = false;
            break;
        case ELEMENT_PATTERN:
            // Requiring replace as the parent also refuses a pattern inside another pattern.
            if (parent != ELEMENT_REPLACE || !rule) {
                error_("%s (%d): <pattern> must be sub-element of <replace>");
            } else if (hasPattern) {
                error_("%s (%d): only one <pattern> allowed in <replace> element");
            } else {
                rule->grammar = elementGrammar;
                rule->options = elementOptions;
                rule->sayAs = elementSayAs;
                // Drops the content of the element before, which shares this buffer.
                text.clear();
            }
            break;
        case ELEMENT_REPLACEMENT:
            if (parent != ELEMENT_REPLACE || !rule) {
                error_("%s (%d): <replacement> must be sub-element of <replace>");
            } else if (hasReplacement) {
                error_("%s (%d): only one <replacement> allowed in <replace> element");
            } else {
                rule->replacementSyntax = elementReplacementSyntax;
                text.clear();
            }
            break;
        default:
            break;
        }
    }

    // Turns the collected content into rule data. Popping comes before the checks, while the
    // element's kind is kept in a local for the switch.
    void endElement() {
        if (nesting.empty())
            return;
        ElementKind kind = nesting.back();
        nesting.pop_back();
        if (kind == ELEMENT_IGNORED)
            return;
        --counted;
        switch (kind) {
        case ELEMENT_PATTERN: {
            std::string composed = compose(text);
            // Only the pattern must have content. An empty replacement is accepted and simply
            // removes what the pattern matches.
            if (composed.empty()) {
                error_("%s (%d): <pattern> must not be empty");
                return;
            }
            if (!decode(composed, rule->pattern)) {
                error_("%s (%d): unable to convert <pattern> content from utf-8 to unicode");
                return;
            }
            hasPattern = true;
            break;
        }
        case ELEMENT_REPLACEMENT: {
            std::string composed = compose(text);
            if (!decode(composed, rule->replacement)) {
                error_("%s (%d): unable to convert <replacement> content from utf-8 to "
                       "unicode");
                return;
            }
            // Counted in code points after composition, so this is the exact limit; the one in
            // characters() is a looser bound on bytes.
            if (rule->replacement.size() > TextProcessRuleSet::MAX_REPLACEMENT_CODE_POINTS) {
                error_("%s (%d): <replacement> longer than %d code points",
                       static_cast<int>(TextProcessRuleSet::MAX_REPLACEMENT_CODE_POINTS));
                return;
            }
            hasReplacement = true;
            break;
        }
        case ELEMENT_REPLACE: {
            // Pattern and replacement may come in either order, since nothing is compiled before
            // both have closed.
            if (!rule || !hasPattern || !hasReplacement) {
                error_("%s (%d): <replace> must contain exactly one <pattern> and one "
                       "<replacement>");
                return;
            }
            if (rule->pattern.size() > MAX_PATTERN_CODE_POINTS) {
                error_("%s (%d): <pattern> longer than %d code points",
                       static_cast<int>(MAX_PATTERN_CODE_POINTS));
                return;
            }
            if (compileRegex(rule->regex, rule->pattern.data(), rule->pattern.size(), rule->grammar,
                             rule->options) != 0) {
                error_("%s (%d): unable to interpret regular expression from <pattern>");
                return;
            }
            // With the limit already reached, one more rule fails the whole file; earlier rules
            // are not kept. Voice-specific sets have no such limit.
            if (!set.strict && set.rules.size() >= TextProcessRuleSet::MAX_USER_RULES) {
                error_("%s (%d): more than %d rules in a user-specified rule set",
                       static_cast<int>(TextProcessRuleSet::MAX_USER_RULES));
                return;
            }
            // The rule is moved and then reset, so that no later element can write into it.
            set.rules.push_back(std::move(*rule));
            rule.reset();
            break;
        }
        default:
            break;
        }
    }

    // Expat may deliver one run of text in several pieces, split for example at entities or line
    // ends, so the pieces are appended and not used until the element closes.
    void characters(const char *data, int length) {
        ElementKind at = nesting.empty() ? ELEMENT_IGNORED : nesting.back();
        if (at != ELEMENT_PATTERN && at != ELEMENT_REPLACEMENT)
            return;
        // Four bytes per code point at most, and a little room for what composition joins.
        const size_t limit =
            4 * (at == ELEMENT_PATTERN ? MAX_PATTERN_CODE_POINTS
                                       : TextProcessRuleSet::MAX_REPLACEMENT_CODE_POINTS) +
            64;
        // Tested before appending, so the buffer never grows past the limit, however much text the
        // element holds.
        if (text.size() + static_cast<size_t>(length) > limit) {
            error_(at == ELEMENT_PATTERN ? "%s (%d): <pattern> longer than %d code points"
                                         : "%s (%d): <replacement> longer than %d code points",
                   static_cast<int>(at == ELEMENT_PATTERN
                                        ? MAX_PATTERN_CODE_POINTS
                                        : TextProcessRuleSet::MAX_REPLACEMENT_CODE_POINTS));
            return;
        }
        text.append(data, static_cast<size_t>(length));
    }

    // The reader's guard keeps whatever the body throws and stops the parser; parse() passes it
    // on as a code once expat has returned.
    template <class F> static void guarded(void *data, F body) {
        // The pointer must be read back as the XmlReader that parse() registered; a cast straight
        // to RuleSetParser would be wrong.
        auto *reader = static_cast<XmlReader *>(data);
        auto *self = static_cast<RuleSetParser *>(reader->getUserData());
        if (self->error)
            return;
        reader->runCallback([&] { body(*self); });
    }

    static void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **atts) {
        auto *self = static_cast<RuleSetParser *>(static_cast<XmlReader *>(data)->getUserData());
        if (self->error) {
            self->nesting.push_back(ELEMENT_IGNORED);
            return;
        }
        guarded(data, [&](RuleSetParser &p) { p.startElement(name, atts); });
    }
    static void XMLCALL onEnd(void *data, const XML_Char *) {
        guarded(data, [&](RuleSetParser &p) { p.endElement(); });
    }
    static void XMLCALL onCharacters(void *data, const XML_Char *s, int length) {
        guarded(data, [&](RuleSetParser &p) { p.characters(s, length); });
    }

    // 0 when the document is a valid rule set.
    int parse(const std::string &document) {
        // Frees the expat parser on every way out, including the throws below.
        struct ParserHandle {
            XML_Parser p;
            ~ParserHandle() {
                if (p)
                    XML_ParserFree(p);
            }
        } handle{XML_ParserCreateNS(nullptr, XML_NAMESPACE_SEPARATOR)};
        if (!handle.p)
            throwError(ERR_MEMORY);
        parser = handle.p;
        XML_SetUserData(parser, &guard);
        // Gives the guard the pointer that the handlers later fetch with getUserData(), so it has
        // to come before parsing starts.
        guard.attach(parser, set.reporter, this);
        XML_SetElementHandler(parser, onStart, onEnd);
        XML_SetCharacterDataHandler(parser, onCharacters);
        XML_Status status = XML_STATUS_ERROR;
        try {
            status = guard.parse(document.data(), document.size());
        } catch (...) {
            throwError(codeOfCaught(set.reporter));
        }
        // Comes before the status test because a stopped parser also returns an error status, and
        // the failure would then be reported a second time as an XML error.
        if (error || guard.hasError())
            return 1;
        if (status != XML_STATUS_OK) {
            set.reporter->reportError("%s (%d): XML error: %s", name(), line(),
                                      XML_ErrorString(XML_GetErrorCode(parser)));
            return 1;
        }
        // A document whose root is some other element gets this far without a message and fails
        // here.
        return counted == 0 && nesting.empty() && validRoot ? 0 : 1;
    }
};

TextProcessRuleSet::TextProcessRuleSet(Reporter *reporter, bool strict, bool verbose)
    : reporter(reporter), strict(strict), verbose(verbose) {}

// Returns 0 on success and 1 for a file that is not a usable rule set; misuse, lack of memory and
// other failures with a non-zero code are thrown. The loaded rules must be empty on entry.
int TextProcessRuleSet::load(const char *localPath, const char *name, int32_t setId) {
    if (!rules.empty())
        fail(reporter, ERR_MISUSE, "Rules are already loaded");
    if (!localPath)
        fail(reporter, ERR_MISUSE, "No rules file parameter.");
    displayName = name ? name : localPath;
    id = setId;

    std::string document;
    try {
        ConfigFile file(reporter, strict);
        file.open(localPath);
        std::string line;
        bool first = true;
        while (static_cast<uint64_t>(file.getPosition()) < file.getSize()) {
            size_t n = file.readRawLine(line, 0);
            // The first line must hold both the start and the end of the XML declaration. One that
            // is broken over two lines is refused before any parsing.
            if (first) {
                std::string_view head(line.data(), n);
                if (head.find("<?xml") == std::string_view::npos ||
                    head.find("?>") == std::string_view::npos)
                    return 1;
                first = false;
            }
            document += line;
        }
        // No line was read at all: an empty file is not a rule set.
        if (first)
            return 1;
    } catch (int code) {
        // A thrown 0 becomes the ordinary failure result; other codes go on to the caller.
        if (code == 0)
            return 1;
        throw;
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    RuleSetParser parser(*this);
    int result = parser.parse(document);
    // Rules completed before the error go too, so a set is either whole or empty and load() may be
    // called again.
    if (result != 0)
        rules.clear();
    return result;
}

// Makes text printable for a trace, so that one text stays on one line. Code point 0x1B, for
// instance, comes out as the four characters \x1b.
std::string TextProcessRuleSet::traceText(const uint32_t *text, size_t length) {
    std::string out;
    // Room for four UTF-8 bytes, or for an escape such as \x1b with its terminating zero.
    char buffer[8];
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = text[i];
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            // Control characters of the input never reach the sink raw.
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        } else {
            int n = utf8Encode(c, buffer, 4);
            if (n == 0)
                fail(reporter, ERR_MISUSE, "%s (%d) : Unable to convert unicode to utf-8",
                     __FILE_NAME__, __LINE__);
            out.append(buffer, static_cast<size_t>(n));
        }
    }
    return out;
}

// Shows one rule's effect, with replaced parts in colour on both the input and the output line.
// The replacements must be in text order without overlap, as the gaps are found by subtracting
// unsigned positions.
void TextProcessRuleSet::traceRule(const TextProcessRule &rule, const std::vector<uint32_t> &input,
                                   const std::vector<uint32_t> &output,
                                   const std::vector<RegexReplacement> &replacements) {
    reporter->traceMessage(false, " * line \033[1;37m#%lu\033[0m ",
                           static_cast<unsigned long>(rule.line));
    // The optimize option is left out of the list, so a rule with that option alone prints no
    // brackets.
    if (rule.options & (REGEX_ICASE | REGEX_NOSUBS | REGEX_COLLATE)) {
        const char *separator = "";
        reporter->traceMessage(false, "(");
        if (rule.options & REGEX_ICASE) {
            reporter->traceMessage(false, "icase");
            separator = ", ";
        }
        if (rule.options & REGEX_NOSUBS) {
            reporter->traceMessage(false, "%snosubs", separator);
            separator = ", ";
        }
        if (rule.options & REGEX_COLLATE)
            reporter->traceMessage(false, "%scollate", separator);
        reporter->traceMessage(false, ") ");
    }
    if (strict) {
        reporter->traceMessage(false, "\033[1;33m%s\033[0m",
                               traceText(rule.pattern.data(), rule.pattern.size()).c_str());
        reporter->traceMessage(true, " -> \033[1;34m%s\033[0m",
                               traceText(rule.replacement.data(), rule.replacement.size()).c_str());
    } else {
        // A user rule set's own text stays out of the trace.
        reporter->traceMessage(true, "%s", HIDDEN);
    }
    std::string in, out;
    size_t at = 0;
    for (const RegexReplacement &r : replacements) {
        in += traceText(input.data() + at, r.inputStart - at);
        in += "\033[1;33m" + traceText(input.data() + r.inputStart, r.inputLength) + "\033[0m";
        // Moves past the match. For input "a1b" with a match at 1 of length 1, "a" is plain, "1"
        // is coloured, the position becomes 2 and the closing line adds "b".
        at = r.inputStart + r.inputLength;
    }
    in += traceText(input.data() + at, input.size() - at);
    at = 0;
    for (const RegexReplacement &r : replacements) {
        out += traceText(output.data() + at, r.outputStart - at);
        out += "\033[1;34m" + traceText(output.data() + r.outputStart, r.outputLength) + "\033[0m";
        at = r.outputStart + r.outputLength;
    }
    out += traceText(output.data() + at, output.size() - at);
    reporter->traceMessage(true, "    in  \033[1;33m[\033[0m%s\033[1;33m]\033[0m", in.c_str());
    reporter->traceMessage(true, "    out \033[1;34m[\033[0m%s\033[1;34m]\033[0m", out.c_str());
}

// Returns 0 when the rules have been run, or -1 on a failure that ends the run. On -1, out is
// untouched, but positions may already include the replacements of earlier rules.
int TextProcessRuleSet::apply(const std::vector<uint32_t> &text, std::vector<uint32_t> &out,
                              bool &changed, std::vector<uint32_t> &itemEnds,
                              PositionRuns &positions, int flags, const char *sayAs,
                              size_t sayAsLength, size_t maxOutput) {
    changed = false;
    if (verbose)
        reporter->traceMessage(true, "Applying rules of \033[1;37m%s\033[0m", displayName.c_str());
    int applied = 0;
    for (const TextProcessRule &rule : rules) {
        // A rule without a say-as value applies everywhere. Lengths are compared first, so memcmp
        // runs on equal sizes and sayAs is not read when its length is 0.
        if (!rule.sayAs.empty() && (rule.sayAs.size() != sayAsLength ||
                                    std::memcmp(rule.sayAs.data(), sayAs, sayAsLength)))
            continue;
        if (!rule.regex)
            return -1;
        // Until a rule has changed something the caller's text is the input; afterwards it is
        // current. What current holds from an earlier call is therefore not read.
        const std::vector<uint32_t> &input = changed ? current : text;
        int rc = replaceRegex(rule.regex.get(), input.data(), input.size(), rule.replacement.data(),
                              rule.replacement.size(), rule.replacementSyntax, next, &itemEnds,
                              nullptr, flags, &replacements, maxOutput);
        if (rc == -1)
            return -1;
        // These two results cost only this rule: next is not taken over, and the following rule
        // gets the same input.
        if (rc == -2 || rc == -3) {
            reporter->reportWarning(rc == -2 ? "%s (%lu): rule skipped: the regular expression "
                                               "gave up on this text (work limit reached)"
                                             : "%s (%lu): rule skipped: its replacements would "
                                               "make the text too long",
                                    displayName.c_str(), static_cast<unsigned long>(rule.line));
            continue;
        }
        if (rc == 0)
            continue;
        // Added rule by rule, because each rule's positions refer to the text the previous ones
        // left.
        positions.apply(replacements);
        // Must come before the swap: input may refer to current, which would then already hold the
        // output.
        if (verbose)
            traceRule(rule, input, next, replacements);
        current.swap(next);
        changed = true;
        ++applied;
    }
    // With a single rule applied, its own trace has already shown the full change.
    if (verbose && applied > 1) {
        reporter->traceMessage(true,
                               "\033[1;32mSummary\033[0m of \033[1;37m%s\033[0m transformations. "
                               "\033[1;32m%d rules\033[0m applied:",
                               displayName.c_str(), applied);
        reporter->traceMessage(true, " input  [%s]", traceText(text.data(), text.size()).c_str());
        reporter->traceMessage(true, " output [%s]",
                               traceText(current.data(), current.size()).c_str());
        reporter->traceMessage(true, "%s", "");
    }
    // Done after the summary, which still reads current. Without a change out keeps its old
    // content, so the caller has to look at changed before using it.
    if (changed)
        out.swap(current);
    return 0;
}

} // namespace tessivane
