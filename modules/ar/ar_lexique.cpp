#include "modules/ar/ar_lexique.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "modules/ar/ar_language.h"

namespace tessivane {

ArLexiqueModule::ArLexiqueModule(const Reporter *owner)
    : LexiqueModule(owner, arabicLanguage, &builtinLexiconCodings().codings()) {
    // Every word meets the any-letter rules at both ends: about fifty candidates of its own,
    // eighteen of them adding a prefix and analysed again, each with its fifty. Only the few
    // the lexicon may hold are looked up, at every level, so a word the lexicon cannot reach
    // is done without exhausting the work limit.
    limitFirstLevel_ = false;
    filterLexiconKeys_ = true;
}

bool ArLexiqueModule::cutPieceKey(const std::string &word, size_t from, size_t to,
                                  std::string &key) {
    constexpr char LAM = '\xE1', ALIF = '\xC7', TA = '\xCA', TA_MARBUTA = '\xC9';
    // A stem of at least two letters and its ta before the suffix that ends the word.
    if (to < word.size() && to >= from + 3 && word[to - 1] == TA) {
        key.assign(word, from, to - from - 1);
        key += TA_MARBUTA;
        return true;
    }
    // The proclitic is the lam alone or after wa- or fa- (wa-li-l-, fa-li-l-).
    const bool afterLi = (from == 1 && word[0] == LAM) ||
                         (from == 2 && word[1] == LAM && (word[0] == '\xE6' || word[0] == '\xDD'));
    if (!afterLi || to <= from + 1 || word[from] != LAM)
        return false;
    key.assign(1, ALIF);
    key.append(word, from, to - from);
    return true;
}

namespace {

// The imperfect's prefixes other than ya-: a- (alif with hamza above), ta- and na-, read g, t
// and n.
constexpr std::string_view PERSON_PREFIXES("\xC3\xCA\xE4", 3);

bool isMark(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0xF0 && b <= 0xF3) || b == 0xF5 || b == 0xF6 || b == 0xF8 || b == 0xFA;
}

bool isBare(std::string_view text) {
    for (char c : text)
        if (isMark(c))
            return false;
    return true;
}

// The first group of an entry that `holds` (its tags and readings, both lists separated by ';',
// in step) into tag and reading; false when none does.
template <typename Holds>
bool findGroup(std::string_view tags, std::string_view readings, Holds holds, std::string_view &tag,
               std::string_view &reading) {
    size_t tagAt = 0, readingAt = 0;
    while (tagAt <= tags.size() && readingAt <= readings.size()) {
        const size_t tagEnd = std::min(tags.find(';', tagAt), tags.size());
        const size_t readingEnd = std::min(readings.find(';', readingAt), readings.size());
        tag = tags.substr(tagAt, tagEnd - tagAt);
        reading = readings.substr(readingAt, readingEnd - readingAt);
        if (holds(tag, reading))
            return true;
        tagAt = tagEnd + 1;
        readingAt = readingEnd + 1;
    }
    return false;
}

// The vowels of the two noun patterns that a bare stem outside the lexicon shows by its letters
// alone, put into the letter-to-sound rules' reading of its consonants: faa'il, a long a after
// the first of three consonants (kaatib, shaa'ir, the active participle), and fa'iil, a ya
// before the last (kabiir, fariiq), each also before the ta marbuta (jaami'a, hadiiqa). Their
// other readings (faa'al, fu'ayl) are rare beside them; the other shapes (fa'l, fa'al, fi'aal,
// fu'uul ...) share their letters and are left to the rules (Wright, A Grammar of the Arabic
// Language, vol. I, on the forms of the nouns; Ryding, A Reference Grammar of Modern Standard
// Arabic, ch. 5). Empty when the stem has neither shape or the reading does not follow its
// letters one symbol each.
std::string patternReading(std::string_view stem, std::string_view rules) {
    constexpr char ALIF = '\xC7', YA = '\xED', TA_MARBUTA = '\xC9';
    const bool feminine = !stem.empty() && stem.back() == TA_MARBUTA;
    const std::string_view root = feminine ? stem.substr(0, stem.size() - 1) : stem;
    // A consonant letter: not a vowel letter, the ta marbuta or the madda's alif.
    const auto consonantLetter = [](char c) { return !std::strchr("\xC7\xE6\xED\xEC\xC9\xC2", c); };
    if (root.size() != 4 || !consonantLetter(root[0]) || !consonantLetter(root[3]))
        return {};
    const bool faail = root[1] == ALIF && consonantLetter(root[2]);
    const bool faiil = root[2] == YA && consonantLetter(root[1]);
    if (!faail && !faiil)
        return {};
    // The reading's symbols, one a letter (the ta marbuta's R1" or R2" one), its marks left out.
    std::vector<std::string> symbols;
    for (size_t i = 0; i < rules.size(); i++) {
        const char c = rules[i];
        if (c == 'R' && i + 2 < rules.size() && rules[i + 2] == '"') {
            symbols.emplace_back(rules.substr(i, 3));
            i += 2;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            symbols.emplace_back(1, c);
        }
    }
    const auto consonant = [&](size_t i) {
        return symbols[i].size() == 1 && !std::strchr("auiAUIC", symbols[i][0]);
    };
    if (symbols.size() != stem.size() || !consonant(0) || !consonant(3) ||
        (feminine && symbols[4][0] != 'R') || (faail && (symbols[1] != "A" || !consonant(2))) ||
        (faiil && (!consonant(1) || (symbols[2] != "j" && symbols[2] != "I"))))
        return {};
    std::string reading = symbols[0];
    reading += faail ? "A" + symbols[2] + "i" : "a" + symbols[1] + "I";
    reading += symbols[3];
    if (feminine)
        reading += "a" + symbols[4];
    return reading;
}

} // namespace

bool ArLexiqueModule::imperfectWithEnding(const std::string &word, LexiconEntry &entry) {
    constexpr char FATHA = '\xF3', DAMMA = '\xF5';
    const char ending = word.empty() ? '\0' : word.back();
    if (word.size() < 3 || (ending != DAMMA && ending != FATHA) ||
        !isBare(std::string_view(word).substr(0, word.size() - 1)))
        return false;
    // The verb's stem group's reading.
    std::string reading;
    if (!imperfectStem(std::string_view(word).substr(0, word.size() - 1), reading))
        return false;
    // The damma of the indicative, the fatha of the subjunctive (Vs).
    reading += ending == DAMMA ? 'u' : 'a';
    const char *tag = ending == DAMMA ? "Vnacs.." : "Vsacs..";
    entry.clear();
    return entry.setField(LEX_TAGS, tag, std::strlen(tag)) &&
           entry.setField(LEX_TRANSCRIPTIONS, reading.data(), reading.size());
}

bool ArLexiqueModule::imperfectWithSuffix(std::string_view word, LexiconEntry &entry) {
    if (word.size() < 4 || !isBare(word))
        return false;
    // The longest suffix first (-humaa before -hum before -hu); a stem of at least two letters.
    for (size_t length = std::min<size_t>(3, word.size() - 3); length >= 1; length--) {
        const std::string_view stem = word.substr(0, word.size() - length);
        const std::string_view suffix = word.substr(stem.size());
        LexiconEntry pronoun(this);
        std::string_view suffixTag, suffixReading;
        std::string reading;
        if (lookupKey(suffix.data(), suffix.size(), pronoun) && pronoun.tags() &&
            pronoun.transcriptions() &&
            findGroup(
                pronoun.tags(), pronoun.transcriptions(),
                [](std::string_view t, std::string_view) {
                    return t.find("Cem") != std::string_view::npos;
                },
                suffixTag, suffixReading) &&
            imperfectStem(stem, reading)) {
            reading += suffixReading;
            constexpr std::string_view tag = "Vnacs..";
            entry.clear();
            return entry.setField(LEX_TAGS, tag.data(), tag.size()) &&
                   entry.setField(LEX_TRANSCRIPTIONS, reading.data(), reading.size());
        }
    }
    return false;
}

bool ArLexiqueModule::imperfectStem(std::string_view stem, std::string &reading) {
    constexpr char YA = '\xED';
    const auto stemGroup = [this, &reading](std::string_view key) {
        LexiconEntry verb(this);
        std::string_view tag, found;
        if (!lookupKey(key.data(), key.size(), verb) || !verb.tags() || !verb.transcriptions() ||
            !findGroup(
                verb.tags(), verb.transcriptions(),
                [](std::string_view t, std::string_view) { return t == "Vnass.."; }, tag, found))
            return false;
        reading.assign(found);
        return true;
    };
    if (stemGroup(stem))
        return true;
    const size_t prefix = stem.size() >= 3 ? PERSON_PREFIXES.find(stem[0]) : std::string_view::npos;
    if (prefix == std::string_view::npos)
        return false;
    std::string key(1, YA);
    key.append(stem.substr(1));
    if (!stemGroup(key) || reading.size() < 3 || reading[0] != 'j')
        return false;
    reading[0] = "gtn"[prefix];
    return true;
}

bool ArLexiqueModule::imperfectOfPerson(std::string_view word, std::string_view tag,
                                        LexiconEntry &entry) {
    // Only a word opening with another person's prefix: a ya- form is the lexicon's own.
    if (word.size() < 3 || !isBare(word) || PERSON_PREFIXES.find(word[0]) == std::string_view::npos)
        return false;
    std::string reading;
    if (!imperfectStem(word, reading))
        return false;
    reading += 'u';
    entry.clear();
    return entry.setField(LEX_TAGS, tag.data(), tag.size()) &&
           entry.setField(LEX_TRANSCRIPTIONS, reading.data(), reading.size());
}

bool ArLexiqueModule::perfectWithSuffixT(std::string_view word, const char *tag,
                                         LexiconEntry &entry) {
    constexpr char TA = '\xCA';
    if (word.size() < 4 || word.back() != TA || !isBare(word))
        return false;
    LexiconEntry verb(this);
    if (!lookupKey(word.data(), word.size() - 1, verb) || !verb.tags() || !verb.transcriptions())
        return false;
    // The perfect's stem group and its reading (gaHlan).
    std::string_view stemTag, stemReading;
    if (!findGroup(
            verb.tags(), verb.transcriptions(),
            [](std::string_view t, std::string_view) { return t == "Vcass.."; }, stemTag,
            stemReading))
        return false;
    // Undiacritised, the suffix t is read as the third person feminine's -at, the commonest of
    // the perfect's t suffixes in running text (-tu, -ta and -ti are its other readings).
    std::string reading(stemReading);
    reading += "at";
    entry.clear();
    return entry.setField(LEX_TAGS, tag, std::strlen(tag)) &&
           entry.setField(LEX_TRANSCRIPTIONS, reading.data(), reading.size());
}

bool ArLexiqueModule::tanwinOnFinalAlif(const std::string &word, LexiconEntry &entry) {
    constexpr char ALIF = '\xC7', ALIF_MAQSURA = '\xEC', FATHATAN = '\xF0', FATHA = '\xF3';
    // The fathatan on either side of the final alif or alif maqsura, a fatha before the latter.
    std::string bare;
    bool tanwin = false;
    for (size_t i = 0; i < word.size(); i++) {
        const bool last =
            word.find_first_not_of(std::string{FATHATAN, FATHA}, i) == word.size() - 1;
        if (word[i] == FATHATAN && (i + 1 == word.size() || last))
            tanwin = true;
        else if (!(word[i] == FATHA && last && word.back() == ALIF_MAQSURA))
            bare += word[i];
    }
    if (!tanwin || bare.size() < 2 || (bare.back() != ALIF && bare.back() != ALIF_MAQSURA) ||
        !isBare(bare))
        return false;
    std::string tag, reading;
    if (!accusativeOf(bare, tag, reading))
        return false;
    entry.clear();
    return entry.setField(LEX_TAGS, tag.data(), tag.size()) &&
           entry.setField(LEX_TRANSCRIPTIONS, reading.data(), reading.size());
}

bool ArLexiqueModule::doubledYaWithEnding(const std::string &word, LexiconEntry &entry) {
    constexpr char YA = '\xED', SHADDA = '\xF8';
    const char *const endings = "\xF0\xF1\xF2\xF3\xF5\xF6";
    const char *const said[] = {"aN", "uN", "iN", "a", "u", "i"};
    // After the final ya its shadda and one ending, in either order, or the alif with the
    // fathatan, or the shadda alone.
    const std::string_view w(word);
    size_t bareSize = 0;
    const char *found = nullptr;
    if (w.size() > 4 && w.substr(w.size() - 3) == std::string_view("\xF8\xC7\xF0", 3)) {
        bareSize = w.size() - 3;
        found = endings;
    } else if (w.size() > 3 && (w[w.size() - 2] == SHADDA || w.back() == SHADDA)) {
        const char ending = w.back() == SHADDA ? w[w.size() - 2] : w.back();
        found = ending ? std::strchr(endings, ending) : nullptr;
        bareSize = found ? w.size() - 2 : w.size() - 1;
    }
    const std::string_view bare = w.substr(0, bareSize);
    if (bare.size() < 3 || bare.back() != YA || !isBare(bare))
        return false;
    LexiconEntry known(this);
    if (!lookupKey(bare.data(), bare.size(), known) || !known.tags() || !known.transcriptions())
        return false;
    // The shadda alone repeats the doubled ya the readings hold: the bare word's entry.
    if (!found) {
        if (std::string_view(known.transcriptions()).find("jj") == std::string_view::npos)
            return false;
        entry.clear();
        return entry.setField(LEX_TAGS, known.tags(), std::strlen(known.tags())) &&
               entry.setField(LEX_TRANSCRIPTIONS, known.transcriptions(),
                              std::strlen(known.transcriptions()));
    }
    const bool tanwin = found - endings < 3;
    const bool definite = bare.size() > 3 && bare[0] == '\xC7' && bare[1] == '\xE1';
    if (tanwin && definite)
        return false;
    // The stem group, its reading ending in the doubled ya (Harabijj); the word's tag that of
    // the whole noun in that state.
    std::string_view t, r;
    if (!findGroup(
            known.tags(), known.transcriptions(),
            [](std::string_view t, std::string_view r) {
                return t.size() >= 8 && t[0] == 'N' && t.substr(3, 3) == "nss" && r.size() > 2 &&
                       r.substr(r.size() - 2) == "jj";
            },
            t, r))
        return false;
    std::string tag(tanwin ? "Ni" : definite ? "Nd" : "Ns");
    tag.append("anes.");
    tag += t[7];
    std::string reading(r);
    reading += said[found - endings];
    entry.clear();
    return entry.setField(LEX_TAGS, tag.data(), tag.size()) &&
           entry.setField(LEX_TRANSCRIPTIONS, reading.data(), reading.size());
}

bool ArLexiqueModule::accusativeOf(std::string_view key, std::string &tag, std::string &reading) {
    LexiconEntry known(this);
    if (!lookupKey(key.data(), key.size(), known) || !known.tags() || !known.transcriptions())
        return false;
    std::string_view t, r;
    if (!findGroup(
            known.tags(), known.transcriptions(),
            [](std::string_view t, std::string_view r) {
                return t.size() == 8 && t.substr(0, 2) == "Ni" && r.size() > 2 &&
                       r.substr(r.size() - 2) == "aN";
            },
            t, r))
        return false;
    tag.assign(t);
    reading.assign(r);
    return true;
}

bool ArLexiqueModule::masculineOfFaiila(std::string_view stem, bool indefinite,
                                        LexiconEntry &entry) {
    constexpr char YA = '\xED', TA_MARBUTA = '\xC9';
    // Written with ya as its third of four letters.
    if (stem.size() != 4 || stem[2] != YA)
        return false;
    std::string key(stem);
    key += TA_MARBUTA;
    LexiconEntry feminine(this);
    if (!lookupKey(key.data(), key.size(), feminine) || !feminine.tags() ||
        !feminine.transcriptions())
        return false;
    const auto consonant = [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) && !std::strchr("auiAUICNR", c);
    };
    // The feminine stem group read CaCiiCa with the ta marbuta (kabIraR2").
    std::string_view tag, r;
    if (!findGroup(
            feminine.tags(), feminine.transcriptions(),
            [&](std::string_view tag, std::string_view r) {
                return tag.substr(0, 8) == "Nianss.f" && r.size() == 9 && r.substr(5) == "aR2\"" &&
                       consonant(r[0]) && r[1] == 'a' && consonant(r[2]) && r[3] == 'I' &&
                       consonant(r[4]);
            },
            tag, r))
        return false;
    const std::string stemTag = indefinite ? "Nianss.m" : "Nsanss.m";
    entry.clear();
    return entry.setField(LEX_TAGS, stemTag.data(), stemTag.size()) &&
           entry.setField(LEX_TRANSCRIPTIONS, r.data(), 5);
}

bool ArLexiqueModule::stemOfDefinite(std::string_view stem, bool indefinite, LexiconEntry &entry) {
    constexpr char ALIF = '\xC7', LAM = '\xE1';
    std::string key{ALIF, LAM};
    key.append(stem);
    LexiconEntry definite(this);
    if (!lookupKey(key.data(), key.size(), definite) || !definite.tags() ||
        !definite.transcriptions())
        return false;
    // The same noun: one of its lemmas is the stem (not al-mar'a beside imra'a, al-sabt).
    bool same = false;
    if (definite.lemmas()) {
        const std::string_view lemmas(definite.lemmas());
        for (size_t at = 0; at <= lemmas.size() && !same;) {
            const size_t end = std::min(lemmas.find_first_of(";/", at), lemmas.size());
            same = lemmas.substr(at, end - at) == stem;
            at = end + 1;
        }
    }
    if (!same)
        return false;
    // The definite stem group, Ndanss.m or Ndanss.f, and its reading.
    // The article read ga before a moon letter's l (galbajt) or a doubled sun letter
    // (gaddars): its two letters and the first of the pair go.
    std::string_view tag, reading;
    if (!findGroup(
            definite.tags(), definite.transcriptions(),
            [](std::string_view tag, std::string_view reading) {
                return tag.size() == 8 && tag.substr(0, 7) == "Ndanss." && reading.size() > 4 &&
                       reading.substr(0, 2) == "ga" &&
                       (reading[2] == 'l' || reading[2] == reading[3]);
            },
            tag, reading))
        return false;
    // A stem of hamzat al-wasl begins with its hamza when it stands first (al-istiqlaal,
    // istiqlaalun).
    std::string read = stem[0] == ALIF ? "g" : "";
    read.append(reading.substr(3));
    std::string stemTag(indefinite ? "Ni" : "Ns");
    stemTag.append(tag.substr(2));
    entry.clear();
    return entry.setField(LEX_TAGS, stemTag.data(), stemTag.size()) &&
           entry.setField(LEX_TRANSCRIPTIONS, read.data(), read.size());
}

bool ArLexiqueModule::bareOfDefinite(const std::string &word, LexiconEntry &entry) {
    constexpr char ALIF = '\xC7', LAM = '\xE1';
    if (word.size() < 3 || !isBare(word) || (word[0] == ALIF && word[1] == LAM) ||
        !stemOfDefinite(word, true, entry))
        return false;
    // The whole indefinite noun as the lexicon writes one: nominative, with its tanwin.
    std::string tag(entry.tags());
    tag[4] = 'e'; // Nianss.f: Nianes.f
    std::string reading(entry.transcriptions());
    reading += "uN";
    entry.clear();
    return entry.setField(LEX_TAGS, tag.data(), tag.size()) &&
           entry.setField(LEX_TRANSCRIPTIONS, reading.data(), reading.size());
}

bool ArLexiqueModule::guessCutPiece(const std::string &word, size_t from, size_t to,
                                    LexiconEntry &entry) {
    constexpr char ALIF = '\xC7', LAM = '\xE1', TA_MARBUTA = '\xC9';
    // A whole imperfect verb with its mood ending written: the cut rules take its stem and the
    // ending apart only after a proclitic, so the word is read whole from its stem group.
    if (from == 0 && to == word.size())
        return imperfectWithEnding(word, entry) || tanwinOnFinalAlif(word, entry) ||
               doubledYaWithEnding(word, entry) || perfectWithSuffixT(word, "Vcacs..", entry) ||
               imperfectWithSuffix(word, entry) || imperfectOfPerson(word, "Vnacs..", entry) ||
               bareOfDefinite(word, entry);
    // The same after a proclitic (wa-a'lanat, sa-aktub, wa-bayt), tagged the whole word the cut
    // rules join to it, as a stem the lexicon holds would be.
    if (to == word.size() &&
        (perfectWithSuffixT(std::string_view(word).substr(from), "Vcaes..", entry) ||
         imperfectOfPerson(std::string_view(word).substr(from), "Vnaes..", entry) ||
         bareOfDefinite(word.substr(from), entry)))
        return true;
    // li- before the article, whose alif the spelling drops (lil-, li-sh-shams): a bare piece
    // after li- beginning with the article's lam that the lexicon lacks, and ending the word, is
    // read by the rules as the article's word put back together, a definite noun, so the word
    // is not spelled letter by letter for want of a vowel letter (the article's hamza drops
    // after li- in the rewrite).
    if (to == word.size() && to > from + 2) {
        std::string key;
        if (cutPieceKey(word, from, to, key) && isBare(key)) {
            const std::string tags = key.back() == TA_MARBUTA ? "Ndanes.f" : "Ndanes.m";
            const std::string reading = readByRules(key.data(), key.size(), tags.c_str());
            entry.clear();
            return !reading.empty() && entry.setField(LEX_TAGS, tags.data(), tags.size()) &&
                   entry.setField(LEX_TRANSCRIPTIONS, reading.data(), reading.size());
        }
    }
    // A noun the lexicon holds only with the article before a bare pronoun suffix or the bare
    // alif of the accusative: its stem in construct ('amaluhu, from al-'amal) or indefinite.
    const std::string_view rest(word.data() + to, word.size() - to);
    if (!rest.empty() && isBare(rest) && to >= from + 2 &&
        isBare(std::string_view(word).substr(from, to - from)) &&
        !(word[from] == ALIF && word[from + 1] == LAM))
        return stemOfDefinite(std::string_view(word).substr(from, to - from), rest == "\xC7",
                              entry);
    // The ending: one tanwin or short vowel, or the alif with the fathatan (the accusative
    // tanwin of a stem without the ta marbuta is written on an alif).
    const bool tanwin = rest.size() == 1 ? rest[0] >= '\xF0' && rest[0] <= '\xF2'
                                         : rest == std::string_view("\xC7\xF0", 2);
    const bool vowel =
        rest.size() == 1 && (rest[0] == '\xF3' || rest[0] == '\xF5' || rest[0] == '\xF6');
    if (!tanwin && !vowel)
        return false;
    // Only a bare stem: a stem with marks of its own is read whole by the rules, which read them.
    const std::string_view stem(word.data() + from, to - from);
    if (stem.size() < 2 || !isBare(stem))
        return false;
    // Tanwin marks the indefinite noun, which takes no article; a short vowel is the case ending
    // of a definite noun (with the article) or of one in construct, before its complement
    // (Wright, A Grammar of the Arabic Language, on the nunation and the construct state).
    const bool definite = stem.size() > 3 && stem[0] == ALIF && stem[1] == LAM;
    if (tanwin && definite)
        return false;
    // A definite fa'iil stem (al-kabiiri): the article before the masculine of the lexicon's
    // fa'iila, its l assimilated to a sun letter (gaPPawIl).
    if (definite && masculineOfFaiila(stem.substr(2), false, entry)) {
        std::string reading(entry.transcriptions());
        reading.insert(0, std::strchr("tTdDrzsSvpPVln", reading[0])
                              ? std::string{'g', 'a', reading[0]}
                              : std::string("gal"));
        const std::string tag = "Ndanss.m";
        entry.clear();
        return entry.setField(LEX_TAGS, tag.data(), tag.size()) &&
               entry.setField(LEX_TRANSCRIPTIONS, reading.data(), reading.size());
    }
    // A stem the lexicon holds with the article: its vowelled reading without it.
    if (!definite && stemOfDefinite(stem, tanwin, entry))
        return true;
    // A fa'iil stem whose fa'iila the lexicon holds (kabiir beside kabiira).
    if (!definite && masculineOfFaiila(stem, tanwin, entry))
        return true;
    // A stem the lexicon holds only in the accusative, with the alif of its tanwin (kitaaban),
    // before another tanwin or a case ending (kitaabun, kitaabu l-waladi): that entry's reading
    // without its aN, tagged a stem of the entry's gender.
    if (!definite && rest.size() == 1 && !(rest[0] == '\xF0')) {
        std::string tag, reading;
        std::string key(stem);
        key += ALIF;
        if (accusativeOf(key, tag, reading)) {
            reading.resize(reading.size() - 2);
            std::string stemTag(tanwin ? "Ni" : "Ns");
            stemTag += "anss.";
            stemTag += tag[7];
            entry.clear();
            return entry.setField(LEX_TAGS, stemTag.data(), stemTag.size()) &&
                   entry.setField(LEX_TRANSCRIPTIONS, reading.data(), reading.size());
        }
    }
    // The alif with the fathatan after a stem the lexicon holds with that alif, read with the
    // tanwin (kitaaban, kitAbaN): the stem is the reading without the ending's aN, tagged a stem
    // of the entry's gender, after a proclitic too (wa-kitaaban).
    if (rest.size() == 2) {
        std::string tag, reading;
        if (accusativeOf(std::string_view(word.data() + from, to + 1 - from), tag, reading)) {
            reading.resize(reading.size() - 2);
            tag[4] = 's'; // Nianes.m: the stem's Nianss.m
            entry.clear();
            return entry.setField(LEX_TAGS, tag.data(), tag.size()) &&
                   entry.setField(LEX_TRANSCRIPTIONS, reading.data(), reading.size());
        }
    }
    // A letter before a stem the lexicon lacks may be the stem's own first letter rather than a
    // proclitic (ka-tab-a for kataba): the rules read a stem at the word's start only.
    if (from != 0)
        return false;
    // Nor is a stem the rules would read whole when its first letter is a proclitic before a
    // stem read without them (wa-baytun, wa-kitaaban, wa-kabiirun, wa-l-kabiiri): the cut after
    // the proclitic reads it.
    constexpr std::string_view proclitics("\xE6\xDD\xC8\xE1\xDF", 5); // wa fa bi li ka
    if (stem.size() > 3 && proclitics.find(stem[0]) != std::string_view::npos) {
        LexiconEntry known(this);
        if (guessCutPiece(word, from + 1, to, known))
            return false;
    }
    const bool feminine = stem.back() == TA_MARBUTA;
    if (rest.size() == 2 && feminine) // the ta marbuta takes the fathatan itself
        return false;
    // A fathatan after an alif or an alif maqsura is written on it: the letter is the ending's.
    if (rest == std::string_view("\xF0", 1) && (stem.back() == ALIF || stem.back() == '\xEC'))
        return false;
    std::string tags = tanwin ? "Ni" : definite ? "Nd" : "Ns";
    tags += feminine ? "anss.f" : "anss.m";
    // Read by the rules even without a vowel letter of its own (a bare word without one is
    // spelled): the ending gives the word its vowel.
    std::string reading = readByRules(stem.data(), stem.size(), tags.c_str());
    if (const std::string vowelled = patternReading(stem, reading); !vowelled.empty())
        reading = vowelled;
    entry.clear();
    return !reading.empty() && entry.setField(LEX_TAGS, tags.data(), tags.size()) &&
           entry.setField(LEX_TRANSCRIPTIONS, reading.data(), reading.size());
}

ProcessingModule *createArLexiqueModule(const Reporter *owner) {
    return new (std::nothrow) ArLexiqueModule(owner);
}

} // namespace tessivane
