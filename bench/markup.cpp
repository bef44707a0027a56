// Streams generated documents of 50 MB (plain text, backslash commands, SSML) through the engine's
// text input reader, each in a process of its own, and reports the speed, the items made and the
// peak resident memory. "markup [plain|commands|ssml] [megabytes]" runs one kind.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <tessivane/io.h>

#include "engine/input.h"

using namespace tessivane;

namespace {

// A document made as it is read: its head, its body unit repeated, its tail.
class GeneratedText : public InputText {
public:
    GeneratedText(std::string head, std::string unit, std::string end, std::string tail,
                  size_t size)
        : InputText(TESSIVANE_PARSING_AUTO, TESSIVANE_UTF8), head(std::move(head)),
          unit(std::move(unit)), end(std::move(end)), tail(std::move(tail)), size(size) {}
    // Fills the buffer as far as room allows and returns the bytes written, 0 once the tail is
    // used up. What does not fit stays in pending for the next call, so a unit may be split across
    // reads.
    int readText(char *buffer, int room) override {
        int n = 0;
        while (n < room) {
            if (pending.empty()) {
                // Stage 0 is before the head, 1 the body, 2 after the tail was queued. An empty
                // head or tail just sends the loop round again. The size test leaves out the
                // number and the end string, so the document can run a few bytes past size; a size
                // of 0 still gives head and tail.
                if (stage == 0)
                    pending = head, stage = 1;
                else if (stage == 1 && produced + unit.size() + tail.size() < size)
                    pending = unit + std::to_string(count++) + end;
                else if (stage == 1)
                    pending = tail, stage = 2;
                else
                    break;
            }
            // Bounded by both the text at hand and the space left, so the copy stays inside the
            // caller's buffer.
            size_t take = std::min(pending.size(), static_cast<size_t>(room - n));
            std::memcpy(buffer + n, pending.data(), take);
            pending.erase(0, take);
            n += static_cast<int>(take);
            produced += take;
        }
        return n;
    }
    // Bytes handed out so far; run reads it for the true document size.
    size_t produced = 0;

private:
    std::string head, unit, end, tail, pending;
    size_t size;
    int stage = 0;
    long count = 0;
};

// Linux reports ru_maxrss in kilobytes. It is a high-water mark that does not fall again, so kinds
// sharing a process would hide each other's peaks.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Returns 0 on success, 1 when the reader throws and 2 for an unknown kind; main passes this on as
// the exit status.
int run(const std::string &kind, size_t megabytes) {
    size_t size = megabytes << 20;
    GeneratedText *text = nullptr;
    // Each unit stops where its running number goes and the end string closes it: "paragraph
    // number 7." here, and "<!-- unit 7 -->" in the SSML.
    if (kind == "plain")
        text = new GeneratedText("",
                                 "Some words of a sentence, and a few more of them to read. Then "
                                 "one more sentence ends the paragraph number ",
                                 ".\n\n", "", size);
    else if (kind == "commands")
        text = new GeneratedText("<tilt>\n",
                                 "Hello \\break=300\\world, \\rate=80%\\slower words\\rate=100%\\ "
                                 "and \\mark name=m\\ \\emph<=strong\\here\\emph>\\ number ",
                                 ".\n", "</tilt>\n", size);
    else if (kind == "ssml")
        text = new GeneratedText(
            "<?xml version=\"1.0\"?>\n<speak version=\"1.1\" "
            "xmlns=\"http://www.w3.org/2001/10/synthesis\" xml:lang=\"en-US\">\n",
            "  <p>\n    <s>Sentence <mark name=\"m\"/>with <prosody rate=\"80%\" pitch=\"+2st\">"
            "slower words</prosody> and a <break time=\"300ms\"/> pause, <say-as "
            "interpret-as=\"date\" format=\"dmy\">1/2/2020</say-as> <emphasis>here</emphasis>."
            "</s>\n  </p>\n  <!-- unit ",
            " -->\n", "</speak>\n", size);
    if (!text) {
        std::fprintf(stderr, "unknown kind '%s' (plain, commands, ssml)\n", kind.c_str());
        return 2;
    }
    Reporter reporter(nullptr, "bench");
    size_t items = 0, flushes = 0;
    // Taken before reading, to show how much of the peak was there already.
    long before = peakKilobytes();
    auto start = std::chrono::steady_clock::now();
    try {
        // Each item is counted and then freed when the callback returns, so the peak does not
        // include a growing list of items.
        readTextInput(
            reporter, *text, TESSIVANE_UTF8, MarkupSettings(),
            [&](std::unique_ptr<Item> item) { items += item != nullptr; }, [&] { flushes++; });
    } catch (int code) {
        std::fprintf(stderr, "%s: the reader failed with code %d\n", kind.c_str(), code);
        std::fflush(stderr);
        return 1;
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double mb = static_cast<double>(text->produced) / (1 << 20);
    std::printf("%-9s %6.1f MB  %7.1f MB/s  %9zu items  peak RSS %6.1f MB (%.1f MB before "
                "reading)\n",
                kind.c_str(), mb, mb / seconds, items, peakKilobytes() / 1024.0, before / 1024.0);
    delete text;
    // The children leave through _exit, which does not flush stdio, so the line would be lost if
    // stdout is a pipe or a file.
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // A second argument that is not a number reads as 0, which leaves a document of head and tail
    // only.
    size_t megabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 50;
    if (argc > 1)
        return run(argv[1], megabytes);
    int result = 0;
    for (const char *kind : {"plain", "commands", "ssml"}) {
        // Text still buffered at the fork would be copied into the child and printed twice.
        std::fflush(stdout);
        pid_t child = fork();
        if (child == 0)
            _exit(run(kind, megabytes));
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal counts as a failure too; the remaining kinds still run.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            result = 1;
    }
    return result;
}
