/*
 * Turns the syllables of one sentence into pauses, phoneme durations and pitch targets, all
 * written back into the same SyllableTable. computeProsody drives the pass, and its order matters:
 * the closing marker bounds the last phrase, accents and pauses follow from the markers, durations
 * read both, and pitch is laid over the finished durations. For durations and for pitch, integer
 * features are gathered from a syllable and its neighbours and handed to a tree function. The
 * syllable coding goes through a registry that checks its size on every run.
 */
#include "modules/de/de_prosody_model.h"

#include <cstring>
#include <new>

#include "kernel/core/errors.h"
#include "kernel/core/reporter.h"
#include "modules/de/de_trees.h"

namespace tessivane {

namespace {

// A set of marker bytes, tested by the first byte of a marker.
struct MarkerSet {
    bool member[256] = {};
    constexpr explicit MarkerSet(const char *bytes) {
        for (; *bytes; bytes++)
            member[static_cast<unsigned char>(*bytes)] = true;
    }
};
// The sets overlap but do not nest: "/" and "$" end a phrase without a pause, while ":" and "&"
// bring a short pause without ending a phrase for the features.
constexpr MarkerSet PHRASE_ENDS(".,/?;%$+*");
constexpr MarkerSet WORD_ENDS("|>&");
constexpr MarkerSet LONG_PAUSE(".?%*");
constexpr MarkerSet SHORT_PAUSE(",;:+&");
constexpr MarkerSet SENTENCE_ENDS(".?%)");

bool beginsWithOneOf(const char *marker, const MarkerSet &set) {
    return set.member[static_cast<unsigned char>(marker[0])] && marker[0];
}

// Whether the marker is the one-byte text c.
bool isMarker(const char *marker, char c) {
    return marker[0] == c && marker[1] == '\0';
}

// The nucleus of a syllable: its last phoneme whose syllabic look-up is not 0 (a name outside
// the inventory among them), else the middle one.
int nucleusOf(const PtoolsTables &tables, const DeSyllable &syllable) {
    for (int i = syllable.phonemeCount - 1; i >= 0; i--)
        if (isSyllabic(tables, syllable.names[i]) != 0)
            return i;
    // An empty syllable also ends here with 0, so a caller must check phonemeCount before it reads
    // names at the result.
    return syllable.phonemeCount / 2;
}

// The class of a phoneme for the duration features, first match winning; 9 is any other. A
// look-up counts as true when it is not 0, so a name outside the inventory (whose syllabic
// look-up is -1) is syllabic.
int durationClass(const PtoolsTables &t, const char *name) {
    const int n = t.numberOf(name);
    if (n < 0)
        return 5;
    if (name[0] == 'h' && name[1] == '.' && !name[2])
        return 0;
    const auto in = [&](PtoolsTables::Class c) { return t.classes[c][n] != 0; };
    if (in(PtoolsTables::DIPHTHONG))
        return 1;
    if (in(PtoolsTables::VOWEL_GROUP_A))
        return in(PtoolsTables::GLOTTAL_VOWEL) ? 2 : 3;
    if (in(PtoolsTables::SYLLABIC))
        return in(PtoolsTables::VOWEL_GROUP_I) ? 4 : 5;
    if (in(PtoolsTables::PLOSIVE))
        return in(PtoolsTables::VOICED) ? 6 : 7;
    return in(PtoolsTables::VOICED) ? 8 : 9;
}

// The class of a neighbour: 0 to 8 as above, 9 absent, 10 any other. An absent neighbour is
// looked up as the empty name, which counts as syllabic, so 9 never arises.
int neighbourClass(const PtoolsTables &t, const char *name) {
    const int c = durationClass(t, name);
    return c == 9 ? 10 : c;
}

} // namespace

void DeSyllable::setMarker(const char *text) {
    // strncpy writes no terminator when the text has three bytes or more, hence the explicit one;
    // longer markers are cut to three bytes.
    std::strncpy(marker, text, sizeof marker - 1);
    marker[sizeof marker - 1] = '\0';
}

std::unique_ptr<ProsocodeData> prosocodeCreate(const Reporter *owner) {
    std::unique_ptr<ProsocodeData> data(new (std::nothrow) ProsocodeData);
    if (!data)
        fail(owner, ERR_MEMORY, "*** global data of module 'prosocode' could not be allocated");
    data->tables = ptoolsCreate(owner);
    // Measuring the codings dereferences data->tables, so the tables have to exist by now.
    registerCodings(*data);
    return data;
}

void registerCodings(ProsocodeData &data) {
    for (auto &coding : data.codings)
        coding = {};
    data.codings[ProsocodeData::SYLLABLE_CONTEXT].function = syllableContextFeatures;
    // A one-syllable sentence to measure each coding on.
    auto table = std::make_unique<SyllableTable>();
    table->clear();
    table->count = 1;
    DeSyllable &s = table->syllables[0];
    s.phonemeCount = 1;
    std::strcpy(s.names[0], "a.");
    s.kinds[0] = 'n';
    s.durations[0] = 100;
    table->wordStarts.push_back(1);
    // A coding added to the registry must not write more than DE_PHONEME_FEATURES values, or this
    // buffer overflows.
    int32_t features[DE_PHONEME_FEATURES];
    for (auto &coding : data.codings)
        if (coding.function)
            coding.count = coding.function(*data.tables, *table, 0, features);
}

int inputCoding(const Reporter *owner, const ProsocodeData &data, int type,
                const SyllableTable &table, int syllable, int &size, int32_t *features) {
    if (type < 0 || type >= ProsocodeData::CODING_TYPES || !data.codings[type].function) {
        owner->reportWarning("*** illegal input coding type %i specified", type);
        size = 0;
        return 0;
    }
    const ProsocodeData::Coding &coding = data.codings[type];
    size = coding.function(*data.tables, table, syllable, features);
    // The tree reads features by fixed position, so a count that differs from the one measured at
    // start is an error, not something to pad.
    if (size != coding.count)
        fail(owner, ERR_MISUSE, "*** inconsistency in input encoding size: %d != %d", size,
             coding.count);
    return size;
}

// Describes syllable s within its phrase: f[0..3] its accent band, f[4..6] its place relative to
// the main accent, f[7..14] the marker before the phrase, f[15..21] the marker closing it, and
// f[22..51] a window of ten syllables.
int syllableContextFeatures(const PtoolsTables &, const SyllableTable &table, int s, int32_t *f) {
    std::memset(f, 0, DE_SYLLABLE_FEATURES * sizeof *f);
    const DeSyllable *syl = table.syllables;
    const int last = table.count - 1;
    int first = 0;
    for (int i = s - 1; i >= 0; i--)
        if (beginsWithOneOf(syl[i].marker, PHRASE_ENDS)) {
            first = i + 1;
            break;
        }
    int end = last;
    for (int i = s; i <= last; i++)
        if (beginsWithOneOf(syl[i].marker, PHRASE_ENDS)) {
            end = i;
            break;
        }
    // With "," on syllable 2 and s = 5, first is 3 and previous is ','. '@' stands for the start
    // of the sentence.
    const char previous = first > 0 ? syl[first - 1].marker[0] : '@';
    const char own = syl[end].marker[0];
    int main = -1;
    // The last syllable of the phrase with accent 40 or more wins, since later ones overwrite
    // main.
    for (int i = first; i <= end; i++)
        if (syl[i].accent >= 40)
            main = i;

    const int accent = syl[s].accent;
    f[0] = accent >= 1 && accent <= 9;
    f[1] = accent >= 10 && accent <= 29;
    f[2] = accent >= 30 && accent <= 39;
    f[3] = accent >= 40;
    // A main accent still to come leaves f[4], f[5] and f[6] all 0.
    f[4] = main < 0 || main < s;
    f[5] = main == s;
    f[6] = main == s && s == last;
    switch (previous) {
    case '@':
        f[7] = 1;
        break;
    case ',':
    case '/':
        f[8] = 1;
        break;
    case '.':
        f[9] = 1;
        break;
    case '?':
        f[10] = 1;
        break;
    case ';':
        f[11] = 1;
        break;
    case '%':
        f[12] = 1;
        break;
    case '+':
    case '$':
        f[13] = 1;
        break;
    case '*':
        f[14] = 1;
        break;
    default:
        break;
    }
    switch (own) {
    case ',':
    case '/':
        f[15] = 1;
        break;
    case '.':
        f[16] = 1;
        break;
    case '?':
        f[17] = 1;
        break;
    case ';':
        f[18] = 1;
        break;
    case '%':
        f[19] = 1;
        break;
    case '+':
    case '$':
        f[20] = 1;
        break;
    case '*':
        f[21] = 1;
        break;
    default:
        break;
    }
    for (int k = 0; k < 10; k++) {
        // The window runs from s - 3 to s + 6, so the syllable itself is k = 3 and fills
        // f[31..33].
        const int i = s - 3 + k;
        if (i < 0 || i > last)
            continue; // accent 0 and marker "-"
        f[22 + 3 * k] = syl[i].accent >= 30;
        f[23 + 3 * k] = beginsWithOneOf(syl[i].marker, PHRASE_ENDS);
        f[24 + 3 * k] = beginsWithOneOf(syl[i].marker, WORD_ENDS);
    }
    return DE_SYLLABLE_FEATURES;
}

int phonemeDurationFeatures(const Reporter *owner, const PtoolsTables &t,
                            const SyllableTable &table, int s, int j, int32_t *f) {
    if (s < 0 || s >= SyllableTable::MAX_SYLLABLES)
        fail(owner, ERR_MISUSE, "*** syllable %d out of range", s);
    std::memset(f, 0, DE_PHONEME_FEATURES * sizeof *f);
    const DeSyllable *syl = table.syllables;
    const DeSyllable &cur = syl[s];
    const int count = cur.phonemeCount;
    const bool hasPrevious = s > 0, hasNext = s + 1 < table.count;
    const char *previous = "";
    if (j > 0)
        previous = cur.names[j - 1];
    else if (hasPrevious && syl[s - 1].phonemeCount > 0)
        previous = syl[s - 1].names[syl[s - 1].phonemeCount - 1];
    const char *next = "";
    if (j + 1 < count)
        next = cur.names[j + 1];
    else if (hasNext && syl[s + 1].phonemeCount > 0)
        next = syl[s + 1].names[0];

    // Three one-hot blocks: own class in f[0..9], previous phoneme in f[10..20], next phoneme in
    // f[21..31]. The neighbours are taken across syllable and word boundaries.
    f[durationClass(t, cur.names[j])] = 1;
    f[10 + neighbourClass(t, previous)] = 1;
    f[21 + neighbourClass(t, next)] = 1;

    const int n = nucleusOf(t, cur);
    // B is the distance from the nucleus, negative before it, and R counts the phonemes from the
    // nucleus to the end. With four phonemes and the nucleus at 1, R is 3; phoneme 2 has B = 1 and
    // sets f[33], phoneme 3 has B = 2 and sets f[35].
    const int B = j - n, R = count - n;
    f[32] = B == 1 && R == 2;
    f[33] = B == 1 && R == 3;
    f[34] = B == 1 && R >= 4;
    f[35] = B == 2 && R == 3;
    f[36] = B == 2 && R >= 4;
    f[37] = B > 2 && R >= 4;
    f[38] = j == 1 && n == 1;
    f[39] = j == 1 && n == 2;
    f[40] = j == 1 && n > 2;
    f[41] = j == 2 && n == 2;
    f[42] = j == 2 && n > 2;
    f[43] = j >= 3 && n >= 3;
    const int nextNucleus = hasNext ? nucleusOf(t, syl[s + 1]) : -1;
    if (j == n) {
        // Counts the phonemes between this nucleus and the next one. With count 3, n 1 and the
        // next nucleus at 1 it is 1 + 1 = 2, which sets f[46]; three or more share f[47].
        const int between = count - n - 1 + (nextNucleus >= 0 ? nextNucleus : 0);
        f[between >= 3 ? 47 : 44 + between] = 1;
        f[R >= 3 ? 50 : 47 + R] = 1; // R is at least 1 here
        f[n >= 2 ? 53 : 51 + n] = 1;
    }
    const char *nucleus = count > 0 ? cur.names[n] : "";
    f[54] = cur.accent >= 1 && B == 1 && isVowelGroupA(t, nucleus);
    // f[55] marks the first phoneme after an accented syllable that ends in its own nucleus, a
    // vowel of group A.
    if (j == 0 && hasPrevious && syl[s - 1].accent >= 1) {
        const DeSyllable &p = syl[s - 1];
        const int last = p.phonemeCount - 1;
        f[55] = last >= 0 && isSyllabic(t, p.names[last]) != 0 && nucleusOf(t, p) == last &&
                isVowelGroupA(t, p.names[last]);
    }
    f[56] = cur.accent >= 1 && B == 1 && isDiphthong(t, nucleus);
    const bool lastPhoneme = j == count - 1;
    const bool nextStartsWithNucleus = hasNext && syl[s + 1].phonemeCount > 0 && nextNucleus == 0;
    f[57] = lastPhoneme && nextStartsWithNucleus && isGlottalVowel(t, syl[s + 1].names[0]);
    f[58] = n == j + 1 || (lastPhoneme && nextStartsWithNucleus);

    // A "-" marker means the word goes on, so the word is found by walking back and then forward
    // over such markers. f[59] stays 1 when none of its syllables has an accent.
    int wordFirst = s;
    while (wordFirst > 0 && isMarker(syl[wordFirst - 1].marker, '-'))
        wordFirst--;
    int wordLast = wordFirst;
    while (wordLast < table.count - 1 && isMarker(syl[wordLast].marker, '-'))
        wordLast++;
    f[59] = 1;
    for (int i = wordFirst; i <= wordLast; i++)
        if (syl[i].accent != 0)
            f[59] = 0;
    const int accent = cur.accent;
    f[60] = accent == 0 ? 0 : accent < 20 ? 1 : accent <= 30 ? 2 : 3;
    f[61] = hasPrevious && syl[s - 1].accent >= 20;
    f[62] = hasNext && syl[s + 1].accent >= 20;
    // The strength of the boundary after the syllable, from 0 inside a word to 4 at the end of the
    // sentence. The last test needs pausesFromMarkers to have run: a pause of 450 gives 3, one of
    // 150 gives 2.
    if (s == table.count - 1)
        f[63] = 4;
    else if (isMarker(cur.marker, '-'))
        f[63] = 0;
    else if (isMarker(cur.marker, '|') || isMarker(cur.marker, '>'))
        f[63] = 1;
    else
        f[63] = cur.pause > 150 ? 3 : 2;
    return DE_PHONEME_FEATURES;
}

void adjustAccents(SyllableTable &table) {
    DeSyllable *syl = table.syllables;
    int start = 0;
    for (int end = 0; end < table.count; end++) {
        const char *m = syl[end].marker;
        if (isMarker(m, '-') || isMarker(m, '|') || isMarker(m, '&') || isMarker(m, '>'))
            continue;
        int highest = start, d = syl[start].accent;
        // The >= lets the last of several equally high accents win.
        for (int i = start; i <= end; i++)
            if (syl[i].accent >= d) {
                d = syl[i].accent;
                highest = i;
            }
        // Brings the top accent of a phrase up to 60. Without any accent of 20 or more, the
        // highest syllable is set to 60; otherwise the whole contour is shifted, so 30 and 50
        // become 40 and 60. Accents below 20 do not move, and a top of 60 or more leaves the
        // phrase as it is.
        if (d < 20) {
            syl[highest].accent = 60;
        } else if (d < 60) {
            for (int i = start; i <= end; i++)
                if (syl[i].accent >= 20)
                    syl[i].accent = syl[i].accent - d + 60;
        }
        start = end + 1;
    }
    // Neither its own marker nor the one before is "-", so the syllable is a whole word; a weak
    // accent on such a word is dropped.
    for (int i = 0; i < table.count; i++)
        if (syl[i].accent < 20 && !isMarker(syl[i].marker, '-') &&
            (i == 0 || !isMarker(syl[i - 1].marker, '-')))
            syl[i].accent = 0;
}

void pausesFromMarkers(SyllableTable &table) {
    for (int i = 0; i < table.count; i++) {
        DeSyllable &s = table.syllables[i];
        if (beginsWithOneOf(s.marker, LONG_PAUSE))
            s.pause = 450;
        else if (beginsWithOneOf(s.marker, SHORT_PAUSE))
            s.pause = 150;
        else
            s.pause = 0;
    }
}

void syllableDurations(const Reporter *owner, const PtoolsTables &tables, SyllableTable &table,
                       int s) {
    int32_t features[DE_PHONEME_FEATURES];
    DeSyllable &syllable = table.syllables[s];
    for (int j = 0; j < syllable.phonemeCount; j++) {
        phonemeDurationFeatures(owner, tables, table, s, j, features);
        syllable.durations[j] = prosocode_tree(features);
    }
}

void syllableF0(const Reporter *owner, const ProsocodeData &data, SyllableTable &table, int s) {
    int32_t features[DE_SYLLABLE_FEATURES];
    int size = 0;
    inputCoding(owner, data, ProsocodeData::SYLLABLE_CONTEXT, table, s, size, features);
    // o[0] is the pitch at the start of the syllable, o[1] where the nucleus begins, o[3] where it
    // ends and o[4] at the end of the syllable.
    const int32_t *o = de_prosody_tree(features);
    DeSyllable &syllable = table.syllables[s];
    int n = -1;
    for (int i = 0; i < syllable.phonemeCount; i++)
        if (syllable.kinds[i] == 'n')
            n = i;
    if (n < 0)
        n = syllable.phonemeCount / 2;
    int32_t tn0 = 0, total = 0;
    for (int i = 0; i < syllable.phonemeCount; i++) {
        if (i < n)
            tn0 += syllable.durations[i];
        total += syllable.durations[i];
    }
    // In an empty syllable n is 0 and equals phonemeCount, so there is no duration to add and just
    // f0[0] gets a value.
    const int32_t tn1 = n < syllable.phonemeCount ? tn0 + syllable.durations[n] : tn0;
    syllable.f0[0] = o[0];
    int32_t t = 0;
    // Durations 50, 100, 50 with the nucleus at 1 give tn0 = 50, tn1 = 150 and total = 200; the
    // phoneme ends at 50, 150 and 200 then receive exactly o[1], o[3] and o[4].
    for (int i = 0; i < syllable.phonemeCount; i++) {
        t += syllable.durations[i];
        if (i < n)
            syllable.f0[i + 1] = interpolate(0, tn0, o[0], o[1], t);
        else if (i == n)
            syllable.f0[i + 1] = o[3];
        else
            syllable.f0[i + 1] = interpolate(tn1, total, o[3], o[4], t);
    }
}

void computeProsody(const Reporter *owner, const ProsocodeData &data, SyllableTable &table) {
    if (table.count >= 1 && table.count < SyllableTable::MAX_SYLLABLES) {
        DeSyllable &last = table.syllables[table.count - 1];
        // Without this a final "|" would leave the last phrase open and adjustAccents would pass
        // it by. A final "," is replaced too, which lengthens its pause from 150 to 450.
        if (last.marker[0] && !beginsWithOneOf(last.marker, SENTENCE_ENDS))
            last.setMarker(".");
    }
    adjustAccents(table);
    pausesFromMarkers(table);
    for (int s = 0; s < table.count; s++) {
        syllableDurations(owner, *data.tables, table, s);
        syllableF0(owner, data, table, s);
    }
}

int32_t interpolate(int32_t t0, int32_t t1, int32_t y0, int32_t y1, int32_t t) {
    // An interval of no length, as when phonemes have duration 0, yields the midpoint instead of a
    // division by zero.
    if (t0 == t1)
        return (y0 + y1) / 2;
    const int64_t d = static_cast<int64_t>(t1) - t0;
    const int64_t h = d / 2;
    const int64_t p = (static_cast<int64_t>(t) - t0) * (static_cast<int64_t>(y1) - y0);
    // Division truncates towards zero, so half the divisor is added to the size of the offset on
    // either side: from 0 to 5 over 0..10 at t = 5 gives 30 / 10 = 3, and from 0 to -5 gives -3.
    return static_cast<int32_t>(p >= 0 ? y0 + (p + h) / d : y0 - (h - p) / d);
}

} // namespace tessivane
