/*
 * Checks character classes, base letters, case mapping and canonical normalisation, and the
 * growable buffer that carries code points between the steps. The helpers fill a buffer from a
 * list, run one step and return the output as a vector to compare. The table tests read the
 * decomposition records directly. The quick check is held against full composition, first on
 * chosen texts and then over all code points, so a disagreement between tables, composition and
 * quick values shows up.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "kernel/text/unicode.h"

using namespace tessivane;

namespace {

// The result is copied into a vector because the buffers release their arrays on return.
std::vector<uint32_t> compose(std::initializer_list<uint32_t> in) {
    CodePointBuffer source, output;
    EXPECT_EQ(source.append(std::data(in), in.size()), 0);
    EXPECT_EQ(composeCanonical(source, output), 0);
    return std::vector<uint32_t>(output.data, output.data + output.length);
}

// The step fills two parallel buffers, the code points and their combining classes, so both must
// have the same length.
std::vector<uint32_t> decompose(const std::vector<uint32_t> &in,
                                std::vector<uint32_t> *classOut = nullptr) {
    CodePointBuffer source, output, classes;
    EXPECT_EQ(source.append(std::data(in), in.size()), 0);
    EXPECT_EQ(decomposeCanonical(source, output, classes), 0);
    EXPECT_EQ(classes.length, output.length);
    if (classOut)
        classOut->assign(classes.data, classes.data + classes.length);
    return std::vector<uint32_t>(output.data, output.data + output.length);
}

} // namespace

TEST(UnicodeClasses, Classifiers) {
    // A combining mark counts as a letter, so a decomposed word is not broken up at its accents.
    EXPECT_TRUE(uisalpha(0x0301));
    EXPECT_TRUE(uisalpha(0x0627));
    // Arabic letters have no case and are classed as lower case only; testing for lower case
    // therefore does not tell whether an upper-case form exists.
    EXPECT_FALSE(uisupper(0x0627));
    EXPECT_TRUE(uislower(0x0627));
    EXPECT_TRUE(uisdigit(0x00BD));
    EXPECT_TRUE(uisdigit(0x0663));
    // The fraction ½ counts as a digit while the superscript ² counts as punctuation, so the digit
    // class does not promise a single decimal value.
    EXPECT_FALSE(uisdigit(0x00B2));
    EXPECT_TRUE(uispunct(0x00B2));
    EXPECT_TRUE(uispunct(0x20AC));
    EXPECT_TRUE(uisspace(0x00A0));
    EXPECT_FALSE(uisspace(0x3000));
    EXPECT_TRUE(uiscntrl(0x0085));
    EXPECT_TRUE(uisupper(0x00C9));
    EXPECT_TRUE(uislower(0x00E9));
    // Title-case digraphs count as both.
    EXPECT_TRUE(uisupper(0x01C5) && uislower(0x01C5));
    EXPECT_TRUE(uisupper(0x1E9E));
    EXPECT_TRUE(uisupper(0x2C62));
    EXPECT_TRUE(uisspace(0x2009));
    EXPECT_TRUE(uispunct(0x2014));
    EXPECT_FALSE(uispunct(0x2066));
    EXPECT_FALSE(uisprint(0x2066));
    EXPECT_TRUE(uisdigit(0x2153));
    EXPECT_TRUE(uisalnum(0x2160));
    EXPECT_TRUE(uisgraph(0x2122));
    // Arabic blocks are outside the upper, space and control tests.
    EXPECT_FALSE(uisspace(0x0604));
    EXPECT_FALSE(uispunct(0x0604));
    EXPECT_TRUE(uispunct(0x061F));
    EXPECT_TRUE(uiscombining(0x064E));
    // The tatweel is no accent but belongs to the combining class, in line with its removal
    // together with the marks in the charset tests.
    EXPECT_TRUE(uiscombining(0x0640));
    EXPECT_FALSE(uiscombining('a'));
    // Greek and Chinese characters belong to no letter class here, so a false answer does not mean
    // that a character is no letter.
    EXPECT_FALSE(uisalpha(0x0391));
    EXPECT_FALSE(uisalpha(0x4E00));
}

TEST(UnicodeClasses, AsciiAndFullWidthForms) {
    for (uint32_t c = 0; c < 0x80; ++c) {
        // The answer is compared with 0 first, so any non-zero value of a classifier counts as
        // true.
        EXPECT_EQ(uisalpha(c) != 0, (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) << c;
        EXPECT_EQ(uisspace(c) != 0, c == ' ' || (c >= '\t' && c <= '\r')) << c;
    }
    EXPECT_TRUE(uisupper(0xFF21));
    EXPECT_TRUE(uisdigit(0xFF10));
    EXPECT_TRUE(uispunct(0xFF01));
    EXPECT_TRUE(uisxdigit('F'));
    EXPECT_FALSE(uisxdigit(0xFF26));
    // The full-width copies of ASCII run from U+FF01 to U+FF5E; U+FF5F is just past them and must
    // not be mapped into the ASCII range.
    EXPECT_FALSE(uisalpha(0xFF5F));
}

TEST(UnicodeBaseLetter, Folding) {
    // Where both values are equal the character has no base letter: Æ would need two letters, and
    // Greek is not folded. U+1EA5 loses its two accents in one step.
    struct Case {
        uint32_t in, out;
    } cases[] = {
        {0x00E9, 'e'},    {0x0142, 'l'},    {0x1E9E, 'S'},    {0x2019, '\''}, {0x0663, '3'},
        {0x0623, 0x0623}, {0x0625, 0x0627}, {0x0671, 0x0627}, {0x00C5, 'A'},  {0x1EA5, 'a'},
        {0x01D6, 'u'},    {0x00D8, 'O'},    {0x0254, 'o'},    {0x2C7F, 'Z'},  {0x201C, '"'},
        {0x2000, ' '},    {0x2011, '-'},    {0x2053, '~'},    {0xFF21, 'A'},  {0x00C6, 0x00C6},
        {0x00D7, 0x00D7}, {0x0391, 0x0391}, {'x', 'x'},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ubaseletter(c.in), c.out) << std::hex << c.in;
}

TEST(UnicodeCase, Mapping) {
    // Dotted capital İ and dotless small ı are treated as a pair, so their case mapping never
    // leads to plain i or I.
    EXPECT_EQ(utolower(0x0130), 0x0131u);
    EXPECT_EQ(utoupper(0x0131), 0x0130u);
    // The upper case of the digraph U+01C6 is the title-case form U+01C5, which the classifiers
    // count as both upper and lower case.
    EXPECT_EQ(utoupper(0x01C6), 0x01C5u);
    EXPECT_EQ(utolower(0x0391), 0x0391u);
    EXPECT_EQ(utolower('A'), uint32_t('a'));
    EXPECT_EQ(utoupper(0x00E9), 0x00C9u);
    EXPECT_EQ(utolower(0x00C9), 0x00E9u);
    // The multiplication sign lies within the run of capitals from U+00C0 to U+00DE. Adding 0x20
    // as for its neighbours would turn it into the division sign.
    EXPECT_EQ(utolower(0x00D7), 0x00D7u);
    // The ÿ has its capital outside Latin-1; subtracting 0x20 would give 0xDF, the letter ß.
    EXPECT_EQ(utoupper(0x00FF), 0x0178u);
    EXPECT_EQ(utolower(0x0178), 0x00FFu);
    // Here the capital is the even number of the pair, but in the line below it is the odd one,
    // 0x017D, so no single parity rule serves the whole block.
    EXPECT_EQ(utolower(0x0100), 0x0101u);
    EXPECT_EQ(utoupper(0x017E), 0x017Du);
    EXPECT_EQ(utolower(0xFF21), 0xFF41u);
    EXPECT_EQ(utoupper(0xFF41), 0xFF21u);
    // Pairs outside the regular runs.
    EXPECT_EQ(utolower(0x0181), 0x0253u);
    EXPECT_EQ(utoupper(0x0253), 0x0181u);
    EXPECT_EQ(utoupper(0x0265), 0xA78Du);
    EXPECT_EQ(utolower(0x2C7E), 0x023Fu);
    // Regular runs of Latin Extended-B.
    EXPECT_EQ(utolower(0x01CD), 0x01CEu);
    EXPECT_EQ(utoupper(0x01CE), 0x01CDu);
    EXPECT_EQ(utoupper(0x01AA), 0x01AAu);
    EXPECT_EQ(utoupper(0x0221), 0x0221u);
}

TEST(UnicodeNormalisation, Table) {
    // Every bucket is sorted and closed by a record of code point 0.
    int records = 0, excluded = 0;
    // A record's bucket is given by the low seven bits of its code point: U+00E9 is in bucket
    // 0x69. A search walks one bucket up to the closing zero, so the records must be in the right
    // bucket, in ascending order and without duplicates.
    for (int b = 0; b < 128; ++b) {
        const DecompositionRecord *r = decompositionRecords + decompositionBuckets[b];
        int32_t previous = 0;
        for (; r->codePoint != 0; ++r) {
            EXPECT_EQ(r->codePoint & 0x7F, b);
            EXPECT_GT(r->codePoint, previous);
            previous = r->codePoint;
            ++records;
            excluded += r->excluded;
        }
    }
    // The totals catch a lost or added record, which the order within a bucket would not reveal.
    // They have to be changed together with the table.
    EXPECT_EQ(records, 2870);
    EXPECT_EQ(excluded, 81);
    const DecompositionRecord *r = findDecomposition(0x00E9);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->first, 'e');
    EXPECT_EQ(r->second, 0x0301);
    // Marks have records too, though U+0301 does not decompose: the record carries the combining
    // class.
    r = findDecomposition(0x0301);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->combiningClass, 230);
    EXPECT_EQ(findDecomposition('e'), nullptr);
    EXPECT_EQ(findDecomposition(0), nullptr);
    // Hangul syllables have no records, because their decomposition is computed from the code
    // point.
    EXPECT_EQ(findDecomposition(0xAC00), nullptr);
    ASSERT_NE(findDecomposition(0x2FA1D), nullptr);
    EXPECT_EQ(findComposition('A', 0x030A)->codePoint, 0x00C5);
    // The pair is that of U+0958, which is excluded from composition: it can be taken apart but is
    // never put together again.
    EXPECT_EQ(findComposition(0x0915, 0x093C), nullptr);
    EXPECT_EQ(findComposition('q', 0x0301), nullptr);
    // Every pair of the table is found, unless excluded.
    for (const DecompositionRecord &d : decompositionRecords)
        if (d.codePoint != 0 && d.second != 0) {
            // Pointers are compared, so the search must return this very record. Two records that
            // share a pair without being excluded would fail here.
            EXPECT_EQ(findComposition(d.first, d.second), d.excluded ? nullptr : &d)
                << std::hex << d.codePoint;
        }
}

TEST(UnicodeNormalisation, Decomposition) {
    std::vector<uint32_t> classes;
    // The mark below has class 220 and the one above class 230, so they change places; the classes
    // must move along with them.
    EXPECT_EQ(decompose({'a', 0x0301, 0x0316}, &classes),
              (std::vector<uint32_t>{'a', 0x0316, 0x0301}));
    EXPECT_EQ(classes, (std::vector<uint32_t>{0, 220, 230}));
    // Full decomposition through pairs and singletons.
    EXPECT_EQ(decompose({0x1EA5}), (std::vector<uint32_t>{'a', 0x0302, 0x0301}));
    EXPECT_EQ(decompose({0x212B}), (std::vector<uint32_t>{'A', 0x030A}));
    // The offset of U+AC01 from U+AC00 is 1, which means first leading consonant, first vowel and
    // trailing consonant 1, U+11A8. At offset 0 there is no trailing part, so U+AC00 gives only
    // two jamo.
    EXPECT_EQ(decompose({0xAC01}), (std::vector<uint32_t>{0x1100, 0x1161, 0x11A8}));
    EXPECT_EQ(decompose({0xAC00}), (std::vector<uint32_t>{0x1100, 0x1161}));
    // Marks of one class keep their order; starters never move.
    EXPECT_EQ(decompose({'a', 0x0301, 0x0300, 'b', 0x0316}),
              (std::vector<uint32_t>{'a', 0x0301, 0x0300, 'b', 0x0316}));
    EXPECT_EQ(decompose({}), std::vector<uint32_t>{});
    // A long run of marks of two classes, interleaved: each class gathered, in order.
    std::vector<uint32_t> run{'a'}, sorted{'a'};
    // Ten thousand marks behind one starter form a single run to reorder. The marks of class 220
    // must all come first, without any limit on the length of a run.
    for (int i = 0; i < 5000; ++i)
        run.insert(run.end(), {0x0301, 0x0316});
    sorted.insert(sorted.end(), 5000, 0x0316);
    sorted.insert(sorted.end(), 5000, 0x0301);
    EXPECT_EQ(decompose(run), sorted);
}

TEST(UnicodeNormalisation, Composition) {
    EXPECT_EQ(compose({'A', 0x030A}), std::vector<uint32_t>{0x00C5});
    EXPECT_EQ(compose({0x1100, 0x1161, 0x11A8}), std::vector<uint32_t>{0xAC01});
    EXPECT_EQ(compose({0x1100, 0x1161, 'x'}), (std::vector<uint32_t>{0xAC00, 'x'}));
    // The excluded letter is decomposed and then not composed again, so composition can make a
    // text longer.
    EXPECT_EQ(compose({0x0958}), (std::vector<uint32_t>{0x0915, 0x093C}));
    EXPECT_EQ(compose({0x0915, 0x093C}), (std::vector<uint32_t>{0x0915, 0x093C}));
    // The Angstrom sign decomposes to A and a ring, and that pair composes to U+00C5, so the sign
    // itself never comes back.
    EXPECT_EQ(compose({0x212B}), std::vector<uint32_t>{0x00C5});
    // Marks in any canonical order reach their starter; a blocked mark stays.
    EXPECT_EQ(compose({'a', 0x0316, 0x0301}), (std::vector<uint32_t>{0x00E1, 0x0316}));
    EXPECT_EQ(compose({'a', 0x0301, 0x0316}), (std::vector<uint32_t>{0x00E1, 0x0316}));
    EXPECT_EQ(compose({'a', 0x0302, 0x0301}), std::vector<uint32_t>{0x1EA5});
    // The first acute joins the a. The second finds no pair with á and has to stay as a mark.
    EXPECT_EQ(compose({'a', 0x0301, 0x0301}), (std::vector<uint32_t>{0x00E1, 0x0301}));
    EXPECT_EQ(compose({'e', 0x0301, 't', 'e', 0x0301}),
              (std::vector<uint32_t>{0x00E9, 't', 0x00E9}));
    // No starter: the marks stay as they are.
    EXPECT_EQ(compose({0x0301, 0x0316}), (std::vector<uint32_t>{0x0316, 0x0301}));
    EXPECT_EQ(compose({0x0301, 'e', 0x0301}), (std::vector<uint32_t>{0x0301, 0x00E9}));
}

TEST(CodePointBuffer, Operations) {
    CodePointBuffer b;
    for (uint32_t i = 0; i < 17; ++i)
        ASSERT_EQ(b.push(i), 0);
    EXPECT_EQ(b.length, 17u);
    EXPECT_EQ(b.capacity, 32u);
    // The range would reach from 15 to 18, past the length of 17. It is refused as a whole and
    // nothing is erased.
    EXPECT_EQ(b.erase(15, 3), -1);
    // Positions 1 to 15 go, so the values 0 and 16 remain and 16 moves up to position 1.
    EXPECT_EQ(b.erase(1, 15), 0);
    ASSERT_EQ(b.length, 2u);
    EXPECT_EQ(b.data[1], 16u);
    EXPECT_EQ(b.swap(0, 1), 0);
    EXPECT_EQ(b.swap(0, 2), -1);
    EXPECT_EQ(b.data[0], 16u);
    b.set(1, 7);
    // Setting a position at or beyond the length is ignored and does not extend the buffer.
    b.set(2, 9);
    EXPECT_EQ(b.data[1], 7u);
    EXPECT_EQ(b.length, 2u);

    CodePointBuffer c;
    const uint32_t same[] = {16, 7};
    EXPECT_EQ(c.append(same, 2), 0);
    EXPECT_EQ(b.compare(c), 0);
    c.set(1, 8);
    // A difference gives 1 even though 7 is less than 8: the result tells equal from unequal and
    // cannot be used for sorting.
    EXPECT_EQ(b.compare(c), 1);
    EXPECT_EQ(c.push(1), 0);
    EXPECT_EQ(b.compare(c), 1);

    EXPECT_EQ(b.reserve(100), 0);
    EXPECT_EQ(b.capacity, 100u);
    EXPECT_EQ(b.data[0], 16u);
    // The reset empties the buffer but keeps the larger array, so a buffer that is used again need
    // not allocate.
    EXPECT_EQ(b.reset(10), 0);
    EXPECT_EQ(b.length, 0u);
    EXPECT_EQ(b.capacity, 100u);

    // The array passes to the caller, who now owns it, and the buffer is left empty but usable:
    // the next push allocates anew.
    std::unique_ptr<uint32_t[]> array = c.detach();
    EXPECT_EQ(array[0], 16u);
    EXPECT_EQ(c.data, nullptr);
    EXPECT_EQ(c.length, 0u);
    EXPECT_EQ(c.capacity, 0u);
    EXPECT_EQ(c.push(5), 0);
    EXPECT_EQ(c.data[0], 5u);
}

namespace {

bool quick(const std::vector<uint32_t> &in) {
    return isQuickComposed(in.data(), in.size());
}

std::vector<uint32_t> composeVector(const std::vector<uint32_t> &in) {
    CodePointBuffer source, output;
    EXPECT_EQ(source.append(in.data(), in.size()), 0);
    EXPECT_EQ(composeCanonical(source, output), 0);
    return std::vector<uint32_t>(output.data, output.data + output.length);
}

} // namespace

TEST(UnicodeNormalisation, QuickCheckCases) {
    struct Case {
        std::vector<uint32_t> text;
        bool quick;
    };
    const Case cases[] = {
        {{}, true},
        {{'p', 'l', 'a', 'i', 'n'}, true},
        {{0x00E9, 't', 0x00E9}, true},
        {{0x00E9, 0x0316}, true},       // a mark that composes with nothing
        {{'a', 0x0316, 0x0305}, true},  // classes 220 then 230: in order
        {{'a', 0x0305, 0x0316}, false}, // out of order: composition reorders them
        {{'e', 0x0301}, false},         // a pair's second element
        {{0x0301}, false},
        {{0x212B}, false},         // singleton
        {{0x0958}, false},         // excluded
        {{0x0344}, false},         // decomposition into marks
        {{0x0F73}, false},         // decomposition starting with a mark
        {{0xAC00}, true},          // Hangul syllable
        {{0xAC00, 0x11A8}, false}, // trailing jamo joins the syllable
        {{0x1100, 0x1161}, false}, // vowel jamo joins the leading one
        {{0x110000}, false},       // no code point
    };
    for (const Case &c : cases) {
        EXPECT_EQ(quick(c.text), c.quick) << testing::PrintToString(c.text);
        // The check promises something in one direction only: a passed text must be composed
        // unchanged, but a refused one may turn out unchanged too, as U+0301 alone does.
        if (c.quick) {
            EXPECT_EQ(composeVector(c.text), c.text);
        }
    }
}

// Every code point, alone and beside a composed letter and a mark: whatever the quick check
// passes, composition returns unchanged; whatever it refuses, composition changes alone or
// composes as a pair's second element. The passed texts are joined by spaces (a space composes
// with nothing and ends every run of marks) and composed at once, then one by one on a change.
TEST(UnicodeNormalisation, QuickCheckSweep) {
    // The three contexts are the code point alone, after a composed é, and before a mark below.
    const std::vector<std::vector<uint32_t>> contexts = {{}, {0x00E9}, {0x0316}};
    for (size_t k = 0; k < contexts.size(); ++k) {
        std::vector<uint32_t> joined;
        for (uint32_t c = 0; c < 0x110000; ++c) {
            uint32_t text[2] = {c, 0};
            size_t n = 1;
            if (k == 1) {
                text[0] = contexts[k][0];
                text[n++] = c;
            } else if (k == 2) {
                text[n++] = contexts[k][0];
            }
            // The space is left out because it separates the pieces in the joined text; as a piece
            // it would make the borders ambiguous.
            if (c == ' ' || !isQuickComposed(text, n))
                continue;
            joined.insert(joined.end(), text, text + n);
            joined.push_back(' ');
        }
        // One composition of the joined text clears every piece at once. Only when it differs are
        // the pieces composed singly to name those at fault, up to ten.
        if (composeVector(joined) == joined)
            continue;
        int failures = 0;
        for (size_t i = 0; i < joined.size() && failures < 10;) {
            size_t end = i;
            while (joined[end] != ' ')
                ++end;
            std::vector<uint32_t> text(joined.begin() + i, joined.begin() + end);
            if (composeVector(text) != text) {
                ADD_FAILURE() << "passes but composes otherwise: " << testing::PrintToString(text);
                ++failures;
            }
            i = end + 1;
        }
        // If the joined text changed but no piece does alone, then pieces acted on each other
        // across a space, and the joining itself is no longer valid.
        EXPECT_GT(failures, 0) << "the joined text changed, no piece alone";
    }

    // Marks the code points that can be the second element of a composing pair. Such a character
    // may be unchanged alone and still has to be refused, since the one before it could absorb it.
    std::vector<bool> second(0x110000);
    for (int i = 0; i < compositionPairCount; ++i) {
        const DecompositionRecord &r = decompositionRecords[compositionIndex[i]];
        const DecompositionRecord *first = findDecomposition(static_cast<uint32_t>(r.first));
        // Excluded pairs never compose, and a pair whose result or first element has a combining
        // class other than 0 does not start from a starter, so neither justifies a refusal.
        if (!r.excluded && r.combiningClass == 0 && (!first || first->combiningClass == 0))
            second[static_cast<size_t>(r.second)] = true;
    }
    // Vowel and trailing jamo join by computation and not through the table, so their ranges have
    // to be added by hand.
    for (uint32_t c = 0x1161; c <= 0x1175; ++c)
        second[c] = true;
    for (uint32_t c = 0x11A8; c <= 0x11C2; ++c)
        second[c] = true;
    int failures = 0;
    for (uint32_t c = 0; c < 0x110000 && failures < 10; ++c) {
        // One value serves two purposes: either it is nfcNotYes, or it is the combining class,
        // which must agree with the record or be 0 where there is none.
        uint8_t value = nfcQuickValue(c);
        const DecompositionRecord *r = findDecomposition(c);
        if (value == nfcNotYes) {
            if (composeVector({c}) == std::vector<uint32_t>{c} && !second[c]) {
                ADD_FAILURE() << "U+" << std::hex << c << " refused without cause";
                ++failures;
            }
        } else if (value != (r ? r->combiningClass : 0)) {
            ADD_FAILURE() << "U+" << std::hex << c << " has the wrong class";
            ++failures;
        }
    }
    // The first value beyond the last code point is refused instead of being looked up.
    EXPECT_EQ(nfcQuickValue(0x110000), nfcNotYes);
}
