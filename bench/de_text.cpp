// The German text chain after the cutter: morphology, parser and prosody over 1 MB of German
// prose, given as the cutter's words, punctuation and sentence ends.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"
#include "modules/de/de_morph.h"
#include "modules/de/de_parser.h"
#include "modules/de/de_prosody.h"
#include "support/module_harness.h"

using namespace tessivane;

namespace {

// The bytes are Latin-1, and a literal is broken wherever a hex escape is followed by a letter
// that is also a hex digit: without the break in "Br\xFC" "cke", the c would be read as part of
// the escape. The final blank keeps the last word of one copy apart from the first word of the
// next.
const char *const PROSE =
    "Der Vorstand hat gestern beschlossen, die Arbeiten an der neuen Br\xFC"
    "cke fortzusetzen. Nach Angaben der Stadt sollen die Bauarbeiten im kommenden Fr\xFChjahr "
    "beginnen und etwa zwei Jahre dauern. Wer zahlt das alles? Viele Anwohner begr\xFC\xDF"
    "en das Vorhaben, andere f\xFCrchten L\xE4rm und Staub. Die Stra\xDF"
    "e liegt weit entfernt, der Zug f\xE4hrt dort jeden Morgen vorbei! Warum dauert es so "
    "lange; wissen die Planer nicht, was sie tun? ";

// Takes one Latin-1 byte; everything from 0xC0 up counts as a letter, so umlauts and sharp s stay
// inside a word.
bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0;
}

// In Latin-1 the accented capitals lie 32 below their small forms, as in ASCII: 0xC4 becomes 0xE4.
// 0xD7 is the multiplication sign and is left alone, as is sharp s (0xDF), which lies past the
// range.
unsigned char lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ? c + 32 : c;
}

// A pronunciation made letter by letter, stressed on its first vowel.
std::string pronounce(const std::string &word) {
    // Built on the first call and then kept. The keys are lower-case Latin-1 bytes, so a word has
    // to be lower-cased before it comes here.
    static const std::map<unsigned char, const char *> sounds = {
        {'a', "a."}, {'b', "b."}, {'c', "k."},  {'d', "d."},  {'e', "e."},  {'f', "f."},
        {'g', "g."}, {'h', "h."}, {'i', "i."},  {'j', "j."},  {'k', "k."},  {'l', "l."},
        {'m', "m."}, {'n', "n."}, {'o', "o."},  {'p', "p."},  {'q', "k."},  {'r', "r."},
        {'s', "s."}, {'t', "t."}, {'u', "u."},  {'v', "f."},  {'w', "v."},  {'x', "k."},
        {'y', "y."}, {'z', "ts"}, {0xE4, "ae"}, {0xF6, "oe"}, {0xFC, "y."}, {0xDF, "s."}};
    std::string out;
    bool stressed = false;
    // Reading each char as unsigned lets the bytes above 0x7F match their keys. For "der" the
    // result is d."^e."r." with the stress mark in front of the first vowel and a quote closing
    // each sound.
    for (unsigned char c : word) {
        auto found = sounds.find(c);
        // A letter without an entry still gets a sound, so the pronunciation has one for every
        // letter.
        const char *sound = found == sounds.end() ? "@." : found->second;
        if (!stressed &&
            std::string("aeiouy\xE4\xF6\xFC").find(static_cast<char>(c)) != std::string::npos) {
            out += '^';
            stressed = true;
        }
        out += sound;
        out += '"';
    }
    return out;
}

// An END has empty text and follows the PUNCT that closed the sentence.
struct Token {
    enum { WORD, PUNCT, END } kind;
    std::string text;
};

// Builds the input and the running modules once, so that the benchmark loop only has to feed
// items. The lexicon is made from the prose itself, which gives each of its words an entry.
class Chain {
public:
    Chain() {
        // The process id keeps the folders of simultaneous runs apart.
        dir_ = (std::filesystem::temp_directory_path() / ("bench_de_" + std::to_string(getpid())))
                   .string();
        std::filesystem::create_directories(dir_);
        std::string text;
        // Whole copies are added until the text reaches 1 MiB, so it ends with a complete sentence
        // and is usually a little longer than that.
        while (text.size() < (1u << 20))
            text += PROSE;
        bytes = text.size();
        std::map<std::string, int> vocabulary;
        // Each branch moves i forward. "alles? Viele" gives WORD alles, PUNCT ?, END, WORD Viele;
        // a comma or semicolon gives a PUNCT without an END, and blanks give nothing.
        for (size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (isLetter(c)) {
                size_t j = i;
                while (j < text.size() && isLetter(static_cast<unsigned char>(text[j])))
                    j++;
                tokens.push_back({Token::WORD, text.substr(i, j - i)});
                // Only the lexicon key is lower-cased; the token keeps the spelling of the text.
                std::string key;
                for (char k : tokens.back().text)
                    key += static_cast<char>(lower(static_cast<unsigned char>(k)));
                // A word already present keeps its first number, so words are numbered by first
                // appearance: der 0, vorstand 1, hat 2.
                vocabulary.emplace(key, static_cast<int>(vocabulary.size()));
                i = j;
            } else if (c == ' ') {
                i++;
            } else {
                tokens.push_back({Token::PUNCT, std::string(1, text[i])});
                if (c == '.' || c == '?' || c == '!')
                    tokens.push_back({Token::END, ""});
                i++;
            }
        }
        static const char *const categories[] = {"ART", "NN", "VF", "ADV", "QW"};
        std::ofstream lexicon(dir_ + "/morph.lex", std::ios::binary);
        // The number picks the category in rotation: der (0) and die (5) both become ART. The line
        // for der ends in "der ART 0".
        for (const auto &[word, n] : vocabulary)
            lexicon << pronounce(word) << ' ' << word << ' ' << categories[n % 5] << " 0\n";
        // The stream object lives until the constructor ends, so it is closed here to get its
        // buffered text into the file before the modules start.
        lexicon.close();
        // The temporary stream is closed at the end of the statement. Each name in categories has
        // a line here, so the two lists must change together.
        std::ofstream(dir_ + "/word.gram") << "0 ART 1 0\n0 NN 2 0\n0 VF 3 0\n0 ADV 4 0\n"
                                              "0 QW 5 0\n1 %I -1\n2 %L -1\n3 %V -1\n4 %A -1\n"
                                              "5 %H -1\n";
        const std::string data = std::string(TESSIVANE_SOURCE_DIR) + "/tests/data/";
        const std::string twol = data + "de/twolevel/";
        const std::pair<const char *, std::string> files[] = {
            {"GTwolLex.file", twol + "gtwol.lex"},   {"GTwolGram.file", twol + "gtwol.gram"},
            {"PTwolLex0.file", twol + "ptwol0.lex"}, {"PTwolGram0.file", twol + "ptwol0.gram"},
            {"PTwolLex1.file", twol + "ptwol1.lex"}, {"PTwolGram1.file", twol + "ptwol1.gram"},
            {"FuncLex.file", twol + "func.lex"},     {"MorphLex.file", dir_ + "/morph.lex"},
            {"PropLex.file", twol + "prop.lex"},     {"ClusLex.file", twol + "clus.lex"},
            {"WordGram.file", dir_ + "/word.gram"},
        };
        // Nine files come from the test data; only morph.lex and word.gram are the generated ones.
        for (const auto &[key, path] : files)
            h.file(key, path.c_str());
        h.voiceAttribute("phonemes_alphabet");
        // The phoneme list is loaded and handed over before the first module starts.
        german.load(&h.reporter, (data + "voices/de/phonemes.txt").c_str());
        h.phonemeList = &german;
        h.start<DeMorphModule>();
        h.start<DeParserModule>();
        h.start<DeProsodyModule>();
        h.collect = false;
    }
    ~Chain() { std::filesystem::remove_all(dir_); }

    // The cutter's items for the prose: LNGST words and punctuation, a PHR after each sentence.
    std::vector<std::unique_ptr<Item>> items() const {
        // Feeding moves the items away, so each iteration needs a new set.
        std::vector<std::unique_ptr<Item>> out;
        out.reserve(tokens.size());
        for (const Token &t : tokens) {
            if (t.kind == Token::END) {
                auto s = std::make_unique<SgmItem>();
                s->code = SGM_PHR;
                out.push_back(std::move(s));
                continue;
            }
            // Just one of word and punct is filled, depending on the token's kind.
            auto w = std::make_unique<LngstItem>();
            w->encoding = 4;
            (t.kind == Token::WORD ? w->word : w->punct) = t.text.c_str();
            out.push_back(std::move(w));
        }
        return out;
    }

    test::ModuleHarness h{"de-DE"};
    // The harness keeps this object's address, so a Chain must stay where it was built.
    PhonemeList german;
    std::vector<Token> tokens;
    size_t bytes = 0;

private:
    std::string dir_;
};

void TextChain(benchmark::State &state) {
    Chain chain;
    for (auto _ : state) {
        // Building the items is kept out of the measured time; feeding and the final flush are in
        // it.
        state.PauseTiming();
        auto items = chain.items();
        state.ResumeTiming();
        for (auto &item : items)
            chain.h.feed(std::move(item));
        chain.h.flush();
    }
    // Texts traced under 0, whether in set-up or in the run, turn the result into an error showing
    // the first 200 characters.
    if (!chain.h.trace.texts(0).empty())
        state.SkipWithError(chain.h.trace.texts(0).substr(0, 200).c_str());
    // Counts the whole prose, including the blanks that produced no item.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chain.bytes));
}
BENCHMARK(TextChain)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
