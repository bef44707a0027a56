// tessivane-voicebuild: builds a voice folder from a corpus of recordings and their texts.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tools/voicebuild/align.h"
#include "tools/voicebuild/corpus_reader.h"
#include "tools/voicebuild/diphone_voice.h"
#include "tools/voicebuild/pitchmarks.h"
#include "tools/voicebuild/progress.h"
#include "tools/voicebuild/voice_writer.h"

namespace {

using namespace tessivane::voicebuild;

// Shared by usage and --help. An option added to a stage has to be added here and, if `all` should
// pass it on, in the key sets in main.
const char *const usageText =
    "usage: tessivane-voicebuild COMMAND OPTIONS...\n"
    "Builds a unit-selection voice from recorded prompts as its recipe (voices/NAME/recipe.txt)\n"
    "says, one stage a command; the stages read and write the files of a work folder.\n"
    "  corpus --work DIR [--recipe FILE] [--sounds DIR] [--texts FILE] [--fixes FILE]\n"
    "         decode the recordings: DIR/prompts.tsv, DIR/audio/, DIR/excluded.txt\n"
    "  align --work DIR --recipe FILE [--voice V] [--rate WPM] [--threads N]\n"
    "         label every prompt's phones: DIR/labels/\n"
    "  marks DIR [--jobs N]  place the pitch marks: DIR/marks/\n"
    "  voice --recipe FILE --work DIR --voice VOICE_DIR [--lexicon FILE] [--rules FILE]\n"
    "        [--data DIR] [--copyright FILE] [--name NAME] [--fit-prosody fr]\n"
    "         write the voice folder from the work folder\n"
    "  all    every stage in turn, with the options of all of them and --threads N\n"
    "  diphone --recipe FILE --voice VOICE_DIR [--lexicon FILE] [--rules FILE]\n"
    "         write a diphone voice folder from the grouped LPC diphones its recipe names\n";

// The 2 becomes the exit status of a wrong call; --help prints the same text to stdout and exits
// with 0.
int usage() {
    std::fputs(usageText, stderr);
    return 2;
}

// The options of args that a stage takes, as key-value pairs; false on a dangling key.
bool optionsFor(const std::vector<std::string> &args, const std::set<std::string> &keys,
                std::vector<std::string> &out) {
    // The arguments are read in steps of two, so a value is not taken for a key even if it starts
    // with "--". Keys outside the set are passed over, not refused.
    for (size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size() || args[i].compare(0, 2, "--") != 0)
            return false;
        if (keys.count(args[i])) {
            out.push_back(args[i]);
            out.push_back(args[i + 1]);
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h") {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (command == "corpus")
        return runCorpus(args);
    if (command == "marks")
        return runMarks(args);
    if (command == "voice")
        return runVoice(args);
    if (command == "all") {
        const std::set<std::string> all = {"--work",  "--recipe",    "--sounds", "--texts",
                                           "--fixes", "--voice",     "--data",   "--lexicon",
                                           "--rules", "--copyright", "--name",   "--threads"};
        std::vector<std::string> check, corpus, work, recipe, threads, voice;
        // The first call takes all known keys, so a shorter result means an unknown one: "--work w
        // --foo x" gives 2 strings out of 4. The work list must hold exactly 2 strings, so --work
        // has to be given once and only once.
        if (!optionsFor(args, all, check) || check.size() != args.size() ||
            !optionsFor(args, {"--work", "--recipe", "--sounds", "--texts", "--fixes"}, corpus) ||
            !optionsFor(args, {"--work"}, work) || work.size() != 2 ||
            !optionsFor(args, {"--recipe"}, recipe) || !optionsFor(args, {"--threads"}, threads) ||
            !optionsFor(args,
                        {"--work", "--recipe", "--voice", "--data", "--lexicon", "--rules",
                         "--copyright", "--name"},
                        voice))
            return usage();
        // align gets the work folder, the recipe and the threads; --voice goes to the voice stage
        // alone, where it names the output folder. marks takes the work folder as a bare argument
        // and the thread count under the name --jobs.
        std::vector<std::string> align = work, marks = {work[1]};
        align.insert(align.end(), recipe.begin(), recipe.end());
        if (threads.size() == 2) {
            align.insert(align.end(), threads.begin(), threads.end());
            marks.insert(marks.end(), {"--jobs", threads[1]});
        }
        // Each stage's CPU time after it, so that a build's log shows where its time goes.
        CpuTimes cpu = cpuTimes();
        // The stage has already run when this is entered, because its status is an argument of the
        // call. The time printed is therefore what was used since cpu was last read, and reading
        // it again afterwards gives the next stage its own figure.
        auto timed = [&cpu](const char *stage, int status) {
            printCpuSince(stage, cpu);
            cpu = cpuTimes();
            return status;
        };
        // The stages must run in this order, as each reads what earlier ones left in the work
        // folder. The first status that is not 0 skips the rest and becomes the exit status.
        int status = timed("corpus:", runCorpus(corpus));
        if (status == 0)
            status = timed("align:", runAlign(align));
        if (status == 0)
            status = timed("marks:", runMarks(marks));
        if (status == 0)
            status = timed("voice:", runVoice(voice));
        return status;
    }
    if (command == "align")
        return runAlign(args);
    if (command == "diphone")
        return runDiphone(args);
    std::fprintf(stderr, "tessivane-voicebuild: unknown command '%s'\n", command.c_str());
    return usage();
}
