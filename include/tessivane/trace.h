#pragma once
#include <cstdarg>
#include <tessivane/export.h>

namespace tessivane {

// The application's trace sink. Every message of every engine reaches it through write().
class TESSIVANE_API TessivaneTrace {
public:
    enum TraceLevel : int { TRACE_ERROR = 0, TRACE_INFO = 1, TRACE_WARNING = 2, TRACE_OUTPUT = 3 };

    // Hands its arguments unchanged to output().
    virtual void write(TraceLevel level, int engineNumber, const char *name, const void *userData,
                       const char *format, va_list args);
    // Formats and stores or displays one message; implemented by the application.
    virtual void output(TraceLevel level, int engineNumber, const char *name, const void *userData,
                        const char *format, va_list args) = 0;
    virtual ~TessivaneTrace() = default;
};

} // namespace tessivane
