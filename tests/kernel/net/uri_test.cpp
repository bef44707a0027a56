/*
 * Checks how URIs are parsed, written back, resolved against a base, stripped of dot segments and
 * masked for messages. Parsing splits a text into decoded parts, and toString() encodes them
 * again, so many tests compare both sides of that path. The tables hold one input per row and
 * print it on failure. The last test closes the circle by parsing the recomposed text and
 * expecting the same parts.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/net/uri.h"

using namespace tessivane;

namespace {

struct ParseCase {
    const char *text;
    bool ok;
    const char *scheme = nullptr;
    const char *userInfo = nullptr;
    const char *host = nullptr;
    const char *port = nullptr;
    const char *path = nullptr;
    const char *query = nullptr;
    const char *fragment = nullptr;
};

// The null cases are handled apart so that a missing part is reported as such, with the part's
// name and the URI.
void expectPart(const char *actual, const char *expected, const char *what, const char *text) {
    if (!expected)
        EXPECT_EQ(actual, nullptr) << what << " of " << text;
    else if (!actual)
        ADD_FAILURE() << what << " missing in " << text;
    else
        EXPECT_STREQ(actual, expected) << what << " of " << text;
}

} // namespace

TEST(Uri, ParsesAndRefusesByTable) {
    const ParseCase cases[] = {
        {"X://HOST/A", true, "x", nullptr, "host", nullptr, "/A", nullptr, nullptr},
        {"x://u@host:21/pub/f", true, "x", "u", "host", "21", "/pub/f", nullptr, nullptr},
        {"x://a:b:c@h/p", true, "x", "a:b:c", "h", nullptr, "/p", nullptr, nullptr},
        {"x://a@b@h/p", false},
        {"x://@h/p", true, "x", "", "h", nullptr, "/p", nullptr, nullptr},
        {"x://[::1]:8080/p", true, "x", nullptr, "[::1]", "8080", "/p", nullptr, nullptr},
        {"x://[1::2::3]/", false},
        {"x://[zz]/", false},
        {"x://[V1.x]/", false},
        {"x://[v1a.x]/", true, "x", nullptr, "[v1a.x]", nullptr, "/", nullptr, nullptr},
        {"x://[::ffff:1.2.3.4]/", true, "x", nullptr, "[::ffff:1.2.3.4]", nullptr, "/", nullptr,
         nullptr},
        {"x://[1:2:3:4:5:6:7:8:9]/", false},
        {"x://h:/p", true, "x", nullptr, "h", "", "/p", nullptr, nullptr},
        {"x://h:8a/", false},
        {"x://h", false},
        {"x://h?q", false},
        {"//h", false},
        {"x:", false},
        {"x:?q", false},
        {"", false},
        {"?q", false},
        {"#f", false},
        {"a b", true, nullptr, nullptr, nullptr, nullptr, "a b", nullptr, nullptr},
        {"relative/path", true, nullptr, nullptr, nullptr, nullptr, "relative/path", nullptr,
         nullptr},
        {"a?b", true, nullptr, nullptr, nullptr, nullptr, "a", "b", nullptr},
        {"1a:b", false},
        {"x://h/p%4", false},
        {"x://h/p%4g", false},
        {"x://h/a#b#c", false},
        {"x://h/a?b#c?d", true, "x", nullptr, "h", nullptr, "/a", "b", "c?d"},
        {"x://h/a?", true, "x", nullptr, "h", nullptr, "/a", "", nullptr},
        {"file:///C:/x?q#f", true, "file", nullptr, "", nullptr, "/C:/x", "q", "f"},
        {"C:\\dir\\x", true, "c", nullptr, nullptr, nullptr, "\\dir\\x", nullptr, nullptr},
        {"x://h/a\nb", false},
        {"x://h/a[b", false},
    };
    for (const auto &c : cases) {
        // A new object for each row keeps the parts of one URI from showing up in the next.
        Uri u;
        int rc = u.parse(c.text);
        ASSERT_EQ(rc == 0, c.ok) << c.text;
        if (!c.ok)
            continue;
        expectPart(u.getScheme(), c.scheme, "scheme", c.text);
        expectPart(u.getUserInfo(), c.userInfo, "user info", c.text);
        expectPart(u.getHost(), c.host, "host", c.text);
        expectPart(u.getPort(), c.port, "port", c.text);
        expectPart(u.getPath(), c.path, "path", c.text);
        expectPart(u.getQuery(), c.query, "query", c.text);
        expectPart(u.getFragment(), c.fragment, "fragment", c.text);
    }
}

TEST(Uri, DecodesAndRecomposes) {
    Uri u;
    // The escape becomes the single byte 0xAF and is written back with upper-case hex digits.
    ASSERT_EQ(u.parse("x://h/p%aF"), 0);
    EXPECT_EQ(std::string(u.getPath()), std::string("/p\xAF"));
    EXPECT_STREQ(u.toString(), "x://h/p%AF");

    ASSERT_EQ(u.parse("X://HOST/A"), 0);
    EXPECT_STREQ(u.toString(), "x://host/A");
    // %41 is "A" and %2E is a dot. The host is put in lower case after decoding, which gives
    // "ab.org".
    ASSERT_EQ(u.parse("x://%41b%2EOrg/"), 0);
    EXPECT_STREQ(u.getHost(), "ab.org");
    EXPECT_STREQ(u.toString(), "x://ab.org/");

    // An encoded delimiter allowed in its part comes back plain; an empty authority is dropped.
    ASSERT_EQ(u.parse("file:///C:/a%2Fb%20c"), 0);
    EXPECT_STREQ(u.toString(), "file:/C:/a/b%20c");

    // The space in the query is accepted as it stands and written back as %20. The decoded @ in
    // the user info must be encoded again, or it would end the user info too early.
    ASSERT_EQ(u.parse("x://us%40er:pw@h:80/p?q r#f"), 0);
    EXPECT_STREQ(u.getUserInfo(), "us@er:pw");
    EXPECT_STREQ(u.toString(), "x://us%40er:pw@h:80/p?q%20r#f");
    // The @ that follows the user info has to go with it.
    u.clearUserInfo();
    EXPECT_STREQ(u.toString(), "x://h:80/p?q%20r#f");

    // A decoded NUL is kept whole and flagged.
    ASSERT_EQ(u.parse("x://h/a%00b%0D"), 0);
    // The five bytes are "/", "a", NUL, "b" and CR. A C string would end after "/a", so the size
    // is taken from the view.
    EXPECT_EQ(u.view(Uri::PATH).size(), 5u);
    EXPECT_TRUE(u.hasUnsafeBytes(Uri::PATH));
    EXPECT_FALSE(u.hasUnsafeBytes(Uri::HOST));

    // A null text is accepted and leaves no parts, so there is nothing to recompose.
    ASSERT_EQ(u.parse(nullptr), 0);
    EXPECT_EQ(u.toString(), nullptr);
    // The same kind of relative path that parse() accepts is refused here for want of a scheme.
    EXPECT_EQ(u.parseAbsolute("data/x.bin"), 1);
}

TEST(Uri, ResolvesReferences) {
    // A null expectation means that either the base or the reference is refused. "x:g" repeats the
    // scheme of the base and is resolved like a relative path, while "y:g" stands by itself.
    // Surplus ".." segments stop at the root, so "../../../../g" gives "/g".
    struct Case {
        const char *base;
        const char *reference;
        const char *expected;
    } cases[] = {
        {"file:///C:/voices/fr/voice.xml", "data/lex.bin", "file:/C:/voices/fr/data/lex.bin"},
        {"x://h/a/b/c", "../p", "x://h/a/p"},
        {"x://h/a/b/c", "x:g", "x://h/a/b/g"},
        {"x://h/a/b/c", "y:g", "y:g"},
        // A reference must hold a path, so these are refused before any transformation.
        {"x://h/a/b/c?q", "", nullptr},
        {"x://h/a/b/c?q", "?z#f", nullptr},
        {"x://h/a/b/c", "/d/./e/../f", "x://h/d/f"},
        {"x://h/a/b/c", "//k/./m", "x://k/m"},
        {"x://h", "", nullptr},
        {"x://h/a/b/c", "../../../../g", "x://h/g"},
        {"x://h/a/b/c", "g/..", "x://h/a/b/"},
    };
    for (const auto &c : cases) {
        Uri base, result;
        int rc = base.parse(c.base);
        if (!c.expected) {
            // The reference is tried only if the base was parsed; a refused base counts as the
            // failure by way of the 1.
            EXPECT_NE(rc == 0 ? resolveUri(result, c.reference, base) : 1, 0);
            continue;
        }
        ASSERT_EQ(rc, 0) << c.base;
        ASSERT_EQ(resolveUri(result, c.reference, base), 0) << c.reference;
        EXPECT_STREQ(result.toString(), c.expected) << c.reference << " against " << c.base;
    }
    // The empty-path branch of the transformation, reached directly.
    Uri base, ref, target;
    ASSERT_EQ(base.parse("x://h/a/b/c?q"), 0);
    // The parts are set one by one because parse() refuses a text without a path. An empty path
    // takes both path and query from the base, and the fragment comes from the reference.
    ref.setPart(Uri::PATH, "");
    ref.setPart(Uri::FRAGMENT, "f");
    transformReference(ref, base, target);
    EXPECT_STREQ(target.toString(), "x://h/a/b/c?q#f");
    ASSERT_EQ(base.parse("x://h"), 1);
    ASSERT_EQ(base.parse("x://h/"), 0);
    // With a host and an empty path, merging has to supply the slash itself, otherwise "g" would
    // run into the host.
    base.setPart(Uri::PATH, "");
    EXPECT_EQ(Uri::mergePath(base, "g"), "/g");
}

TEST(Uri, RemovesDotSegments) {
    // The single dot is dropped, the first ".." removes "c" and the second removes "b", which
    // leaves "/a/g".
    EXPECT_EQ(removeDotSegments("/a/b/c/./../../g"), "/a/g");
    EXPECT_EQ(removeDotSegments("mid/content=5/../6"), "mid/6");
    EXPECT_EQ(removeDotSegments("."), "");
    EXPECT_EQ(removeDotSegments(".."), "");
    // A final dot segment leaves the slash before it, so the result still names a directory.
    EXPECT_EQ(removeDotSegments("/a/.."), "/");
    EXPECT_EQ(removeDotSegments("/a/."), "/a/");
}

TEST(Uri, RedactsUserInfoInMessages) {
    EXPECT_EQ(redactUriText("ftp://bob:secret@h/x"), "ftp://bob:***@h/x");
    // The mask is added even without a password, so the message does not tell whether there was
    // one.
    EXPECT_EQ(redactUriText("ftp://bob@h/x"), "ftp://bob:***@h/x");
    // An @ behind the first slash of the path is no user info delimiter and stays as it is.
    EXPECT_EQ(redactUriText("ftp://h/x@y"), "ftp://h/x@y");
    EXPECT_EQ(redactUriText("data/x.bin"), "data/x.bin");
}

TEST(Uri, RecomposedReferencesParseToTheSameParts) {
    // These hold delimiters that would change the meaning if written plainly. The path of
    // "x:%2F%2Fh" decodes to "//h", which would read as an authority, and "a%3Ab/c:d" would gain
    // the scheme "a".
    const char *cases[] = {
        "//%5B/",
        "%3A",
        "a%3Ab/c:d",
        "x://%5B%3A%5D:8/p",
        "x://[::1]:80/p",
        "x://[v1.a]/",
        "x://h/a%3Fb%23c?q%23#f%23",
        "x:%2F%2Fh",
        "//h/%2F%2Fx",
        "x://u%40%3A@h/",
        "x://h/?%3A",
        "x://a%2Fb%3Fc/",
        "x:a%3Ab",
        "//%40h/",
        "%2F%2Fh",
        "x://h/%25",
    };
    for (const char *text : cases) {
        Uri u;
        ASSERT_EQ(u.parse(text), 0) << text;
        const char *first = u.toString();
        ASSERT_NE(first, nullptr) << text;
        // Copied, so that the later steps do not depend on how long the returned pointer stays
        // valid.
        std::string recomposed = first;
        Uri again;
        ASSERT_EQ(again.parse(recomposed.c_str()), 0) << text << " -> " << recomposed;
        for (int part = 0; part < Uri::PART_COUNT; ++part)
            EXPECT_EQ(again.view(part), u.view(part))
                << text << " -> " << recomposed << " part " << part;
        // Recomposing a second time must change nothing more.
        EXPECT_EQ(std::string(again.toString()), recomposed) << text;
    }
}
