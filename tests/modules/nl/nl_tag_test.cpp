/*
 * Runs the Dutch tag scanner on single words and compares the tags it guesses from their spelling
 * with fixed tables. guess() carries each word through: it builds the terminated buffer the
 * scanner reads, runs the scanner with a tag set made from dutchTagTree, and copies the text out
 * before the output buffer goes away. The first table covers endings, numbers, capitals and how
 * tag lists merge; the second covers the origin read from a name's shape. The last test captures
 * the trace of firing rules, then calls the scanner directly, because guess() can only produce
 * properly closed buffers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "modules/nl/nl_tag_scanner.h"
#include "modules/nl/nl_tags.h"
#include "modules/polyglot/tagset.h"
#include "modules/polyglot/text_buffer.h"
#include "support/capture_trace.h"

using namespace tessivane;

namespace {

// Outcome of one scanner run, held by value so that a test can look at it after the scanner's own
// output buffer is gone.
struct Guess {
    // The scanner's return value unchanged: the number of rules that fired, or -1 when it refuses
    // the buffer. It is not the number of tag lists, since a firing rule may merge into a list
    // that is already there.
    int fired = 0;
    std::string tags; // empty: no text
    // Size reported by the output buffer, terminating NUL included, so "NPn..." gives 7. It stays
    // 0 when there is no text.
    size_t size = 0;
};

// Scans one word and returns what fired and which tags came out. The defaults run without a
// reporter and without tracing; the calls here that ask for verbosity 1 also pass a module to
// report through. An empty word is allowed and gives a buffer of just the three closing bytes.
Guess guess(const std::string &word, Reporter *module = nullptr, int verbose = 0) {
    // Static, so the set is built from the tag tree on the first call and reused for the hundreds
    // of words that follow.
    static const TagSet tags(dutchTagTree);
    // The scanner works on raw bytes through a pointer to modifiable memory, so it gets a private
    // copy and the caller's word cannot change.
    std::vector<char> buffer(word.begin(), word.end());
    // The scanner needs a newline and two NULs after the word. The newline is also input: rules
    // anchored at the word's end match it, and it counts towards the longest match. Without the
    // two NULs the run is refused with -1, as the last test shows.
    buffer.insert(buffer.end(), {'\n', '\0', '\0'});
    TagScannerContext context{verbose, module, 0};
    TextBuffer out;
    Guess g;
    // The length covers the word alone, not the three closing bytes: for "ben" the buffer holds 6
    // bytes and 3 is passed.
    g.fired = nl_runTagScanner(buffer.data(), word.size(), context, &tags, out);
    // The scanner must hand the buffer back exactly as it got it, closing bytes included. The
    // explicit length 3 is needed because a string built from the bare literal would stop at the
    // first NUL and hold only the newline. EXPECT rather than ASSERT, since ASSERT cannot be used
    // in a function that returns a value.
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), word + std::string("\n\0\0", 3));
    // The null check matters because a std::string must not be assigned from a null pointer. With
    // no rule fired, or a refused buffer, tags and size keep their empty defaults.
    if (g.fired > 0 && out.data()) {
        // Copies up to the first NUL, while out is still alive.
        g.tags = out.data();
        // Taken from the buffer rather than from the copied string, so that the two can be checked
        // against each other.
        g.size = out.size();
    }
    return g;
}

} // namespace

// Within a tag string "/" separates the alternatives of one list and ";" separates lists that were
// not merged. Text and rule count are both checked because neither implies the other: "Jansen"
// fires 2 rules and "lopen" 1, yet both give the same single list, while "Boeing" also fires 2 and
// keeps two lists.
TEST(NlTag, GroupsMergeTheirListsInWalkOrder) {
    struct Case {
        // Words are given as single bytes per character, so accented letters appear as hex escapes
        // such as \xEF for the i with diaeresis.
        const char *word;
        // The whole expected text, in the order the lists were added; an empty string means that
        // no tags come out.
        const char *tags;
        // Expected number of firing rules, 0 for words that no rule tags.
        int fired;
    } cases[] = {
        // Group 1 ends the word.
        {"Amsterdam", "NPn...", 1},
        // Group 2, then group 14 with a compatible body but another origin.
        {"Boeing", "NPn..._eng;NPn..._nld", 2},
        // Group 0's proper noun takes group 14's tag in.
        {"Jansen", "AQp../AQs../NCnp../NPnsn./V.ii.p/V.ip.p/V.n./V.ps..", 2},
        {"lopen", "AQp../AQs../NCnp../NPnsn./V.ii.p/V.ip.p/V.n./V.ps..", 1},
        {"ben", "", 0},
        // Endings of nouns and adjectives; the longer ending wins (-ingen over -en).
        {"vrijheid", "NCns..", 1},
        {"woningen", "NCnp..", 1},
        {"Boeing", "NPn..._eng;NPn..._nld", 2}, // -ing after a consonant only
        {"universiteit", "NCns..", 1},
        {"informaties", "NCnp..", 1},
        {"huisje", "NCdsn.", 1},
        {"kaartjes", "NCdp..", 1},
        {"economisch", "AQs..", 1},
        {"duidelijke", "AQp..", 1},
        {"prachtig", "AQs..", 1},
        {"eenzame", "AQp..", 1},
        // The productive suffixes of nouns, adjectives and loan verbs, with their plurals and
        // -e forms; the leftmost ending wins (-isten over -en, -achtig over -ig).
        {"bakkerij", "NCns..", 1},
        {"pianisten", "NCnp..", 1},
        {"gebeurtenissen", "NCnp..", 1},
        {"garage", "NCns..", 1},
        {"bibliotheek", "NCns..", 1},
        {"natuur", "NCns..", 1},
        {"bakkers", "NCnp../NCns.g", 1},
        {"actieve", "AQp..", 1},
        {"normaal", "AQs../NCns..", 1},
        {"nerveuze", "AQp..", 1},
        {"kinderachtig", "AQs..", 1},
        {"functioneert", "V.ip2s/V.ip3s", 1},
        {"organiseerden", "NCnp../V.ii.p/V.ip.p/V.n.", 1},
        {"gepasseerd", "AQs../V.pps", 1},
        {"lerares", "NCns..", 1},
        {"directrice", "NCns..", 1},
        {"masseuses", "NCnp..", 1},
        {"secretaresse", "NCns..", 1},
        {"winkeliers", "NCnp..", 1},
        {"populair", "AQs../NCns..", 1},
        {"militaire", "AQp..", 1},
        {"student", "AQs../NCns..", 1},
        {"intelligente", "AQp..", 1},
        {"docenten", "NCnp..", 1},
        {"diagnose", "NCns..", 1},
        {"bronchitis", "NCns..", 1},
        {"stadium", "NCns..", 1},
        {"limonade", "NCns..", 1},
        {"televisies", "NCnp..", 1},
        {"politicus", "NCns..", 1},
        {"musici", "NCnp..", 1},
        {"economie", "NCns..", 1},
        {"duidelijkste", "ASp../ASs..", 1},
        {"prettiger", "ACs..", 1},
        {"vriendelijkere", "ACp../ACs..", 1},
        {"volgende", "AQp..", 1},
        {"lopend", "AQs..", 1},
        {"vriend", "", 0}, // -end after a vowel is no participle
        {"kandidaat", "NCns..", 1},
        {"resultaten", "NCnp..", 1},
        {"operator", "NCns..", 1},
        {"fotografen", "NCnp..", 1},
        {"filosoof", "NCns..", 1},
        {"mobiel", "AQs../NCns..", 1},
        {"organiseren", "V.ip.p/V.n.", 1},
        {"identificeren", "V.ip.p/V.n.", 1},
        {"aantal", "NCns..", 1},
        {"tijdschriften", "NCnp..", 1},
        {"woonplaats", "NCns..", 1},
        {"ziekenhuis", "NCns..", 1},
        {"hoofdstraat", "NCns..", 1},
        {"treinstations", "NCnp..", 1},
        {"autobedrijven", "NCnp..", 1},
        {"kantoorgebouw", "NCns..", 1},
        {"besturingssysteem", "NCns..", 1},
        {"winkelcentra", "NCnp..", 1},
        {"slaapkamers", "NCnp..", 1},
        {"schooljaar", "NCns..", 1},
        {"zakgeld", "NCns..", 1},
        {"zeewater", "NCns..", 1},
        {"thuis", "", 0}, // -huis after two letters at least
        {"verkeersbeleid", "NCns..", 1},
        {"jeugdonderwijs", "NCns..", 1},
        {"arbeidswet", "NCns..", 1},
        {"buurtwinkel", "NCns..", 1},
        {"vakantiefeest", "NCns..", 1},
        {"sportclubs", "NCnp..", 1},
        {"bedrijfsauto's", "NCnp..", 1},
        {"overheidsdiensten", "NCnp..", 1},
        {"verkeersproblemen", "NCnp..", 1},
        {"basisscholen", "NCnp..", 1},
        {"rookvrij", "AQs..", 1},
        {"klantgerichte", "AQp..", 1},
        {"milieubewust", "AQs..", 1},
        {"ge\xEFnteresseerd", "AQs../V.pps", 1},
        {"evalueren", "V.ip.p/V.n.", 1},
        {"produceren", "V.ip.p/V.n.", 1},
        {"gezondheidszorg", "NCns..", 1},
        {"arbeidscontract", "NCns..", 1},
        {"huisnummers", "NCnp..", 1},
        {"e-mailadres", "NCns..", 1},
        {"buurgemeenten", "NCnp..", 1},
        {"voetbalwedstrijden", "NCnp..", 1},
        {"wereldkampioen", "NCns..", 1},
        {"zomerseizoen", "NCns..", 1},
        {"kalendermaanden", "NCnp..", 1},
        {"aanvraag", "NCns..", 1},
        {"zondagskrant", "NCns..", 1},
        {"provincies", "NCnp..", 1},
        {"parkeerplek", "NCns..", 1},
        {"achterkant", "NCns..", 1},
        {"buslijnen", "NCnp..", 1},
        {"hulpmiddelen", "NCnp..", 1},
        {"uitgangspunt", "NCns..", 1},
        {"diersoorten", "NCnp..", 1},
        {"arbeidskracht", "NCns..", 1},
        {"hoofdsteden", "NCnp..", 1},
        {"vissersdorp", "NCns..", 1},
        {"voetbalvelden", "NCnp..", 1},
        {"volkstuinen", "NCnp..", 1},
        {"voordeur", "NCns..", 1},
        {"stadsmuren", "NCnp..", 1},
        {"industrie\xEBn", "NCnp..", 1},
        {"blokkades", "NCnp..", 1},
        {"energiegebruik", "NCns../V.ip1s", 1},
        {"draagbaarder", "ACs..", 1},
        {"eenzaamste", "ASp../ASs..", 1},
        {"normaler", "ACs..", 1},
        {"actiever", "ACs..", 1},
        {"liefste", "ASp../ASs..", 1},
        {"vliegtuigen", "NCnp..", 1},
        {"zeeschip", "NCns..", 1},
        {"vissersboten", "NCnp..", 1},
        {"sneltrein", "NCns..", 1},
        {"schoolbussen", "NCnp..", 1},
        {"spaarbank", "NCns..", 1},
        {"bouwsector", "NCns..", 1},
        {"bakfiets", "NCns..", 1},
        {"fietstochten", "NCnp..", 1},
        {"treintickets", "NCnp..", 1},
        {"Nieuws", "NPn..._nld", 1}, // no English -ws
        {"idee\xEBn", "NCnp..", 1},
        {"Nguyen", "NP....", 2},
        {"Khan", "NP....", 2},
        // Longest match counts the newline of an end-anchored rule.
        {"expert", "NCns../NPns../V.ip2s/V.ip3s", 1},
        {"experts", "NCn...", 1},
        {"honderdeen", "DAC...", 1},
        {"vijftien", "DAC...", 1},
        {"tien", "", 0},
        {"twaalftjes", "DAd...", 1},
        {"derdes", "DAO...", 1},
        {"tweehonderdste", "DAO...", 1},
        // A start-anchored rule fires only at the first byte.
        {"Dhaka", "NP....", 2},
        {"Adhaka", "NPn..._nld", 1},
        {"Renault", "NPn..._fra;NPn..._nld", 2},
        {"Kowalsz", "NPn..._sla;NPn..._nld", 2},
        {"Ibn", "NPn..._arb;NPn..._nld", 2},
        // Group 12 for words neither capitalised nor all capitals; 13 for all capitals.
        {"b", "NCe...", 1},
        {"a", "", 0},
        {"kg", "NPe...", 1},
        {"AB.", "NPe...", 1},
        {"KG", "NPe...", 1},
        // Group 0 matched "BH" short of the newline: group 12's anchored rules stay out.
        {"BHD", "NP....", 2},
        {"AEI", "NPn...", 1},
        {"DeVries", "", 0},
        {"", "", 0},
    };
    // Expectations do not stop the loop, so one run reports every word that differs, each named in
    // its message.
    for (const Case &c : cases) {
        Guess g = guess(c.word);
        EXPECT_EQ(g.tags, c.tags) << c.word;
        EXPECT_EQ(g.fired, c.fired) << c.word;
        // The reported size must be the text plus one terminating NUL: "NPn..._eng;NPn..._nld" has
        // 21 characters and must report 22. A NUL inside the text would shorten the copied string
        // and show up here as well. With no text the size is 0, not 1.
        EXPECT_EQ(g.size, g.tags.empty() ? 0 : g.tags.size() + 1) << c.word;
    }
}

// Names by their shape: Dutch place and family names end the walk in group 1; a name of another
// origin gets its origin's tag, then group 14's Dutch one; ordinary words and names without a
// telling shape get none of them.
TEST(NlTag, NamesTakeTheirOriginFromTheirShape) {
    // No rule count here, only the text. Since the full string is compared, the order of lists
    // counts too: "Leicester" expects the noun reading of its ending first, then the English name,
    // then the Dutch one. "Roosendaal" also starts with ordinary readings, but ends in a plain
    // "NPn..." without an origin suffix.
    struct Case {
        const char *word;
        const char *tags;
    } cases[] = {
        {"Zuiderzee", "NPn..."},
        {"Hoogeveen", "NPn..."},
        {"Dordrecht", "NPn..."},
        {"Dijkstra", "NPn..."},
        {"Wiersma", "NPn..."},
        {"Nottingham", "NPn..._eng;NPn..._nld"},
        {"Washington", "NPn..._eng;NPn..._nld"},
        {"Newcastle", "NPn..._eng;NPn..._nld"},
        {"Rousseau", "NPn..._fra;NPn..._nld"},
        {"Bordeaux", "NPn..._fra;NPn..._nld"},
        {"Zeitung", "NPn..._deu;NPn..._nld"},
        {"Darmstadt", "NPn..._deu;NPn..._nld"},
        {"Ciampi", "NPn..._ita;NPn..._nld"},
        {"Kowalski", "NPn..._sla;NPn..._nld"},
        {"Hrabal", "NPn..._sla;NPn..._nld"},
        {"Mbeki", "NPn..._afr;NPn..._nld"},
        {"Popocatepetl", "NPn..._lat;NPn..._nld"},
        {"Hilversum", "NPn..."},
        {"Egmond", "NPn..."},
        {"Bredevoort", "NPn..."},
        {"Apeldoornsebeek", "NPn..."},
        {"Johnson", "NPn..._eng;NPn..._nld"},
        {"Oxford", "NPn..._eng;NPn..._nld"},
        {"Whitney", "NPn..._eng;NPn..._nld"},
        {"Deauville", "NPn..._fra;NPn..._nld"},
        {"Schmidt", "NPn..._deu;NPn..._nld"},
        {"Dusseldorf", "NPn..._deu;NPn..._nld"},
        {"Ivanov", "NPn..._sla;NPn..._nld"},
        {"Szczecin", "NPn..._sla;NPn..._nld"},
        {"Elisabeth", "NPn..._nld"},
        {"Roosendaal", "AQs../NCns..;NPn..."},
        {"Dinkelkamp", "NPn..."},
        {"Heerhugowaard", "NPn..."},
        {"Kalverstraat", "NCns..;NPn..."},
        {"Leidseplein", "NPn..."},
        {"Noordzeekanaal", "AQs../NCns..;NPn..."},
        {"Hesselink", "NPn..."},
        {"Sikkema", "NPn..."},
        {"Maldegem", "NPn..."},
        {"Dokkum", "NPn..."},
        {"Lelystad", "NCns..;NPn..."},
        {"Hellevoetsluis", "NPn..."},
        {"Livingstone", "NPn..._eng;NPn..._nld"},
        {"Portsmouth", "NPn..._eng;NPn..._nld"},
        {"Radcliffe", "NPn..._eng;NPn..._nld"},
        {"Cartwright", "NPn..._eng;NPn..._nld"},
        {"Whitby", "NPn..._eng;NPn..._nld"},
        {"Greenwich", "NPn..._eng;NPn..._nld"},
        {"Leicester", "NCns..;NPn..._eng;NPn..._nld"},
        {"Westminster", "NCns..;NPn..._eng;NPn..._nld"},
        {"Knight", "NPn..._eng;NPn..._nld"},
        {"Hastings", "NPn..._eng;NPn..._nld"},
        {"Churchill", "NPn..._eng;NPn..._nld"},
        {"Russell", "NPn..._eng;NPn..._nld"},
        {"Murray", "NPn..._eng;NPn..._nld"},
        {"Sheffield", "NPn..._eng;NPn..._nld"},
        {"Brownlow", "NPn..._eng;NPn..._nld"},
        {"Kingsley", "NPn..._eng;NPn..._nld"},
        {"Fairfax", "NPn..._eng;NPn..._nld"},
        {"Queensland", "NPn..._eng;NPn..._nld"},
        {"Brighton", "NPn..._eng;NPn..._nld"},
        {"Boyle", "NPn..._eng;NPn..._nld"},
        {"Northampton", "NPn..._eng;NPn..._nld"},
        {"Stewart", "NPn..._eng;NPn..._nld"},
        {"Marseille", "NPn..._fra;NPn..._nld"},
        {"Bretagne", "NPn..._fra;NPn..._nld"},
        {"Renoir", "NPn..._fra;NPn..._nld"},
        {"Argenteuil", "NPn..._fra;NPn..._nld"},
        {"Mannheim", "NPn..._deu;NPn..._nld"},
        {"Bielefeld", "NPn..._deu;NPn..._nld"},
        {"Dvorsky", "NPn..._sla;NPn..._nld"},
        {"Kowalska", "NPn..._sla;NPn..._nld"},
        {"Kovalchuk", "NPn..._sla;NPn..._nld"},
        {"Zbigniew", "NPn..._sla;NPn..._nld"},
        {"Wladimir", "NPn..._sla;NPn..._nld"},
        {"Groenveld", "NCns..;NPn..."},
        {"Harderwoud", "NPn..."},
        {"Koudekerke", "NPn..."},
        {"Oostkapelle", "NPn..."},
        {"Oosterzele", "AQp..;NPn..."},
        {"Wevelghem", "NPn..."},
        {"Oudenaarde", "NPn..."},
        {"Hesselinck", "NPn..."},
        {"Hofstede", "NPn..."},
        {"Ruinerwold", "NPn..."},
        {"Winschoterdiep", "NPn..."},
        {"Vandenbergh", "NPn..."},
        {"Vandevelde", "NPn..."},
        {"Zandhove", "NPn..."},
        {"Clydesdale", "AQp..;NPn..._eng;NPn..._nld"},
        {"Melbourne", "NPn..._eng;NPn..._nld"},
        {"Newcastle", "NPn..._eng;NPn..._nld"},
        {"Lady", "NPn..._eng;NPn..._nld"},
        {"Duke", "NPn..._eng;NPn..._nld"},
        {"Mountain", "NPn..._eng;NPn..._nld"},
        {"Springfield", "NPn..._eng;NPn..._nld"},
        {"Sunderland", "NPn..._eng;NPn..._nld"},
        {"Stanley", "NPn..._eng;NPn..._nld"},
        {"Bridget", "NPn..._eng;NPn..._nld"},
        {"Clifford", "NPn..._eng;NPn..._nld"},
        {"Ashton", "NPn..._eng;NPn..._nld"},
        {"Hughes", "NPn..._eng;NPn..._nld"},
        {"Jefferson", "NPn..._eng;NPn..._nld"},
        {"Katherine", "NPn..._eng;NPn..._nld"},
        {"Hampstead", "NPn..._eng;NPn..._nld"},
        {"Huntingdon", "NPn..._eng;NPn..._nld"},
        {"Wolverhampton", "NPn..._eng;NPn..._nld"},
        {"Hopkins", "NPn..._eng;NPn..._nld"},
        {"Campbell", "NPn..._eng;NPn..._nld"},
        {"Dawn", "NPn..._eng;NPn..._nld"},
        {"Swansea", "NPn..._eng;NPn..._nld"},
        {"Gwyneth", "NPn..._eng;NPn..._nld"},
        {"Lloyd", "NPn..._eng;NPn..._nld"},
        {"Fitzgerald", "NPn..._eng;NPn..._nld"},
        {"Lordship", "NPn..._eng;NPn..._nld"},
        {"Littlewood", "NPn..._eng;NPn..._nld"},
        {"Gloucester", "NCns..;NPn..._eng;NPn..._nld"},
        {"Plymouth", "NPn..._eng;NPn..._nld"},
        {"James", "NPn..._eng;NPn..._nld"},
        {"Geoffrey", "NPn..._eng;NPn..._nld"},
        {"Elizabeth", "NPn..._eng;NPn..._nld"},
        {"Douglas", "NPn..._eng;NPn..._nld"},
        {"Craig", "AQs..;NPn..._eng;NPn..._nld"},
        {"Keith", "NPn..._eng;NPn..._nld"},
        {"Neil", "NPn..._eng;NPn..._nld"},
        {"Nigel", "NPn..._eng;NPn..._nld"},
        {"Gordon", "NPn..._eng;NPn..._nld"},
        {"Wayne", "NPn..._eng;NPn..._nld"},
        {"Deanna", "NPn..._eng;NPn..._nld"},
        {"Brian", "NPn..._eng;NPn..._nld"},
        {"Hoekman", "NPn..."},
        {"Hermans", "NPn..."},
        {"Binnenhof", "NPn..."},
        {"Ferwerd", "NPn..."},
        {"Oosterheide", "NPn..."},
        {"Maastricht", "NPn..."},
        {"Merckx", "NPn..."},
        {"Claes", "NPn..."},
        {"Govaert", "NPn..."},
        {"Sinterklaas", "NPn..."},
        {"Floyd", "NPn..._eng;NPn..._nld"},
        {"Kimberley", "NPn..._eng;NPn..._nld"},
        {"Trevor", "NPn..._eng;NPn..._nld"},
        {"Clive", "NPn..._eng;NPn..._nld"},
        {"Derek", "NPn..._eng;NPn..._nld"},
        {"Howard", "NPn..._eng;NPn..._nld"},
        {"Ralph", "NPn..._eng;NPn..._nld"},
        {"Irvine", "NPn..._eng;NPn..._nld"},
        {"Liverpool", "NPn..._eng;NPn..._nld"},
        {"Glasgow", "NPn..._eng;NPn..._nld"},
        {"Yorkshire", "NPn..._eng;NPn..._nld"},
        {"Bristol", "NPn..._eng;NPn..._nld"},
        {"Cambridge", "NPn..._eng;NPn..._nld"},
        {"Dublin", "NPn..._eng;NPn..._nld"},
        {"Belfast", "NPn..._eng;NPn..._nld"},
        {"Scotland", "NPn..._eng;NPn..._nld"},
        {"England", "NPn..._eng;NPn..._nld"},
        {"Ireland", "NPn..._eng;NPn..._nld"},
        {"America", "NPn..._eng;NPn..._nld"},
        // Endings left out: a Dutch word (Schema), Italian (Angelo, Scala), German (Schmitt).
        {"Amerika", "NPn..._nld"},
        {"Schmitt", "NPn..._deu;NPn..._nld"},
        {"Boekestein", "NPn..._nld"},
        {"Berry", "NPn..._nld"},
        {"Dinesh", "NPn..._nld"},
        {"Hersbach", "NPn..._nld"},
        {"Passewaay", "NPn..._nld"},
        {"Scala", "NPn..._nld"},
        {"Aarde", "NPn..._nld"},
        {"Schema", "NPn..._nld"},
        {"Angelo", "NPn..._nld"},
        // No telling shape: the Dutch name of group 14.
        {"Jan", "NPn..._nld"},
        {"Anton", "NPn..._nld"},
        // Not capitalised: group 0 only.
        {"zee", ""},
        {"woningbouw", ""},
    };
    // Besides comparing the tags, each call checks inside guess() that the buffer came back
    // unchanged.
    for (const Case &c : cases)
        EXPECT_EQ(guess(c.word).tags, c.tags) << c.word;
}

// Covers what the word tables leave out: the trace text, when the trace stays silent, and the
// refusal of a buffer without its closing NULs.
TEST(NlTag, TracesEachRuleThatFiresAndRefusesAnOpenBuffer) {
    // Declared before the reporter that points to it, so it outlives that reporter.
    test::CaptureTrace trace;
    // The name given here becomes the start of each trace line, followed by "_tagrules".
    Reporter module{&trace, 1, nullptr, "nl_lexique"};
    EXPECT_EQ(guess("Boeing", &module, 1).fired, 2);
    // One line per firing rule, in firing order: first the rule for the English origin, then the
    // one for the Dutch name. The rule numbers are part of the expected text, so this string has
    // to follow if they change.
    EXPECT_EQ(trace.texts(), "nl_lexique_tagrules (738): rule applied\n"
                             "nl_lexique_tagrules (1038): rule applied\n");
    // Drops the two lines already checked; otherwise the comparison with an empty trace below
    // would fail.
    trace.clear();
    // Two ways to stay silent, checked together: here rules fire but verbosity is 0, and in the
    // next call verbosity is 1 but no rule matches "DeVries".
    guess("Boeing", &module, 0);
    guess("DeVries", &module, 1);
    EXPECT_EQ(trace.texts(), "");

    // A tag set of its own, because the one in guess() is local to that function.
    static const TagSet tags(dutchTagTree);
    // The same layout guess() builds for "lopen", with the newline at index 5 where the length
    // says the word ends, but with 'x' where the two NULs belong. As "lopen" is tagged in the
    // first table, the missing NULs alone account for the refusal.
    char open[] = {'l', 'o', 'p', 'e', 'n', '\n', 'x', 'x'};
    TagScannerContext context{0, nullptr, 0};
    TextBuffer out;
    // A refusal is -1, which differs from the 0 of a word that was scanned without any rule
    // firing.
    EXPECT_EQ(nl_runTagScanner(open, 5, context, &tags, out), -1);
    // A refused run must leave no partial text behind: the output buffer has not even been
    // allocated.
    EXPECT_EQ(out.data(), nullptr);
}
