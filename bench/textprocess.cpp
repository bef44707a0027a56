// The textprocess module normalising French text with a rule set of 50 rules, fed paragraph by
// paragraph through the engine's scheduling; and, for the choice of the regular-expression engine,
// the same rules run by std::regex over bytes.
#include <benchmark/benchmark.h>

#include <tessivane/io.h>
#include <tessivane/trace.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/chain.h"
#include "kernel/items/items.h"
#include "kernel/voice/module_node.h"
#include "kernel/voice/phoneme_list.h"
#include "kernel/voice/voice_config.h"
#include "modules/services/textprocess.h"

using namespace tessivane;

namespace {

// Both benchmarks read this one table: BM_TextProcess through the XML that ruleSetText writes,
// BM_StdRegexSameRules straight from the fields. A pattern or replacement therefore has to keep to
// syntax that both engines accept.
struct Rule {
    const char *pattern;
    // "$1" and "$2" stand for the captured groups: "14h30" matches (\d{1,2})h(\d\d) and becomes
    // "14 heures 30".
    const char *replacement;
    // Empty or "icase". The XML carries the word as it stands, while the std::regex run takes any
    // non-empty value as icase, so a different option would need its own mapping there.
    const char *options;
};

// A normalisation set of the usual kinds: titles and abbreviations, units, currencies, times,
// ordinals, thousands separators, punctuation and typography.
const Rule rules[] = {
    {"\\bM\\. ", "Monsieur ", ""},
    {"\\bMme ", "Madame ", ""},
    {"\\bMlle ", "Mademoiselle ", ""},
    {"\\bDr ", "Docteur ", ""},
    {"\\bSt\\b", "Saint", ""},
    {"\\bav\\. ", "avenue ", ""},
    {"\\bbd ", "boulevard ", ""},
    {"\\betc\\.", "et cetera", ""},
    {"\\bp\\. ex\\.", "par exemple", ""},
    {"\\bcf\\.", "confer", ""},
    {"\\bn°\\s*", "numéro ", ""},
    {"(\\d) ?km\\b", "$1 kilomètres", ""},
    {"(\\d) ?kg\\b", "$1 kilogrammes", ""},
    {"(\\d) ?cm\\b", "$1 centimètres", ""},
    {"(\\d) ?mm\\b", "$1 millimètres", ""},
    {"(\\d) ?m²", "$1 mètres carrés", ""},
    {"(\\d) ?%", "$1 pour cent", ""},
    {"(\\d) ?€", "$1 euros", ""},
    {"(\\d) ?\\$", "$1 dollars", ""},
    {" & ", " et ", ""},
    {"(\\d{1,2})h(\\d\\d)", "$1 heures $2", ""},
    {"(\\d{1,2})h\\b", "$1 heures", ""},
    {"(\\d+) ?°C", "$1 degrés Celsius", ""},
    {"\\b1er\\b", "premier", ""},
    {"\\b1re\\b", "première", ""},
    {"\\b(\\d+)e\\b", "$1ième", ""},
    {"\\bXXe\\b", "vingtième", ""},
    {"\\bXIXe\\b", "dix-neuvième", ""},
    {"(\\d) (\\d{3})\\b", "$1$2", ""},
    {"\\.\\.\\.", "…", ""},
    {"«\\s*", "« ", ""},
    {"\\s*»", " »", ""},
    {"  +", " ", ""},
    {"\\bjanv\\.", "janvier", ""},
    {"\\bfévr\\.", "février", ""},
    {"\\bsept\\.", "septembre", ""},
    {"\\boct\\.", "octobre", ""},
    {"\\bnov\\.", "novembre", ""},
    {"\\bdéc\\.", "décembre", ""},
    {"\\btél\\.", "téléphone", ""},
    {"\\bqqch\\b", "quelque chose", ""},
    {"\\bqqn\\b", "quelqu'un", ""},
    {"\\bbcp\\b", "beaucoup", ""},
    {"\\bsvp\\b", "s'il vous plaît", "icase"},
    {"(\\d) ?min\\b", "$1 minutes", ""},
    {"\\bJ\\.-C\\.", "Jésus-Christ", ""},
    {"\\bchap\\.", "chapitre", "icase"},
    {"\\bvol\\.", "volume", ""},
    {"’", "'", ""},
    {"–", "-", ""},
};
// Adding or removing a rule stops the build here, because timings taken with different numbers of
// rules cannot be compared.
static_assert(sizeof rules / sizeof rules[0] == 50);

// Paragraphs dense in what the rules rewrite: numbers, units, abbreviations.
const char *const denseParagraphs[] = {
    "M. Dupont habite au 12 bd Saint-Michel depuis le 1er janv. 2019 ; il parcourt chaque jour "
    "17 km à vélo, soit près de 4 250 km par an, et dépense 35 € par mois pour l'entretien.",
    "Selon le Dr Martin, la température a atteint 38 °C à 14h30, puis elle est redescendue à "
    "22 °C vers 21h. « C’est exceptionnel » dit-il, cf. le rapport publié en sept. dernier.",
    "Mme Leroy et Mlle Petit ont visité St Malo, p. ex. les remparts du XIXe siècle, puis la "
    "cathédrale ; la visite dure environ 45 min et coûte 12 € par personne, etc. svp, réservez.",
    "Le chapitre 3 du vol. 2 raconte l'histoire de la ville depuis 52 av. J.-C. jusqu'au XXe "
    "siècle : 90 % des habitants vivaient alors de la pêche – une activité qui a bcp décliné.",
    "Pour joindre le service, composez le numéro indiqué au dos ; le colis pèse 2 kg et mesure "
    "40 cm sur 30 cm. Il sera livré le 3e jour ouvré, au plus tard le 15 déc. à 18h.",
    "Les enfants jouaient dans le jardin pendant que les parents préparaient le repas. Il "
    "faisait beau, le ciel était clair et personne ne se doutait de ce qui allait arriver...",
};

// Running prose, where such tokens are rare.
const char *const proseParagraphs[] = {
    "La pluie avait cessé dans la nuit et le village s'éveillait lentement. Sur la place, les "
    "marchands dressaient leurs étals sous les platanes, tandis que l'odeur du pain chaud "
    "s'échappait de la boulangerie et se mêlait à celle de la terre mouillée.",
    "Elle relut la lettre une dernière fois avant de la glisser dans l'enveloppe. Les mots lui "
    "semblaient maladroits, trop simples pour dire ce qu'elle ressentait, mais elle savait "
    "qu'il comprendrait, comme il avait toujours compris ce qu'elle taisait.",
    "Au bout du chemin, la maison se dressait, grise et silencieuse, les volets clos depuis des "
    "années. Le jardin avait disparu sous les ronces ; seul un vieux cerisier, tordu par le "
    "vent, rappelait encore les étés de son enfance et les rires sous les branches.",
    "Le train ralentit à l'approche de la gare. Par la fenêtre, il aperçut les quais déserts, "
    "l'horloge arrêtée, les affiches délavées qui annonçaient des fêtes oubliées. Il prit sa "
    "valise, hésita un instant, puis descendit sans se retourner.",
    "On raconte que le fleuve, certaines nuits d'hiver, change de couleur et prend des reflets "
    "d'argent. Les anciens disent qu'il faut alors se taire et écouter, car l'eau se souvient "
    "de tout ce qu'elle a vu passer depuis le commencement du monde.",
    "Le professeur posa sa craie et se tourna vers la classe. Personne ne répondit à sa "
    "question ; les élèves regardaient leurs cahiers, la fenêtre ou leurs chaussures, et "
    "l'on n'entendait plus que le tic-tac de la pendule au-dessus du tableau.",
};

std::string ruleSetText() {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<normaliser xmlns=\"http://tessivane.org/ssml-ext\" version=\"1.0\">\n";
    // An '&' or '<' cannot stand raw in XML text; the pattern " & " alone would make the document
    // malformed. '>' may stay as it is.
    auto escape = [](const char *s) {
        std::string out;
        for (; *s; ++s) {
            if (*s == '&')
                out += "&amp;";
            else if (*s == '<')
                out += "&lt;";
            else
                out += *s;
        }
        return out;
    };
    for (const Rule &r : rules) {
        text += "<replace><pattern";
        // The attribute is left out for an empty option. Its value goes in unescaped, so it must
        // not contain a quote, '&' or '<'.
        if (*r.options)
            text += std::string(" options=\"") + r.options + "\"";
        text += ">" + escape(r.pattern) + "</pattern><replacement>" + escape(r.replacement) +
                "</replacement></replace>\n";
    }
    return text + "</normaliser>\n";
}

// About 10 MB of paragraphs, numbers varied so that the text does not repeat exactly: all
// dense (kind 0), or running prose with one dense paragraph in four (kind 1).
const std::vector<std::string> &corpus(int kind) {
    // Each kind is built on its first use and kept for the life of the process, so later calls
    // return the same vector. The index is not checked: kind must be 0 or 1.
    static std::vector<std::string> items[2];
    if (items[kind].empty()) {
        size_t total = 0;
        for (unsigned i = 0; total < 10u * 1000 * 1000; ++i) {
            // For kind 1 the dense paragraphs fall at i = 0, 4, 8 and so on. They are picked by i
            // / 4, since i % 6 at those positions would reach only paragraphs 0, 4 and 2.
            std::string p = kind == 0    ? denseParagraphs[i % 6]
                            : i % 4 == 0 ? denseParagraphs[(i / 4) % 6]
                                         : proseParagraphs[i % 6];
            // The second number runs from 100 to 999, so the suffix itself matches the thousands
            // rule: i = 5 gives "(5 105)", which becomes "(5105)". Even a prose paragraph thus has
            // something to rewrite. The pair of numbers repeats after 97 * 900 = 87300 paragraphs.
            p += " (" + std::to_string(i % 97) + " " + std::to_string(100 + i % 900) + ") ";
            total += p.size();
            items[kind].push_back(std::move(p));
        }
    }
    return items[kind];
}

// Counts UTF-8 bytes, not characters. The call also builds the corpus if it does not exist yet,
// which BM_TextProcess relies on to keep that work out of its timed loop.
size_t corpusBytes(int kind) {
    size_t n = 0;
    for (const std::string &p : corpus(kind))
        n += p.size();
    return n;
}

class QuietTrace : public TessivaneTrace {
public:
    // Messages are dropped, so that formatting and printing them adds nothing to the measured
    // time.
    void output(TraceLevel, int, const char *, const void *, const char *, va_list) override {}
};

class CountingSink : public ItemSink {
public:
    // The sink takes ownership, so each item is freed when this returns and the output does not
    // pile up in memory. The type is tested first because the cast to TxtItem is unchecked.
    void accept(std::unique_ptr<Item> item) override {
        if (item->type == ITEM_TXT)
            bytes += std::strlen(static_cast<TxtItem *>(item.get())->text.get());
    }
    size_t bytes = 0;
};

void BM_TextProcess(benchmark::State &state) {
    // The process id keeps two benchmark runs on one machine from overwriting each other's rule
    // file.
    std::string path = "/tmp/tessivane-bench-rules-" + std::to_string(getpid()) + ".xml";
    // The stream is a temporary, destroyed at the end of this statement; the file is therefore
    // flushed and closed before module.init() runs.
    std::ofstream(path) << ruleSetText();
    QuietTrace trace;
    Reporter reporter(&trace, 1, nullptr, "TessivaneEngine");
    VoiceConfigSet voices(&reporter);
    VoiceSettings settings;
    settings.name = "bench";
    settings.tessivanename = "bench";
    settings.language = "fr-FR";
    settings.accent = "fr-FR";
    settings.gender = "female";
    settings.version = "1";
    VoiceConfig *voice = voices.addVoice(1, settings, "/tmp");
    ModuleConfig *config =
        voice->addModule(2, "text", "textprocess", nullptr, nullptr, nullptr, nullptr, nullptr);
    config->addParam(3, "textprocess.file.nb", "1");
    config->addFile(3, "textprocess.file.1", path.c_str());
    PhonemeList phonemes;
    EngineContext context;
    context.voices = &voices;

    // Declared after the trace, reporter, voices, phonemes and context, and so destroyed before
    // them: the stage was given pointers to these objects, directly or through the node.
    VoiceChain chain;
    ChainStage stage;
    stage.module = ModulePtr(new TextProcess(&reporter));
    stage.config = config;
    stage.node = std::make_unique<ModuleNode>(&reporter, "text", &context, config, &phonemes);
    stage.module->node = stage.node.get();
    stage.module->config = config;
    // Taken before the stage is moved into the chain. The move hands over the owning pointer but
    // leaves the module where it is, so the reference stays good.
    ProcessingModule &module = *stage.module;
    chain.stages.push_back(std::move(stage));
    // Runs after the node and config pointers are set and while the rule file still exists. The
    // file is deleted on the next line, so whatever is needed from it has to be read here.
    module.init();
    std::remove(path.c_str());

    const int kind = static_cast<int>(state.range(0));
    // Computed ahead of the loop, so that generating some 10 MB of text is not timed.
    const size_t bytes = corpusBytes(kind);
    size_t out = 0;
    for (auto _ : state) {
        // A new sink for each pass makes the count below the output of one pass, not a running
        // total.
        CountingSink sink;
        for (const std::string &p : corpus(kind)) {
            auto item = makeOwned<TxtItem>();
            item->text.set(p.c_str());
            item->encoding = TESSIVANE_UTF8;
            chain.feed(std::move(item), sink);
        }
        // Pushes out whatever the chain still holds after the last paragraph, before the byte
        // count is read.
        chain.flush(sink);
        out = sink.bytes;
    }
    // Throughput is given in input bytes. The output size is reported apart, in units of 10^6
    // bytes, and shows whether the rules changed the text between two runs.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["output_MB"] = static_cast<double>(out) / 1e6;
}
// 0: dense paragraphs only (the worst case); 1: prose with one dense paragraph in four.
BENCHMARK(BM_TextProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rules by std::regex over the UTF-8 bytes, each rule over each paragraph: the
// measurement that chose PCRE2 (std::regex over code points is slower still: it needs the
// same engine plus character traits that call out for every comparison).
void BM_StdRegexSameRules(benchmark::State &state) {
    // Compiled once, ahead of the timed loop and in table order, so that compiled[i] goes with
    // rules[i].
    std::vector<std::regex> compiled;
    for (const Rule &r : rules)
        compiled.emplace_back(r.pattern, *r.options ? std::regex::ECMAScript | std::regex::icase
                                                    : std::regex::ECMAScript);
    const size_t limit = 1000 * 1000; // a tenth of the corpus: std::regex is slow
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const std::string &p : corpus(1)) {
            std::string text = p;
            // Each rule works on the result of those before it, so the table order counts: "4 250
            // km" first becomes "4 250 kilomètres", and the later thousands rule makes it "4250
            // kilomètres".
            for (size_t i = 0; i < compiled.size(); ++i)
                text = std::regex_replace(text, compiled[i], rules[i].replacement);
            benchmark::DoNotOptimize(text);
            // Counted before the test, so the paragraph that crosses the limit is included in both
            // the work and the figure. The reset at the start of each pass leaves the bytes of one
            // pass for the throughput.
            bytes += p.size();
            if (bytes > limit)
                break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StdRegexSameRules)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Stands outside the unnamed namespace because it defines main, which has to be global.
BENCHMARK_MAIN();
