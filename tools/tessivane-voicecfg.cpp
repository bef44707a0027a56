// Writes the scrambled form of a voice configuration file and prints the header of one.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/voice/voice_config.h"

namespace {

using tessivane::TessivaneTrace;

// Receives the messages that the reporter in header() passes on; errors and warnings get a prefix,
// other levels are printed bare.
class StderrTrace : public TessivaneTrace {
public:
    void output(TraceLevel level, int, const char *, const void *, const char *format,
                va_list args) override {
        fputs(level == TRACE_ERROR ? "error: " : level == TRACE_WARNING ? "warning: " : "", stderr);
        vfprintf(stderr, format, args);
        fputc('\n', stderr);
    }
};

void usage() {
    fputs("usage: tessivane-voicecfg scramble PLAIN.xml OUTPUT\n"
          "       tessivane-voicecfg header VOICEFILE\n",
          stderr);
}

// Appends the file's bytes to out, in binary mode so that no byte is translated. On false after a
// read error, out may already hold part of the file.
bool readAll(const char *path, std::vector<unsigned char> &out) {
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    // fread returns 0 both at the end of the file and on an error, so the stream has to be asked
    // before it is closed.
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

int scramble(const char *input, const char *output) {
    std::vector<unsigned char> plain;
    if (!readAll(input, plain)) {
        fprintf(stderr, "error: cannot read '%s'\n", input);
        return 1;
    }
    // The size test comes first so that memcmp never reads past a file shorter than the four magic
    // bytes.
    if (plain.size() >= 4 && memcmp(plain.data(), tessivane::VOICE_CONFIG_MAGIC, 4) == 0) {
        fprintf(stderr, "error: '%s' is already scrambled\n", input);
        return 1;
    }
    std::vector<unsigned char> out = tessivane::scrambleVoiceConfig(plain.data(), plain.size());
    FILE *f = fopen(output, "wb");
    if (!f) {
        fprintf(stderr, "error: cannot write '%s'\n", output);
        return 1;
    }
    bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose writes out what is still buffered and can fail by itself. It stands left of && so
    // that the file is closed even after a short write.
    ok = fclose(f) == 0 && ok;
    if (!ok) {
        fprintf(stderr, "error: cannot write '%s'\n", output);
        return 1;
    }
    return 0;
}

int header(const char *path) {
    std::vector<unsigned char> bytes;
    if (!readAll(path, bytes)) {
        fprintf(stderr, "error: cannot read '%s'\n", path);
        return 1;
    }
    // The raw bytes serve only the form and check lines; the reader below opens the file again by
    // its path.
    bool scrambled =
        bytes.size() >= 4 && memcmp(bytes.data(), tessivane::VOICE_CONFIG_MAGIC, 4) == 0;
    StderrTrace trace;
    tessivane::Reporter reporter(&trace, 0, nullptr, "voicecfg");
    tessivane::VoiceConfigSet set(&reporter);
    tessivane::VoiceConfigReader reader(&reporter, set);
    try {
        reader.read(path, nullptr, tessivane::VoiceConfigReader::HEADER_ONLY);
    } catch (int code) {
        fprintf(stderr, "error: reading '%s' failed with code %d\n", path, code);
        return 1;
    }
    const tessivane::VoiceHeader &h = set.getHeader();
    // A read can end without throwing and still leave the header unfilled, so this is tested apart
    // from the catch above.
    if (!h.filled) {
        fprintf(stderr, "error: '%s' has no readable voice header\n", path);
        return 1;
    }
    printf("form: %s\n", scrambled ? "scrambled" : "plain");
    // The four bytes after the magic are printed last to first, as a little-endian number: 78 56
    // 34 12 in the file shows as 12345678.
    if (scrambled && bytes.size() >= 8)
        printf("check: %02x%02x%02x%02x\n", bytes[7], bytes[6], bytes[5], bytes[4]);
    printf("name: %s\n", h.name.c_str());
    printf("tessivanename: %s\n", h.tessivanename.c_str());
    printf("language: %s\n", h.language.tagText() ? h.language.tagText() : "");
    printf("gender: %s\n", h.gender.text ? h.gender.text->c_str() : "");
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // argc counts the program name too, so two operands make 4. Wrong usage exits with 2, a failed
    // command with 1.
    if (argc == 4 && strcmp(argv[1], "scramble") == 0)
        return scramble(argv[2], argv[3]);
    if (argc == 3 && strcmp(argv[1], "header") == 0)
        return header(argv[2]);
    usage();
    return 2;
}
