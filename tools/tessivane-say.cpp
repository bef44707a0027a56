// Command-line front end: speaks a text with a voice into a sound file, raw samples or a dump of
// the items that leave the voice's chain.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <sndfile.h>
#include <unistd.h>

#include <tessivane/tessivane.h>

#include "kernel/core/reporter.h"
#include "kernel/items/serialize.h"

namespace {

using namespace tessivane;

const char *levelName(int level) {
    static const char *const names[] = {"error", "info", "warning", "trace"};
    return level >= 0 && level <= 3 ? names[level] : "?";
}

// Engine messages go to standard error, up to the chosen verbosity: errors, then warnings,
// then information, then traces.
class StderrTrace : public TessivaneTrace {
public:
    int verbosity = 1;
    void output(TraceLevel level, int engineNumber, const char *name, const void *,
                const char *format, va_list args) override {
        static const int rank[] = {0, 2, 1, 3};
        if (level < 0 || level > 3 || rank[level] > verbosity)
            return;
        fprintf(stderr, "[%s] %s #%d: ", levelName(level), name ? name : "?", engineNumber);
        vfprintf(stderr, format, args);
        fputc('\n', stderr);
    }
};

// Dump lines of items, one per line, on standard output.
class StdoutTrace : public TessivaneTrace {
public:
    void output(TraceLevel, int, const char *, const void *, const char *format,
                va_list args) override {
        vfprintf(stdout, format, args);
        fputc('\n', stdout);
    }
};

class TextSource : public InputText {
public:
    TextSource(std::string text, TESSIVANE_PARSING parsing, TESSIVANE_TEXT_ENCODING encoding,
               const char *modules)
        : InputText(parsing, encoding, 0, modules), text(std::move(text)) {}
    int readText(char *buffer, int size) override {
        size_t n = std::min(static_cast<size_t>(size), text.size() - position);
        std::memcpy(buffer, text.data() + position, n);
        position += n;
        return static_cast<int>(n);
    }

private:
    std::string text;
    size_t position = 0;
};

// Reads standard input or a file as it goes.
class StreamSource : public InputText {
public:
    StreamSource(FILE *file, TESSIVANE_PARSING parsing, TESSIVANE_TEXT_ENCODING encoding,
                 const char *modules)
        : InputText(parsing, encoding, 0, modules), file(file) {}
    int readText(char *buffer, int size) override {
        return static_cast<int>(fread(buffer, 1, static_cast<size_t>(size), file));
    }

private:
    FILE *file;
};

class SoundFileOutput : public OutputSignal {
public:
    SoundFileOutput(SNDFILE *file, int frequency)
        : OutputSignal(TESSIVANE_PCM, frequency), file(file) {}
    int writeSignal(const void *samples, int bytes) override {
        sf_count_t n = bytes / 2;
        return sf_write_short(file, static_cast<const short *>(samples), n) == n ? 0 : 1;
    }

private:
    SNDFILE *file;
};

class RawOutput : public OutputSignal {
public:
    RawOutput(TESSIVANE_SIGNAL_CODING coding, int frequency) : OutputSignal(coding, frequency) {}
    int writeSignal(const void *samples, int bytes) override {
        return fwrite(samples, 1, static_cast<size_t>(bytes), stdout) == static_cast<size_t>(bytes)
                   ? 0
                   : 1;
    }
};

class DumpOutput : public OutputBinary {
public:
    DumpOutput(TESSIVANE_SIGNAL_CODING coding, int frequency)
        : OutputBinary(coding, frequency, BINARY_ITEMS), reporter(&trace, 0, nullptr, "dump") {}
    int writeItems(const void *data, int bytes) override {
        try {
            BinaryReader outer(data, static_cast<size_t>(bytes));
            while (outer.remaining() > 0) {
                TypedBuffer buffer;
                outer.readBuffer(buffer);
                BinaryReader body(buffer);
                createItem(&reporter, body)->dump(reporter);
            }
        } catch (int code) {
            fprintf(stderr, "tessivane-say: cannot dump an item (error code %d)\n", code);
            return 1;
        }
        return 0;
    }

private:
    StdoutTrace trace;
    Reporter reporter;
};

void usage(FILE *out) {
    fprintf(out,
            "usage: tessivane-say -v VOICE [options] [-f FILE | TEXT...]\n"
            "Speaks TEXT (or FILE, or standard input) with the voice configuration VOICE.\n"
            "  -o FILE        write a sound file (.wav, .au, .aiff; 16-bit); '-' writes raw\n"
            "                 samples in the chosen coding to standard output\n"
            "  --dump         print the items that leave the voice's chain\n"
            "  -p MODE        parsing: auto (default), plain, ssml, commands\n"
            "  -e ENCODING    text encoding, such as utf-8 (default) or cp1252\n"
            "  -c CODING      raw output coding: pcm, alaw, ulaw, pcm_swap, pcm_le, pcm_be, zel\n"
            "  -r HZ          output frequency (default 24000)\n"
            "  -m IDS         run only the modules with these comma-separated ids\n"
            "  -s FILE        engine settings file\n"
            "  --trace LEVEL  engine messages shown: 0 errors, 1 and warnings (default),\n"
            "                 2 and information, 3 and traces\n"
            "  --version      print the version\n");
}

[[noreturn]] void fail(const std::string &message) {
    fprintf(stderr, "tessivane-say: %s\n", message.c_str());
    exit(2);
}

int parseNumber(const char *text, const char *what) {
    char *end = nullptr;
    long v = strtol(text, &end, 10);
    if (!*text || *end || v <= 0 || v > 1000000)
        fail(std::string("invalid ") + what + " '" + text + "'");
    return static_cast<int>(v);
}

struct Options {
    const char *voice = nullptr;
    const char *output = nullptr;
    const char *file = nullptr;
    const char *settings = nullptr;
    const char *modules = nullptr;
    bool dump = false;
    TESSIVANE_PARSING parsing = TESSIVANE_PARSING_AUTO;
    TESSIVANE_TEXT_ENCODING encoding = TESSIVANE_UTF8;
    TESSIVANE_SIGNAL_CODING coding = TESSIVANE_PCM;
    int frequency = 24000;
    int traceLevel = 1;
    std::vector<std::string> words;
};

Options parseOptions(int argc, char **argv) {
    Options o;
    auto value = [&](int &i) -> const char * {
        if (i + 1 >= argc)
            fail(std::string("option ") + argv[i] + " needs a value");
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--version") {
            printf("tessivane %s\n", getVersionText());
            exit(0);
        } else if (a == "--help" || a == "-h") {
            usage(stdout);
            exit(0);
        } else if (a == "-v") {
            o.voice = value(i);
        } else if (a == "-o") {
            o.output = value(i);
        } else if (a == "-f") {
            o.file = value(i);
        } else if (a == "-s") {
            o.settings = value(i);
        } else if (a == "-m") {
            o.modules = value(i);
        } else if (a == "--dump") {
            o.dump = true;
        } else if (a == "-p") {
            std::string m = value(i);
            if (m == "auto")
                o.parsing = TESSIVANE_PARSING_AUTO;
            else if (m == "plain")
                o.parsing = TESSIVANE_PARSING_PLAIN;
            else if (m == "ssml")
                o.parsing = TESSIVANE_PARSING_SSML;
            else if (m == "commands")
                o.parsing = TESSIVANE_PARSING_COMMANDS;
            else
                fail("unknown parsing mode '" + m + "'");
        } else if (a == "-e") {
            const char *name = value(i);
            int encoding = 0;
            if (findCharsetByName(name, &encoding) != 0)
                fail(std::string("unknown text encoding '") + name + "'");
            o.encoding = static_cast<TESSIVANE_TEXT_ENCODING>(encoding);
        } else if (a == "-c") {
            static const char *const names[] = {"pcm",    "alaw",   "ulaw", "pcm_swap",
                                                "pcm_le", "pcm_be", "zel"};
            std::string c = value(i);
            int found = -1;
            for (int k = 0; k < 7; ++k)
                if (c == names[k])
                    found = k;
            if (found < 0)
                fail("unknown output coding '" + c + "'");
            o.coding = static_cast<TESSIVANE_SIGNAL_CODING>(found);
        } else if (a == "-r") {
            o.frequency = parseNumber(value(i), "frequency");
        } else if (a == "--trace") {
            const char *level = value(i);
            if (strlen(level) != 1 || level[0] < '0' || level[0] > '3')
                fail(std::string("invalid trace level '") + level + "'");
            o.traceLevel = level[0] - '0';
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            fail("unknown option '" + a + "'");
        } else {
            o.words.push_back(a);
        }
    }
    if (!o.voice)
        fail("no voice given (-v VOICE)");
    if (o.file && !o.words.empty())
        fail("give either -f FILE or a text, not both");
    if (!o.output && !o.dump)
        fail("nothing to do: give -o FILE or --dump");
    if (o.output && o.dump)
        fail("give either -o FILE or --dump, not both");
    return o;
}

int soundFormatFor(const std::string &path) {
    auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (auto &ch : ext)
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    if (ext == "wav")
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    if (ext == "au" || ext == "snd")
        return SF_FORMAT_AU | SF_FORMAT_PCM_16;
    if (ext == "aif" || ext == "aiff")
        return SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    Options o = parseOptions(argc, argv);
    if (access(o.voice, R_OK) != 0)
        fail(std::string("cannot read voice '") + o.voice + "': " + strerror(errno));
    FILE *in = nullptr;
    if (o.file) {
        in = fopen(o.file, "rb");
        if (!in)
            fail(std::string("cannot open text file '") + o.file + "': " + strerror(errno));
    }
    std::string text;
    for (size_t k = 0; k < o.words.size(); ++k)
        text += (k ? " " : "") + o.words[k];

    StderrTrace trace;
    trace.verbosity = o.traceLevel;
    if (TessivaneLibrary::init(&trace) != 0) {
        fprintf(stderr, "tessivane-say: cannot initialise the library\n");
        return 1;
    }
    int status = 0;
    {
        TessivaneEngine engine;
        if (o.settings && engine.loadSettings(o.settings) != 0)
            status = 2;
        else if (engine.loadVoice(o.voice) < 0)
            status = 2;
        if (status == 0) {
            std::unique_ptr<InputText> input;
            if (in)
                input = std::make_unique<StreamSource>(in, o.parsing, o.encoding, o.modules);
            else if (o.words.empty())
                input = std::make_unique<StreamSource>(stdin, o.parsing, o.encoding, o.modules);
            else
                input = std::make_unique<TextSource>(text, o.parsing, o.encoding, o.modules);
            int result = 0;
            if (o.dump) {
                DumpOutput out(o.coding, o.frequency);
                result = engine.speak(*input, out);
            } else if (strcmp(o.output, "-") == 0) {
                RawOutput out(o.coding, o.frequency);
                result = engine.speak(*input, out);
            } else {
                int format = soundFormatFor(o.output);
                if (!format) {
                    fprintf(stderr, "tessivane-say: unknown sound file type of '%s'\n", o.output);
                    status = 2;
                } else {
                    SF_INFO info{};
                    info.samplerate = o.frequency;
                    info.channels = 1;
                    info.format = format;
                    SNDFILE *file = sf_open(o.output, SFM_WRITE, &info);
                    if (!file) {
                        fprintf(stderr, "tessivane-say: cannot write '%s': %s\n", o.output,
                                sf_strerror(nullptr));
                        status = 2;
                    } else {
                        SoundFileOutput out(file, o.frequency);
                        result = engine.speak(*input, out);
                        if (sf_close(file) != 0)
                            result = result ? result : 1;
                    }
                }
            }
            if (result != 0 && status == 0)
                status = 1;
        }
    }
    if (in)
        fclose(in);
    TessivaneLibrary::terminate();
    return status;
}
