/*
 * Feeds small in-memory documents to expat parsers driven by an XmlReader and checks what the
 * reader lets through, what it aborts and how it reports the reason. Both fixtures follow the same
 * order: the reader becomes the parser's user data, the handler is set, then attach is called with
 * the fixture as the reader's own user data, so a captureless callback can find its way back to
 * the fixture. Guarded collects text and trace records, while Throwing sends exceptions through a
 * start element handler. The namespace and name tests use their classes alone, without a parser.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "kernel/files/xml_reader.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// Declaration order matters here: the reporter takes the address of trace, so trace must be built
// first. The destructor body frees the parser while the reader and reporter it was attached to
// still exist.
struct Guarded {
    test::CaptureTrace trace;
    Reporter reporter{&trace, 0, nullptr, "xml"};
    XML_Parser parser = XML_ParserCreate(nullptr);
    XmlReader reader;
    std::string characters;

    Guarded() {
        // This has to come before attach, which throws code 5 for a parser that was not given its
        // reader.
        XML_SetUserData(parser, &reader);
        // Expat hands over text without a terminator and may split one run into several calls, so
        // the handler appends exactly len characters each time.
        XML_SetCharacterDataHandler(parser, [](void *data, const XML_Char *s, int len) {
            auto *self = static_cast<XmlReader *>(data);
            static_cast<Guarded *>(self->getUserData())->characters.append(s, len);
        });
        reader.attach(parser, &reporter, this);
    }
    ~Guarded() { XML_ParserFree(parser); }

    XML_Status parse(const std::string &text) { return reader.parse(text.data(), text.size()); }
};

// The default body refers to no entity, so a failure with it comes from the declarations alone.
std::string doctype(const std::string &declarations, const std::string &body = "<r/>") {
    return "<!DOCTYPE r [" + declarations + "]>" + body;
}

} // namespace

TEST(XmlReader, MeasuresDeclarations) {
    Guarded g;
    ASSERT_EQ(g.parse(doctype("<!ENTITY a 'xxxx'><!ENTITY b '&a;&a;'><!ENTITY c '&amp;'>"
                              "<!ENTITY d 'x&#38;y &a;z'>",
                              "<r>&b;</r>")),
              XML_STATUS_OK);
    EXPECT_EQ(g.characters, "xxxxxxxx");
    // The second argument is the length of the name, as in "c10" with 3.
    const XmlEntity *a = g.reader.findEntity("a", 1);
    const XmlEntity *b = g.reader.findEntity("b", 1);
    const XmlEntity *c = g.reader.findEntity("c", 1);
    const XmlEntity *d = g.reader.findEntity("d", 1);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(a->size, 4u);
    EXPECT_EQ(a->depth, 0);
    // Two lookups of a give 2 * 4 = 8 characters, one level deeper than a's own 0.
    EXPECT_EQ(b->size, 8u);
    EXPECT_EQ(b->lookups, 2);
    EXPECT_EQ(b->depth, 1);
    // A predefined reference adds one character and also one level of depth, which the nesting
    // test builds on.
    EXPECT_EQ(c->size, 1u);
    EXPECT_EQ(c->depth, 1);
    // The character reference is already "&" here; the later "&" starts the reference.
    EXPECT_EQ(d->size, 4u + 4u + 1u);
    EXPECT_FALSE(g.reader.hasError());
}

// The body does not use the entity, so the refusal must come from reading its declaration.
TEST(XmlReader, RefusesUndeclaredReferences) {
    Guarded g;
    EXPECT_EQ(g.parse(doctype("<!ENTITY a '&undeclared;'>")), XML_STATUS_ERROR);
    EXPECT_TRUE(g.reader.hasError());
    // This code means that a handler stopped the parser, not that expat found an error itself.
    EXPECT_EQ(XML_GetErrorCode(g.parser), XML_ERROR_ABORTED);
    EXPECT_TRUE(g.trace.contains("Entity not declared"));
}

TEST(XmlReader, RefusesBillionLaughsBeforeExpansion) {
    std::string decl = "<!ENTITY e0 'lol'>";
    for (int i = 1; i < 10; ++i) {
        // Each entity repeats the previous one ten times, so e1 stands for 30 characters, e5 for
        // 300,000 and e9 for 3 * 10^9.
        decl += "<!ENTITY e" + std::to_string(i) + " '";
        for (int k = 0; k < 10; ++k)
            decl += "&e" + std::to_string(i - 1) + ";";
        decl += "'>";
    }
    Guarded g;
    EXPECT_EQ(g.parse(doctype(decl, "<r>&e9;</r>")), XML_STATUS_ERROR);
    EXPECT_TRUE(g.reader.hasError());
    // Size and lookups both grow tenfold per level, so the test accepts whichever limit is hit
    // first.
    EXPECT_TRUE(g.trace.contains("Entity takes too much space") ||
                g.trace.contains("Entity requires too many lookups"));
    EXPECT_TRUE(g.characters.empty());
}

TEST(XmlReader, LimitsNestingDepth) {
    // The first entity references a predefined one, so the n-th of the chain has depth n.
    auto chain = [](int n) {
        // For n = 3 this yields c1 '&amp;', c2 '&c1;' and c3 '&c2;', with depths 1, 2 and 3.
        std::string decl = "<!ENTITY c1 '&amp;'>";
        for (int i = 2; i <= n; ++i)
            decl += "<!ENTITY c" + std::to_string(i) + " '&c" + std::to_string(i - 1) + ";'>";
        return doctype(decl);
    };
    Guarded ten;
    EXPECT_EQ(ten.parse(chain(10)), XML_STATUS_OK);
    EXPECT_EQ(ten.reader.findEntity("c10", 3)->depth, 10);
    Guarded eleven;
    EXPECT_EQ(eleven.parse(chain(11)), XML_STATUS_ERROR);
    EXPECT_TRUE(eleven.trace.contains("Entity requires too deep lookup"));
}

TEST(XmlReader, LimitsSizeAtTheBoundary) {
    // Twice 50,000 is exactly 100,000, which is still accepted; the extra x in the second document
    // makes 100,001, which is refused.
    std::string big(50000, 'x');
    Guarded fits;
    EXPECT_EQ(fits.parse(doctype("<!ENTITY a '" + big + "'><!ENTITY b '&a;&a;'>")), XML_STATUS_OK);
    Guarded over;
    EXPECT_EQ(over.parse(doctype("<!ENTITY a '" + big + "'><!ENTITY b '&a;&a;x'>")),
              XML_STATUS_ERROR);
    EXPECT_TRUE(over.trace.contains("Entity takes too much space"));
}

TEST(XmlReader, CountsReferencesOfTheDocumentBody) {
    // One reference in the attribute and twenty in the content add up to 210,000 characters,
    // although the entity alone is well within the limit.
    std::string body = "<r a='&big;'>";
    for (int i = 0; i < 20; ++i)
        body += "&big;";
    body += "</r>";
    Guarded g;
    EXPECT_EQ(g.parse(doctype("<!ENTITY big '" + std::string(10000, 'x') + "'>", body)),
              XML_STATUS_ERROR);
    EXPECT_TRUE(g.trace.contains("Entity takes too much space"));
    // Ten expansions would fit, yet none reaches the handler, so the refusal precedes delivery of
    // the content.
    EXPECT_TRUE(g.characters.empty());

    std::string many = "<r>";
    // The entity is empty, so the total size stays 0 and only the 10,001 lookups can cause the
    // refusal.
    for (int i = 0; i < 10001; ++i)
        many += "&s;";
    many += "</r>";
    Guarded lookups;
    EXPECT_EQ(lookups.parse(doctype("<!ENTITY s ''>", many)), XML_STATUS_ERROR);
    EXPECT_TRUE(lookups.trace.contains("Entity requires too many lookups"));

    // Predefined and character references are not counted.
    std::string plain = "<r>";
    // These 40,000 references would far exceed the lookup limit if they counted. Each yields one
    // character, and with the three of "abc" the total is 40,003.
    for (int i = 0; i < 20000; ++i)
        plain += "&amp;&#38;";
    plain += "&small;</r>";
    Guarded ok;
    EXPECT_EQ(ok.parse(doctype("<!ENTITY small 'abc'>", plain)), XML_STATUS_OK);
    EXPECT_EQ(ok.characters.size(), 40003u);
}

TEST(XmlReader, RefusesAParserThatIsNotItsOwn) {
    test::CaptureTrace trace;
    Reporter reporter(&trace, 0, nullptr, "xml");
    XML_Parser parser = XML_ParserCreate(nullptr);
    XmlReader reader;
    // No expected code is negative, so -1 shows that attach did not throw.
    int code = -1;
    try {
        reader.attach(parser, &reporter, nullptr);
    } catch (int c) {
        code = c;
    }
    XML_ParserFree(parser);
    EXPECT_EQ(code, 5);
    EXPECT_TRUE(trace.contains("bad use of XML parser"));
}

namespace {

// A parser whose element handler runs a test's body through the reader's trampoline.
struct Throwing {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XmlReader reader;
    std::function<void()> body;
    int elements = 0;

    Throwing() {
        XML_SetUserData(parser, &reader);
        XML_SetStartElementHandler(parser, [](void *data, const XML_Char *, const XML_Char **) {
            auto *reader = static_cast<XmlReader *>(data);
            // An exception must not unwind through expat's C frames. The body therefore runs
            // inside runCallback, and its failure leaves through parse once expat has returned.
            reader->runCallback([&] {
                auto *self = static_cast<Throwing *>(reader->getUserData());
                // Counting before the body runs makes an element whose body throws count too.
                ++self->elements;
                self->body();
            });
        });
        reader.attach(parser, nullptr, this);
    }
    ~Throwing() { XML_ParserFree(parser); }
};

// Has no base class, so code that handles only int and std::exception would miss it.
struct NotAnException {};

// Rethrowing is how the type inside an exception_ptr is examined. The pointer must not be null,
// which the caller asserts first.
template <class E> bool holds(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const E &) {
        return true;
    } catch (...) {
        return false;
    }
}

// Compares the value as well, since holds<int> would accept any other error code.
bool holdsConfigCode(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (int code) {
        return code == ERR_CONFIG;
    } catch (...) {
        return false;
    }
}

} // namespace

TEST(XmlReader, CallbackFailuresComeOutAfterTheParse) {
    struct Case {
        const char *name;
        std::function<void()> thrower;
        std::function<bool(std::exception_ptr)> check;
    };
    const Case cases[] = {
        {"int code", [] { throwError(ERR_CONFIG); }, holdsConfigCode},
        {"bad_alloc", [] { throw std::bad_alloc(); }, holds<std::bad_alloc>},
        {"std::exception", [] { throw std::runtime_error("broken"); }, holds<std::runtime_error>},
        {"anything", [] { throw NotAnException{}; }, holds<NotAnException>},
    };
    for (const Case &c : cases) {
        // Each case needs a new parser, because an aborted expat parser cannot go on with another
        // document.
        Throwing t;
        t.body = c.thrower;
        std::exception_ptr caught;
        try {
            t.reader.parse("<a><b/><c/></a>", 15);
        } catch (...) {
            caught = std::current_exception();
        }
        ASSERT_TRUE(caught) << c.name;
        EXPECT_TRUE(c.check(caught)) << c.name;
        // The parser stopped at the first element: nothing after it was handled.
        EXPECT_EQ(t.elements, 1) << c.name;
        EXPECT_EQ(XML_GetErrorCode(t.parser), XML_ERROR_ABORTED) << c.name;
        // Parse hands the failure over once and leaves nothing pending in the reader.
        EXPECT_FALSE(t.reader.hasPendingFailure()) << c.name;
    }
    Throwing quiet;
    quiet.body = [] {};
    EXPECT_EQ(quiet.reader.parse("<a><b/></a>", 11), XML_STATUS_OK);
    EXPECT_EQ(quiet.elements, 2);
}

TEST(XmlNamespaces, TracksTheExtensionPrefix) {
    XmlNamespaces ns;
    ns.push(nullptr, "http://www.w3.org/2001/10/synthesis");
    ns.push("v", EXTENSION_NAMESPACE_URI);
    ASSERT_TRUE(ns.extensionPrefix);
    EXPECT_EQ(*ns.extensionPrefix, "v");
    // The inner binding of v hides the outer one until it is popped.
    ns.push("v", "urn:other");
    EXPECT_STREQ(ns.lookup("v", 1), "urn:other");
    ns.pop("v");
    // The prefix stays empty after the pop even though lookup resolves v to the extension
    // namespace again, so the two must not be taken as equivalent.
    EXPECT_FALSE(ns.extensionPrefix);
    EXPECT_STREQ(ns.lookup("v", 1), EXTENSION_NAMESPACE_URI);
    // Only the given length is read: with 1 "vx" means v, with 2 it is an unbound prefix and gives
    // null.
    EXPECT_STREQ(ns.lookup("vx", 1), EXTENSION_NAMESPACE_URI);
    EXPECT_EQ(ns.lookup("vx", 2), nullptr);
    // A null prefix of length 0 stands for the default namespace.
    EXPECT_STREQ(ns.lookup(nullptr, 0), "http://www.w3.org/2001/10/synthesis");
    ns.pop(nullptr);
    EXPECT_EQ(ns.lookup(nullptr, 0), nullptr);
    ns.clear();
    EXPECT_EQ(ns.lookup("v", 1), nullptr);
}

TEST(XmlName, SplitsAtTheSeparator) {
    XmlName name;
    name.set("http://example.org/ns\xFFlexeme");
    EXPECT_STREQ(name.uri(), "http://example.org/ns");
    EXPECT_STREQ(name.local(), "lexeme");
    name.set("plain");
    // A name without separator gives an empty string, not null, and leaves nothing of the previous
    // URI.
    EXPECT_STREQ(name.uri(), "");
    EXPECT_STREQ(name.local(), "plain");
    // The literal is split because b and c are hex digits and would otherwise extend the \xFF
    // escape. Only the first separator divides the name; the second stays in the local part.
    name.set("a\xFF"
             "b\xFF"
             "c");
    EXPECT_STREQ(name.uri(), "a");
    EXPECT_STREQ(name.local(), "b\xFF"
                               "c");
}

// Guard failures name the entity and give the line, with the reader's context when it has one.
TEST(XmlReader, FailuresNameTheEntityAndLine) {
    Guarded plain;
    EXPECT_EQ(plain.parse("<!DOCTYPE r [\n<!ENTITY a '&undeclared;'>]><r/>"), XML_STATUS_ERROR);
    EXPECT_TRUE(plain.trace.contains("Entity not declared 'undeclared' line 2"))
        << plain.trace.texts();

    Guarded markup;
    markup.reader.context = "markup";
    std::string laughs = "<!ENTITY l0 '" + std::string(60000, 'x') + "'>\n<!ENTITY l1 '&l0;&l0;'>";
    EXPECT_EQ(markup.parse(doctype(laughs)), XML_STATUS_ERROR);
    EXPECT_TRUE(markup.trace.contains("markup line 2: Entity takes too much space 'l1'"))
        << markup.trace.texts();
}

TEST(XmlReader, NamesAnUndefinedEntity) {
    // The reader reads the name from the document, which must outlive the question.
    const std::string text = "<r>\nok &amp; &missing; </r>";
    Guarded g;
    EXPECT_EQ(g.parse(text), XML_STATUS_ERROR);
    EXPECT_EQ(g.reader.describeError(), "undefined entity '&missing;'");
    const std::string mismatched = "<r></s>";
    Guarded other;
    EXPECT_EQ(other.parse(mismatched), XML_STATUS_ERROR);
    EXPECT_EQ(other.reader.describeError(), "mismatched tag");
}
