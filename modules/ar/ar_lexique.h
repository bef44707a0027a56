#pragma once
#include <string_view>

#include "modules/polyglot/lexique.h"

namespace tessivane {

// The Arabic lexique: the lexique base over the Arabic record (cp1256 words), with the engine's
// built-in lexicon codings.
class ArLexiqueModule : public LexiqueModule {
public:
    explicit ArLexiqueModule(const Reporter *owner);

protected:
    // li- before the article drops the article's alif (lil-madrasa, written l-lmdrsa): the stem
    // after a lam proclitic, itself beginning with lam, is looked up with the alif restored. A
    // suffix written after the ta marbuta opens it into ta (madrasatuhu, written mdrsth): a stem
    // ending in ta before a suffix is looked up with its ta marbuta.
    bool cutPieceKey(const std::string &word, size_t from, size_t to, std::string &key) override;
    // A bare noun stem the lexicon lacks before the case ending written on it (baytun, kitaaban):
    // the stem's tags follow from the ending and its own article and ta marbuta, its reading
    // from the lexicon's entry of the stem with the article (vowelled, of its gender, after a
    // proclitic too), else at the word's start from the letter-to-sound rules, so the stem and
    // the ending are joined again as one word.
    // A whole word that is a lexicon imperfect with its mood ending is read from the stem.
    bool guessCutPiece(const std::string &word, size_t from, size_t to,
                       LexiconEntry &entry) override;

private:
    // A bare imperfect verb of the lexicon with a damma or fatha written at its end (ya'malu,
    // ya'mala): its stem group's reading and the ending, as the indicative or the subjunctive.
    bool imperfectWithEnding(const std::string &word, LexiconEntry &entry);
    // A bare imperfect verb of the lexicon and a pronoun suffix (ya'rifuhu), which the cut rules
    // take apart only after a proclitic: the stem group's reading and the suffix's after an
    // imperfect, a whole imperfect verb.
    bool imperfectWithSuffix(std::string_view word, LexiconEntry &entry);
    // The stem group's reading of a bare imperfect: the lexicon's own (ya'mal), or, for a stem
    // opening with the prefix of another person (a-, ta-, na-), that of its third person's ya-
    // form with the prefix's consonant in place of the ya, as the four prefixes share their
    // vowel (na'mal from ya'mal, u'lin from yu'lin). False when the lexicon holds neither.
    bool imperfectStem(std::string_view stem, std::string &reading);
    // A bare imperfect of the first or second person, or the third feminine, whose ya- form the
    // lexicon holds (naktub, adrus beside yaktub, yadrus): read whole, in the indicative, under
    // tag.
    bool imperfectOfPerson(std::string_view word, std::string_view tag, LexiconEntry &entry);
    // A bare word of a perfect verb's stem of the lexicon and the suffix t (a'lanat): the stem
    // group's reading and -at, under tag.
    bool perfectWithSuffixT(std::string_view word, const char *tag, LexiconEntry &entry);
    // A bare word without the article whose noun the lexicon holds only with it (bint beside
    // al-bint): the whole indefinite noun, nominative with its tanwin, as the lexicon writes one.
    bool bareOfDefinite(const std::string &word, LexiconEntry &entry);
    // An adjective or noun stem fa'iil whose feminine fa'iila the lexicon holds (kabiir beside
    // kabiira, Wright, A Grammar of the Arabic Language, on the adjectives of that form): the
    // feminine stem's reading without its ending, masculine.
    bool masculineOfFaiila(std::string_view stem, bool indefinite, LexiconEntry &entry);
    // A word with the fathatan written on its final alif or alif maqsura (kitaaban, mustashfan)
    // whose bare form is a lexicon noun read with that tanwin: the entry's indefinite group.
    bool tanwinOnFinalAlif(const std::string &word, LexiconEntry &entry);
    // A noun of the lexicon ending in a doubled ya, the nisba's (`arabiyyun, ad-duwaliyyi), with
    // the shadda and its tanwin or case ending written: the stem group's reading and the ending.
    bool doubledYaWithEnding(const std::string &word, LexiconEntry &entry);
    // The indefinite noun group of a lexicon entry read with the accusative tanwin (kitAbaN),
    // its tag and reading; false for none.
    bool accusativeOf(std::string_view key, std::string &tag, std::string &reading);
    // A noun stem the lexicon holds only with the article (al-bayt for bayt): the definite stem
    // group's reading without the article, tagged indefinite or in construct, of its gender.
    bool stemOfDefinite(std::string_view stem, bool indefinite, LexiconEntry &entry);
};

ProcessingModule *createArLexiqueModule(const Reporter *owner);

} // namespace tessivane
