// Letter-to-sound front end: reads words (or sentences) one per line and prints each with its
// reading as the voice's chain leaves it, "input<TAB>reading", the words' readings joined by
// blanks. It is how readings are checked by hand and scored.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <tessivane/tessivane.h>

#include "g2p_reader.h"
#include "installed_voices.h"
#include "tool_support.h"

#ifndef TESSIVANE_G2P_DEFAULT_VOICE
#define TESSIVANE_G2P_DEFAULT_VOICE ""
#endif

namespace {

using namespace tessivane;

// The exit statuses listed here are those of fail and main; keep them in step.
const char *const usageText =
    "usage: tessivane-g2p [-v VOICE] [--text] [options] [FILE...]\n"
    "Reads words, one per line, from the FILEs or standard input ('-' is standard input) and\n"
    "prints each as 'input<TAB>reading': the reading in the voice's phoneme alphabet, as the\n"
    "voice's chain leaves it before its phonemes are made, the words' readings joined by\n"
    "blanks. Input is UTF-8; blank lines are skipped.\n"
    "  -v, --voice VOICE   an installed voice's name or a voice configuration file\n"
    "                      (default: the installed French voice; run from the build tree,\n"
    "                      its French test voice)\n"
    "      --text          the lines are sentences: each is read as running text\n"
    "      --trace LEVEL   engine messages shown: 0 errors, 1 and warnings (default),\n"
    "                      2 and information, 3 and traces\n"
    "  -h, --help          print this help\n"
    "      --version       print the version\n"
    "  --                  end of the options: what follows are files\n"
    "Exit status: 0 done, 1 the voice did not load or a line could not be read through,\n"
    "2 bad options or files.\n";

// For usage errors only: it is called while options are parsed and inputs opened, before the
// library is initialised, so there is nothing to shut down.
[[noreturn]] void fail(const std::string &message) {
    fprintf(stderr, "tessivane-g2p: %s\n", message.c_str());
    exit(2);
}

struct Options {
    std::string voice;
    bool text = false;
    int traceLevel = 1;
    std::vector<std::string> files;
};

// Reads the arguments from left to right, then settles the voice. What it returns is ready to use:
// voice is a path or URI, and files holds at least one entry. Every error ends the program through
// fail.
Options parseOptions(int argc, char **argv) {
    Options o;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A lone "-" is shorter than two characters, so it counts as a file, meaning standard
        // input. After "--" even "-x" is a file.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            o.files.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = a, value;
        bool inlineValue = false;
        if (a.compare(0, 2, "--") == 0) {
            // Only long options split at '=': "--trace=2" gives the name "--trace" and the value
            // "2", while "-v=x" stays whole and is reported as unknown.
            size_t eq = a.find('=');
            if (eq != std::string::npos) {
                name = a.substr(0, eq);
                value = a.substr(eq + 1);
                inlineValue = true;
            }
        }
        auto needValue = [&]() {
            if (inlineValue)
                return;
            if (i + 1 >= argc)
                fail("option " + name + " needs a value");
            // Moves the loop's own index, so the value is not read again as an option or a file.
            // It is taken even when it starts with '-'.
            value = argv[++i];
        };
        auto noValue = [&]() {
            if (inlineValue)
                fail("option " + name + " takes no value");
        };
        if (name == "-v" || name == "--voice") {
            needValue();
            o.voice = value;
        } else if (name == "--text") {
            noValue();
            o.text = true;
        } else if (name == "--trace") {
            needValue();
            if (value.size() != 1 || value[0] < '0' || value[0] > '3')
                fail("invalid trace level '" + value + "'; accepted: 0, 1, 2, 3");
            o.traceLevel = value[0] - '0';
        } else if (name == "-h" || name == "--help") {
            noValue();
            // Flushed and checked here, because a write error may show only when the buffer is
            // emptied.
            if (fputs(usageText, stdout) < 0 || fflush(stdout) != 0)
                fail(std::string("cannot write standard output: ") + strerror(errno));
            exit(0);
        } else if (name == "--version") {
            noValue();
            printf("tessivane %s\n", getVersionText());
            exit(0);
        } else {
            fail("unknown option '" + a + "' (see --help)");
        }
    }
    // Installed, the default is the installed French voice, never a path of the build tree.
    std::string installed = tools::installedVoicesFolder();
    // An empty value, as from "--voice=", also falls back to the default.
    if (o.voice.empty())
        o.voice = installed.empty() ? TESSIVANE_G2P_DEFAULT_VOICE : "fr-prompts";
    if (o.voice.empty())
        fail("no voice given (-v VOICE)");
    // The default goes through the same lookup as a given name, so "fr-prompts" becomes the path
    // of its voice.xml, and a missing default voice is reported like any other.
    std::string resolved = tools::resolveVoice(o.voice, installed);
    if (resolved.empty())
        fail("no voice '" + o.voice + "': no such file, and no installed voice of that name");
    o.voice = resolved;
    if (o.files.empty())
        o.files.push_back("-");
    return o;
}

FILE *openInput(const std::string &path) {
    if (path == "-")
        return stdin;
    FILE *in = fopen(path.c_str(), "rb");
    if (!in)
        fail("cannot open input file '" + path + "': " + strerror(errno));
    struct stat st {};
    // On Linux fopen can open a folder for reading and only the reads fail, so the type is checked
    // here, before any output.
    if (fstat(fileno(in), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(in);
        fail("cannot read input file '" + path + "': " + strerror(EISDIR));
    }
    return in;
}

// One line without its end; false at the end of the file.
bool readLine(FILE *in, std::string &line) {
    line.clear();
    // An int, not a char, so that the byte 0xFF stays distinct from EOF.
    int c;
    while ((c = fgetc(in)) != EOF && c != '\n')
        line.push_back(static_cast<char>(c));
    // A last line without a newline is still returned; the next call, with nothing more to read,
    // gives false. An empty line gives true with line empty, so it does not end the input.
    if (c == EOF && line.empty())
        return false;
    // Takes the '\r' off lines that end in "\r\n".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::string trim(const std::string &s) {
    // For "  chat " the first character kept is at 2 and the last at 5, so 5 - 2 + 1 = 4
    // characters are returned. Text of only blanks and tabs gives an empty string, which main
    // skips.
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

} // namespace

int main(int argc, char **argv) {
    Options o = parseOptions(argc, argv);
    // Every input is opened first, so that a missing file is a usage error before any output.
    std::vector<FILE *> inputs;
    for (const auto &path : o.files)
        inputs.push_back(openInput(path));

    tools::StderrTrace trace;
    // Set before the trace is handed to init, so that the chosen level applies from the start.
    trace.verbosity = o.traceLevel;
    if (TessivaneLibrary::init(&trace) != 0) {
        fprintf(stderr, "tessivane-g2p: cannot initialise the library\n");
        return 1;
    }
    // 0 while all goes well, 1 for a voice or a line that failed, 2 for input or output errors. A
    // 2 replaces a 1.
    int status = 0;
    {
        // The inner block ends the reader's life before TessivaneLibrary::terminate(), so its
        // engine never outlives the library.
        tools::G2pReader reader;
        if (reader.loadVoice(o.voice) != 0) {
            fprintf(stderr, "tessivane-g2p: cannot load the voice '%s'\n", o.voice.c_str());
            status = 1;
        }
        for (size_t k = 0; status != 1 && k < inputs.size(); ++k) {
            std::string line;
            while (readLine(inputs[k], line)) {
                std::string input = trim(line);
                if (input.empty())
                    continue;
                std::vector<tools::WordReading> words;
                if (reader.read(input, words) != 0) {
                    fprintf(stderr, "tessivane-g2p: the chain failed on '%s'\n", input.c_str());
                    // The line is still printed with the words read before the failure, and the
                    // loop goes on to the next line of this file.
                    status = 1;
                }
                // Built whole and written in one call with its length. The input is echoed without
                // its outer blanks, and stays on the line even when no word has a reading.
                std::string out = input + "\t" + tools::G2pReader::joinReadings(words) + "\n";
                if (fwrite(out.data(), 1, out.size(), stdout) != out.size()) {
                    fprintf(stderr, "tessivane-g2p: cannot write standard output: %s\n",
                            strerror(errno));
                    status = 2;
                    break;
                }
            }
            // readLine returns false for a read error as well as for the end of the file; only
            // ferror tells them apart.
            if (ferror(inputs[k])) {
                fprintf(stderr, "tessivane-g2p: cannot read '%s'\n", o.files[k].c_str());
                status = 2;
            }
            if (status == 2)
                break;
        }
    }
    // "-" put stdin itself in the list; it was not opened here, so it is not closed here.
    for (FILE *in : inputs)
        if (in != stdin)
            fclose(in);
    TessivaneLibrary::terminate();
    // Small outputs may sit in the buffer until now, so a full disk can first show here. An
    // earlier failure keeps its own status.
    if (fflush(stdout) != 0 && status == 0) {
        fprintf(stderr, "tessivane-g2p: cannot write standard output: %s\n", strerror(errno));
        status = 2;
    }
    return status;
}
