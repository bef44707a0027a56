// tessivane-voicebuild: builds a voice folder from a corpus of recordings and their texts.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tools/voicebuild/align.h"
#include "tools/voicebuild/corpus_reader.h"
#include "tools/voicebuild/pitchmarks.h"
#include "tools/voicebuild/voice_writer.h"

namespace {

using namespace tessivane::voicebuild;

const char *const usageText =
    "usage: tessivane-voicebuild COMMAND OPTIONS...\n"
    "Builds a French unit-selection voice from recorded prompts, one stage a command; the stages\n"
    "read and write the files of a work folder.\n"
    "  corpus --work DIR [--sounds DIR] [--texts FILE] --fixes FILE\n"
    "         decode the recordings: DIR/prompts.tsv, DIR/audio/, DIR/excluded.txt\n"
    "  align --work DIR [--voice V] [--rate WPM] [--threads N]\n"
    "         label every prompt's phones: DIR/labels/\n"
    "  marks DIR [--jobs N]  place the pitch marks: DIR/marks/\n"
    "  voice --work DIR --voice VOICE_DIR --data FR_DATA --lexicon LEXICON\n"
    "        [--copyright FILE] [--name NAME]\n"
    "         write the voice folder from the work folder\n"
    "  all    every stage in turn, with the options of all of them and --threads N\n";

int usage() {
    std::fputs(usageText, stderr);
    return 2;
}

// The options of args that a stage takes, as key-value pairs; false on a dangling key.
bool optionsFor(const std::vector<std::string> &args, const std::set<std::string> &keys,
                std::vector<std::string> &out) {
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
        const std::set<std::string> all = {"--work",  "--sounds", "--texts",   "--fixes",
                                           "--voice", "--data",   "--lexicon", "--copyright",
                                           "--name",  "--threads"};
        std::vector<std::string> check, corpus, work, threads, voice;
        if (!optionsFor(args, all, check) || check.size() != args.size() ||
            !optionsFor(args, {"--work", "--sounds", "--texts", "--fixes"}, corpus) ||
            !optionsFor(args, {"--work"}, work) || work.size() != 2 ||
            !optionsFor(args, {"--threads"}, threads) ||
            !optionsFor(args, {"--work", "--voice", "--data", "--lexicon", "--copyright", "--name"},
                        voice))
            return usage();
        std::vector<std::string> align = work, marks = {work[1]};
        if (threads.size() == 2) {
            align.insert(align.end(), threads.begin(), threads.end());
            marks.insert(marks.end(), {"--jobs", threads[1]});
        }
        int status = runCorpus(corpus);
        if (status == 0)
            status = runAlign(align);
        if (status == 0)
            status = runMarks(marks);
        if (status == 0)
            status = runVoice(voice);
        return status;
    }
    if (command == "align")
        return runAlign(args);
    std::fprintf(stderr, "tessivane-voicebuild: unknown command '%s'\n", command.c_str());
    return usage();
}
