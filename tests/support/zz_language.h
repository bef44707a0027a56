#pragma once
// The test language "zz": small hand-made tables for testing the polyglot bases before any
// real language exists.
#include "modules/polyglot/tagset.h"

namespace tessivane::test {

// A tag tree of the Spanish shape: nouns N {C, .} {t, .} {e, c, .} {s, p, .} {m, f, .}, where
// "N." continues at the fourth position; verbs V {C, .} {n, .} {n, .}; punctuation F.
inline const TagNode zzTagTree[] = {
    /* 0 */ {1, "N", &zzTagTree[1], &zzTagTree[3]},
    /* 1 */ {1, "V", &zzTagTree[2], &zzTagTree[5]},
    /* 2 */ {1, "F", nullptr, nullptr},
    /* 3 */ {1, "C", &zzTagTree[4], &zzTagTree[7]},
    /* 4 */ {1, ".", nullptr, &zzTagTree[11]},
    /* 5 */ {1, "C", &zzTagTree[6], &zzTagTree[9]},
    /* 6 */ {1, ".", nullptr, &zzTagTree[9]},
    /* 7 */ {1, "t", &zzTagTree[8], &zzTagTree[11]},
    /* 8 */ {1, ".", nullptr, &zzTagTree[11]},
    /* 9 */ {1, "n", &zzTagTree[10], &zzTagTree[14]},
    /* 10 */ {1, ".", nullptr, &zzTagTree[14]},
    /* 11 */ {1, "e", &zzTagTree[12], &zzTagTree[16]},
    /* 12 */ {1, "c", &zzTagTree[13], &zzTagTree[16]},
    /* 13 */ {1, ".", nullptr, &zzTagTree[16]},
    /* 14 */ {1, "n", &zzTagTree[15], nullptr},
    /* 15 */ {1, ".", nullptr, nullptr},
    /* 16 */ {1, "s", &zzTagTree[17], &zzTagTree[19]},
    /* 17 */ {1, "p", &zzTagTree[18], &zzTagTree[19]},
    /* 18 */ {1, ".", nullptr, &zzTagTree[19]},
    /* 19 */ {1, "m", &zzTagTree[20], nullptr},
    /* 20 */ {1, "f", &zzTagTree[21], nullptr},
    /* 21 */ {1, ".", nullptr, nullptr},
};

// A language code no real language uses.
constexpr int ZZ_LANGUAGE_CODE = 9999;

} // namespace tessivane::test
