#include "modules/nl/nl_word_stress.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "modules/nl/nl_morph_scanner.h"

// The rules follow the stress of Dutch words after G. Booij, The Phonology of Dutch (Oxford,
// 1995), chapter 5 (word stress: stress on the first syllable of native stems and compounds,
// schwa syllables never stressed, the final stress of loanwords ending in a heavy syllable,
// the penultimate stress of those ending in a vowel) and chapter 6 (the unstressed prefixes be-,
// ge-, ver-, ont-, her-; the stressed suffixes -ij, -eer(en), -teit, -ier, -eur, -ist, -ief; the
// suffixes -ig, -lijk and -isch that put the stress on the syllable before them).

namespace tessivane {

namespace {

struct Symbol {
    size_t begin, length;
    bool vowel, full;
};

bool isVowelSymbol(const char *s, size_t length) {
    if (length == 3)
        return (s[0] == 'E' && s[1] == 'U') || (s[0] == 'O' && s[1] == 'E');
    return length == 1 && std::strchr("IYE@OAiyueoa", s[0]) != nullptr;
}

std::vector<Symbol> symbolsOf(const std::string &t) {
    std::vector<Symbol> out;
    for (size_t i = 0; i < t.size();) {
        size_t n = (i + 2 < t.size() && t[i + 2] == '"') ? 3 : 1;
        bool vowel = isVowelSymbol(t.data() + i, n);
        out.push_back({i, n, vowel, vowel && t[i] != '@'});
        i += n;
    }
    return out;
}

bool endsWith(const std::string &s, const std::string &end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool startsWith(const std::string &s, const char *start) {
    return s.compare(0, std::strlen(start), start) == 0;
}

constexpr const char *CONSONANTS = "bcdfghjklmnpqrstvwxz";

bool isConsonantLetter(char c) {
    return c != 0 && std::strchr(CONSONANTS, c) != nullptr;
}

// Prefixes that take no stress, the vowel they read with (null: as the rules read it) and the
// letters that may follow them (null: any letter); zo- and om- only as the first part of
// adverbs and conjunctions (zowel, zodat, omhoog, omdat), not of compounds (zomer, omweg).
struct Prefix {
    const char *spelling, *vowel, *before;
};
constexpr Prefix PREFIXES[] = {
    {"ver", "@", nullptr},     {"be", "@", CONSONANTS}, {"ge", "@", CONSONANTS},
    {"ont", nullptr, nullptr}, {"her", "E", nullptr},   {"van", "A", nullptr},
    {"per", "@", CONSONANTS},  {"te", "@", "rvz"},      {"zo", nullptr, "wjgdlv"},
    {"om", nullptr, "hldg"},
};

// Separable particles and first members that keep the stress of a compound on themselves.
constexpr const char *PARTICLES[] = {"aan", "af", "uit", "op", "toe", "mee", "door", "voor"};

// Adverbs made of a first member and a particle or adverb stress the second (vooral, overal,
// achteraf, bovendien, ondertussen); each first member holds one full vowel.
constexpr const char *ADVERB_FIRSTS[] = {"voor",  "over", "achter", "boven", "binnen",
                                         "onder", "in",   "op",     "door",  "midden"};
constexpr const char *ADVERB_SECONDS[] = {"al",   "uit",  "af",    "op",     "in",      "aan",
                                          "toe",  "door", "om",    "eens",   "nieuw",   "dien",
                                          "kort", "heen", "langs", "tussen", "middels", "bij"};

bool isTwoPartAdverb(const std::string &word) {
    for (const char *first : ADVERB_FIRSTS)
        if (startsWith(word, first))
            for (const char *second : ADVERB_SECONDS)
                if (word.size() == std::strlen(first) + std::strlen(second) &&
                    word.compare(std::strlen(first), std::string::npos, second) == 0)
                    return true;
    return false;
}

// Endings that put the stress on the last full vowel of the word, with their inflected forms;
// each written as its uninflected form.
constexpr const char *FINAL_ENDINGS[] = {
    "teit",  "ij",  "ier", "eur", "aal", "eel", "eem", "iek",    "ief", "ant",  "ent",  "aat",
    "uur",   "oon", "oor", "ist", "ees", "aan", "eer", "gie",    "rie", "mie",  "pie",  "afie",
    "ofie",  "ein", "oen", "uut", "een", "ien", "in",  "cratie", "dam", "ares", "eres",
    "ister", // minister, register: the loan ending before a final schwa
    "ikel",  // artikel, partikel
    "nje",   // oranje, kastanje: no diminutive ends in -nje, the loan's vowel before it
    "air",   // the French -air and -eus of adjectives (populair, stationair, ambitieus, nerveus)
    "eus",
};
// Native words that end like a final-stress ending and take no stress on it as the second
// member of a compound.
constexpr const char *FINAL_EXCEPTIONS[] = {"neus", "reus", "keus",   "deel",  "baan",
                                            "weer", "dier", "bier",   "kleur", "geur",
                                            "deur", "erie", "schoen", "bij",   "been"};

// Suffixes that put the stress on the last full vowel before them; fullVowels: those the
// suffix holds itself.
struct Suffix {
    const char *spelling;
    int fullVowels;
};
constexpr Suffix STRONG_SUFFIXES[] = {{"ig", 0},
                                      {"ige", 0},
                                      {"igen", 0},
                                      {"lijk", 0},
                                      {"lijke", 0},
                                      {"lijks", 0},
                                      {"isch", 1},
                                      {"ische", 1},
                                      {"iger", 0},
                                      {"igheid", 1},
                                      {"lijkheid", 1},
                                      // -aris: the a (salaris, notaris, secretaris)
                                      {"aris", 1},
                                      {"arissen", 1},
                                      // -ator, -essor: the vowel before (senator, professor)
                                      {"ator", 1},
                                      {"ators", 1},
                                      {"essor", 1},
                                      {"essors", 1}};
constexpr Suffix WEAK_SUFFIXES[] = {{"ing", 1}, {"ingen", 1}, {"ie", 1}, {"ies", 1}, {"um", 1},
                                    {"a", 1},   {"o", 1},     {"os", 1}, {"as", 1}};

// The length of the word's tail that is the ending or one of its inflected forms (0: none):
// the plural and the verb endings of -eer and -ier, and before a vowel the open-syllable spelling
// (-eem: -em-en) with its voiced consonant (-ief: -iev-e). The forms of an ending: its plain form
// with the plural and the adjective's endings, the verb endings of -eer and -ier, and before a
// vowel the open-syllable spelling (-eem: -em-en) with its voiced consonant (-ief: -iev-e).
std::vector<std::string> formsOf(const std::string &ending) {
    std::vector<std::string> forms;
    static const char *const plain[] = {"", "s", "e", "en", "es", "\xEB", "\xEBn"}; // ë, ën
    for (const char *tail : plain)
        forms.push_back(ending + tail);
    if (ending == "eer" || ending == "ier")
        for (const char *tail : {"t", "d", "de", "den", "te", "ten"})
            forms.push_back(ending + tail);
    std::string open = ending;
    for (size_t i = 0; i + 1 < open.size(); ++i)
        if (open[i] == open[i + 1] && std::strchr("aeou", open[i])) {
            open.erase(i, 1);
            break;
        }
    std::string voiced = open;
    if (voiced.back() == 'f')
        voiced.back() = 'v';
    else if (voiced.back() == 's')
        voiced.back() = 'z';
    else if (std::strchr("lmnr", voiced.back()) && open.size() == ending.size())
        voiced += voiced.back(); // a short vowel's consonant doubled: -in, -inn-en
    for (const char *tail : {"e", "en", "es"}) {
        forms.push_back(open + tail);
        forms.push_back(voiced + tail);
    }
    return forms;
}

// The forms of each ending of a list, built once for the list.
using FormTable = std::vector<std::vector<std::string>>;

template <size_t N> FormTable formTable(const char *const (&endings)[N]) {
    FormTable table;
    for (const char *e : endings)
        table.push_back(formsOf(e));
    return table;
}

// Whether one of the forms ends the word.
bool endsInAForm(const std::string &word, const std::vector<std::string> &forms) {
    for (const std::string &form : forms)
        if (endsWith(word, form))
            return true;
    return false;
}

size_t vowelGroups(const std::string &s) {
    size_t groups = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::strchr("aeiouy", s[i]) && (i == 0 || !std::strchr("aeiouy", s[i - 1])))
            ++groups;
    return groups;
}

// The -es of loans and of feminine nouns of two syllables after c, a consonant and r, or ns
// (proces, succes, adres, congres, prinses), with the plural -essen; not a word's plural -s after
// its -e (bendes, types, cerises), nor a compound's last member (schertsproces, ijsprinses).
bool stressedEs(const std::string &word) {
    std::string stem;
    if (word.size() > 4 && endsWith(word, "es"))
        stem = word.substr(0, word.size() - 2);
    else if (word.size() > 7 && endsWith(word, "essen"))
        stem = word.substr(0, word.size() - 5);
    else
        return false;
    const size_t n = stem.size();
    if (vowelGroups(stem) != 1 || n < 3)
        return false;
    return stem[n - 1] == 'c' || (stem[n - 1] == 'r' && isConsonantLetter(stem[n - 2])) ||
           (stem[n - 1] == 's' && stem[n - 2] == 'n');
}

// The French -age of loans (montage, massage, garage, etage), with its plural: a stem with a
// vowel before it and a consonant but the l of the native -lage (bijlage, oplage), which no
// native adjective of one syllable has (lage, trage).
bool frenchAge(const std::string &spelling) {
    const size_t n = endsWith(spelling, "ages")  ? spelling.size() - 4
                     : endsWith(spelling, "age") ? spelling.size() - 3
                                                 : 0;
    return n >= 2 && isConsonantLetter(spelling[n - 1]) && spelling[n - 1] != 'l' &&
           spelling[n - 1] != 'j' && vowelGroups(spelling.substr(0, n)) > 0;
}

// The French oi of loans: before r (trottoir, reservoir) or -let (toilet, toilette), never
// after another o (mooi, nooit, kooien) nor in the English oil (boiler).
bool frenchOi(const std::string &spelling) {
    for (size_t at = spelling.find("oi"); at != std::string::npos; at = spelling.find("oi", at + 1))
        if ((at == 0 || spelling[at - 1] != 'o') && at + 2 < spelling.size() &&
            (spelling[at + 2] == 'r' || spelling.compare(at + 2, 3, "let") == 0))
            return true;
    return false;
}

// Whether the ending form that starts at `at` follows a long vowel spelt with two letters (or
// a diphthong) and two consonants or more: a native first member's closed long syllable, which
// no simplex loan with a stressed ending has before it (klaag + tonen, graan + schuren, deur +
// paneel; not ba.naan, kal.koen, in.spec.teur, nor after the au of French loans: chauffeur).
bool longClosedBefore(const std::string &word, size_t at) {
    static const char *const longs[] = {"aa", "ee", "oo", "uu", "ie", "oe",
                                        "ui", "ij", "ei", "eu", "ou"};
    size_t end = at;
    while (end < word.size() && isConsonantLetter(word[end]))
        ++end;
    size_t begin = at;
    while (begin > 0 && isConsonantLetter(word[begin - 1]) &&
           !(word[begin - 1] == 'j' && begin >= 2 && word[begin - 2] == 'i'))
        --begin;
    if (end - begin < 2 || begin < 2)
        return false;
    const std::string run = word.substr(begin - 2, 2);
    if (begin >= 3 && std::strchr("aeiouy", word[begin - 3]))
        return false;
    for (const char *l : longs)
        if (run == l)
            return true;
    return false;
}

bool isFinalStressed(const std::string &word) {
    static const FormTable exceptions = formTable(FINAL_EXCEPTIONS);
    static const FormTable endings = formTable(FINAL_ENDINGS);
    for (const std::vector<std::string> &forms : exceptions)
        if (endsInAForm(word, forms))
            return false;
    if (stressedEs(word))
        return true;
    for (size_t e = 0; e < endings.size(); ++e) {
        if (word.size() <= std::strlen(FINAL_ENDINGS[e]))
            continue;
        size_t longest = 0;
        for (const std::string &form : endings[e])
            if (form.size() > longest && endsWith(word, form))
                longest = form.size();
        // The loan verbs in -eer keep their stressed suffix after any stem (redoubleerde), and
        // the native suffixes -ij and -in theirs (voogdij, vriendin).
        const bool verb = std::strcmp(FINAL_ENDINGS[e], "eer") == 0 && longest > 3 &&
                          std::strchr("dt", word[word.size() - longest + 3]);
        const bool suffix =
            std::strcmp(FINAL_ENDINGS[e], "ij") == 0 || std::strcmp(FINAL_ENDINGS[e], "in") == 0;
        // The verb forms of -ier only after a consonant (bankiert, not waaiert).
        if (std::strcmp(FINAL_ENDINGS[e], "ier") == 0 && longest > 3 &&
            std::strchr("dt", word[word.size() - longest + 3]) &&
            (word.size() == longest || !isConsonantLetter(word[word.size() - longest - 1])))
            return false;
        if (longest)
            return verb || suffix || !longClosedBefore(word, word.size() - longest);
    }
    return false;
}

// The index among the full vowels of the one a suffix of the list stresses, or -1.
template <size_t N>
int suffixStress(const std::string &word, const Suffix (&suffixes)[N], size_t fullCount) {
    for (const Suffix &s : suffixes)
        if (word.size() > std::strlen(s.spelling) && endsWith(word, s.spelling) &&
            ((s.spelling[0] != 'i' && s.spelling[0] != 'o') || s.spelling[1] == 'e' ||
             !std::strchr("aeiouy", word[word.size() - std::strlen(s.spelling) - 1])) &&
            fullCount > static_cast<size_t>(s.fullVowels))
            return static_cast<int>(fullCount) - 1 - s.fullVowels;
    return -1;
}

std::vector<size_t> nucleiOf(const std::vector<Symbol> &symbols) {
    std::vector<size_t> nuclei;
    for (size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i].vowel)
            nuclei.push_back(i);
    return nuclei;
}

// The reading of the first vowel letter of the spelling as a full vowel: long in an open
// syllable (one consonant letter and a vowel after it), short otherwise.
const char *fullVowelOf(const std::string &spelling) {
    static const char *const letters = "aeiou";
    static const char *const longs[] = {"a", "e", "i", "o", "y"};
    static const char *const shorts[] = {"A", "E", "I", "O", "Y"};
    for (size_t i = 0; i < spelling.size(); ++i)
        if (const char *at = std::strchr(letters, spelling[i]); at && *at) {
            const bool open = i + 2 < spelling.size() && isConsonantLetter(spelling[i + 1]) &&
                              std::strchr(letters, spelling[i + 2]);
            return (open ? longs : shorts)[at - letters];
        }
    return nullptr;
}

// A separable particle that opens the word before a consonant (opbouwen, not opereren).
const char *particleOf(const std::string &word) {
    for (const char *p : PARTICLES) {
        const size_t n = std::strlen(p);
        if (startsWith(word, p) && word.size() > n + 2 && isConsonantLetter(word[n]))
            return p;
    }
    return nullptr;
}

enum class ErenVerb { Unknown, Loan, Native };

// What a verb in -eren is, by the stem before -eren past an unstressed prefix: of two vowels or
// more without a particle, a loan; of one vowel, native after ver- or her-, or when the vowel is
// written with two letters (luisteren, fluisteren) or followed by two consonant letters but for
// ss, ch and r before another (schilderen, timmeren; not passeren, marcheren, sorteren); of no
// vowel, the plural of a stem in -eer (leren); else as the letter-to-sound rules read it.
ErenVerb verbInEren(const std::string &spelling) {
    std::string stem = spelling.substr(0, spelling.size() - 4);
    bool native = false;
    for (const char *prefix : {"ver", "her", "ont", "be", "ge"})
        if (startsWith(stem, prefix) && stem.size() > std::strlen(prefix) + 2) {
            stem = stem.substr(std::strlen(prefix));
            native = prefix[0] == 'v' || prefix[0] == 'h';
            break;
        }
    if (particleOf(stem))
        return ErenVerb::Unknown;
    const size_t groups = vowelGroups(stem);
    if (groups >= 2)
        return ErenVerb::Loan;
    if (groups == 0)
        return ErenVerb::Unknown;
    size_t last = stem.size();
    while (last > 0 && !std::strchr("aeiouy", stem[last - 1]))
        --last;
    const std::string coda = stem.substr(last);
    bool digraph = false;
    for (const char *d : {"ui", "ei", "ou", "au", "oe", "eu", "ie", "aa", "ee", "oo", "uu"})
        digraph = digraph || (last >= 2 && stem.compare(last - 2, 2, d) == 0);
    const bool cluster = coda.size() >= 2 && coda != "ss" && coda.compare(0, 2, "ch") != 0 &&
                         coda.compare(0, 3, "sch") != 0 && coda[0] != 'r';
    if (native || digraph || cluster)
        return ErenVerb::Native;
    // One i, u, o or y before one consonant is a loan's (fileren, studeren, noteren).
    if (coda.size() == 1 && last >= 1 && (last == 1 || !std::strchr("aeiouy", stem[last - 2])) &&
        std::strchr("iuoy", stem[last - 1]))
        return ErenVerb::Loan;
    return ErenVerb::Unknown;
}

// Mends what the letter-to-sound rules read amiss in words outside the lexicon: on- before ge-
// and the second e of tele-; a final -er, -el or -en (and -ers, -els, -ens) after another
// syllable, the -e- of -etje and of the plural -jes are schwas; -lijks reads as -lijk, with a
// schwa; the stem -lijk of gelijk keeps its diphthong; -heid keeps its h after a g; -isch has a
// tense i; a word left without a full vowel (but for a stressless -ing) reads the vowel letter of
// its stem as one.
// Words of one syllable in -el and -er before the verb's -t or -d or the -d of a noun that end
// compounds and verbs with a prefix (geld, veld, stelt, smelten, geweld, zwerd).
constexpr const char *MEMBERS_IN_EL_ER[] = {"gel",   "vel",  "hel",  "spel", "wel", "mel",
                                            "schel", "stel", "smel", "tel",  "bel", "snel",
                                            "kwel",  "knel", "zwel", "her",  "wer", "zwer"};

std::string mended(const std::string &spelling, std::string t) {
    // The negating prefix on- before the prefix ge-: ge- reduced (ongeluk, ongelijk).
    if (startsWith(spelling, "onge") && spelling.size() > 5 && isConsonantLetter(spelling[4]) &&
        startsWith(t, "OnX") && t.size() > 4 && std::strchr("eE", t[3]))
        t[3] = '@';
    // The ge- of a separable verb's participle after its particle is a schwa (ingelogd,
    // ingezet, neergelegd), as it is without one; not the loans' ingeni- (ingenieur) nor the
    // stem of geven (opgeven).
    for (const char *particle : {"aan", "af", "uit", "op", "toe", "mee", "door", "voor", "in", "om",
                                 "bij", "na", "neer"}) {
        const size_t n = std::strlen(particle);
        if (!startsWith(spelling, particle) || spelling.compare(n, 2, "ge") != 0 ||
            spelling.size() < n + 4 || !isConsonantLetter(spelling[n + 2]) ||
            startsWith(spelling, "ingeni") || spelling.compare(n, 4, "geve") == 0 ||
            spelling.compare(n, 4, "geef") == 0)
            continue;
        if (const size_t x = t.find('X'); x != std::string::npos && x <= n + 4 &&
                                          x + 1 < t.size() && std::strchr("eE", t[x + 1])) {
            const bool length = x + 2 < t.size() && t[x + 2] == ':';
            t.replace(x + 1, length ? 2 : 1, "@");
        }
        break;
    }
    // The s of the loans' pre- and re- before a vowel is voiced (president, presenteren,
    // reserve, resultaat), but in the English research.
    for (const char *lead : {"pres", "res"}) {
        const size_t n = std::strlen(lead);
        if (startsWith(spelling, lead) && spelling.size() > n + 1 &&
            std::strchr("aeiouy", spelling[n]) && !startsWith(spelling, "research") &&
            t.size() > 4 && t[0] == lead[0]) {
            const size_t at = t.find('s', 1);
            if (at != std::string::npos && at <= n) {
                t[at] = 'z';
                break;
            }
        }
    }
    // The g of the French -age reads Z (montage, etage).
    if (frenchAge(spelling)) {
        const size_t at = t.rfind("aX@");
        if (at != std::string::npos && at + 3 >= t.size() - 1)
            t[at + 1] = 'Z';
    }
    // The French chau- reads S and o (chauffeur, chauvinisme, chaussee).
    if (const size_t c = spelling.find("chau"); c != std::string::npos)
        if (const size_t at = t.find("xOw"); at != std::string::npos)
            t.replace(at, 3, "So");
    // The French oi before r or -let reads wa (trottoir, reservoir, toilet), not the ooi of native
    // words (mooi, nooit); the rules' stress on it goes, the loan's stress is placed again.
    if (frenchOi(spelling)) {
        size_t at = t.find("Oj");
        size_t length = 2;
        if (at == std::string::npos) {
            at = t.find("O'j");
            length = 3;
        }
        if (at != std::string::npos) {
            t.replace(at, length, "wa");
            t.erase(std::remove(t.begin(), t.end(), '\''), t.end());
        }
    }
    // The e of -essor is full (professor, agressor), where the rules read a schwa.
    for (const char *latin : {"essor", "essors", "essoren"})
        if (endsWith(spelling, latin))
            for (const char *read : {"@sO", "@so"})
                if (const size_t at = t.rfind(read); at != std::string::npos)
                    t[at] = 'E';
    // The ti and ssi of loans before on and eu read S (nationaal, functioneren, professioneel,
    // stations, ambitieus), where the nouns in -tie keep their ts (relatie).
    if (spelling.find("tion") != std::string::npos || spelling.find("ssion") != std::string::npos ||
        spelling.find("tieu") != std::string::npos)
        for (const char *read : {"tsio", "tsiO", "tsiEU\"", "sio", "siO"}) {
            const size_t length = read[0] == 't' ? 3 : 2;
            std::string out;
            size_t from = 0;
            for (size_t at = t.find(read); at != std::string::npos; at = t.find(read, from)) {
                out.append(t, from, at - from).push_back('S');
                from = at + length;
            }
            t = out.append(t, from, std::string::npos);
        }
    // An n before the k of a c is velar, as before a written k (functie, sanctie).
    if (spelling.find("nc") != std::string::npos)
        for (size_t i = 0; i + 1 < t.size(); ++i)
            if (t[i] == 'n' &&
                (t[i + 1] == 'k' || (t[i + 1] == '.' && i + 2 < t.size() && t[i + 2] == 'k')))
                t.replace(i, 1, "NG\"");
    // The loan prefix tele- reads its second e as a schwa (telefoon, telegram).
    if (startsWith(spelling, "tele") && spelling.size() > 5 && startsWith(t, "tel") &&
        t.size() > 4 && std::strchr("eE", t[3]))
        t[3] = '@';
    // A g before s or f closes its syllable and is voiceless there, as every obstruent at a
    // syllable's end is (hoogste, vlugst, zuigfles; Booij 1995, section 4.2); the rewrite
    // devoices it before a stop.
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == 'X') {
            const size_t next = t[i + 1] == '.' ? i + 2 : i + 1;
            if (next < t.size() && std::strchr("sSf", t[next]))
                t[i] = 'x';
        }
    std::vector<Symbol> symbols = symbolsOf(t);
    std::vector<size_t> nuclei = nucleiOf(symbols);
    if (nuclei.empty())
        return t;
    // The y of loans before st and ch opens its syllable and is a tense i (systeem,
    // psychologie, mysterie), where the spelling's vowels are the transcription's one by one.
    if (nuclei.size() == vowelGroups(spelling))
        for (size_t at = spelling.find('y'); at != std::string::npos && at + 2 < spelling.size();
             at = spelling.find('y', at + 1)) {
            const bool open =
                spelling.compare(at + 1, 2, "st") == 0 || spelling.compare(at + 1, 2, "ch") == 0;
            if (!open || (at > 0 && std::strchr("aeiouy", spelling[at - 1])))
                continue;
            const Symbol &v = symbols[nuclei[vowelGroups(spelling.substr(0, at))]];
            if (v.length == 1 && t[v.begin] == 'I')
                t[v.begin] = 'i';
        }
    if (nuclei.size() >= 2) {
        const Symbol &last = symbols[nuclei.back()];
        size_t end = last.begin + 1;
        // Not the one syllable after the adverbs' zo- and om- (zowel, zover, omver).
        const bool adverb = nuclei.size() == 2 && spelling.size() > 2 &&
                            ((startsWith(spelling, "zo") && std::strchr("wjgdlv", spelling[2])) ||
                             (startsWith(spelling, "om") && std::strchr("hldgv", spelling[2])));
        // The native -em after a consonant is a schwa too (bodem, adem, boezem, wasem; Booij
        // 1995, section 2.3: no full vowel in a native stem's second syllable), not the -eem of
        // loans (probleem, systeem), which the rules read long.
        const size_t n = spelling.size();
        const bool em = (endsWith(spelling, "em") && n > 3 && isConsonantLetter(spelling[n - 3])) ||
                        (endsWith(spelling, "ems") && n > 4 && isConsonantLetter(spelling[n - 4]));
        if (!adverb && last.length == 1 && t[last.begin] == 'E' && end < t.size() &&
            (std::strchr("rln", t[end]) || (em && t[end] == 'm'))) {
            end += end + 1 < t.size() && t[end + 1] == 's' ? 2 : 1;
            if (end == t.size()) {
                t[last.begin] = '@';
                // be- and ge- of a two-syllable stem were read as the prefix (bezems): the stem's
                // first vowel is its full one.
                const Symbol &onset = symbols[nuclei[0]];
                if (em && nuclei.size() == 2 && t[onset.begin] == '@')
                    if (const char *vowel = fullVowelOf(spelling))
                        t[onset.begin] = vowel[0];
            }
        }
        // The -er and -el of a native verb stem before its -t, -d and past -de, -den, -te, -ten
        // are a schwa (oppert, gesuikerd, spetterde, wandelden), as the stem's own are
        // (Booij 1995, section 2.3); one e after a consonant but the c and ss of loans (concert,
        // dessert).
        for (const char *tail : {"t", "d", "de", "den", "te", "ten"}) {
            const size_t k = std::strlen(tail);
            if (n < k + 5 || !endsWith(spelling, tail) || spelling[n - k - 2] != 'e' ||
                !std::strchr("rl", spelling[n - k - 1]) ||
                std::strchr("aeiouyc", spelling[n - k - 3]) ||
                spelling.compare(n - k - 4, 2, "ss") == 0 ||
                vowelGroups(spelling.substr(0, n - k - 2)) == 0)
                continue;
            // Not a last member of one syllable (hulpgeld, verstelt, bijgestelde, geweld): one
            // after a consonant or the prefix ge-.
            bool member = false;
            const std::string stem = spelling.substr(0, n - k);
            for (const char *m : MEMBERS_IN_EL_ER)
                if (const size_t ml = std::strlen(m); stem.size() > ml && endsWith(stem, m)) {
                    const size_t before = stem.size() - ml;
                    member = member || isConsonantLetter(stem[before - 1]) ||
                             (before >= 2 && stem.compare(before - 2, 2, "ge") == 0);
                }
            if (member)
                break;
            const size_t at = nuclei.size() - (k > 1 ? 2 : 1);
            const Symbol &e = symbols[nuclei[at]];
            if (e.length == 1 && t[e.begin] == 'E' && e.begin + 1 < t.size() &&
                t[e.begin + 1] == spelling[n - k - 1] &&
                (k == 1 || t[symbols[nuclei.back()].begin] == '@'))
                t[e.begin] = '@';
            break;
        }
        if (endsWith(spelling, "lijks") && endsWith(t, "lEjks"))
            t.replace(t.size() - 5, 5, "l@ks");
        // The diminutive -etje(s) and the plural -jes: schwas.
        if ((endsWith(spelling, "etje") || endsWith(spelling, "etjes")) &&
            t.find("Etj@") != std::string::npos)
            t[t.rfind("Etj@")] = '@';
        if (endsWith(spelling, "jes") && endsWith(t, "Es"))
            t[t.size() - 2] = '@';
        // The plural -s after a word's final e keeps its schwa (garages, bendes, types), where
        // the ending is not the stressed -es of loans and feminine nouns (proces, lerares).
        // Nor the native mes, les, bes and fles that end compounds (broodmes, bijles, zuigfles).
        if (n > 4 && endsWith(spelling, "es") && isConsonantLetter(spelling[n - 3]) &&
            endsWith(t, "Es")) {
            bool stressedTail =
                isFinalStressed(spelling) || endsWith(spelling, "fles") ||
                (std::strchr("mlb", spelling[n - 3]) && isConsonantLetter(spelling[n - 4]));
            for (size_t k = 1; k + 4 <= n && !stressedTail; ++k)
                stressedTail = stressedEs(spelling.substr(k)); // schertsproces, ijsprinses
            if (!stressedTail)
                t[t.size() - 2] = '@';
        }
        // The d before the diminutive's j closes its syllable and is devoiced (hondje, paardje:
        // t, which the j then palatalises; Booij 1995, section 4.4).
        if ((endsWith(spelling, "dje") || endsWith(spelling, "djes")) &&
            (endsWith(t, "dj@") || endsWith(t, "dj@s")))
            t[t.rfind("dj@")] = 't';
        // The inflected -ele and -ere of a stem in -el or -er after another syllable: the stem's
        // schwa stays (enkele, andere, donkere).

        if (nuclei.size() >= 3 && n > 4 && isConsonantLetter(spelling[n - 4]) &&
            (endsWith(spelling, "ele") || endsWith(spelling, "ere")) && t.back() == '@') {
            const Symbol &stem = symbols[nuclei[nuclei.size() - 2]];
            size_t after = stem.begin + 1;
            const bool length = after < t.size() && t[after] == ':';
            if (stem.length == 1 && std::strchr("eE", t[stem.begin]) &&
                t.size() == after + (length ? 1 : 0) + 2 && std::strchr("lr", t[t.size() - 2])) {
                t[stem.begin] = '@';
                if (length)
                    t.erase(after, 1);
            }
        }
    }
    // -ctie keeps the full vowel before it (collectie, directie, functie).
    if ((endsWith(spelling, "ctie") || endsWith(spelling, "cties")) &&
        t.find("@ksi") != std::string::npos) {
        const size_t at = t.rfind("@ksi");
        const char before = spelling[spelling.size() - (endsWith(spelling, "s") ? 6 : 5)];
        if (const char *v = std::strchr("aeiou", before))
            t[at] = "AEIOY"[v - "aeiou"];
    }
    // The verbs in -eren (Booij 1995, chapter 5): a loan verb takes the stress on its -eer
    // (accepteren, presenteren, functioneren), a native verb of a stem in -er has a schwa there
    // (luisteren, veranderen, herinneren), a stem in -eer takes the plural's -en (leren, keren).
    if (endsWith(spelling, "eren") && spelling.size() > 5 &&
        isConsonantLetter(spelling[spelling.size() - 5])) {
        switch (verbInEren(spelling)) {
        case ErenVerb::Loan:
            if (endsWith(t, "@r@n"))
                t.replace(t.size() - 4, 1, "e:");
            // The e of -ereren before the stressed -eer is a schwa (opereren, tolereren).
            if (endsWith(spelling, "ereren") && spelling.size() > 7 &&
                isConsonantLetter(spelling[spelling.size() - 7])) {
                const std::vector<Symbol> now = symbolsOf(t);
                const std::vector<size_t> vowels = nucleiOf(now);
                if (vowels.size() >= 3 && endsWith(t, "r@n")) {
                    const Symbol &e = now[vowels[vowels.size() - 3]];
                    if (e.length == 1 && std::strchr("eE", t[e.begin])) {
                        const bool length = e.begin + 1 < t.size() && t[e.begin + 1] == ':';
                        t.replace(e.begin, length ? 2 : 1, "@");
                    }
                }
            }
            break;
        case ErenVerb::Native:
            if (endsWith(t, "e:r@n"))
                t.replace(t.size() - 5, 2, "@");
            break;
        case ErenVerb::Unknown:
            break;
        }
    }
    // The e of the suffixes -enis and -ernis after a consonant is a schwa (gebeurtenis,
    // duisternis), as the stem's own -en and -er are.
    for (const char *suffix : {"enis", "enissen", "ernis", "ernissen"}) {
        const size_t k = std::strlen(suffix);
        if (spelling.size() > k + 2 && endsWith(spelling, suffix) &&
            isConsonantLetter(spelling[spelling.size() - k - 1]))
            for (const char *read : {"enIs", "EnIs", "ernIs", "ErnIs"})
                if (const size_t at = t.rfind(read); at != std::string::npos && at > 0) {
                    t[at] = '@';
                    break;
                }
    }
    // The e of -eloos and -eloze after a consonant is a schwa (hopeloos, eindeloze), as the
    // morphology writes it after the stem's vowel and consonant.
    for (const char *suffix : {"eloos", "eloze"})
        if (const size_t at = spelling.rfind(suffix);
            at != std::string::npos && at > 1 && isConsonantLetter(spelling[at - 1]))
            for (const char *read : {"elos", "eloz"})
                if (const size_t r = t.rfind(read); r != std::string::npos && r > 0) {
                    t[r] = '@';
                    break;
                }
    // The -en of a stem before -schap is a schwa, as at the word's end (wetenschap).
    if (const size_t at = spelling.find("enschap"); at != std::string::npos && at > 1)
        if (const size_t r = t.find("Ensx"); r != std::string::npos && r > 0)
            t[r] = '@';
    // The h of -heid after a g.
    if (endsWith(spelling, "gheid") && endsWith(t, "XEjt"))
        t.replace(t.size() - 4, 4, "xhEjt");
    // -isch reads with a tense short i.
    if ((endsWith(spelling, "isch") && endsWith(t, "Is")) ||
        (endsWith(spelling, "ische") && endsWith(t, "Is@")))
        t[t.rfind("Is")] = 'i';
    std::string stem = spelling;
    for (const char *lead : {"te", "on"})
        if (startsWith(stem, lead) && startsWith(stem.substr(2), "gelijk"))
            stem = stem.substr(2);
    if (startsWith(stem, "gelijk"))
        if (size_t at = t.find("l@k"); at != std::string::npos)
            t.replace(at, 3, "lEjk");
    // The full vowels outside a stressless -ing; none: the stem's vowel was read as a schwa,
    // the second syllable's after a prefix be- or ge-.
    const size_t counted =
        nuclei.size() > 1 && (endsWith(spelling, "ing") || endsWith(spelling, "ingen"))
            ? nuclei.size() - 1
            : nuclei.size();
    bool full = false;
    for (size_t k = 0; k < counted; ++k)
        full = full || symbols[nuclei[k]].full;
    const bool prefixed = nuclei.size() >= 2 && spelling.size() > 3 &&
                          (startsWith(spelling, "be") || startsWith(spelling, "ge")) &&
                          isConsonantLetter(spelling[2]) && !endsWith(spelling, "ig");
    const size_t stemVowel = prefixed ? 1 : 0;
    if (!full && t[symbols[nuclei[stemVowel]].begin] == '@')
        if (const char *vowel = fullVowelOf(spelling.substr(prefixed ? 2 : 0)))
            t[symbols[nuclei[stemVowel]].begin] = vowel[0];
    return t;
}

// Frequent native nouns that end compounds beside the morphological records' members: the body
// and clothes, the house and the kitchen, food, animals and plants, water and the town
// (huisarts, vaatdoek, wandelschoen, hoofdblad), the trades' agent nouns of a verb stem and -er
// (schoenmaker, boekhouder, stofzuiger) and the bank's rekening. None ends a simplex loan (no
// -oor: kantoor, no -oog: psycholoog).
constexpr const char *NATIVE_MEMBERS[] = {
    "arts",   "doek",  "schoen", "bal",    "lood",   "hond",  "kat",      "vis",   "paard", "koe",
    "blad",   "plant", "gras",   "soep",   "koek",   "taart", "kaas",     "wijn",  "sap",   "thee",
    "trap",   "pan",   "pot",    "mes",    "vork",   "zeep",  "hand",     "voet",  "broek", "hemd",
    "jas",    "hoed",  "strand", "duin",   "stroom", "bron",  "put",      "pont",  "poort", "wal",
    "tocht",  "vloer", "knecht", "baas",   "stal",   "hok",   "nest",     "vlees", "fruit", "vat",
    "houder", "maker", "gieter", "zuiger", "drager", "veger", "rekening",
};

// The second members of compounds: the nouns the morphological records put after any word and
// the native ones above. A compound is stressed as its first member (Booij, section 7.2),
// whatever the second's ending.
const std::vector<std::string> &compoundMembers() {
    static const std::vector<std::string> members = [] {
        std::vector<std::string> out(std::begin(NATIVE_MEMBERS), std::end(NATIVE_MEMBERS));
        for (size_t code = 0; code < nlMorphRuleCount; code += 2) {
            const MorphRule &r = nlMorphRules[code];
            const MorphTagCondition *c = r.conditions;
            if (r.offset == 1 && r.removed == 0 && r.replacement && r.replacement[0] >= 3 && c &&
                std::strcmp(c->second, "N.....") == 0)
                out.emplace_back(reinterpret_cast<const char *>(r.replacement + 1),
                                 r.replacement[0]);
        }
        return out;
    }();
    return members;
}

// A form of a compound member, with its member's index.
struct MemberForm {
    size_t member;
    std::string form;
};
// The forms of the compound members by their last two letters, each with its member's index
// (a form of one letter under that letter alone): a word is matched against those that end as
// it does, not against every member.
const std::vector<MemberForm> &memberFormsEnding(const std::string &spelling) {
    static const std::unordered_map<unsigned, std::vector<MemberForm>> table = [] {
        std::unordered_map<unsigned, std::vector<MemberForm>> out;
        const std::vector<std::string> &members = compoundMembers();
        for (size_t m = 0; m < members.size(); ++m)
            for (std::string &form : formsOf(members[m])) {
                const size_t n = form.size();
                const unsigned key = static_cast<unsigned char>(form[n - 1]) |
                                     (n >= 2 ? static_cast<unsigned char>(form[n - 2]) << 8 : 0u);
                out[key].push_back({m, std::move(form)});
            }
        return out;
    }();
    static const std::vector<MemberForm> none;
    const size_t n = spelling.size();
    const unsigned key = static_cast<unsigned char>(spelling[n - 1]) |
                         (n >= 2 ? static_cast<unsigned char>(spelling[n - 2]) << 8 : 0u);
    const auto at = table.find(key);
    return at == table.end() ? none : at->second;
}

// The length of the longest form of each member that ends the spelling, by member (0: none).
std::vector<size_t> memberFormLengths(const std::string &spelling) {
    std::vector<size_t> lengths(compoundMembers().size(), 0);
    if (spelling.empty())
        return lengths;
    for (const MemberForm &f : memberFormsEnding(spelling))
        if (f.form.size() > lengths[f.member] && endsWith(spelling, f.form))
            lengths[f.member] = f.form.size();
    // A member's form of one letter, under its letter alone.
    if (spelling.size() >= 2)
        for (const MemberForm &f : memberFormsEnding(spelling.substr(spelling.size() - 1)))
            if (f.form.size() > lengths[f.member])
                lengths[f.member] = f.form.size();
    return lengths;
}

// The vowels of a spelling, counted as runs of vowel letters (ij one vowel; a letter with a
// diaeresis opens a new one).
size_t vowelCount(const std::string &spelling) {
    size_t n = 0;
    bool in = false;
    for (size_t i = 0; i < spelling.size(); ++i) {
        const auto c = static_cast<unsigned char>(spelling[i]);
        const bool diaeresis = c == 0xEB || c == 0xEF || c == 0xFC || c == 0xF6 || c == 0xE4;
        const bool vowel = (c != 0 && std::strchr("aeiouy", c)) || (c >= 0xE0 && c != 0xE7) ||
                           (c == 'j' && in && spelling[i - 1] == 'i');
        if (vowel && (!in || diaeresis))
            ++n;
        in = vowel;
    }
    return n;
}

std::vector<std::string> vowelRuns(const std::string &spelling);

// Frequent native first members of compounds (Booij 1995, section 7.2: the first member of a
// compound takes its stress, whatever the second's ending): nouns and adjectives of the house,
// the town, the body, nature, food, trade and time, and those that end in the linking -s or -en
// (dorps-, volks-, kinder-, mensen-). Each opens no simplex word before a consonant (not bal:
// balkon, boer: boerderij, klas: klassiek, pers: perspectief, plan: planning).
constexpr const char *LEADING_MEMBERS[] = {
    "hoofd",   "licht",  "proef",   "koop",     "post",    "bloed",  "mest",    "worm",   "rups",
    "hoog",    "beurs",  "boek",    "brood",    "buurt",   "dorps",  "draad",   "feest",  "glas",
    "goud",    "grond",  "hart",    "hout",     "huis",    "kerk",   "klok",    "koffie", "kunst",
    "lucht",   "melk",   "mond",    "muur",     "nacht",   "school", "slaap",   "sport",  "staal",
    "stads",   "steen",  "storm",   "straat",   "suiker",  "tand",   "thuis",   "tuin",   "vlees",
    "vuur",    "wind",   "winter",  "zomer",    "zout",    "zand",   "volks",   "kinder", "lands",
    "staats",  "rechts", "beleids", "verkeers", "arbeids", "levens", "handels", "oog",    "bos",
    "worst",   "vrucht", "bloem",   "boom",     "zee",     "regen",  "sneeuw",  "bad",    "band",
    "bank",    "bier",   "blad",    "brand",    "brief",   "brug",   "buik",    "dak",    "dans",
    "deur",    "dier",   "dijk",    "dood",     "drank",   "droom",  "fiets",   "film",   "gras",
    "groep",   "hals",   "hand",    "hond",     "hoek",    "ijs",    "jaar",    "jas",    "kaas",
    "kamer",   "kamp",   "kast",    "kleur",    "knoop",   "korf",   "kraan",   "krant",  "kruid",
    "lamp",    "leer",   "lijn",    "lood",     "maan",    "markt",  "naam",    "nood",   "park",
    "prijs",   "radio",  "rijst",   "rook",     "rug",     "schip",  "schoen",  "soep",   "spoor",
    "stad",    "stal",   "stoel",   "strand",   "stroom",  "taal",   "tafel",   "tent",   "thee",
    "toren",   "trein",  "veld",    "vis",      "vlag",    "vlieg",  "voet",    "vogel",  "vuil",
    "wagen",   "wand",   "water",   "wijn",     "winkel",  "zaal",   "zak",     "zeil",   "groot",
    "klein",   "rood",   "zwart",   "laag",     "breed",   "diep",   "koud",    "warm",   "mensen",
    "vrouwen", "mannen", "dieren",
};

// Suffixes that end a first member with the linking -s: a word part in -ings, -heids, -schaps
// or -teits before a consonant is the first member of a compound (voedingsbond,
// veiligheidsraad, wetenschapsman, universiteitsbibliotheek).
constexpr const char *LINKED_SUFFIXES[] = {"ings", "heids", "schaps", "teits"};

// The consonant clusters that open a Dutch syllable, the loans' among them (a single consonant
// opens one too).
constexpr const char *ONSETS[] = {
    "bl",   "br",  "dr", "dw", "fl", "fr", "gl", "gr", "kl",  "kn",  "kr", "kw",  "pl", "pr",
    "schr", "sch", "sj", "sk", "sl", "sm", "sn", "sp", "spl", "spr", "st", "str", "sw", "tr",
    "tw",   "vl",  "vr", "wr", "zw", "th", "cr", "cl", "gn",  "ps",  "sc", "scr", "skr"};

// Whether the consonants from `at` to the next vowel open a syllable: one consonant or a
// cluster that opens one (the stem after a prefix does: be-staan, ge-vlekt; not berg, gerst).
bool opensASyllable(const std::string &spelling, size_t at) {
    size_t end = at;
    while (end < spelling.size() && isConsonantLetter(spelling[end]) && spelling[end] != 'j')
        ++end;
    if (end - at < 2)
        return true;
    for (const char *o : ONSETS)
        if (std::strlen(o) == end - at && spelling.compare(at, end - at, o) == 0)
            return true;
    return false;
}

// Endings that are suffixes, not second members, after a leading member (lichtheid, boomloos),
// and -vrij and the colours, which keep the stress of their adjectives (suikervrij, lichtgrijs).
constexpr const char *SUFFIX_ENDINGS[] = {
    "heid",  "lijk",  "baar", "loos", "schap", "ster",   "tje", "pje",  "je",
    "zaam",  "ling",  "nis",  "sel",  "dom",   "waarts", "kje", "vrij", "grijs",
    "groen", "blauw", "rood", "geel", "bruin", "zwart",  "wit", "paars"};

// Whether the spelling's part from `at` is a second member after a leading one: it opens with a
// consonant cluster that opens a syllable, holds a vowel other than a single e (a full vowel:
// no -en, -er, -ste), is three letters or more and is no suffix.
bool secondMemberFrom(const std::string &spelling, size_t at) {
    if (spelling.size() < at + 3 || !isConsonantLetter(spelling[at]))
        return false;
    const std::string rest = spelling.substr(at);
    for (const char *suffix : SUFFIX_ENDINGS)
        if (startsWith(rest, suffix) &&
            (rest.size() == std::strlen(suffix) || !isConsonantLetter(rest[std::strlen(suffix)]) ||
             endsWith(rest, std::string(suffix) + "s")))
            return false;
    // A compound adjective in -ig, -lijk or -isch stresses the syllable before its suffix.
    for (const char *adjective :
         {"ig", "ige", "iger", "igst", "lijk", "lijke", "lijks", "isch", "ische"})
        if (endsWith(rest, adjective))
            return false;
    size_t onset = 0;
    while (onset < rest.size() && isConsonantLetter(rest[onset]) && rest[onset] != 'j')
        ++onset;
    if (onset == rest.size() || !opensASyllable(rest, 0))
        return false;
    for (const std::string &run : vowelRuns(rest))
        if (run != "e")
            return true;
    return false;
}

// Whether the last consonant of a member of one syllable after a single vowel letter stands
// doubled before a vowel: the spelling of the short vowel before a suffix (zakking, klassiek),
// not a join.
bool doubledBeforeVowel(const std::string &spelling, size_t n) {
    return n >= 2 && n + 1 < spelling.size() && vowelCount(spelling.substr(0, n)) == 1 &&
           spelling[n] == spelling[n - 1] && std::strchr("aeiouy", spelling[n - 2]) &&
           std::strchr("aeiouy", spelling[n + 1]) &&
           (n < 3 || !std::strchr("aeiouy", spelling[n - 3]));
}

// The length of the spelling's leading member, a frequent first member or a part in a linking
// suffix before a second member (0: none).
size_t leadingMemberOf(const std::string &spelling) {
    // The members by their first letter, each with its length.
    static const std::vector<std::vector<std::pair<const char *, size_t>>> byLetter = [] {
        std::vector<std::vector<std::pair<const char *, size_t>>> out(256);
        for (const char *member : LEADING_MEMBERS)
            out[static_cast<unsigned char>(member[0])].emplace_back(member, std::strlen(member));
        return out;
    }();
    if (spelling.empty())
        return 0;
    size_t best = 0;
    for (const auto &[member, n] : byLetter[static_cast<unsigned char>(spelling[0])])
        if (n > best && spelling.compare(0, n, member) == 0 && secondMemberFrom(spelling, n) &&
            !doubledBeforeVowel(spelling, n))
            best = n;
    if (best)
        return best;
    for (const char *suffix : LINKED_SUFFIXES) {
        const size_t n = std::strlen(suffix);
        for (size_t at = spelling.find(suffix, 2); at != std::string::npos;
             at = spelling.find(suffix, at + 1))
            if (vowelCount(spelling.substr(0, at)) > 0 && secondMemberFrom(spelling, at + n))
                return at + n;
    }
    return 0;
}

// The vowels a spelling reads, its runs of vowel letters cut into the units of the spelling,
// the longest first (aai, oei, ieu, eau, ij, ai, oe, aa ...; a letter with a diaeresis opens
// one): boeien two (oei, e), musea two, leeuw one.
size_t nucleusCount(const std::string &spelling) {
    static const char *const units[] = {"aai", "ooi", "oei", "eeu", "ieu", "eau", "ij",
                                        "ei",  "ai",  "ui",  "ou",  "au",  "oe",  "eu",
                                        "ie",  "aa",  "ee",  "oo",  "uu"};
    size_t n = 0;
    for (size_t i = 0; i < spelling.size();) {
        const auto c = static_cast<unsigned char>(spelling[i]);
        if (!(std::strchr("aeiouy", c) && c) && !(c >= 0xE0 && c != 0xE7)) {
            ++i;
            continue;
        }
        size_t length = 1;
        // The io of -tion- and -ssion-, read S and a vowel (stations, professioneel).
        if (i > 0 && std::strchr("ts", spelling[i - 1]) && spelling.compare(i, 3, "ion") == 0)
            length = 2;
        for (const char *u : units)
            if (length == 1 && spelling.compare(i, std::strlen(u), u) == 0) {
                length = std::strlen(u);
                break;
            }
        ++n;
        i += length;
    }
    return n;
}

// The first member of a compound whose second member (or its plural or open-syllable form) ends
// the spelling, the longest second member first; empty when the spelling ends in none, is itself
// a form of a member (kantoren, not kan + toren), or when what comes before the member is shorter
// than three letters, has no vowel, is an unstressed prefix or ends in a consonant and a single
// i, as no native word does (fabrikant, muzikant: the loan ending -ant).
std::string firstMemberOf(const std::string &spelling) {
    std::string best;
    // The plurals of the agent nouns in -ator and -essor (senatoren: not sena + toren).
    if (endsWith(spelling, "atoren") || endsWith(spelling, "essoren"))
        return best;
    const std::vector<size_t> lengths = memberFormLengths(spelling);
    for (const size_t n : lengths)
        if (n == spelling.size())
            return {};
    for (const size_t n : lengths) {
        if (n == 0 || n + 3 > spelling.size())
            continue;
        std::string first = spelling.substr(0, spelling.size() - n);
        if (vowelCount(first) == 0 || first == "ver" || first == "ont" || first == "her" ||
            first == "per" || (first.back() == 'i' && isConsonantLetter(first[first.size() - 2])))
            continue;
        if (best.empty() || first.size() < best.size())
            best = std::move(first);
    }
    if (best.empty())
        if (const size_t n = leadingMemberOf(spelling))
            best = spelling.substr(0, n);
    return best;
}

// Endings of native words and suffixes whose full vowel in a superheavy last syllable takes no
// stress: -aam (lichaam, langzaam), -vond (avond), -land, -heid, -dom, -schap, -isch, -aard,
// -loos.
constexpr const char *UNSTRESSED_HEAVY[] = {"aam",   "vond", "land", "heid", "dom",
                                            "schap", "isch", "aard", "loos"};

// The spelling's vowels as runs of vowel letters (ij one vowel), each its run.
std::vector<std::string> vowelRuns(const std::string &spelling) {
    std::vector<std::string> runs;
    bool in = false;
    for (size_t i = 0; i < spelling.size(); ++i) {
        const char c = spelling[i];
        const bool vowel =
            std::strchr("aeiouy", c) != nullptr || (c == 'j' && in && spelling[i - 1] == 'i');
        if (vowel && !in)
            runs.emplace_back();
        if (vowel)
            runs.back() += c;
        in = vowel;
    }
    return runs;
}

// A simplex word whose last syllable is superheavy, a long vowel or diphthong and a consonant or a
// short vowel and two, is stressed on it (G. Booij, The Phonology of Dutch, 1995, section 5.1.2:
// tapijt, kalkoen, paleis, architect, citroen, patrijs). The syllable before must
// be a full one that no native member of a compound would make: a plain vowel, long only when
// open (ba.naan, ci.troen), short before one consonant or a sonorant and a consonant that opens
// no cluster (bal.kon, kal.koen, fon.tein); a long or diphthong closed syllable, a cluster or an
// h after it make a compound (koelkast, wolkbreuk, boekhouder), stressed on its first part.
bool superheavyFinal(const std::string &t, const std::vector<Symbol> &symbols,
                     const std::vector<size_t> &nuclei, const std::vector<size_t> &full,
                     const std::string &spelling) {
    if (full.size() < 2 || nuclei.size() < 2 || full.back() != nuclei.back() ||
        full[full.size() - 2] != nuclei[nuclei.size() - 2])
        return false;
    static const FormTable unstressed = formTable(UNSTRESSED_HEAVY);
    for (const std::vector<std::string> &forms : unstressed)
        if (endsInAForm(spelling, forms))
            return false;
    // A single e before one sonorant and the verb's -t or the -d of -erd is the schwa of a
    // native stem (lettert, ademt, wingerd; not after the c of a loan: dessert), a vowel spelt
    // double before the last syllable a native member (driepoot, woonerf).
    const size_t n = spelling.size();
    if (n > 4 && std::strchr("td", spelling[n - 1]) && std::strchr("rlmn", spelling[n - 2]) &&
        spelling[n - 3] == 'e' && !std::strchr("aeiouyc", spelling[n - 4]))
        return false;
    std::vector<std::string> runs = vowelRuns(spelling);
    if (runs.size() == nuclei.size() + 1 && (endsWith(spelling, "e") || endsWith(spelling, "en")))
        runs.pop_back(); // the schwa of the plural or the verb after the stem
    if (runs.size() == nuclei.size() && runs[runs.size() - 2].size() > 1)
        return false;
    const auto consonantsBetween = [&](size_t from, size_t to) {
        std::vector<std::string> out;
        for (size_t k = from; k < to; ++k) {
            const char c = t[symbols[k].begin];
            if (!symbols[k].vowel && !std::strchr("'.,:%", c))
                out.emplace_back(t, symbols[k].begin, symbols[k].length);
        }
        return out;
    };
    // The last syllable: its vowel long (a tense vowel, one before the length mark, a diphthong
    // with its glide) with a consonant, or short with two.
    const size_t last = nuclei.back();
    const char v = t[symbols[last].begin];
    std::vector<std::string> coda = consonantsBetween(last + 1, symbols.size());
    bool longVowel = symbols[last].length == 3 || std::strchr("aeiouy", v) ||
                     (last + 1 < symbols.size() && t[symbols[last + 1].begin] == ':');
    if (!coda.empty() && (coda.front() == "j" || coda.front() == "w")) {
        longVowel = true; // Ej, Ow, OE"j
        coda.erase(coda.begin());
    }
    if (coda.empty() || (!longVowel && coda.size() < 2))
        return false;
    // The syllable before it.
    const size_t before = nuclei[nuclei.size() - 2];
    const char u = t[symbols[before].begin];
    if (symbols[before].length != 1 || before + 1 >= symbols.size() ||
        std::strchr(":jw", t[symbols[before + 1].begin]))
        return false;
    const std::vector<std::string> middle = consonantsBetween(before + 1, last);
    const bool tense = std::strchr("aeiouy", u) != nullptr;
    const auto onsetGlide = [](const std::string &c) {
        return c == "l" || c == "r" || c == "w" || c == "j" || c == "h";
    };
    if (middle.size() == 1)
        return middle[0] != "h";
    if (middle.size() != 2)
        return false;
    if (tense) // an obstruent and a liquid open the last syllable (ci.troen, fa.briek)
        return std::strchr("pbtdkgfvxX", middle[0][0]) && (middle[1] == "r" || middle[1] == "l");
    // Before an obstruent and r the vowel ends an open syllable, which the rewrite makes long
    // (pa.trijs, sa.traap; Booij 1995, section 3.4), but for an onsetless first syllable of a
    // native name (Utrecht).
    if (std::strchr("pbtdkgfv", middle[0][0]) && middle[0].size() == 1 && middle[1] == "r")
        return before > 0 && !symbols[before - 1].vowel &&
               !std::strchr("'.,:%", t[symbols[before - 1].begin]);
    return std::strchr("rlnm", middle[0][0]) && middle[0].size() == 1 && !onsetGlide(middle[1]);
}

// The plural or the inflected form of a word whose last syllable is superheavy keeps its stress
// there, the syllable's last consonant opening the schwa's (tapijten, magazijnen, insecten,
// matrozen; not lichamen, avonden).
bool superheavyBeforeSchwa(const std::string &t, const std::vector<Symbol> &symbols,
                           const std::vector<size_t> &nuclei, const std::vector<size_t> &full,
                           const std::string &spelling) {
    if (nuclei.size() < 3 || t[symbols[nuclei.back()].begin] != '@' ||
        !(endsWith(spelling, "en") || endsWith(spelling, "e")))
        return false;
    const size_t schwa = nuclei.back();
    for (size_t k = schwa + 1; k < symbols.size(); ++k)
        if (!std::strchr("n.", t[symbols[k].begin]))
            return false; // -e or -en only
    // The stem: the transcription up to the schwa, the consonant before it its coda.
    std::string stem = t.substr(0, symbols[schwa].begin);
    while (!stem.empty() && std::strchr(".'", stem.back()))
        stem.pop_back();
    const std::vector<Symbol> stemSymbols = symbolsOf(stem);
    const std::vector<size_t> stemNuclei(nuclei.begin(), nuclei.end() - 1);
    if (stemSymbols.size() <= stemNuclei.back() + 1 || stemSymbols.back().vowel)
        return false;
    // Only where the stem's syllable is superheavy whatever follows: a short vowel before two
    // consonants (concerten), or a vowel whose spelling is the same open and closed, a diphthong
    // or oe and ie (tapijten, paleizen, kalkoenen); a long a, e, o or u before one consonant
    // may be an open syllable's (nadelen, ringoven), a j the diminutive's.
    const Symbol &v = stemSymbols[stemNuclei.back()];
    size_t consonants = 0;
    bool glide = false;
    for (size_t k = stemNuclei.back() + 1; k < stemSymbols.size(); ++k) {
        const char c = stem[stemSymbols[k].begin];
        if (std::strchr(":'.,", c))
            continue;
        if (c == 'j' && consonants == 0 && std::strchr("EO", stem[v.begin]))
            glide = true; // Ej, OE"j
        else if (c == 'w' && consonants == 0 && stem[v.begin] == 'O')
            return false; // ou and au: a particle's verb as often as a loan (nabouwen)
        else if (c == 'j')
            return false;
        else
            ++consonants;
    }
    const char u = stem[v.begin];
    const bool fixed = glide || (v.length == 1 && (u == 'u' || u == 'i'));
    const bool shortVowel = v.length == 1 && std::strchr("AEIOY", u) && !glide;
    if (!(fixed && consonants >= 1) && !(shortVowel && consonants >= 2))
        return false;
    return superheavyFinal(stem, stemSymbols, stemNuclei, full, spelling);
}

// The loans' last syllables -et and -on of two syllables (ballet, karton, balkon, with
// their plurals) take the stress after a doubled consonant or a sonorant and a consonant,
// which no native word of two syllables in them has (Booij 1995, section 5.1:
// a loan's final closed syllable is stressed after a heavy one); a vowel spelt double before
// (beerton) or a third syllable (wijnpakket, zomerzon) makes a compound.
bool loanClosedFinal(const std::string &spelling) {
    static const char *const forms[] = {"et", "ets", "etten", "on", "ons", "onnen"};
    for (const char *form : forms) {
        const size_t n = std::strlen(form);
        if (spelling.size() < n + 3 || !endsWith(spelling, form))
            continue;
        const std::string stem = spelling.substr(0, spelling.size() - n + 1);
        const char a = spelling[spelling.size() - n - 2], b = spelling[spelling.size() - n - 1];
        const std::vector<std::string> runs = vowelRuns(stem);
        if (!isConsonantLetter(a) || !isConsonantLetter(b) || runs.size() != 2 ||
            runs[0].size() != 1)
            continue;
        if (a == b || (std::strchr("rlnm", a) && !std::strchr("rlnmjwh", b)))
            return true;
    }
    return false;
}

// Where a mark after the last full vowel of a reading of two full vowels or more goes (past its
// length mark, or past the glide of ui); npos where there is no such vowel or the reading's mark
// is already there.
size_t afterLastFull(const std::string &t, size_t fromEnd = 0) {
    std::vector<size_t> ends;
    for (const Symbol &sym : symbolsOf(t))
        if (sym.full)
            ends.push_back(sym.begin + sym.length);
    if (ends.size() < 2 + fromEnd)
        return std::string::npos;
    size_t last = ends[ends.size() - 1 - fromEnd];
    if (last < t.size() && t[last] == ':')
        ++last;
    else if (last >= 3 && t.compare(last - 3, 3, "OE\"") == 0 && last < t.size() && t[last] == 'j')
        ++last;
    // Only a mark before that vowel moves, or after it when the vowel is not the last.
    const size_t mark = t.find('\'');
    return mark < last || (fromEnd > 0 && mark != last) ? last : std::string::npos;
}

// Where the rules' stress moves to, by the word's ending: a compound made an adjective by -ig or
// -lijk (and their inflected forms) is stressed on the syllable before the suffix (tegenwoordig,
// hoofdzakelijk; Booij 1995, section 7.2), but -achtig and the numbers of tens (eenentwintig,
// honderdvijftig); the Greek -cratie on its last vowel (democratie, bureaucratie), where the
// other nouns in -atie stress their a (relatie), the loans in -nje on the vowel before it
// (oranje, kastanje). npos: the stress stays.
size_t endingStress(const std::string &spelling, const std::string &t) {
    for (const char *greek : {"cratie", "craties", "cratie\xEBn", "nje", "njes"})
        if (spelling.size() > std::strlen(greek) + 1 && endsWith(spelling, greek))
            return afterLastFull(t);
    if (frenchAge(spelling))
        return afterLastFull(t);
    // The Latin agent nouns in -ator and -essor on the vowel before it (senator, radiator,
    // professor), their plurals in -oren on the o (senatoren).
    for (const char *latin : {"ator", "ators", "essor", "essors"})
        if (spelling.size() > std::strlen(latin) + 1 && endsWith(spelling, latin))
            return afterLastFull(t, 1);
    for (const char *latin : {"atoren", "essoren"})
        if (spelling.size() > std::strlen(latin) + 1 && endsWith(spelling, latin))
            return afterLastFull(t);
    static const char *const suffixes[] = {"ig", "ige", "iger", "lijk", "lijke", "lijks"};
    static const char *const tens[] = {"twintig", "dertig",   "veertig", "vijftig",
                                       "zestig",  "zeventig", "tachtig", "negentig"};
    bool suffixed = false;
    for (const char *s : suffixes)
        suffixed = suffixed || (spelling.size() > std::strlen(s) + 3 && endsWith(spelling, s));
    if (!suffixed || spelling.find("achtig") != std::string::npos)
        return std::string::npos;
    for (const char *ten : tens)
        if (spelling.find(ten) != std::string::npos)
            return std::string::npos;
    return afterLastFull(t);
}

std::string stressOne(const std::string &spelling, const std::string &word) {
    std::string t = mended(spelling, word);
    // The rules stress the first member of a two-part adverb as that of a compound.
    if (isTwoPartAdverb(spelling)) {
        t.erase(std::remove(t.begin(), t.end(), '\''), t.end());
        // op- and in- keep their short vowel before a vowel (opeens, ineens).
        if ((startsWith(spelling, "op") && startsWith(t, "o")) ||
            (startsWith(spelling, "in") && startsWith(t, "i"))) {
            t[0] = t[0] == 'o' ? 'O' : 'I';
            if (t.size() > 1 && t[1] == ':')
                t.erase(1, 1);
        }
    }
    // A compound: the stress falls among the first member's vowels, where the transcription's
    // vowels are the spelling's one by one.
    size_t limit = std::string::npos;
    std::string first = isTwoPartAdverb(spelling) ? std::string() : firstMemberOf(spelling);
    if (!first.empty()) {
        std::string plain = t;
        plain.erase(std::remove(plain.begin(), plain.end(), '\''), plain.end());
        if (nucleiOf(symbolsOf(plain)).size() == nucleusCount(spelling)) {
            limit = nucleusCount(first);
            // The rules' own stress on the second member goes.
            if (size_t at = t.find('\''); at != std::string::npos) {
                size_t before = 0;
                for (const Symbol &sym : symbolsOf(t.substr(0, at)))
                    before += sym.vowel ? 1 : 0;
                if (before > limit)
                    t = plain;
            }
        } else {
            first.clear();
        }
    }
    if (size_t at = t.find('\''); at != std::string::npos) {
        // The endings that move the rules' stress on an earlier vowel to the last full one.
        if (const size_t moved = endingStress(spelling, t); moved != std::string::npos) {
            t.erase(at, 1);
            t.insert(moved < at ? moved : moved - 1, 1, '\'');
        }
        at = t.find('\'');
        // The rules' own stress, after the glide of ui as everywhere else.
        std::string out = t;
        if (at >= 3 && out.compare(at - 3, 3, "OE\"") == 0 && at + 1 < out.size() &&
            out[at + 1] == 'j')
            std::swap(out[at], out[at + 1]);
        return out;
    }
    std::string out = t;
    std::string rest = spelling;
    size_t skipped = 0; // the nuclei of an unstressed prefix
    {
        const std::vector<Symbol> symbols = symbolsOf(t);
        const std::vector<size_t> nuclei = nucleiOf(symbols);
        bool fullAfter = false;
        for (size_t k = 1; k < nuclei.size(); ++k)
            fullAfter = fullAfter || symbols[nuclei[k]].full;
        for (const Prefix &p : PREFIXES) {
            const size_t n = std::strlen(p.spelling);
            if (!fullAfter || !startsWith(spelling, p.spelling) || spelling.size() <= n + 1 ||
                (p.before && !std::strchr(p.before, spelling[n])) ||
                spelling[n] == spelling[n + 1] ||
                (p.before == CONSONANTS && !opensASyllable(spelling, n)))
                continue;
            rest = spelling.substr(n);
            if (!first.empty())
                first = first.size() > n ? first.substr(n) : std::string();
            skipped = 1;
            const Symbol &v = symbols[nuclei[0]];
            if (p.vowel && v.length == 1 && std::strchr("eE@aA", t[v.begin])) {
                // A long vowel's length mark goes with it.
                size_t length = v.begin + 1 < t.size() && t[v.begin + 1] == ':' ? 2 : 1;
                out.replace(v.begin, length, p.vowel);
            }
            break;
        }
    }
    const std::vector<Symbol> symbols = symbolsOf(out);
    const std::vector<size_t> nuclei = nucleiOf(symbols);
    std::vector<size_t> full;
    for (size_t k = skipped; k < nuclei.size() && k < limit; ++k)
        if (symbols[nuclei[k]].full)
            full.push_back(nuclei[k]);
    if (!first.empty() && !full.empty())
        rest = first;
    else
        for (size_t k = std::min(limit, nuclei.size()); k < nuclei.size(); ++k)
            if (symbols[nuclei[k]].full)
                full.push_back(nuclei[k]);
    if (full.empty())
        return out;
    int chosen = 0;
    if (full.size() > 1) {
        // A particle before a vowel opens a loan verb in -eren (opereren), not a compound.
        bool particle = false;
        for (const char *p : PARTICLES)
            particle =
                particle || (startsWith(rest, p) && rest.size() > std::strlen(p) + 2 &&
                             (isConsonantLetter(rest[std::strlen(p)]) || !endsWith(rest, "eren")));
        // -achtig leaves the stress on the stem before it, as the other stressless suffixes do.
        int strong = endsWith(rest, "achtig") || endsWith(rest, "achtige")
                         ? -1
                         : suffixStress(rest, STRONG_SUFFIXES, full.size());
        if (skipped == 0 && isTwoPartAdverb(rest))
            chosen = 1;
        else if (strong >= 0)
            chosen = strong;
        else if (particle)
            chosen = 0;
        else if (!startsWith(rest, "onder") &&
                 (isFinalStressed(rest) || frenchOi(rest) || frenchAge(rest)))
            chosen = static_cast<int>(full.size()) - 1;
        else if (first.empty() &&
                 (superheavyFinal(out, symbols, nuclei, full, rest) ||
                  superheavyBeforeSchwa(out, symbols, nuclei, full, rest) || loanClosedFinal(rest)))
            chosen = static_cast<int>(full.size()) - 1;
        else if (int weak = suffixStress(rest, WEAK_SUFFIXES, full.size()); weak >= 0)
            chosen = weak;
    }
    const Symbol &v = symbols[full[static_cast<size_t>(chosen)]];
    size_t at = v.begin + v.length;
    if (at < out.size() && out[at] == ':')
        ++at;
    else if (v.length == 3 && out[v.begin] == 'O' && at < out.size() && out[at] == 'j')
        ++at; // ui is read as one vowel, OE"j
    out.insert(at, 1, '\'');
    return out;
}

} // namespace

std::string nl_mendByRule(const std::string &spelling, const std::string &transcription) {
    std::string out;
    size_t begin = 0;
    while (true) {
        size_t end = transcription.find(';', begin);
        out += mended(spelling, transcription.substr(begin, end - begin));
        if (end == std::string::npos)
            return out;
        out += ';';
        begin = end + 1;
    }
}

size_t nl_compoundFirstMember(const std::string &spelling) {
    const std::string first = firstMemberOf(spelling);
    if (first.empty() || first == "van")
        return 0;
    // Before a member that opens with a vowel, no first member ends in a consonant and b, v, z,
    // j or w, as no Dutch word does (banketbakker is no banketb + akker).
    const size_t n = first.size();
    if (n == leadingMemberOf(spelling))
        return n;
    if (std::strchr("aeiou", spelling[n]) && n >= 2 && std::strchr("bvzjw", first[n - 1]) &&
        isConsonantLetter(first[n - 2]))
        return 0;
    // The second part holds its member as it is spelt (not -delen of deel: wandelen).
    const std::vector<size_t> lengths = memberFormLengths(spelling);
    for (size_t m = 0; m < lengths.size(); ++m)
        if (lengths[m] == spelling.size() - first.size() &&
            spelling.compare(first.size(), compoundMembers()[m].size(), compoundMembers()[m]) == 0)
            return first.size();
    return 0;
}

std::string nl_stressByRule(const std::string &spelling, const std::string &transcription) {
    std::string out;
    size_t begin = 0;
    while (true) {
        size_t end = transcription.find(';', begin);
        out += stressOne(spelling, transcription.substr(begin, end - begin));
        if (end == std::string::npos)
            return out;
        out += ';';
        begin = end + 1;
    }
}

} // namespace tessivane
