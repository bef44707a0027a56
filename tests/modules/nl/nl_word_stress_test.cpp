#include <gtest/gtest.h>

#include <string>

#include "modules/nl/nl_word_stress.h"

using namespace tessivane;

namespace {

struct Case {
    const char *spelling, *transcription, *stressed;
};

void expectStressed(const Case *cases, size_t count) {
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(nl_stressByRule(cases[i].spelling, cases[i].transcription), cases[i].stressed)
            << cases[i].spelling << " " << cases[i].transcription;
}

} // namespace

TEST(NlWordStress, NativeWordsAreStressedOnTheirFirstFullVowel) {
    const Case cases[] = {
        {"maken", "mak@n", "ma'k@n"},
        {"jaar", "ja:r", "ja:'r"},             // after the length mark
        {"huizen", "hOE\"jz@n", "hOE\"j'z@n"}, // ui is one vowel
        {"tijd", "tEjt", "tE'jt"},
        {"vrijheid", "vrEjhEjt", "vrE'jhEjt"},        // -heid takes no stress
        {"buurman", "by:rmAn", "by:'rmAn"},           // compounds: the first member
        {"opleiding", "OplEjdING\"", "O'plEjdING\""}, // a particle keeps it before -ing
        {"kinderen", "kInd@r@n", "kI'nd@r@n"},
    };
    expectStressed(cases, std::size(cases));
}

TEST(NlWordStress, UnstressedPrefixesPassTheStressOnAndReduce) {
    const Case cases[] = {
        {"bestaan", "bEstan", "b@sta'n"},
        {"gebruiken", "XEbrOE\"jk@n", "X@brOE\"j'k@n"},
        {"vertellen", "vErtEl@n", "v@rtE'l@n"},
        {"ontmoeten", "Ontmut@n", "Ontmu't@n"},
        {"herinneren", "he:rIn@r@n", "hErI'n@r@n"},
        {"vanavond", "vanavOnt", "vAna'vOnt"},
        {"vergeten", "vErXet@n", "v@rXe't@n"}, // one prefix only: ge- is the stem's
        // No prefix where nothing full follows, or before a vowel or a doubled consonant.
        {"beter", "betEr", "be't@r"},
        {"verder", "vErdEr", "vE'rd@r"},
        {"bellen", "bEl@n", "bE'l@n"},
        {"geel", "Xel", "Xe'l"},
        {"zodat", "zodAt", "zodA't"},
        {"zomerbedden", "zom@rbEd@n", "zo'm@rbEd@n"},
        {"omweg", "OmwEx", "O'mwEx"},
        // be- and ge- only before what opens a syllable (bestaan, gecrasht; not berg, geld).
        {"geldwagens", "XEltwaX@ns", "XE'ltwaX@ns"},
        {"bergwand", "bErXwAnt", "bE'rXwAnt"},
        {"gecrashte", "XekrESt@", "X@krE'St@"},
    };
    expectStressed(cases, std::size(cases));
}

// A compound is stressed on its first member, whatever ending its second member has (the second
// members are those of the morphological records); a word that only ends like one is not split.
TEST(NlWordStress, CompoundsTakeTheirFirstMembersStress) {
    const Case cases[] = {
        {"denksysteem", "dEnksistem", "dE'nksistem"},
        {"denksysteem", "dEnksiste'm", "dE'nksistem"}, // the rules' own stress moves too
        {"moedertaal", "mud@rtal", "mu'd@rtal"},
        {"treinstations", "trEjnstASOns", "trE'jnstASOns"}, // a plural second member
        {"autosystemen", "Otosistem@n", "O'tosistem@n"},    // its open-syllable form
        // The vowels counted as the spelling's units: oei, ai and io one, ea two.
        {"torenkraaien", "to:r@nkraj@n", "to:'r@nkraj@n"},
        {"pianofabriek", "pijanofabrik", "pija'nofabrik"},
        {"detailprijs", "d@tAjlprEjs", "d@tA'jlprEjs"},
        // The first member's own stress: a final-stress ending, an unstressed prefix.
        {"kantoorgebouw", "kAntorX@bOw", "kAnto'rX@bOw"},
        {"verkeersaanwijzing", "v@rke:rsanwEjzING\"", "v@rke:'rsanwEjzING\""},
        // Not compounds: the second member alone, after a short part or an unstressed prefix;
        // an adjective member.
        {"systemen", "sistem@n", "siste'm@n"},
        {"verkeer", "vErke:r", "v@rke:'r"},
        {"bestaat", "bEstat", "b@sta't"},
        {"eenvoudig", "envOwd@x", "envO'wd@x"},
        {"kantoren", "kAntor@n", "kAnto'r@n"},    // kantoor's plural, not kan + toren
        {"fabrikant", "fabrikAnt", "fabrikA'nt"}, // the loan ending -ant, not fabri + kant
    };
    expectStressed(cases, std::size(cases));
}

TEST(NlWordStress, SuffixesAndLoanEndingsPlaceTheStress) {
    const Case cases[] = {
        {"fileren", "fil@r@n", "file:'r@n"}, // a stem of one i, u, o or y and a consonant
        {"gebankierd", "X@bANG\"ki:rt", "X@bANG\"ki:'rt"}, // the verb forms of -ier
        {"waaiert", "wajErt", "wa'jErt"},                  // after a consonant only
        {"sabotage", "sa'botaX@", "sabota'Z@"},            // the French -age, not the native -lage
        {"reportages", "r@pOrtaX@s", "r@pOrta'Z@s"},
        {"bijlage", "bEjlaX@", "bE'jlaX@"},
        {"populair", "popylE:r", "popylE:'r"}, // the French -air and -eus
        {"nerveus", "nErvEU\"s", "nErvEU\"'s"},
        {"wipneus", "wIpnEU\"s", "wI'pnEU\"s"}, // but the native neus, reus, keus
        {"universiteit", "ynivErsitEjt", "ynivErsitE'jt"},
        {"partij", "pArtEj", "pArtE'j"},
        {"studeren", "stydEr@n", "stydE'r@n"},
        {"probeert", "probe:rt", "probe:'rt"},
        {"problemen", "problem@n", "proble'm@n"}, // the open spelling before -en
        {"politieke", "politik@", "politi'k@"},
        {"rivier", "rivi:r", "rivi:'r"},
        {"energie", "enErXi", "enErXi'"},
        {"voorzichtig", "vo:rzIxt@X", "vo:rzI'xt@X"}, // -ig over the particle
        {"wetenschappelijk", "wet@nsxAp@l@k", "wet@nsxA'p@l@k"},
        {"economisch", "ekonomIs", "ekono'mis"},
        {"roodachtig", "rodAxt@X", "ro'dAxt@X"}, // -achtig: the stem keeps the stress
        {"regering", "reXerING\"", "reXe'rING\""},
        {"informatie", "InfOrmatsi", "InfOrma'tsi"},
        {"programma", "proXrAma", "proXrA'ma"},
        // Two-part adverbs stress their second part, over the rules' own stress too.
        {"vooral", "vo:rAl", "vo:rA'l"},
        {"bovendien", "bo'.v@n.din", "bo.v@n.di'n"},
        {"opnieuw", "Opniw", "Opni'w"},
        // The second member of a compound keeps no stress of its own.
        {"onderdeel", "Ond@rdel", "O'nd@rdel"},
        {"huisdier", "hOE\"jsdir", "hOE\"j'sdir"},
        {"maaltijd", "maltEjt", "ma'ltEjt"},
    };
    expectStressed(cases, std::size(cases));
}

// The first member of a compound read apart: its second member spelt as it is, not after van-,
// and never a first member that ends as no Dutch word does.
TEST(NlWordStress, CompoundsSplitBeforeTheirSecondMember) {
    const struct {
        const char *spelling;
        size_t first;
    } cases[] = {
        {"huisarts", 4},   {"kinderarts", 6},   {"schoenmaker", 6},
        {"boekenkast", 6}, {"banketbakker", 0}, // not banketb + akker
        {"wandelen", 0},                        // not wan + delen of deel
        {"vannacht", 0},   {"arts", 0},         {"kantoor", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nl_compoundFirstMember(c.spelling), c.first) << c.spelling;
}

// A frequent first member, or a part in -ings, -heids, -schaps or -teits, splits a compound
// whose second member no list holds, and takes its stress over the second's loan ending; not
// before a vowel, a suffix, a schwa alone, a cluster that opens no syllable, nor in a compound
// adjective that keeps its own stress.
TEST(NlWordStress, FrequentFirstMembersSplitACompound) {
    const struct {
        const char *spelling;
        size_t first;
    } cases[] = {
        {"lichtplafond", 5},     {"postmandaat", 4},  {"voedingsbond", 8}, {"beleidsnota", 7},
        {"veiligheidsraad", 11}, {"kinderboek", 6},   {"lichtheid", 0},    {"huisjes", 0},
        {"oogsten", 0},          {"hoogstens", 0},    {"landschap", 0},    {"kunstmatig", 0},
        {"lichtgrijs", 0},       {"suikervrij", 0},   {"postuur", 0},      {"klokken", 0},
        {"draadloos", 0},        {"fietsventiel", 5}, {"suikerregime", 6}, {"zakkingen", 0},
        {"klassieke", 0},        {"perspectief", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nl_compoundFirstMember(c.spelling), c.first) << c.spelling;
    const Case stressed[] = {
        {"lichtplafond", "lIxtplafOnt", "lI'xtplafOnt"},
        {"postmandaat", "pOstmAnda't", "pO'stmAndat"},  // the rules' own stress goes
        {"beleidsnota", "b@lEjtsnota", "b@lE'jtsnota"}, // the member's own prefix
    };
    expectStressed(stressed, std::size(stressed));
}

// A stressed loan ending after a long vowel spelt with two letters and two consonants or more
// ends a compound, stressed on its first member; a short vowel or a single consonant before it
// is a loan's, and the native suffixes -in and -ij and the verbs in -eer keep their stress.
TEST(NlWordStress, ALongClosedSyllableBeforeAStressedEndingIsAFirstMember) {
    const Case cases[] = {
        {"klaagtonen", "klaxton@n", "kla'xton@n"},
        {"graanschuren", "Xransxy:r@n", "Xra'nsxy:r@n"},
        {"stootkuur", "stotky:r", "sto'tky:r"},
        {"banaan", "banan", "bana'n"},
        {"inspecteur", "InspEktEU\":r", "InspEktEU\":'r"},
        {"vriendin", "vrindIn", "vrindI'n"},
        {"voogdij", "voxdEj", "voxdE'j"},
        {"redoubleerde", "redubl@e:rd@", "redubl@e:'rd@"},
    };
    expectStressed(cases, std::size(cases));
}

// A superheavy last syllable takes the stress of a simplex word when the syllable before it is
// one a loan has (open, or closed by a sonorant before one consonant); a native word's full
// second vowel, a closed long first syllable, a cluster or a diphthong before it (a compound
// the members miss) keep the stress on the first.
TEST(NlWordStress, SuperheavyLastSyllablesTakeTheStress) {
    const Case cases[] = {
        {"tapijt", "tapEjt", "tapE'jt"},
        {"paleis", "palEjs", "palE'js"},
        {"kalkoen", "kAlkun", "kAlku'n"},
        {"architect", "ArxitEkt", "ArxitE'kt"},
        {"citroen", "sitrun", "sitru'n"}, // an obstruent and r open the last syllable
        {"patrijs", "pAtrEjs", "pAtrE'js"},
        {"utrecht", "YtrExt", "Y'trExt"}, // an onsetless first syllable: native
        {"lichaam", "lIxam", "lI'xam"},   // -aam, -vond: native
        {"avond", "avOnt", "a'vOnt"},
        {"wolkbreuk", "wOlkbrEU\"k", "wO'lkbrEU\"k"},
        {"zeilschip", "zEjlsxIp", "zE'jlsxIp"},
        {"walvis", "wAlvIs", "wA'lvIs"}, // one consonant after a short vowel: not superheavy
        {"kaasschaaf", "kasxaf", "ka'sxaf"},
        {"driepoot", "dripot", "dri'pot"},      // a vowel spelt double before: a native member
        {"wingerd", "wING\"Ert", "wI'NG\"@rt"}, // -erd, the verbs' -ert, -elt, -emt: native
        {"lafaard", "lafa:rt", "la'fa:rt"},
        // The plural keeps the stress of a superheavy syllable, one that is so whatever follows.
        {"tapijten", "tapEjt@n", "tapE'jt@n"},
        {"kalkoenen", "kAlkun@n", "kAlku'n@n"},
        {"insecten", "InsEkt@n", "InsE'kt@n"},
        {"nadelen", "nadel@n", "na'del@n"}, // an open syllable's long vowel: not superheavy
        {"lichamen", "lIxam@n", "lI'xam@n"},
        // The loans' -et and -on after a doubled consonant or a sonorant and a consonant.
        {"ballet", "bAlEt", "bAlE't"},
        {"karton", "kArtOn", "kArtO'n"},
        {"balkonnen", "bAlkOn@n", "bAlkO'n@n"},
        {"helmet", "hElmEt", "hE'lmEt"},       // a sonorant after the sonorant: native
        {"beerton", "be:rtOn", "be:'rtOn"},    // a double vowel before: a compound
        {"zomerzon", "zom@rzOn", "zo'm@rzOn"}, // three syllables: a compound
        // The -es of loans and feminine nouns of two syllables, and its plural.
        {"proces", "prosEs", "prosE's"},
        {"congres", "kONG\"rEs", "kONG\"rE's"},
        {"prinses", "prInsEs", "prInsE's"},
        {"prinsessen", "prInsEs@n", "prInsE's@n"},
        {"redes", "redEs", "re\'d@s"}, // the plural -s of a word in -e: a schwa
        {"schertsproces", "sxErtsprosEs", "sxE'rtsprosEs"}, // a compound's member
        {"broodmes", "brotmEs", "bro'tmEs"},
    };
    expectStressed(cases, std::size(cases));
}

TEST(NlWordStress, MisreadVowelsAreMended) {
    const Case cases[] = {
        // The -er and -el of a verb stem before -t, -d, -de, -den: schwas; not a last member
        // of one syllable nor a loan's stressed -ert.
        {"oppert", "OpErt", "O'p@rt"},
        {"gesuikerd", "X@sOE\"jkErt", "X@sOE\"j'k@rt"},
        {"spetterde", "spEtErd@", "spE't@rd@"},
        {"wandelden", "wAndEld@n", "wA'nd@ld@n"},
        {"hulpgeld", "hYlp.xElt", "hY'lp.xElt"},
        {"bijgestelde", "bEjX@stEld@", "bE'jX@stEld@"},
        {"concert", "kOnsErt", "kOnsE'rt"},
        {"gebeurtenis", "X@bEU\":rtenIs", "X@bEU\":'rt@nIs"}, // -enis and -ernis: schwas
        {"duisternissen", "dOE\"jstErnIs@n", "dOE\"j'st@rnIs@n"},
        {"kennis", "kEnIs", "kE'nIs"},
        {"hopeloosheid", "hopeloshEjt", "ho'p@loshEjt"}, // -eloos: a schwa
        {"eindeloze", "Ejndeloz@", "E'jnd@loz@"},
        // ge- after a particle: a schwa; not the stem of geven, nor ingenieur's.
        {"ingezet", "ING\"XezEt", "I'NG\"X@zEt"},
        {"neergelegd", "ne:rXelExt", "ne:'rX@lExt"},
        {"opgeven", "OpXev@n", "O'pXev@n"},
        // The ti and ssi of loans before on and eu: S; the nouns in -tie keep their ts.
        {"nationaal", "natsional", "naSona'l"},
        {"professioneel", "prof@sionel", "prof@Sone'l"},
        {"ambitieuze", "AmbitsiEU\"z@", "AmbiSEU\"'z@"},
        {"functie", "fYNG\"ktsi", "fY'NG\"ktsi"},
        {"collectie", "kOl@ksi", "kOlE'ksi"}, // -ctie: the full vowel before it
        {"producties", "prod@ksis", "prodY'ksis"},
        {"salaris", "salarIs", "sala'rIs"}, // -aris: its a
        {"notarissen", "notarIs@n", "nota'rIs@n"},
        {"zowel", "zowEl", "zowE'l"},          // after zo- and om- the one syllable keeps its vowel
        {"enkele", "ENG\"kel@", "E'NG\"k@l@"}, // the stem's schwa in -ele, -ere
        {"andere", "Ande:r@", "A'nd@r@"},
        {"intellectuele", "IntElEktyel@", "IntElEktye'l@"}, // a vowel before: not a stem in -el
        {"opeens", "opens", "Ope'ns"}, // op- and in- of two-part adverbs stay short
        {"ineens", "inens", "Ine'ns"},
        {"artikel", "ArtikEl", "Arti'k@l"},
        {"ongeluk", "OnXelYk", "O'nX@lYk"}, // on- before ge-: ge- reduced
        {"ongeval", "OnXevAl", "O'nX@vAl"},
        {"boezem", "buzEm", "bu'z@m"}, // the native -em a schwa, not the loans' -eem
        {"wasem", "wasEm", "wa's@m"},
        {"bezems", "b@zEms", "be'z@ms"},  // its be- no prefix
        {"systeem", "sIstem", "siste'm"}, // the loan's y before st: i
        {"hoogste", "hoXst@", "ho'xst@"}, // g voiceless before s or f, at its syllable's end
        {"zuigfles", "zOE\"jX.flEs", "zOE\"j'x.flEs"},
        {"hondje", "hOndj@", "hO'ntj@"}, // the d before the diminutive's j devoiced
        {"paardjes", "pa:rdj@s", "pa:'rtj@s"},
        {"onges", "OnXes", "OnXe's"}, // not before a vowel letter (its last syllable superheavy)
        {"telefoon", "telefon", "tel@fo'n"},
        {"telegram", "telEXrAm", "te'l@XrAm"},
        {"minister", "minIst@r", "minI'st@r"},
        // The French oi before r or -let: wa, stressed as the loan's last syllable; not ooi,
        // nor the English oil.
        {"toilet", "tO'jlEt", "twalE't"},
        {"trottoir", "trOtOjr", "trOtwa'r"},
        {"mooi", "moj", "mo'j"},
        {"boiler", "bOjl@r", "bO'jl@r"},
        {"wetenschap", "wetEnsxAp", "we't@nsxAp"}, // the stem's -en before -schap
        {"functie", "fYnksi", "fY'NG\"ksi"},       // the n before the k of c velar
        {"sanctie", "sAn.ksi", "sA'NG\".ksi"},
        {"conferentie", "kOnf@rEntsi", "kOnf@rE'ntsi"}, // not before another consonant
        {"water", "watEr", "wa't@r"},
        {"vogels", "voXEls", "vo'X@ls"},
        {"meisjes", "mEjSEs", "mE'jS@s"},
        {"ringetje", "rING\"Etj@", "rI'NG\"@tj@"},
        {"dagelijks", "daX@lEjks", "da'X@l@ks"},
        {"gelijk", "X@l@k", "X@lE'jk"},
        {"ligt", "l@Xt", "lI'Xt"},
        {"delen", "d@l@n", "de'l@n"},
        {"bekende", "b@k@nd@", "b@kE'nd@"},
        {"mening", "m@nING\"", "me'nING\""},
        {"ver", "vEr", "vE'r"}, // one syllable: no reduction
        {"veiligheid", "vEjl@XEjt", "vE'jl@xhEjt"},
        {"medewerker", "me'.d@.wErkEr", "me'.d@.wErk@r"}, // mended under the rules' stress
        // -eren after a stem of two vowels: the loan verb's stressed -eer.
        {"accepteren", "AksEpt@r@n", "AksEpte:'r@n"},
        {"presenteren", "presEnt@r@n", "prezEnte:'r@n"},
        // The s of pre- and re- before a vowel voiced, not in research.
        {"president", "presidEnt", "prezidE'nt"},
        {"resultaat", "rEsYltat", "rEzYlta't"},
        {"research", "risY:rtS", "risY:'rtS"},
        // The plural -s of a word in -e keeps its schwa; the native mes and fles their vowel.
        {"garages", "Xara'ZEs", "Xara'Z@s"},
        {"zakmes", "zAkmEs", "zA'kmEs"},
        {"wijnfles", "wEjnflEs", "wE'jnflEs"},
        // The y of loans before st and ch: i.
        {"psychologie", "psIxoloXi'", "psixoloXi'"},
        {"mysterie", "mIste:ri", "miste:'ri"},
        // The French chau-: S and o.
        {"chauffeur", "xOwfEU\":r", "SofEU\":'r"},
        // A native stem in -er of one vowel past a prefix, or a vowel before -eren: unchanged.
        {"veranderen", "vErAnd@r@n", "v@rA'nd@r@n"},
        {"herinneren", "hErIn@r@n", "hErI'n@r@n"},
        {"papieren", "papir@n", "papi'r@n"},
        // The native verbs of a stem in -er of one vowel, written with two letters, before two
        // consonants or after ver- and her-: a schwa where the rules read -eer; the loan verbs
        // of one vowel before ss, ch or r and a consonant, and the plurals of a stem in -eer,
        // keep it; -ereren reduces the e before its -eer, and op- before a vowel is no particle.
        {"luisteren", "lOE\"jste:r@n", "lOE\"j'st@r@n"},
        {"verbeteren", "vErbete:r@n", "v@rbe't@r@n"},
        {"schilderen", "sxIlde:r@n", "sxI'ld@r@n"},
        {"passeren", "pAse:r@n", "pAse:'r@n"},
        {"marcheren", "mArSe:r@n", "mArSe:'r@n"},
        {"sorteren", "sOrte:r@n", "sOrte:'r@n"},
        {"leren", "le:r@n", "le:'r@n"},
        {"reageren", "rejaXe:r@n", "rejaXe:'r@n"},
        {"opereren", "ope:re:r@n", "op@re:'r@n"},
        {"tolereren", "tole:r@r@n", "tol@re:'r@n"},
        {"opbouwen", "OpbOw@n", "O'pbOw@n"},
    };
    expectStressed(cases, std::size(cases));
}

// A compound made an adjective by -ig or -lijk moves the rules' stress on its first member to the
// syllable before the suffix; not the tens' numbers, -achtig, or a stress already there. -cratie
// moves it to its last vowel.
TEST(NlWordStress, EndingsMoveTheRulesStressToTheLastFullVowel) {
    const Case cases[] = {
        {"tegenwoordig", "te'.X@n.wo:rd@x", "te.X@n.wo:'rd@x"},
        {"hoofdzakelijk", "ho'vdzak@l@k", "hovdza'k@l@k"},
        {"nieuwsgierige", "ni'wsXi:r@X@", "niwsXi:'r@X@"},
        {"vriendelijk", "vri'nd@l@k", "vri'nd@l@k"}, // one full vowel
        {"eenentwintig", "e'n@ntwInt@x", "e'n@ntwInt@x"},
        {"kinderachtig", "kI'nd@rAxt@x", "kI'nd@rAxt@x"},
        {"voorzichtig", "vo:rzI'xt@x", "vo:rzI'xt@x"},
        {"huiselijk", "hOE\"j's@l@k", "hOE\"j's@l@k"},
        // The Greek -cratie on its last vowel, the other nouns in -atie on their a.
        {"democratie", "demokra'tsi", "demokratsi'"},
        {"bureaucraties", "byrokra'tsis", "byrokratsi's"},
        {"relatie", "r@la'tsi", "r@la'tsi"},
        // The loans in -nje on the vowel before it, where no diminutive ends so.
        {"oranje", "o:'rAnj@", "o:rA'nj@"},
        {"kastanjes", "kAstAnj@s", "kAstA'nj@s"},
        // The agent nouns in -ator and -essor on the vowel before it, their plurals on the o.
        {"senator", "se'natOr", "sena'tOr"},
        {"dictators", "dIktatO'rs", "dIkta'tOrs"},
        {"professor", "prof@sOr", "profE'sOr"},
        {"radiator", "radijatOr", "radija'tOr"},
        {"senatoren", "se'nato:r@n", "senato:'r@n"}, // not sena + toren
    };
    expectStressed(cases, std::size(cases));
}

TEST(NlWordStress, StressedOrVowellessReadingsAndAlternatives) {
    const Case cases[] = {
        {"helemaal", "helema'l", "helema'l"},                   // the rules' own stress stays
        {"buitenland", "bOE\"'j.t@n.lAnt", "bOE\"j'.t@n.lAnt"}, // after the glide of ui
        {"'t", "@t", "@t"},
        {"pst", "pst", "pst"},
        {"", "", ""},
        {"regen", "reX@n;reX@", "re'X@n;re'X@"},
    };
    expectStressed(cases, std::size(cases));
}
