#pragma once
#include <cstdarg>
#include <tessivane/export.h>

namespace tessivane {

// The application's trace sink. Every message of every engine reaches it through write(), from
// every thread that runs an engine and from the engines' URI download threads, possibly at the
// same time: output() must accept concurrent calls. The library calls it while holding no lock
// of its own.
class TESSIVANE_API TessivaneTrace {
public:
    enum TraceLevel : int { TRACE_ERROR = 0, TRACE_INFO = 1, TRACE_WARNING = 2, TRACE_OUTPUT = 3 };

    // Hands its arguments unchanged to output(); it keeps no state, so it is safe on any thread.
    virtual void write(TraceLevel level, int engineNumber, const char *name, const void *userData,
                       const char *format, va_list args);
    // Formats and stores or displays one message; implemented by the application.
    virtual void output(TraceLevel level, int engineNumber, const char *name, const void *userData,
                        const char *format, va_list args) = 0;
    virtual ~TessivaneTrace() = default;
};

} // namespace tessivane
