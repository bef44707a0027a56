// Compiler of lexicon, n-gram and codings sources into the binary files the engine reads (see
// docs/lexicon-files.md).
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#if TESSIVANE_LEXC_ENGLISH
#include "modules/en/en_lexicon_source.h"
#include "modules/en/en_rules_source.h"
#endif
#include "modules/polyglot/lexicon_codings.h"
#include "modules/polyglot/lexicon_source.h"

namespace {

using namespace tessivane;

// Gives back 2, which main returns as the exit status, so a command line that was not understood
// can be told from a compilation that failed, which ends with 1 through fail().
int usage() {
    fprintf(stderr,
            "usage: tessivane-lexc lexicon SOURCE OUTPUT\n"
            "       tessivane-lexc ngram SOURCE OUTPUT\n"
            "       tessivane-lexc codings [--stamp TEXT] [--translate CODINGS] OUTPUT "
            "SOURCE...\n"
            "       tessivane-lexc english SOURCE OUTPUT [--rules-stamp S]\n"
            "       tessivane-lexc rules SOURCE OUTPUT\n"
            "  lexicon  compiles a lexicon source into a lexicon file\n"
            "  ngram    compiles an n-gram model or group source into its file\n"
            "  codings  writes a codings source whose HUFFMAN code fits the lexicon sources\n"
            "  english  compiles an English lexicon source into an English lexicon file\n"
            "  rules    compiles an English letter-to-sound rule source into its rules file\n");
    return 2;
}

// The 24-character date text of now, as stamps are written.
std::string dateStamp() {
    time_t now = time(nullptr);
    char text[32];
    struct tm t;
    localtime_r(&now, &t);
    // %e pads a one-digit day with a space, which keeps the width fixed: 3+1+3+1+2+1+8+1+4 = 24
    // characters for a four-digit year. That fits both the buffer and the stamp limit checked in
    // main.
    strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &t);
    return text;
}

int fail(const std::string &message) {
    fprintf(stderr, "tessivane-lexc: %s\n", message.c_str());
    return 1;
}

} // namespace

// Each command has its own branch that returns, so whatever reaches the end is an unknown command.
// Without TESSIVANE_LEXC_ENGLISH the words rules and english match no branch and end there too.
int main(int argc, char **argv) {
    if (argc < 2)
        return usage();
    std::string command = argv[1];
    std::string error;
#if TESSIVANE_LEXC_ENGLISH
    if (command == "rules") {
        // argc counts the program and the command word, so 4 means exactly SOURCE and OUTPUT.
        if (argc != 4)
            return usage();
        return compileTransRulesSource(argv[2], argv[3], &error) ? 0 : fail(error);
    }
#endif
    if (command == "lexicon" || command == "ngram") {
        if (argc != 4)
            return usage();
        bool ok = command == "lexicon" ? compileLexiconSource(argv[2], argv[3], &error)
                                       : compileNgramSource(argv[2], argv[3], &error);
        return ok ? 0 : fail(error);
    }
#if TESSIVANE_LEXC_ENGLISH
    if (command == "english") {
        const char *rulesStamp = nullptr;
        std::vector<std::string> positional;
        for (int i = 2; i < argc; i++) {
            // An option that stands last has no value, fails this test and falls through to the
            // '-' test, which prints the usage.
            if (strcmp(argv[i], "--rules-stamp") == 0 && i + 1 < argc)
                rulesStamp = argv[++i];
            else if (argv[i][0] == '-')
                return usage();
            else
                positional.push_back(argv[i]);
        }
        if (positional.size() != 2)
            return usage();
        // rulesStamp is still null here when --rules-stamp was not given.
        return compileEnLexiconSource(positional[0].c_str(), positional[1].c_str(), rulesStamp,
                                      &error)
                   ? 0
                   : fail(error);
    }
#endif
    if (command == "codings") {
        std::string stamp = dateStamp(), translatePath;
        std::vector<std::string> positional;
        for (int i = 2; i < argc; i++) {
            if (strcmp(argv[i], "--stamp") == 0 && i + 1 < argc)
                stamp = argv[++i];
            else if (strcmp(argv[i], "--translate") == 0 && i + 1 < argc)
                translatePath = argv[++i];
            else if (argv[i][0] == '-')
                return usage();
            else
                positional.push_back(argv[i]);
        }
        // The first positional argument is OUTPUT, so two is the least that leaves one SOURCE.
        if (positional.size() < 2)
            return usage();
        // The length counts bytes, not characters. The message spells out the limit, so it has to
        // change together with LEX_STAMP_SIZE.
        if (stamp.size() > LEX_STAMP_SIZE)
            return fail("a stamp holds at most 24 bytes");
        OwnedLexiconCodings base, codings;
        if (!translatePath.empty() && !readCodingsFile(translatePath, base, &error))
            return fail(error);
        std::vector<std::string> sources(positional.begin() + 1, positional.end());
        // The || chain stops at the first failure, so OUTPUT is not written unless the training
        // succeeded. A null base tells trainCodings that no --translate file was given.
        if (!trainCodings(sources, translatePath.empty() ? nullptr : &base, stamp, codings,
                          &error) ||
            !writeFileWhole(positional[0], codingsText(codings), &error))
            return fail(error);
        return 0;
    }
    return usage();
}
