/*
 * Compiles patterns given as char32_t literals and compares what they find or replace with literal
 * results. Texts pass through cp into uint32_t vectors, then through compileRegex, and from there
 * into searchRegex or replaceRegex. Cases that need just a yes or a new text use the helpers
 * matches and replaceAll, which compile the pattern anew on each call. Cases about return codes,
 * item ends, position maps or replacement lists call the functions directly. In those,
 * replaceRegex gives 1 when it replaced something, 0 when nothing matched and a negative value
 * when it gave up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/text/unicode.h"
#include "modules/services/code_point_regex.h"

using namespace tessivane;

namespace {

std::vector<uint32_t> cp(const std::u32string &s) {
    return std::vector<uint32_t>(s.begin(), s.end());
}

std::u32string str(const std::vector<uint32_t> &v) {
    return std::u32string(v.begin(), v.end());
}

// A pattern that does not compile is recorded as a failure, but EXPECT lets the function go on and
// return a null pointer. A caller that dereferences the result has to test it first.
CodePointRegexPtr compile(const std::u32string &pattern, int grammar = REGEX_ECMASCRIPT,
                          int options = 0) {
    CodePointRegexPtr regex;
    auto p = cp(pattern);
    // The narrowing to char serves the failure message alone; code points beyond char are garbled
    // there, not in the test.
    EXPECT_EQ(compileRegex(regex, p.data(), p.size(), grammar, options), 0)
        << std::string(pattern.begin(), pattern.end());
    return regex;
}

// The text after replacing every match, or the text itself when nothing matched.
std::u32string replaceAll(const std::u32string &pattern, const std::u32string &text,
                          const std::u32string &replacement, int syntax = REPLACEMENT_ECMASCRIPT,
                          int grammar = REGEX_ECMASCRIPT, int options = 0) {
    // Goes from pattern to text in one call. The two marker texts returned on failure are no
    // expected result of these tests, so a failed compile or replacement shows up as a mismatch.
    CodePointRegexPtr regex = compile(pattern, grammar, options);
    if (!regex)
        return U"<no regex>";
    auto t = cp(text), r = cp(replacement);
    std::vector<uint32_t> out;
    // The null arguments are the item ends, the position map and the list of replacements, which a
    // caller may leave out.
    int rc = replaceRegex(regex.get(), t.data(), t.size(), r.data(), r.size(), syntax, out, nullptr,
                          nullptr, 0, nullptr);
    if (rc < 0)
        return U"<failed>";
    // On 0 the text itself is returned and out is not looked at, so a pattern without a match
    // gives its input back.
    return rc == 0 ? text : str(out);
}

// Searches anywhere in the text instead of requiring a match of the whole of it: [^\W] is found in
// a longer text as soon as one character fits. A pattern that does not compile counts as no match,
// but compile has then already failed the test.
bool matches(const std::u32string &pattern, const std::u32string &text, int options = 0,
             int grammar = REGEX_ECMASCRIPT) {
    CodePointRegexPtr regex = compile(pattern, grammar, options);
    auto t = cp(text);
    RegexMatch match;
    return regex && searchRegex(*regex, t.data(), t.size(), 0, 0, match) == 1;
}

} // namespace

// With two groups, $12 stays as it stands and is not read as $1 followed by a 2. The same goes for
// $3, $0, a lone $ and $x: a reference to nothing is copied, not dropped.
TEST(CodePointRegex, EcmaScriptReplacementReferences) {
    struct Case {
        std::u32string replacement, expected;
    } cases[] = {
        {U"$2$1", U"ba"}, {U"$3", U"$3"},     {U"$12", U"$12"}, {U"$0", U"$0"},
        {U"$$", U"$"},    {U"[$&]", U"[ab]"}, {U"$", U"$"},     {U"$x", U"$x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(replaceAll(U"(a)(b)", U"ab", c.replacement), c.expected)
            << std::string(c.replacement.begin(), c.replacement.end());
}

TEST(CodePointRegex, SedReplacementConversions) {
    // The conversion started by \U lasts until \E, so the match ab turns into AB and the
    // exclamation mark follows unchanged.
    EXPECT_EQ(replaceAll(U"ab", U"ab", U"\\U&\\E!", REPLACEMENT_SED), U"AB!");
    EXPECT_EQ(replaceAll(U"(xyz)", U"xyz", U"\\u\\1", REPLACEMENT_SED), U"Xyz");
    EXPECT_EQ(replaceAll(U"(ÉTÉ)", U"ÉTÉ", U"\\L\\1", REPLACEMENT_SED), U"été");
    // Once C++ has read the escapes, the replacement is \&\\\q and the result &\\q: of four
    // backslashes two remain, and the escaped ampersand no longer stands for the match.
    EXPECT_EQ(replaceAll(U"a", U"a", U"\\&\\\\\\q", REPLACEMENT_SED), U"&\\\\q");
    EXPECT_EQ(replaceAll(U"a", U"a", U"\\uxy", REPLACEMENT_SED), U"Xy");
    // The pattern has one group, so \2 refers to nothing, and \0 is not the whole match in this
    // syntax. Both are copied with their backslash.
    EXPECT_EQ(replaceAll(U"(a)", U"a", U"\\2\\0", REPLACEMENT_SED), U"\\2\\0");
}

// REGEX_ICASE folds case and diacritics together, REGEX_COLLATE diacritics alone, and without
// options e and é stay apart. An equivalence class such as [[=e=]] folds both without an option.
TEST(CodePointRegex, FoldingOfCaseAndDiacritics) {
    EXPECT_TRUE(matches(U"e", U"É", REGEX_ICASE));
    EXPECT_TRUE(matches(U"É", U"e", REGEX_ICASE));
    EXPECT_TRUE(matches(U"e", U"é", REGEX_COLLATE));
    EXPECT_FALSE(matches(U"e", U"E", REGEX_COLLATE));
    EXPECT_FALSE(matches(U"e", U"é"));
    // È folds to e before the range is tested, and e lies between a and f.
    EXPECT_TRUE(matches(U"[a-f]", U"È", REGEX_ICASE));
    EXPECT_TRUE(matches(U"[[=e=]]", U"Ê"));
}

TEST(CodePointRegex, ClassesFollowTheKernelTables) {
    // The underscore belongs to alnum here, as it does to \w, whereas the usual C classification
    // leaves it out.
    EXPECT_TRUE(matches(U"[[:alnum:]]", U"_"));
    EXPECT_TRUE(matches(U"\\w", U"_"));
    EXPECT_TRUE(matches(U"\\w", U"ñ"));
    EXPECT_FALSE(matches(U"[[:upper:]]", U"a"));
    // Ignoring case widens the class upper to alpha, which the traits test below checks at its
    // source.
    EXPECT_TRUE(matches(U"[[:upper:]]", U"a", REGEX_ICASE));
    EXPECT_TRUE(matches(U"\\d", U"\u0663"));
    EXPECT_TRUE(matches(U"[[:upper:][:digit:]]", U"7"));
    EXPECT_TRUE(matches(U"[^\\W]", U"x"));
    EXPECT_FALSE(matches(U"[^\\W]", U"-"));
    // é counts as a word character, so the boundaries lie between the apostrophe and the first é,
    // and between the last é and the full stop. For the same reason the next pattern finds no
    // boundary before the t.
    EXPECT_TRUE(matches(U"\\bété\\b", U"l'été."));
    EXPECT_FALSE(matches(U"\\bté", U"été"));
}

TEST(CodePointRegex, EmptyMatchesAtEveryPosition) {
    // Three characters have four positions, the end included, and x* matches empty at each: four
    // dashes.
    EXPECT_EQ(replaceAll(U"x*", U"abc", U"-"), U"-a-b-c-");
    // The run aa is replaced as one match, then an empty match is still taken right after it,
    // before the c. That gives the two dashes side by side.
    EXPECT_EQ(replaceAll(U"a*", U"baac", U"-"), U"-b--c-");
    // A lookahead consumes nothing, so the dash is inserted and the c stays.
    EXPECT_EQ(replaceAll(U"(?=c)", U"abc", U"-"), U"ab-c");
    EXPECT_EQ(replaceAll(U"^", U"ab", U">"), U">ab");
    EXPECT_EQ(replaceAll(U"$", U"ab", U"<"), U"ab<");
}

TEST(CodePointRegex, GrammarsAndTheirMatches) {
    // POSIX grammars take the longest match at the leftmost position.
    EXPECT_EQ(replaceAll(U"a|ab", U"abc", U"X"), U"Xbc");
    // The same pattern and text as above, but the longest match ab wins over the alternative
    // written first, which leaves only c.
    EXPECT_EQ(replaceAll(U"a|ab", U"abc", U"X", REPLACEMENT_ECMASCRIPT, REGEX_EXTENDED), U"Xc");
    // Taking ab and c covers three characters, taking a and bcd covers four. The longer total
    // wins, and the groups must be those of that match.
    EXPECT_EQ(
        replaceAll(U"(a|ab)(c|bcd)", U"abcd", U"[$1,$2]", REPLACEMENT_ECMASCRIPT, REGEX_EGREP),
        U"[a,bcd]");
    EXPECT_EQ(replaceAll(U"\\(a*\\)b\\1", U"aabaa", U"<\\1>", REPLACEMENT_SED, REGEX_BASIC),
              U"<aa>");
    // The extended grammar has no lazy repeats and reads the question mark as an optional a+. It
    // takes aaa at once and then matches empty at the end, hence two replacements; ECMAScript
    // below takes one a at a time.
    EXPECT_EQ(replaceAll(U"a+?", U"aaa", U"X", REPLACEMENT_ECMASCRIPT, REGEX_EXTENDED), U"XX");
    EXPECT_EQ(replaceAll(U"a+?", U"aaa", U"X"), U"XXX");
    EXPECT_EQ(replaceAll(U"a\\{2\\}", U"aaaa", U"X", REPLACEMENT_ECMASCRIPT, REGEX_GREP), U"XX");
    // In the grep grammar a newline separates alternatives, so the pattern means x or b, and each
    // is replaced on its own.
    EXPECT_EQ(replaceAll(U"x\nb", U"abx", U"-", REPLACEMENT_ECMASCRIPT, REGEX_GREP), U"a--");
    EXPECT_EQ(replaceAll(U"\\/\\t", U"a/\tb", U"-", REPLACEMENT_ECMASCRIPT, REGEX_AWK), U"a-b");
    // A star with nothing before it is an ordinary character in the basic grammar, while the
    // refusal test below expects ECMAScript to reject the same pattern.
    EXPECT_EQ(replaceAll(U"*a", U"x*a", U"-", REPLACEMENT_ECMASCRIPT, REGEX_BASIC), U"x-");
    // A closing bracket placed first in a bracket expression is a member of it, so the class holds
    // ] and a.
    EXPECT_EQ(replaceAll(U"[]a]", U"]a", U"-", REPLACEMENT_ECMASCRIPT, REGEX_EXTENDED), U"--");
}

TEST(CodePointRegex, RefusedPatternsLeaveNoExpression) {
    // Each entry breaks an ECMAScript rule: unbalanced brackets, a repeat of nothing or of a
    // repeat, reversed bounds, lookbehind, a reference to a group that is not yet closed, an
    // unknown class, or a short hex escape.
    const std::vector<std::u32string> refused = {
        U"(",      U"a)",     U"[a",         U"*a",    U"a**",  U"a{2,1}", U"(?<=a)b",
        U"\\1(a)", U"(a\\1)", U"[[:nope:]]", U"[z-a]", U"\\x4", U"^*"};
    for (const std::u32string &bad : refused) {
        CodePointRegexPtr regex;
        auto p = cp(bad);
        EXPECT_EQ(compileRegex(regex, p.data(), p.size(), REGEX_ECMASCRIPT, 0), -1)
            << std::string(bad.begin(), bad.end());
        // A refusal must leave the pointer empty, since callers test it to learn whether there is
        // an expression.
        EXPECT_FALSE(regex);
    }
    CodePointRegexPtr regex;
    auto p = cp(U"a");
    EXPECT_EQ(compileRegex(regex, p.data(), p.size(), 7, 0), -1);
    EXPECT_EQ(compileRegex(regex, p.data(), p.size(), REGEX_ECMASCRIPT, -1), -1);
    // One code point above the limit, so the refusal comes from the length and not from the
    // pattern, which is a plain run of letters.
    std::vector<uint32_t> huge(MAX_PATTERN_CODE_POINTS + 1, 'a');
    EXPECT_EQ(compileRegex(regex, huge.data(), huge.size(), REGEX_ECMASCRIPT, 0), -1);
    auto q = cp(U"(a)");
    // The pointer that went through the refusals is used again and must accept a good pattern.
    // ASSERT is needed because the next line dereferences it.
    ASSERT_EQ(compileRegex(regex, q.data(), q.size(), REGEX_ECMASCRIPT, REGEX_NOSUBS), 0);
    EXPECT_EQ(regexGroupCount(*regex), 0u);
}

TEST(CodePointRegex, CatastrophicBacktrackingGivesUp) {
    // Without a y in the text, (x+x+)+ can split the run of x in exponentially many ways before it
    // fails. The search has to stop by itself and say so with -2, which differs from the 0 of no
    // match.
    CodePointRegexPtr regex = compile(U"(a|aa)+$|(x+x+)+y");
    std::vector<uint32_t> text(5000, 'x');
    std::vector<uint32_t> replacement = cp(U"-"), out;
    EXPECT_EQ(replaceRegex(regex.get(), text.data(), text.size(), replacement.data(), 1,
                           REPLACEMENT_ECMASCRIPT, out, nullptr, nullptr, 0, nullptr),
              -2);
}

TEST(CodePointRegex, MapPositionsAlignsOrScales) {
    auto km = cp(U"km"), kilometres = cp(U"kilometres");
    // Position 4 of kilometres is its m, which aligns with the m at position 1 of km. Plain
    // scaling would give 4 * 2 / 10 = 0.
    EXPECT_EQ(mapPositions(4, kilometres.data(), 10, km.data(), 2), 1u);
    std::vector<uint32_t> long1(100, 'a'), long2(30, 'b');
    // The two texts share no letter, so the position is scaled with integer division: 1 gives 0,
    // 50 gives 15 and 99 gives 29.
    for (size_t a : {1u, 50u, 99u})
        EXPECT_EQ(mapPositions(a, long1.data(), 100, long2.data(), 30), a * 30 / 100);
    auto from = cp(U"12 h 30"), to = cp(U"douze heures trente");
    // The h at position 3 aligns with the h of heures at position 6; scaling would give 3 * 19 / 7
    // = 8.
    EXPECT_EQ(mapPositions(3, from.data(), from.size(), to.data(), to.size()), 6u);
}

TEST(CodePointRegex, ItemEndsAndPositionMapFollowReplacements) {
    CodePointRegexPtr regex = compile(U"km");
    auto text = cp(U"3 km et 5 km"), replacement = cp(U"kilomètres");
    // Ends: at the start of the first match, at its end, inside the second, at the text end.
    std::vector<uint32_t> ends = {2, 4, 11, 12};
    // One element more than the text has characters, so that the position after the last one is
    // mapped too.
    std::vector<int32_t> map(text.size() + 1);
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<int32_t>(i);
    std::vector<uint32_t> out;
    std::vector<RegexReplacement> done;
    ASSERT_EQ(replaceRegex(regex.get(), text.data(), text.size(), replacement.data(),
                           replacement.size(), REPLACEMENT_ECMASCRIPT, out, &ends, &map, 0, &done),
              1);
    EXPECT_EQ(str(out), U"3 kilomètres et 5 kilomètres");
    ASSERT_EQ(done.size(), 2u);
    // An end at the start of a match stays before the replacement, while the end at its close, 4,
    // moves to 2 + 10 = 12.
    EXPECT_EQ(ends[0], 2u);
    EXPECT_EQ(ends[1], 12u);
    // The second replacement starts at 12 + 6 = 18 in the new text. An end inside the match is
    // placed within the replacement by mapPositions.
    EXPECT_EQ(ends[2], 18u + mapPositions(1, text.data() + 10, 2, replacement.data(), 10));
    EXPECT_EQ(ends[3], static_cast<uint32_t>(out.size()));
    EXPECT_EQ(map[1], 1);
    // Positions 2 and 3 held the replaced km and have no counterpart any more; the blank after it,
    // position 4, moves to 12.
    EXPECT_EQ(map[2], -1);
    EXPECT_EQ(map[3], -1);
    EXPECT_EQ(map[4], 12);
    EXPECT_EQ(map[12], static_cast<int32_t>(out.size()));
}

TEST(CodePointRegex, TraitsFollowTheKernelTables) {
    using T = CodePointRegexTraits;
    std::u32string upper = U"UPPER";
    EXPECT_EQ(T::lookupClassname(cp(upper).data(), upper.size(), false), T::UPPER);
    EXPECT_EQ(T::lookupClassname(cp(upper).data(), upper.size(), true), T::ALPHA);
    std::u32string w = U"w";
    EXPECT_EQ(T::lookupClassname(cp(w).data(), 1, false), T::ALNUM);
    std::u32string nope = U"nope";
    EXPECT_EQ(T::lookupClassname(cp(nope).data(), nope.size(), false), 0u);
    // A mask of several classes is no either-or test: the underscore passes UPPER | DIGIT, but A,
    // which is no digit, fails it. A bracket expression with several classes therefore cannot
    // simply merge their masks.
    EXPECT_TRUE(T::isctype('_', T::ALNUM));
    EXPECT_TRUE(T::isctype('_', T::UPPER | T::DIGIT));
    EXPECT_FALSE(T::isctype('A', T::UPPER | T::DIGIT));
    EXPECT_EQ(T::translate(U'é'), U'e');
    EXPECT_EQ(T::translateNocase(U'É'), U'e');
    EXPECT_EQ(T::value('7', 8), 7);
    EXPECT_EQ(T::value('8', 8), -1);
    EXPECT_EQ(T::value('f', 16), 15);
    // The folding tables cover every code point the kernel folds or classes.
    for (uint32_t c = 0x3000; c < 0x110000; c += 0x7F) {
        // These two blocks are left out because characters there may be folded or classed.
        // Elsewhere from 0x3000 on, the sampled code points must fold to themselves and belong to
        // none of the three classes.
        if ((c >= 0xA700 && c <= 0xA7FF) || (c >= 0xFF00 && c <= 0xFFFF))
            continue;
        ASSERT_EQ(T::translateNocase(c), c) << c;
        ASSERT_FALSE(T::isctype(c, T::PRINT) || T::isctype(c, T::SPACE) || T::isctype(c, T::CNTRL))
            << c;
    }
}

TEST(CodePointRegex, PositionRunsAgreeWithThePositionMap) {
    // Three rules in a row, one of them with empty matches; the runs give the same map as the
    // array carried through each replacement.
    const std::u32string patterns[] = {U"km", U"(?=\\d)", U"\\s+"};
    const std::u32string replacements[] = {U"kilomètres", U"#", U" "};
    std::vector<uint32_t> text = cp(U"3 km  et 45  km");
    std::vector<int32_t> map(text.size() + 1);
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<int32_t>(i);
    PositionRuns runs;
    // The runs start as the identity over the same number of positions as the map, the end
    // included.
    runs.reset(text.size() + 1);
    for (int r = 0; r < 3; ++r) {
        CodePointRegexPtr regex = compile(patterns[r]);
        auto replacement = cp(replacements[r]);
        std::vector<uint32_t> out;
        std::vector<RegexReplacement> done;
        ASSERT_EQ(replaceRegex(regex.get(), text.data(), text.size(), replacement.data(),
                               replacement.size(), REPLACEMENT_ECMASCRIPT, out, nullptr, &map, 0,
                               &done),
                  1);
        // Each list of replacements speaks of positions in the text its rule was given, so the
        // lists must be applied one by one in the order of the rules.
        runs.apply(done);
        // The next rule reads the output of this one: the digits get their # first, then the
        // double blanks shrink to one.
        text = out;
    }
    EXPECT_EQ(str(text), U"#3 kilomètres et #4#5 kilomètres");
    std::vector<int32_t> fromRuns(map.size());
    runs.fill(fromRuns);
    EXPECT_EQ(fromRuns, map);
}

// The search ignores case and diacritics, but a boundary depends on the neighbours in the text: E
// fits the é of lé, yet the l before it leaves no boundary. In \ba*b the a* may be empty, so the
// boundary must also be tested in front of b.
TEST(CodePointRegex, WordBoundariesBesideLiterals) {
    struct Case {
        std::u32string pattern, text;
        bool found;
    } cases[] = {
        {U"\\bkm\\b", U"3 km.", true},   {U"\\bkm\\b", U"3kms", false}, {U"\\bkm", U"ékm", false},
        {U"\\b\\.", U"a.", true},        {U"\\b\\.", U" .", false},     {U"km\\B", U"kms", true},
        {U"\\Bkm", U" km", false},       {U"\\ba*b", U"xb", false},     {U"\\ba*b", U" b", true},
        {U"(?:x|\\bé)", U"lété", false}, {U"a\\b\\.", U"a.", true},     {U"\\bE", U"lé", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(matches(c.pattern, c.text, REGEX_ICASE), c.found)
            << std::string(c.pattern.begin(), c.pattern.end());
}
