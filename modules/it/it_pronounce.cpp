/*
 * Decides whether a sequence of phoneme ids keeps to a set of sound-order rules.
 * it_checkPhonotactics drops negative ids, cuts the rest into runs of one phoneme class and
 * rejects the sequence at the first bad run. Consonant runs go to it_checkOnset at the start, to
 * it_checkCoda at the end, and to both between, where a run must divide into a coda and an onset.
 * Both checks read phoneme features from the alphabet and compare a few ids directly.
 */
#include "modules/it/it_pronounce.h"

#include <new>
#include <vector>

#include "kernel/core/errors.h"
#include "modules/polyglot/phoneme_alphabet.h"

namespace tessivane {

namespace {

// These values are compared directly with what the alphabet returns, so they can't be renumbered
// here alone.
enum Manner { PLOSIVE = 0, NASAL = 1, TRILL = 2, FRICATIVE = 4, LATERAL = 6 };
enum Place { DENTAL = 2, ALVEOLAR = 4, GLOTTAL = 11 };
enum SymbolClass {
    SYMBOL_VOWEL = 0,
    SYMBOL_SEMIVOWEL = 1,
    SYMBOL_CONSONANT = 2,
    SYMBOL_OPTIONAL_VOWEL = 3,
    SYMBOL_MARK = 4
};

// The ids the cluster tests compare with, looked up once: every Italian module has the same
// alphabet.
struct Ids {
    int32_t t, d, k, g, s, z, m, n, b, l, v;
};

// The first call's alphabet fixes the ids for the whole process; later arguments are not looked
// at.
const Ids &idsOf(const PhonemeAlphabet &alphabet) {
    static const Ids ids = [&alphabet] {
        auto id = [&](const char *symbol) { return alphabet.index(symbol); };
        return Ids{id("t"), id("d"), id("k"), id("g"), id("s"), id("z"),
                   id("m"), id("n"), id("b"), id("l"), id("v")};
    }();
    return ids;
}

// The features of a cluster's phonemes.
struct Features {
    const PhonemeAlphabet &a;
    bool plosive(int32_t p) const { return a.manner(p) == PLOSIVE; }
    bool nasal(int32_t p) const { return a.manner(p) == NASAL; }
    bool trill(int32_t p) const { return a.manner(p) == TRILL; }
    bool fricative(int32_t p) const { return a.manner(p) == FRICATIVE; }
    bool lateral(int32_t p) const { return a.manner(p) == LATERAL; }
    // Testing for 1 and 0 separately leaves a phoneme with another value neither voiceless nor
    // voiced.
    bool voiceless(int32_t p) const { return a.voiceless(p) == 1; }
    bool voiced(int32_t p) const { return a.voiceless(p) == 0; }
    bool dental(int32_t p) const { return a.place(p) == DENTAL; }
    bool alveolar(int32_t p) const { return a.place(p) == ALVEOLAR; }
    bool glottal(int32_t p) const { return a.place(p) == GLOTTAL; }
    // Semivowels are recognised by class, the other sonorants by manner.
    bool sonorant(int32_t p) const {
        return nasal(p) || lateral(p) || trill(p) || a.phonemeClass(p) == SYMBOL_SEMIVOWEL;
    }
    bool obstruent(int32_t p) const { return plosive(p) || fricative(p); }
};

struct Element {
    int32_t id;
    int32_t phonemeClass;
};

} // namespace

// Clusters of up to one phoneme pass and those over three fail. Setting strict admits extra
// clusters; it takes none away.
bool it_checkOnset(const PhonemeAlphabet &alphabet, const int32_t *c, size_t n, bool strict) {
    if (n <= 1)
        return true;
    const Ids &id = idsOf(alphabet);
    const Features f{alphabet};
    if (n == 2) {
        if (f.plosive(c[0]) && !f.glottal(c[0])) {
            // Dental plosives return here, so a lateral after one is refused, while the other
            // plosives below accept it.
            if (f.dental(c[0]))
                return f.trill(c[1]) || f.nasal(c[1]) || c[1] == id.b || c[1] == id.v ||
                       (strict && f.voiceless(c[0]) && c[1] == id.s);
            return f.lateral(c[1]) || f.trill(c[1]) ||
                   (f.voiceless(c[0]) && (c[1] == id.s || c[1] == id.n || c[1] == id.t)) ||
                   (c[0] == id.k && c[1] == id.m);
        }
        // Besides liquids, a fricative takes a partner that gives the same voiceless answer, so a
        // voiceless fricative goes with a voiceless plosive but not with a voiced one.
        if (f.fricative(c[0]))
            return f.lateral(c[1]) || f.trill(c[1]) || f.voiceless(c[0]) == f.voiceless(c[1]);
        if (f.nasal(c[0]))
            return f.nasal(c[1]) || f.lateral(c[1]) || f.dental(c[1]);
        return c[0] == id.l && c[1] == id.v;
    }
    if (n == 3) {
        // The two liquid patterns mirror each other in voicing: s, voiceless obstruent, liquid, as
        // in s p r, and z, voiced obstruent, liquid. With strict, another fricative of the same
        // voicing may replace s or z.
        const bool liquid = f.lateral(c[2]) || f.trill(c[2]);
        if (liquid && f.obstruent(c[1]) && f.voiceless(c[1]) &&
            (c[0] == id.s || (strict && f.fricative(c[0]) && f.voiceless(c[0]))))
            return true;
        if (liquid && f.obstruent(c[1]) && f.voiced(c[1]) &&
            (c[0] == id.z || (strict && f.fricative(c[0]) && f.voiced(c[0]))))
            return true;
        if (!f.alveolar(c[2]))
            return false;
        return ((f.plosive(c[0]) || c[0] == id.v) && f.trill(c[1])) ||
               (f.nasal(c[0]) && f.dental(c[1]));
    }
    return false;
}

// Has the same length limits as it_checkOnset, and strict again only adds clusters.
bool it_checkCoda(const PhonemeAlphabet &alphabet, const int32_t *c, size_t n, bool strict) {
    if (n <= 1)
        return true;
    const Ids &id = idsOf(alphabet);
    const Features f{alphabet};
    auto voicelessPlosive = [&](int32_t p) { return f.plosive(p) && f.voiceless(p); };
    auto voicelessFricative = [&](int32_t p) { return f.fricative(p) && f.voiceless(p); };
    if (n == 2) {
        if (f.sonorant(c[0]) || f.trill(c[1]))
            return true;
        if (voicelessFricative(c[0]) && voicelessPlosive(c[1]))
            return true;
        if (c[1] == id.s)
            return true;
        if ((voicelessPlosive(c[0]) && voicelessFricative(c[1])) ||
            (f.plosive(c[0]) && f.voiced(c[0]) && f.fricative(c[1]) && f.voiced(c[1])))
            return true;
        if (!strict)
            return false;
        // The place comparison keeps a doubled t out while letting t follow a voiceless plosive
        // made elsewhere.
        return (c[0] == id.d && c[1] == id.z) ||
               (voicelessPlosive(c[0]) && c[1] == id.t &&
                alphabet.place(c[0]) != alphabet.place(c[1])) ||
               (c[0] == id.z && (c[1] == id.m || c[1] == id.l)) || (c[0] == id.b && c[1] == id.l);
    }
    if (n == 3) {
        if (f.sonorant(c[0])) {
            if ((voicelessFricative(c[1]) && voicelessPlosive(c[2])) ||
                (voicelessPlosive(c[1]) && voicelessFricative(c[2])))
                return true;
            if ((f.nasal(c[1]) || f.lateral(c[1]) || f.trill(c[1]) ||
                 (f.plosive(c[1]) && f.voiced(c[1]))) &&
                ((f.alveolar(c[2]) && (f.nasal(c[2]) || f.lateral(c[2]) || f.trill(c[2]))) ||
                 f.plosive(c[2]) || (f.alveolar(c[2]) && f.fricative(c[2]))))
                return true;
        }
        // The sonorant case above takes a final fricative after a voiced plosive only if it is
        // alveolar; after a lateral, voiced ones of other places pass too.
        if (f.lateral(c[0]) && f.plosive(c[1]) && f.voiced(c[1]) && f.fricative(c[2]) &&
            f.voiced(c[2]))
            return true;
        if (!strict)
            return false;
        return (voicelessPlosive(c[0]) && c[1] == id.s && c[2] == id.t &&
                alphabet.place(c[0]) != alphabet.place(id.t)) ||
               (voicelessFricative(c[0]) && c[1] == id.t && c[2] == id.s) ||
               ((f.trill(c[0]) || c[0] == id.n) && c[1] == id.g && c[2] == id.s) ||
               ((f.trill(c[0]) || f.lateral(c[0]) || c[0] == id.n) && c[1] == id.d &&
                (c[2] == id.z || c[2] == id.s)) ||
               ((c[0] == id.t || c[0] == id.v) && c[1] == id.s && c[2] == id.k);
    }
    return false;
}

int it_checkPhonotactics(const PhonemeAlphabet &alphabet, const int32_t *ids, size_t count) {
    std::vector<Element> list;
    std::vector<int32_t> cluster;
    try {
        // Neither vector can outgrow count, so the later push_back calls never allocate and this
        // is the one place where memory can run out.
        list.reserve(count);
        cluster.reserve(count);
    } catch (const std::bad_alloc &) {
        throwError(ERR_MEMORY);
    }
    for (size_t i = 0; i < count; i++)
        if (ids[i] >= 0)
            list.push_back({ids[i], alphabet.phonemeClass(ids[i])});
    // Accepted before the vowel test below, so a lone consonant passes.
    if (list.size() == 1)
        return 1;
    const size_t size = list.size();
    int32_t lastClass = -1;
    bool vowel = false;
    for (size_t s = 0; s < size;) {
        int32_t x = list[s].phonemeClass;
        size_t e = s;
        while (e + 1 < size && list[e + 1].phonemeClass == x)
            e++;
        if (x == SYMBOL_SEMIVOWEL) {
            // A semivowel with no vowel beside it is a consonant, with those that follow it.
            const int32_t next = e + 1 < size ? list[e + 1].phonemeClass : -1;
            const int32_t prev = e > 0 ? list[e - 1].phonemeClass : -1;
            auto vocalic = [](int32_t c) {
                return c == SYMBOL_VOWEL || c == SYMBOL_OPTIONAL_VOWEL;
            };
            if (!vocalic(next) && !vocalic(prev)) {
                x = SYMBOL_CONSONANT;
                while (e + 1 < size && list[e + 1].phonemeClass == SYMBOL_CONSONANT)
                    e++;
            }
        }
        // Equal neighbours are allowed between vowels, or in a consonant run after a vowel. A run
        // of marks leaves lastClass alone, so a t t and a ' t t are treated alike here, while t t
        // at the start is refused.
        for (size_t i = s; i < e; i++)
            if (list[i].id == list[i + 1].id &&
                !(x == SYMBOL_VOWEL || (x == SYMBOL_CONSONANT && lastClass == SYMBOL_VOWEL)))
                return 0;
        switch (x) {
        case SYMBOL_VOWEL:
        case SYMBOL_OPTIONAL_VOWEL:
            vowel = true;
            if (e - s + 1 > 3)
                return 0;
            lastClass = x;
            break;
        case SYMBOL_SEMIVOWEL:
            lastClass = SYMBOL_SEMIVOWEL;
            break;
        case SYMBOL_CONSONANT: {
            lastClass = SYMBOL_CONSONANT;
            cluster.clear();
            for (size_t i = s; i <= e; i++)
                cluster.push_back(list[i].id);
            const size_t n = cluster.size();
            const int32_t *c = cluster.data();
            // A sequence made only of consonants is tested as an onset, then fails for want of a
            // vowel.
            if (s == 0) {
                if (!it_checkOnset(alphabet, c, n, true))
                    return 0;
            } else if (e == size - 1) {
                if (!it_checkCoda(alphabet, c, n, true))
                    return 0;
            } else {
                // Each cut gives the first k consonants to the coda and at least one to the onset.
                // One or two consonants always pass, and seven never do, since each side takes at
                // most three. For n s t r, k = 0 fails on length, then k = 1 leaves n as coda and
                // s t r as onset.
                bool split = false;
                for (size_t k = 0; k < n && !split; k++)
                    split = it_checkCoda(alphabet, c, k, false) &&
                            it_checkOnset(alphabet, c + k, n - k, false);
                if (!split)
                    return 0;
            }
            break;
        }
        default:
            break;
        }
        s = e + 1;
    }
    // An empty list also ends here with 0, having no vowel.
    return vowel ? 1 : 0;
}

} // namespace tessivane
