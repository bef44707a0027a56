// Command-line front end: speaks a text with a voice into a sound file, raw samples or a dump of
// the items that leave the voice's chain. It uses only the public headers, as any host does.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <tessivane/tessivane.h>

#include "installed_voices.h"
#include "say_text.h"
#include "sound_file.h"
#include "tool_support.h"

namespace {

using namespace tessivane;
using tools::ProsodyKind;
using tools::SoundFileOutput;
using tools::StderrTrace;
using tools::TextSource;

// The first error writing standard output, reported once the engine is done.
int stdoutError = 0;

// True means that stdio took the bytes, not that they have left the process; main flushes at the
// end to find late errors.
bool writeStdout(const void *bytes, size_t n) {
    if (fwrite(bytes, 1, n, stdout) == n)
        return true;
    // The first error is kept, since later ones tend to be its consequences. EIO stands in when
    // errno is 0, because a zero stdoutError means that nothing failed.
    if (!stdoutError)
        stdoutError = errno ? errno : EIO;
    return false;
}

// Reads standard input or a file as it goes; a read error ends the utterance with a failure.
class StreamSource : public InputText {
public:
    // The file is borrowed: this class does not close it, so it has to stay open until the engine
    // has finished speaking.
    StreamSource(FILE *file, TESSIVANE_PARSING parsing, TESSIVANE_TEXT_ENCODING encoding,
                 const char *modules)
        : InputText(parsing, encoding, 0, modules), file(file) {}
    int readText(char *buffer, int size) override {
        // A read error after some bytes first delivers those bytes. The next call then gets 0 from
        // fread with the error flag still set and returns -1, while a plain end of file returns 0.
        size_t n = fread(buffer, 1, static_cast<size_t>(size), file);
        return n == 0 && ferror(file) ? -1 : static_cast<int>(n);
    }

private:
    FILE *file;
};

// Writes the samples to standard output without a header. A return of 1 from writeSignal tells the
// engine that the output failed, and main reads written afterwards to see whether there was any
// sound.
class RawOutput : public OutputSignal {
public:
    RawOutput(TESSIVANE_SIGNAL_CODING coding, int frequency) : OutputSignal(coding, frequency) {}
    // Each block leaves as soon as the engine makes it, so a reader hears the speech as it
    // is made.
    int writeSignal(const void *samples, int bytes) override {
        // Counted before the write, so this is what the engine delivered, even for a block that
        // could not be written.
        written += bytes;
        if (!writeStdout(samples, static_cast<size_t>(bytes)))
            return 1;
        // The flush can fail although fwrite succeeded, so its error is recorded in the same way
        // as in writeStdout.
        if (fflush(stdout) != 0) {
            if (!stdoutError)
                stdoutError = errno ? errno : EIO;
            return 1;
        }
        return 0;
    }
    long long written = 0;
};

// A WAV stream on standard output. The header goes first with the sizes unknown; when standard
// output is a file, they are written in at the end.
class WavStreamOutput : public OutputSignal {
public:
    WavStreamOutput(TESSIVANE_SIGNAL_CODING coding, int frequency)
        : OutputSignal(coding, frequency) {}
    // The first block triggers the header, so nothing is written before the engine has samples to
    // give. If the engine gives none, finish() writes the header instead.
    int writeSignal(const void *samples, int bytes) override {
        if (!started && !start())
            return 1;
        // The total may reach 4294967295 - 36 = 4294967259 bytes, so that the sizes still fit the
        // 32-bit fields. The negative test comes first because the cast would turn -1 into a huge
        // number. The subtraction cannot wrap, as written grows only by amounts that passed this
        // test.
        if (bytes < 0 || static_cast<uint64_t>(bytes) > UINT32_MAX - 36 - written) {
            fprintf(stderr, "tessivane-say: a WAV stream holds at most 4 GiB of samples; use "
                            "-o - for longer raw output\n");
            return 1;
        }
        written += static_cast<uint64_t>(bytes);
        return writeStdout(samples, static_cast<size_t>(bytes)) ? 0 : 1;
    }
    // Writes the header when nothing was spoken, and the sizes when standard output can seek.
    void finish() {
        // main calls this after speak() whether or not that succeeded, so a stream that was cut
        // short still gets sizes that match its samples.
        if (!started && !start())
            return;
        // The flush is the last condition on purpose: the buffered samples have to be out before
        // the position moves. On a pipe or terminal the header keeps the placeholder sizes.
        if (!seekable || stdoutError || fflush(stdout) != 0)
            return;
        // Built from the same coding and frequency as the header in start(), so that it can lie
        // exactly over it. The cast loses nothing, because writeSignal keeps written below the
        // 32-bit limit.
        std::string header =
            tools::wavStreamHeader(getCoding(), getFrequency(), static_cast<uint32_t>(written));
        // The header goes back to where this stream began, which is not offset 0 when an earlier
        // program wrote to the same open file.
        if (fseeko(stdout, origin, SEEK_SET) == 0)
            writeStdout(header.data(), header.size());
        // Leaves the position behind the samples, so that a later writer sharing this open file
        // does not overwrite them.
        fseeko(stdout, 0, SEEK_END);
    }
    uint64_t written = 0;

private:
    // Writes the placeholder header and notes whether it can be patched later.
    bool start() {
        // Set before the write, so that a header that failed is not tried a second time by
        // finish().
        started = true;
        struct stat st {};
        // ftello gives -1 on a pipe. This has to be read before the header is written, or origin
        // would point behind it.
        origin = ftello(stdout);
        seekable = fstat(fileno(stdout), &st) == 0 && S_ISREG(st.st_mode) && origin >= 0;
        // UINT32_MAX is the largest size the fields can hold and stands for a length not yet
        // known.
        std::string header = tools::wavStreamHeader(getCoding(), getFrequency(), UINT32_MAX);
        return writeStdout(header.data(), header.size());
    }
    bool started = false;
    bool seekable = false;
    // Offset of the header in standard output; it has a meaning only when seekable is true.
    off_t origin = 0;
};

// Prints one line per item, as the engine's trace describes it.
class DumpOutput : public OutputBinary {
public:
    // BINARY_ITEMS asks the engine for serialised items, which arrive through writeItems, instead
    // of samples.
    DumpOutput(TESSIVANE_SIGNAL_CODING coding, int frequency)
        : OutputBinary(coding, frequency, BINARY_ITEMS) {}
    int writeItems(const void *data, int bytes) override {
        ItemReader items(data, static_cast<size_t>(bytes));
        std::string line;
        while (items.next()) {
            // An item that cannot be described ends the dump with an error, since skipping it
            // would give a listing that looks complete.
            if (describeItem(items.type(), items.body(), items.bodyLength(), line) != 0) {
                fprintf(stderr, "tessivane-say: cannot read a serialised item of type %d\n",
                        static_cast<int>(items.type()));
                return 1;
            }
            line.push_back('\n');
            if (!writeStdout(line.data(), line.size()))
                return 1;
        }
        // next() returns false both at the end of the block and on damaged data; failed() tells
        // the two apart.
        return items.failed() ? 1 : 0;
    }
};

// The defaults named here are set in Options, and the accepted names come from the tables and
// comparisons below, so a change there has to be made here as well.
const char *const usageText =
    "usage: tessivane-say -v VOICE [options] [-f FILE | [--] TEXT...]\n"
    "Speaks TEXT (or FILE, or standard input) with the voice configuration VOICE.\n"
    "  -v, --voice VOICE       the voice: an installed voice's name, or its configuration\n"
    "                          file (a path or a file: URI)\n"
    "      --voices            list the installed voices\n"
    "  -o, --output FILE       write a sound file (.wav, .au, .aiff); '-' writes raw samples\n"
    "                          in the chosen coding to standard output\n"
    "  -w FILE                 the same as -o FILE\n"
    "      --stdout            write a WAV stream to standard output\n"
    "      --dump              print the items that leave the voice's chain\n"
    "  -f, --file FILE         read the text from FILE; '-' reads standard input\n"
    "  -p, --parsing MODE      auto (default), plain, ssml or commands\n"
    "  -m, --ssml              read the text as SSML; a <speak> without the SSML namespace\n"
    "                          is given it, with a warning\n"
    "  -e, --encoding NAME     text encoding: utf-8 (default), iso-8859-1, cp1252 ...\n"
    "  -c, --coding CODING     sample coding: pcm (default), alaw, ulaw, pcm_swap, pcm_le,\n"
    "                          pcm_be, zel; a sound file takes pcm, alaw, ulaw and the PCM\n"
    "                          of its own byte order\n"
    "  -r, --frequency HZ      sampling frequency, 8000 to 48000 (default 24000)\n"
    "      --rate RATE         speaking rate: 150%, +20%, -10%, 1.2, x-slow ... x-fast; a\n"
    "                          whole number is a sampling frequency, as -r\n"
    "      --pitch PITCH       pitch: +10%, -2st, +20Hz, 150Hz, x-low ... x-high\n"
    "      --volume VOLUME     volume: +6dB, -3dB, 50%, 0 to 100, silent, x-soft ... x-loud\n"
    "      --modules IDS       run only the modules with these comma-separated ids\n"
    "  -s, --settings FILE     engine settings file\n"
    "      --trace LEVEL       engine messages shown: 0 (error) errors, 1 (warning) and\n"
    "                          warnings (default), 2 (info) and information, 3 (trace)\n"
    "                          and traces\n"
    "  -q, --quiet             show errors only (as --trace 0)\n"
    "  -h, --help              print this help\n"
    "      --version           print the version\n"
    "  --                      end of the options: what follows is text\n"
    "Long options take their value as --option VALUE or --option=VALUE. Values are read\n"
    "without regard to case. An option given twice with different values is refused.\n"
    "With --rate, --pitch, --volume or --ssml the whole text is read before it is spoken.\n"
    "Exit status: 0 done, 1 the utterance failed (an error was reported), 2 bad options,\n"
    "files or output (a write that failed).\n";

// Being noreturn, it lets functions such as parseEncoding and wavStreamCoding end in a call to it
// without a return value. Its callers run before main initialises the library, so leaving through
// exit() skips no terminate().
[[noreturn]] void fail(const std::string &message) {
    fprintf(stderr, "tessivane-say: %s\n", message.c_str());
    exit(2);
}

// Pairs an accepted spelling with the name handed to findCharsetByName; several spellings may
// share one canonical name.
struct EncodingName {
    const char *name;
    const char *canonical;
};

// Names compared without case, '-' and '_': "ISO_8859-1", "iso88591" and "latin1" are one.
const EncodingName encodingNames[] = {
    {"utf-8", "utf-8"},
    {"utf8", "utf-8"},
    {"iso-8859-1", "iso-8859-1"},
    {"latin1", "iso-8859-1"},
    {"l1", "iso-8859-1"},
    {"iso-8859-2", "iso-8859-2"},
    {"latin2", "iso-8859-2"},
    {"l2", "iso-8859-2"},
    {"iso-8859-6", "iso-8859-6"},
    {"arabic", "iso-8859-6"},
    {"iso-8859-15", "iso-8859-15"},
    {"latin9", "iso-8859-15"},
    {"latin0", "iso-8859-15"},
    {"iso-8859-16", "iso-8859-16"},
    {"latin10", "iso-8859-16"},
    {"cp437", "cp437"},
    {"ibm437", "cp437"},
    {"437", "cp437"},
    {"cp850", "cp850"},
    {"ibm850", "cp850"},
    {"850", "cp850"},
    {"cp1250", "cp1250"},
    {"windows-1250", "cp1250"},
    {"win1250", "cp1250"},
    {"cp1252", "cp1252"},
    {"windows-1252", "cp1252"},
    {"win1252", "cp1252"},
    {"cp1256", "cp1256"},
    {"windows-1256", "cp1256"},
    {"win1256", "cp1256"},
};

// Drops the separators first and folds the case last, so "ISO_8859-1" becomes "ISO88591" and then
// "iso88591". Other characters, such as spaces, stay and prevent a match.
std::string foldName(const std::string &name) {
    std::string out;
    for (char c : name)
        if (c != '-' && c != '_')
            out.push_back(c);
    return tools::foldCase(out);
}

// Both sides are folded, so the table can keep its readable spellings. An entry whose canonical
// name the library does not find is passed over, and the name then ends in the error below like an
// unknown one.
TESSIVANE_TEXT_ENCODING parseEncoding(const std::string &name) {
    for (const auto &entry : encodingNames) {
        int encoding = 0;
        if (foldName(entry.name) == foldName(name) &&
            findCharsetByName(entry.canonical, &encoding) == 0)
            return static_cast<TESSIVANE_TEXT_ENCODING>(encoding);
    }
    // The list is built from the table, so a new entry shows up in the message by itself.
    std::string accepted;
    for (const auto &entry : encodingNames)
        accepted += std::string(accepted.empty() ? "" : ", ") + entry.name;
    fail("unknown text encoding '" + name + "'; accepted: " + accepted);
}

// The position of a name is the value of its TESSIVANE_SIGNAL_CODING: apply() casts the index to
// the enum, and the messages index this table with o.coding. The order therefore has to follow the
// enum.
const char *const codingNames[] = {"pcm", "alaw", "ulaw", "pcm_swap", "pcm_le", "pcm_be", "zel"};

// Reads a sampling frequency in decimal for -r and for a whole-number --rate; exits when it is no
// number or out of range.
int parseRate(const std::string &text) {
    char *end = nullptr;
    // strtol leaves errno alone on success, so it is cleared first to make an overflow visible.
    errno = 0;
    long v = strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "24k" leaves end at 'k' and is
    // refused. An empty text would leave end at the terminator and needs its own test.
    if (text.empty() || *end || errno)
        fail("invalid sampling frequency '" + text + "'");
    // Checked on the long, before the cast to int could change a large value.
    if (v < 8000 || v > 48000)
        fail("rate " + text + " Hz is outside 8000 to 48000 Hz");
    return static_cast<int>(v);
}

// Prints the installed voices: name, language, gender and licence, one a line.
void listInstalledVoices() {
    // An empty folder name means that there is no place to show, and the message then leaves out "
    // in ".
    std::string folder = tools::installedVoicesFolder();
    std::vector<tools::InstalledVoice> voices = tools::listVoices(folder);
    if (voices.empty()) {
        fprintf(stderr, "tessivane-say: no voices installed%s%s\n", folder.empty() ? "" : " in ",
                folder.c_str());
        // Having no voices is not an error: the caller goes on to exit with 0.
        return;
    }
    std::string out = "Name            Language  Gender  Licence\n";
    for (const auto &v : voices) {
        char line[512];
        // The widths are minimums, so a name longer than 15 characters pushes the columns to the
        // right and is not cut. The buffer limits the whole line to 511 bytes.
        snprintf(line, sizeof line, "%-15s %-9s %-7s %s\n", v.name.c_str(), v.language.c_str(),
                 v.gender.c_str(), v.licence.c_str());
        out += line;
    }
    // fputs may only fill the buffer, so the flush is what shows a full disk or a closed pipe.
    if (fputs(out.c_str(), stdout) < 0 || fflush(stdout) != 0)
        fail(std::string("cannot write standard output: ") + strerror(errno));
}

// Filled by apply() one option at a time, then checked and completed by parseOptions. After that,
// voice holds the resolved configuration and parsing and traceLevel already reflect --ssml and
// --quiet.
struct Options {
    std::string voice;
    std::string output;
    std::string file;
    std::string settings;
    std::string modules;
    // The has... flags tell an option given with an empty value from one not given: -o "" is
    // refused by name, and an empty --modules list reaches the engine as "" instead of null.
    bool hasOutput = false;
    bool hasFile = false;
    bool hasModules = false;
    bool dump = false;
    bool wavStdout = false;
    bool forceSsml = false;
    bool quiet = false;
    bool codingGiven = false;
    bool parsingGiven = false;
    bool traceGiven = false;
    TESSIVANE_PARSING parsing = TESSIVANE_PARSING_AUTO;
    TESSIVANE_TEXT_ENCODING encoding = TESSIVANE_UTF8;
    TESSIVANE_SIGNAL_CODING coding = TESSIVANE_PCM;
    int frequency = 24000;
    int traceLevel = 1;
    tools::ProsodyRequest prosody;
    // The arguments that are text, in order; main joins them with single spaces.
    std::vector<std::string> words;
    // The value each setting was first given, by the long name of its option, to refuse a
    // second one that differs.
    std::vector<std::pair<std::string, std::string>> given;
};

// One row of the option table. A shortName of 0 or a null longName means that the option has no
// such form, and the lookups skip it.
struct OptionName {
    char shortName;
    const char *longName;
    bool takesValue;
    const char *setting; // what the option sets; options setting the same thing conflict
};

// -w shares the setting "output" with -o, so "-o a.wav -w b.wav" is refused as a conflict. Each
// setting named here needs its branch in apply(), which does nothing for a name it does not know.
const OptionName optionNames[] = {
    {'v', "voice", true, "voice"},
    {'o', "output", true, "output"},
    {'w', nullptr, true, "output"},
    {0, "stdout", false, "stdout"},
    {0, "dump", false, "dump"},
    {'f', "file", true, "file"},
    {'p', "parsing", true, "parsing"},
    {'m', "ssml", false, "ssml"},
    {'e', "encoding", true, "encoding"},
    {'c', "coding", true, "coding"},
    {'r', "frequency", true, "frequency"},
    {0, "rate", true, "rate"},
    {0, "pitch", true, "pitch"},
    {0, "volume", true, "volume"},
    {0, "modules", true, "modules"},
    {'s', "settings", true, "settings"},
    {0, "trace", true, "trace"},
    {'q', "quiet", false, "quiet"},
    {'h', "help", false, "help"},
    {0, "version", false, "version"},
    {0, "voices", false, "voices"},
};

// Records what a setting is given; a different value for one given before is an error.
void setOnce(Options &o, const std::string &setting, const std::string &value,
             const std::string &spelling) {
    // Giving the same value twice is accepted. Callers pass a normal form where they have one, so
    // that two spellings of one value do not count as a conflict.
    for (const auto &[name, first] : o.given)
        if (name == setting) {
            if (first != value)
                fail("option " + spelling + " given twice, as '" + first + "' and '" + value + "'");
            return;
        }
    o.given.emplace_back(setting, value);
}

// Records the parsed number, not the text, under the one name "frequency": "-r 16000 --rate
// 016000" agrees, and "-r 16000 --rate 8000" is refused although the options differ.
void setFrequency(Options &o, const std::string &value, const std::string &spelling) {
    o.frequency = parseRate(value);
    setOnce(o, "frequency", std::to_string(o.frequency), spelling);
}

// The slot is one of the strings of o.prosody, which main later puts into the text.
void setProsody(Options &o, ProsodyKind kind, std::string &slot, const std::string &value,
                const std::string &spelling) {
    std::string normal, error;
    if (!tools::normaliseProsody(kind, value, normal, error))
        fail(error);
    // Filed under the spelling, such as "--rate". A whole-number --rate is filed under "frequency"
    // instead, so "--rate 16000 --rate 120%" sets both the sampling frequency and the speaking
    // rate without a conflict.
    setOnce(o, spelling, normal, spelling);
    slot = normal;
}

// Accepts digits and nothing else, so "+20", "1.2" and "150%" are speaking rates while "16000" is
// a frequency.
bool isWholeNumber(const std::string &value) {
    return !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
}

// Carries out one option found in the table. The value is empty for options that take none. Where
// a value has a fixed set of names, folded is compared; paths and voice names keep their case.
void apply(Options &o, const OptionName &option, const std::string &value,
           const std::string &spelling) {
    std::string name = option.setting;
    std::string folded = tools::foldCase(value);
    // This, help and voices act at once and exit, so they work without -v, and the arguments after
    // them are not looked at.
    if (name == "version") {
        if (printf("tessivane %s\n", getVersionText()) < 0 || fflush(stdout) != 0)
            fail(std::string("cannot write standard output: ") + strerror(errno));
        exit(0);
    } else if (name == "help") {
        if (fputs(usageText, stdout) < 0 || fflush(stdout) != 0)
            fail(std::string("cannot write standard output: ") + strerror(errno));
        exit(0);
    } else if (name == "voices") {
        listInstalledVoices();
        exit(0);
    } else if (name == "voice") {
        // Compared as typed, so "a.xml" and "./a.xml" count as different values.
        setOnce(o, name, value, spelling);
        o.voice = value;
    } else if (name == "output") {
        setOnce(o, name, value, spelling);
        o.output = value;
        o.hasOutput = true;
    } else if (name == "stdout") {
        o.wavStdout = true;
    } else if (name == "file") {
        setOnce(o, name, value, spelling);
        o.file = value;
        o.hasFile = true;
    } else if (name == "settings") {
        setOnce(o, name, value, spelling);
        o.settings = value;
    } else if (name == "modules") {
        setOnce(o, name, value, spelling);
        o.modules = value;
        o.hasModules = true;
    } else if (name == "dump") {
        o.dump = true;
    } else if (name == "ssml") {
        o.forceSsml = true;
    } else if (name == "quiet") {
        o.quiet = true;
    } else if (name == "parsing") {
        if (folded == "auto")
            o.parsing = TESSIVANE_PARSING_AUTO;
        else if (folded == "plain")
            o.parsing = TESSIVANE_PARSING_PLAIN;
        else if (folded == "ssml")
            o.parsing = TESSIVANE_PARSING_SSML;
        else if (folded == "commands")
            o.parsing = TESSIVANE_PARSING_COMMANDS;
        else
            fail("unknown parsing mode '" + value + "'; accepted: auto, plain, ssml, commands");
        // Recorded in folded form, so "SSML" and "ssml" agree.
        setOnce(o, name, folded, spelling);
        o.parsingGiven = true;
    } else if (name == "encoding") {
        o.encoding = parseEncoding(value);
        // The library's name for the encoding is recorded, so "latin1" followed by "iso-8859-1" is
        // no conflict.
        setOnce(o, name, getTextEncodingName(o.encoding), spelling);
    } else if (name == "coding") {
        int found = -1;
        // The bound has to match the number of entries in codingNames.
        for (int k = 0; k < 7; ++k)
            if (folded == codingNames[k])
                found = k;
        if (found < 0)
            fail("unknown output coding '" + value +
                 "'; accepted: pcm, alaw, ulaw, pcm_swap, pcm_le, pcm_be, zel");
        setOnce(o, name, folded, spelling);
        o.coding = static_cast<TESSIVANE_SIGNAL_CODING>(found);
        o.codingGiven = true;
    } else if (name == "frequency") {
        setFrequency(o, value, spelling);
    } else if (name == "rate") {
        // A whole number is the sampling frequency this option first named.
        if (isWholeNumber(value))
            setFrequency(o, value, spelling);
        else
            setProsody(o, ProsodyKind::Rate, o.prosody.rate, value, spelling);
    } else if (name == "pitch") {
        setProsody(o, ProsodyKind::Pitch, o.prosody.pitch, value, spelling);
    } else if (name == "volume") {
        setProsody(o, ProsodyKind::Volume, o.prosody.volume, value, spelling);
    } else if (name == "trace") {
        // A verbosity, or the name of the last level shown.
        static const char *const levelNames[] = {"error", "warning", "info", "trace"};
        int level = -1;
        // Each level matches its name or its digit: for k = 2 both "info" and "2" give level 2.
        // The bound has to match levelNames.
        for (int k = 0; k < 4; ++k)
            if (folded == levelNames[k] || folded == std::string(1, static_cast<char>('0' + k)))
                level = k;
        if (level < 0)
            fail("invalid trace level '" + value +
                 "'; accepted: 0, 1, 2, 3 or error, warning, info, trace");
        // Stored as the number, so "--trace info --trace 2" is accepted.
        setOnce(o, name, std::to_string(level), spelling);
        o.traceLevel = level;
        o.traceGiven = true;
    }
}

// Works in two passes: the loop sorts the arguments into options and text words, then the checks
// that involve several options run once everything is known, so the order of the options does not
// matter.
Options parseOptions(int argc, char **argv) {
    Options o;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A lone "-" and an empty argument are too short to be options and count as text. Text
        // does not end the options: those after it are still read until "--" appears.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            o.words.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionName *option = nullptr;
        std::string value;
        std::string spelling = a;
        bool inlineValue = false;
        // Long form. The split is at the first '=', so "--rate=+20%" gives the name "rate" and the
        // value "+20%", and a later '=' stays in the value.
        if (a[1] == '-') {
            std::string name = a.substr(2);
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
                inlineValue = true;
            }
            spelling = "--" + name;
            // The whole name has to match; abbreviations are not accepted.
            for (const auto &candidate : optionNames)
                if (candidate.longName && name == candidate.longName)
                    option = &candidate;
            if (option && inlineValue && !option->takesValue)
                fail("option --" + name + " takes no value");
        } else if (a.size() == 2) {
            // A short option stands alone in its argument: "-r16000" and a cluster such as "-qm"
            // find no entry and are reported as unknown.
            for (const auto &candidate : optionNames)
                if (candidate.shortName && a[1] == candidate.shortName)
                    option = &candidate;
        }
        if (!option)
            fail("unknown option '" + a + "' (see --help)");
        // The next argument is taken whatever it looks like, which is what makes "-o -" and
        // "--pitch -2st" work. A value after '=' counts even when it is empty.
        if (option->takesValue && !inlineValue) {
            if (i + 1 >= argc)
                fail("option " + a + " needs a value");
            value = argv[++i];
        }
        apply(o, *option, value, spelling);
    }
    // --ssml goes with "--parsing ssml" but not with another explicit mode, not even auto;
    // parsingGiven tells an explicit auto from the default.
    if (o.forceSsml) {
        if (o.parsingGiven && o.parsing != TESSIVANE_PARSING_SSML)
            fail("give either --ssml or another parsing mode, not both");
        o.parsing = TESSIVANE_PARSING_SSML;
    }
    // --quiet wins over the default level 1, but contradicts an explicit level other than 0.
    if (o.quiet) {
        if (o.traceGiven && o.traceLevel != 0)
            fail("give either --quiet or --trace " + std::to_string(o.traceLevel) + ", not both");
        o.traceLevel = 0;
    }
    if (o.voice.empty())
        fail("no voice given (-v VOICE)");
    // Done here so that an unknown voice is reported before any text is read or any output opened.
    std::string resolved = tools::resolveVoice(o.voice, tools::installedVoicesFolder());
    if (resolved.empty())
        fail("no voice '" + o.voice + "': no such file, and no installed voice of that name " +
             "(--voices lists them)");
    o.voice = resolved;
    if (o.hasFile && !o.words.empty())
        fail("give either -f FILE or a text, not both");
    // The three bools add up as integers, so 1 means exactly one output was chosen. The branches
    // in main rely on this.
    int outputs = o.hasOutput + o.dump + o.wavStdout;
    if (outputs == 0)
        fail("nothing to do: give -o FILE, --stdout or --dump");
    if (outputs > 1)
        fail("give one of -o FILE, --stdout and --dump, not more");
    if (o.hasOutput && o.output.empty())
        fail("empty output file name");
    return o;
}

// The libsndfile format of a sound file path written in the chosen coding; exits when the
// container cannot hold that coding.
int soundFormatFor(const std::string &path, const Options &o) {
    // A format of 0 is the refusal, with the reason in error. main calls this before it reads the
    // text, so a wrong extension or coding is reported at once.
    std::string error;
    int format = tools::soundFileFormat(path, o.coding, codingNames[o.coding], o.frequency, error);
    if (!format)
        fail(error);
    return format;
}

// Opens the text file, refusing what cannot be read as text (a directory, for one).
FILE *openText(const std::string &path) {
    if (path == "-")
        return stdin;
    // Binary mode hands over the bytes unchanged; the encoding option decides how they are read.
    FILE *in = fopen(path.c_str(), "rb");
    if (!in)
        fail("cannot open text file '" + path + "': " + strerror(errno));
    struct stat st {};
    // On POSIX systems fopen can open a directory for reading, and the error would otherwise come
    // from the first read.
    if (fstat(fileno(in), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(in);
        fail("cannot read text file '" + path + "': " + strerror(EISDIR));
    }
    return in;
}

// The whole text of a file or standard input; exits when it cannot be read.
std::string readAll(FILE *in, const std::string &name) {
    std::string text;
    char buffer[65536];
    size_t n;
    // fread returns 0 at the end and on an error alike, so ferror has to decide after the loop. An
    // empty input gives an empty text.
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0)
        text.append(buffer, n);
    if (ferror(in))
        fail("cannot read text file '" + name + "': " + strerror(errno ? errno : EIO));
    return text;
}

// The coding the engine delivers for a WAV stream of the chosen coding; exits when a WAV
// stream cannot hold it.
TESSIVANE_SIGNAL_CODING wavStreamCoding(const Options &o) {
    // WAV samples are little-endian, so plain PCM is asked for as PCM_LE. The explicitly swapped
    // or big-endian codings and zel are refused below instead of being changed silently.
    if (o.coding == TESSIVANE_PCM || o.coding == TESSIVANE_PCM_LE)
        return TESSIVANE_PCM_LE;
    if (o.coding == TESSIVANE_A_LAW || o.coding == TESSIVANE_MU_LAW)
        return o.coding;
    fail(std::string("a WAV stream cannot hold ") + codingNames[o.coding] +
         " samples; use -o - for raw " + codingNames[o.coding] + " output");
}

// A warning and no error: the exit status stays as it is.
void warnNoAudio(const std::string &where) {
    fprintf(stderr, "tessivane-say: warning: the text produced no audio; %s holds no samples\n",
            where.c_str());
}

// Whether a file holds these bytes, read through once apart from the reading that speaks it.
bool fileHas(const std::string &path, const std::string &bytes) {
    // A file that cannot be opened counts as not having the bytes; the caller then just leaves the
    // other voices unloaded.
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::string window;
    char buffer[65536];
    bool found = false;
    size_t n;
    while (!found && (n = fread(buffer, 1, sizeof buffer, file)) > 0) {
        window.append(buffer, n);
        found = window.find(bytes) != std::string::npos;
        // Keeps as many trailing bytes as the pattern has, so that a match split between two reads
        // is found. For "<voice" the last 6 bytes stay: a block ending in "<vo" is completed by a
        // next one that starts with "ice".
        window.erase(0, window.size() > bytes.size() ? window.size() - bytes.size() : 0);
    }
    fclose(file);
    return found;
}

// Loads the installed voices besides the one already speaking. It has to run after that voice is
// loaded, as main does.
void loadOtherVoices(TessivaneEngine &engine, const std::string &speaking) {
    // Resolved paths let a relative or linked path to the speaking voice be recognised as the same
    // file. realpath allocates its result or returns null, and free takes either.
    char *own = realpath(speaking.c_str(), nullptr);
    for (const tools::InstalledVoice &voice : tools::listVoices(tools::installedVoicesFolder())) {
        std::string path = voice.folder + "/voice.xml";
        char *other = realpath(path.c_str(), nullptr);
        bool same = own && other && strcmp(own, other) == 0;
        free(other);
        // The result is ignored, so a voice that does not load does not stop the utterance.
        if (!same)
            engine.loadVoice(path.c_str());
    }
    free(own);
}

// SIGINT and SIGTERM end the program as they would, but without leaving downloads' files.
extern "C" void endOnSignal(int signalNumber) {
    TessivaneLibrary::removeTemporaryFiles();
    // With the default action restored, raising the signal again ends the program by that signal,
    // so the parent process sees a death by signal and not an ordinary exit.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

} // namespace

int main(int argc, char **argv) {
    // Set before anything else, so that the handler is in place during the whole run.
    signal(SIGINT, endOnSignal);
    signal(SIGTERM, endOnSignal);
    Options o = parseOptions(argc, argv);
    // Stays 0 unless a sound file was asked for; only the last output branch below uses it.
    int soundFormat = 0;
    if (o.hasOutput && o.output != "-")
        soundFormat = soundFormatFor(o.output, o);
    TESSIVANE_SIGNAL_CODING wavCoding = o.coding;
    // The coding may change here, for the WAV stream alone; the other outputs go on using
    // o.coding.
    if (o.wavStdout)
        wavCoding = wavStreamCoding(o);
    // From here on a non-null in means that the text is still to be read from a stream; null means
    // that it is in text. Without -f and without words, standard input is read.
    FILE *in = o.hasFile ? openText(o.file) : o.words.empty() ? stdin : nullptr;
    std::string text;
    for (size_t k = 0; k < o.words.size(); ++k)
        text += (k ? " " : "") + o.words[k];
    // What the options put into the text needs the whole of it.
    TESSIVANE_PARSING parsing = o.parsing;
    // Reading everything turns a stream into a text in memory: in becomes null, so the choice of
    // TextSource further down follows from this block.
    if (o.prosody.any() || o.forceSsml) {
        if (in) {
            text = readAll(in, o.hasFile ? o.file : "-");
            if (in != stdin)
                fclose(in);
            in = nullptr;
        }
        // The namespace is added whenever --ssml is given; o.quiet stands last in the condition,
        // so it suppresses the warning and not the change.
        if (o.forceSsml && tools::addSsmlNamespace(text) && !o.quiet)
            fprintf(stderr, "tessivane-say: warning: <speak> has no SSML namespace; read as "
                            "SSML 1.0 with the namespace of SSML\n");
        // parsing goes in as the last argument and is what the engine is given from here on, while
        // o.parsing keeps the mode the user chose.
        if (o.prosody.any())
            text = tools::withProsody(text, o.parsing, o.prosody, parsing);
    }

    // Declared outside the block that holds the engine, so it outlives both the engine and the
    // call to terminate().
    StderrTrace trace;
    trace.verbosity = o.traceLevel;
    if (TessivaneLibrary::init(&trace) != 0) {
        fprintf(stderr, "tessivane-say: cannot initialise the library\n");
        return 1;
    }
    // Null when --modules was not given, which also decides below whether other voices may be
    // loaded.
    const char *modules = o.hasModules ? o.modules.c_str() : nullptr;
    int status = 0;
    {
        // The inner block destroys the engine before TessivaneLibrary::terminate() runs; moving
        // the engine out of it would reverse that order.
        TessivaneEngine engine;
        // The settings are loaded before the voice, and a failure there skips the voice. The two
        // calls report differently: a nonzero result is the failure here, a negative one for
        // loadVoice. Either way the status is 2, as for other unusable files.
        if (!o.settings.empty() && engine.loadSettings(o.settings.c_str()) != 0)
            status = 2;
        else if (engine.loadVoice(o.voice.c_str()) < 0)
            status = 2;
        // A <voice> element may ask for another voice: a document that has one has the
        // installed voices at hand, after the one that speaks.
        if (status == 0 && parsing != TESSIVANE_PARSING_PLAIN && !modules &&
            (in ? in != stdin && fileHas(o.file, "<voice")
                : text.find("<voice") != std::string::npos))
            loadOtherVoices(engine, o.voice);
        // A text file may name the files beside it.
        if (status == 0 && o.hasFile && o.file != "-")
            engine.allowLocalRoot(o.file.find('/') == std::string::npos
                                      ? "."
                                      : o.file.substr(0, o.file.rfind('/') + 1).c_str());
        // result holds what speak() returned and status the exit status; they are kept apart
        // because a failed output and a failed utterance end with different codes.
        if (status == 0) {
            std::unique_ptr<InputText> input;
            if (in)
                input = std::make_unique<StreamSource>(in, parsing, o.encoding, modules);
            else
                input = std::make_unique<TextSource>(text, parsing, o.encoding, modules);
            int result = 0;
            // parseOptions has made sure that one output is chosen, so the order of these branches
            // decides nothing.
            if (o.dump) {
                DumpOutput out(o.coding, o.frequency);
                result = engine.speak(*input, out);
            } else if (o.output == "-") {
                RawOutput out(o.coding, o.frequency);
                result = engine.speak(*input, out);
                if (result == 0 && out.written == 0 && !o.quiet)
                    warnNoAudio("standard output");
            } else if (o.wavStdout) {
                // Uses wavCoding, so that the samples from the engine and the header written by
                // start() agree.
                WavStreamOutput out(wavCoding, o.frequency);
                result = engine.speak(*input, out);
                // Called before the check for silence, so that an utterance without samples still
                // leaves a valid header behind.
                out.finish();
                if (result == 0 && out.written == 0 && !o.quiet)
                    warnNoAudio("the WAV stream");
            } else {
                SoundFileOutput out(o.output, soundFormat, o.frequency,
                                    tools::soundDataLimit(soundFormat));
                // When open() fails nothing is spoken and result stays 0, so that failure has to
                // show through close() below.
                if (out.open())
                    result = engine.speak(*input, out);
                // A failed write stops the utterance; it is the output's fault, not the text's.
                if (!out.close()) {
                    fprintf(stderr, "tessivane-say: %s\n", out.failure().c_str());
                    status = 2;
                } else if (result == 0 && out.writtenBytes() == 0 && !o.quiet) {
                    warnNoAudio("'" + o.output + "'");
                }
            }
            // A status of 2 set by the sound file is kept, because a failed write also makes
            // speak() fail and would otherwise be reported as 1.
            if (result != 0 && status == 0)
                status = 1;
        }
    }
    // Closed after the block, when the StreamSource that was reading from it is gone. Standard
    // input is not this program's to close.
    if (in && in != stdin)
        fclose(in);
    TessivaneLibrary::terminate();
    // What reached standard output counts only once it is written out.
    if (fflush(stdout) != 0 && !stdoutError)
        stdoutError = errno ? errno : EIO;
    // Overrides a status of 1: when a reader closes the pipe the utterance fails as well, but the
    // cause is the output, which has the code 2.
    if (stdoutError) {
        fprintf(stderr, "tessivane-say: cannot write standard output: %s\n", strerror(stdoutError));
        status = 2;
    }
    return status;
}
