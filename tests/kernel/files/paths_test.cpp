/*
 * Checks the path helpers against tables of inputs, with "/", "\", drive letters and "//server"
 * roots mixed on purpose. The functions that build a path return a value that may be empty, and
 * empty means refused. The directory listing runs on a temporary directory that the test fills and
 * removes itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "kernel/core/errors.h"
#include "kernel/files/paths.h"

using namespace tessivane;

// A drive letter counts as absolute only with a slash or backslash after it. Null and the empty
// string are accepted as input and are not absolute.
TEST(Paths, IsAbsolute) {
    struct Case {
        const char *path;
        int expected;
    } cases[] = {{"/x", 1},  {"\\x", 1}, {"C:/", 1}, {"C:\\v", 1}, {"C:", 0},
                 {"C:x", 0}, {"x/y", 0}, {"", 0},    {nullptr, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(isAbsolutePath(c.path), c.expected) << (c.path ? c.path : "null");
}

TEST(Paths, Join) {
    struct Case {
        const char *base;
        const char *relative;
        // The base must be absolute, and ".." may not climb above its root. A drive in the second
        // path must match the base's, so "C:x" joins "C:/v" but "D:x" does not. An absolute second
        // path replaces the base and is returned as it is, ".." included.
        const char *expected; // null: refused
    } cases[] = {
        {"/data/voices", "../lex/x.db", "/data/lex/x.db"},
        {"/data/voices/", "a/./b", "/data/voices/a/b"},
        {"/a", "../../x", nullptr},
        {"C:/v", "D:x", nullptr},
        {"C:/v", "C:x", "C:/v/x"},
        {"C:\\v\\w", "..\\x", "C:/v/x"},
        {"/a", "/abs/../kept", "/abs/../kept"},
        {"relative", "x", nullptr},
        {"//server/share", "../../x", nullptr},
    };
    for (const auto &c : cases) {
        auto joined = joinPath(c.base, c.relative);
        if (c.expected) {
            ASSERT_TRUE(joined) << c.base << " + " << c.relative;
            EXPECT_EQ(*joined, c.expected);
        } else {
            // The message is evaluated only when the check fails, that is when joined holds a
            // value, so the dereference is valid.
            EXPECT_FALSE(joined) << c.base << " + " << c.relative << " gave " << *joined;
        }
    }
}

TEST(Paths, Normalise) {
    struct Case {
        const char *path;
        // 0 means that ".." would pass the root, where the server name counts as part of the root.
        // A relative path has no root to pass, so its surplus ".." stays in front: "a/../../b"
        // becomes "../b".
        int result;
        const char *expected;
    } cases[] = {
        {"//server/../x", 0, nullptr},
        {"//server/a/../x", 1, "//server/x"},
        {"C:/..", 0, nullptr},
        {"/..", 0, nullptr},
        {"/a/b/../../c", 1, "/c"},
        {"/a/.", 1, "/a"},
        {"/a/./b/.", 1, "/a/b"},
        {"/a/..", 1, "/"},
        {"/a/.hidden/..x", 1, "/a/.hidden/..x"},
        {"a\\b\\..\\c", 1, "a/c"},
        {"a/../../b", 1, "../b"},
        {"", 1, ""},
    };
    for (const auto &c : cases) {
        std::string p = c.path;
        EXPECT_EQ(normalisePath(p), c.result) << c.path;
        if (c.expected) {
            EXPECT_EQ(p, c.expected) << c.path;
        }
    }
    // The char array form edits the caller's buffer, so it needs a writable array.
    char inPlace[] = "/x/./y/../z";
    EXPECT_EQ(normalisePath(inPlace), 1);
    EXPECT_STREQ(inPlace, "/x/z");
}

TEST(Paths, AbsoluteFormsAndCurrentDirectory) {
    char cwd[260];
    ASSERT_NE(getCurrentDirectory(cwd, sizeof cwd), nullptr);
    // Sizes 1 and 261 are refused, while 3 and 260 are accepted. A small buffer gets a shortened
    // path: three bytes hold two characters and the NUL.
    EXPECT_EQ(getCurrentDirectory(cwd, 1), nullptr);
    EXPECT_EQ(getCurrentDirectory(cwd, 261), nullptr);
    char small[3];
    ASSERT_NE(getCurrentDirectory(small, sizeof small), nullptr);
    EXPECT_EQ(std::string(small), std::string(cwd).substr(0, 2));

    EXPECT_EQ(*absoluteFilePath("/v/x.db"), "/v/x.db");
    // A drive path is already absolute here, even on a POSIX system, so the current directory is
    // not put in front. The directory form drops the file name and keeps the final slash.
    EXPECT_EQ(*absoluteDirectory("C:\\v\\x.db"), "C:/v/");
    std::string cwdText = cwd;
    EXPECT_EQ(*absoluteFilePath("sub/x.db"), cwdText + "/sub/x.db");
    EXPECT_EQ(*absoluteDirectory("sub/x.db"), cwdText + "/sub/");
    EXPECT_FALSE(absoluteFilePath(nullptr));
}

TEST(Paths, ListDirectory) {
    char dirTemplate[] = "/tmp/tessivane-list-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    std::ofstream(dir + "/a.txt") << "a";
    std::ofstream(dir + "/b.txt") << "b";

    std::set<std::string> seen;
    auto collect = [&seen](const char *path, void *) {
        seen.insert(path);
        return 0;
    };
    // The slash at the end of the directory is not doubled in the paths handed to the callback.
    // "." and ".." are reported too.
    EXPECT_EQ(listDirectory((dir + "/").c_str(), collect, nullptr), 0);
    EXPECT_EQ(seen,
              (std::set<std::string>{dir + "/.", dir + "/..", dir + "/a.txt", dir + "/b.txt"}));

    int calls = 0;
    EXPECT_EQ(
        listDirectory(
            dir.c_str(), [&calls](const char *, void *) { return ++calls == 2 ? 7 : 0; }, nullptr),
        7);
    // The listing is closed when the callback throws.
    EXPECT_THROW(
        listDirectory(
            dir.c_str(), [](const char *, void *) -> int { throwError(ERR_MISUSE); }, nullptr),
        int);
    EXPECT_EQ(listDirectory((dir + "/missing").c_str(), collect, nullptr), -1);
    EXPECT_EQ(listDirectory("", collect, nullptr), -1);
    EXPECT_EQ(listDirectory(std::string(260, 'a').c_str(), collect, nullptr), -1);

    // The directory must be empty before rmdir can remove it.
    unlink((dir + "/a.txt").c_str());
    unlink((dir + "/b.txt").c_str());
    rmdir(dir.c_str());
}

TEST(Paths, StringHelpers) {
    // Only the path that starts with two slashes is turned to backslashes; the other comes back
    // unchanged.
    EXPECT_EQ(*networkPathCopy("//srv/a/b"), "\\\\srv\\a\\b");
    EXPECT_EQ(*networkPathCopy("/srv/a"), "/srv/a");
    auto copy = duplicateString("Voix-É");
    ASSERT_TRUE(copy);
    // Letters outside ASCII keep their bytes, so "É" survives both conversions.
    lowerAscii(copy.get());
    EXPECT_STREQ(copy.get(), "voix-É");
    upperAscii(copy.get());
    EXPECT_STREQ(copy.get(), "VOIX-É");
    replaceString(copy, "other");
    EXPECT_STREQ(copy.get(), "other");
    // Replacing with null leaves the pointer empty, not pointing to an empty string.
    replaceString(copy, nullptr);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(duplicateString(nullptr));
}
