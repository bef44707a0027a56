// tessivane-voicebuild: builds a voice folder from a corpus of recordings and their texts.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/voicebuild/voice_writer.h"

namespace {

const char *const usageText =
    "usage: tessivane-voicebuild COMMAND ARGS...\n"
    "Builds a French unit-selection voice from recorded prompts, one stage a command; each stage\n"
    "reads and writes files of a work folder WORK.\n"
    "  corpus ...   decode the recordings and write WORK/prompts.tsv and WORK/audio/\n"
    "  align ...    label every prompt's phones: WORK/labels/\n"
    "  marks ...    place the pitch marks: WORK/marks/\n"
    "  voice WORK VOICE_DIR --data FR_DATA --lexicon LEXICON [--copyright FILE] [--name NAME]\n"
    "               write the voice folder from the work folder\n"
    "  all ...      every stage in turn, into a voice folder\n"
    "Each command prints its own usage when its arguments are wrong.\n";

int usage() {
    std::fputs(usageText, stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (command == "voice")
        return tessivane::voicebuild::runVoice(argc - 2, argv + 2);
    if (command == "corpus" || command == "align" || command == "marks" || command == "all") {
        std::fprintf(stderr, "tessivane-voicebuild: this build has no '%s' stage\n",
                     command.c_str());
        return 1;
    }
    std::fprintf(stderr, "tessivane-voicebuild: unknown command '%s'\n", command.c_str());
    return usage();
}
