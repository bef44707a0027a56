// Command-line front end of the engine.
#include <cstdio>
#include <cstring>

#include <tessivane/tessivane.h>

namespace {

using tessivane::TessivaneTrace;

const char* levelName(TessivaneTrace::TraceLevel level) {
    switch (level) {
    case TessivaneTrace::TRACE_ERROR:
        return "error";
    case TessivaneTrace::TRACE_INFO:
        return "info";
    case TessivaneTrace::TRACE_WARNING:
        return "warning";
    default:
        return "trace";
    }
}

// Writes every message to standard error, one line each.
class StderrTrace : public TessivaneTrace {
public:
    void output(TraceLevel level, int engineNumber, const char* name, const void*,
                const char* format, va_list args) override {
        fprintf(stderr, "[%s] %s #%d: ", levelName(level), name ? name : "?", engineNumber);
        vfprintf(stderr, format, args);
        fputc('\n', stderr);
    }
};

void usage() {
    fprintf(stderr, "usage: tessivane-say [--version] [--help]\n");
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--version") == 0) {
            printf("tessivane %s\n", tessivane::getVersionText());
            return 0;
        }
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            usage();
            return 0;
        }
        fprintf(stderr, "tessivane-say: unknown option '%s'\n", argv[i]);
        usage();
        return 2;
    }
    StderrTrace trace;
    if (tessivane::TessivaneLibrary::init(&trace) != 0) {
        fprintf(stderr, "tessivane-say: cannot initialise the library\n");
        return 1;
    }
    {
        tessivane::TessivaneEngine engine;
        if (engine.getState() != 0) {
            tessivane::TessivaneLibrary::terminate();
            return 1;
        }
    }
    return tessivane::TessivaneLibrary::terminate() == 0 ? 0 : 1;
}
