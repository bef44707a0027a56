/*
 * Carries messages from the engine's objects to the application's sink and turns failures into int
 * codes and back. The reporting methods funnel into vreport(), which settles the level and drops
 * the message when there is no sink. fail() reports and then throws, while codeOfCaught() and
 * reportCaught() sort a caught exception into a code again. Trace output may come in pieces, which
 * gather in lineBuffer until the line ends.
 */
#include "kernel/core/reporter.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace tessivane {

void TessivaneTrace::write(TraceLevel level, int engineNumber, const char *name,
                           const void *userData, const char *format, va_list args) {
    output(level, engineNumber, name, userData, format, args);
}

// Only the pointer to name is kept, so the text must outlive the reporter. Later changes to the
// owner do not reach this object.
Reporter::Reporter(const Reporter *owner, const char *name)
    : sink(owner ? owner->sink : nullptr), engineNumber(owner ? owner->engineNumber : -1),
      userData(owner ? owner->userData : nullptr), name(name) {}

Reporter::Reporter(TessivaneTrace *sink, int engineNumber, const void *userData, const char *name)
    : sink(sink), engineNumber(engineNumber), userData(userData), name(name) {}

namespace {
// One flag per thread, so a scope opened on a download thread leaves the levels of other threads
// alone.
thread_local bool errorsAsWarnings = false;
} // namespace

ErrorsAsWarnings::ErrorsAsWarnings(bool on) : previous(errorsAsWarnings) {
    // An inner scope that is off cannot cancel an outer one that is on. Each scope restores the
    // value it found, so scopes must end in reverse order of their start.
    errorsAsWarnings = previous || on;
}

ErrorsAsWarnings::~ErrorsAsWarnings() {
    errorsAsWarnings = previous;
}

void Reporter::vreport(TraceLevel level, const char *format, va_list args) const {
    // Only the level handed to the sink changes; a code thrown by fail() stays the same.
    if (level == TessivaneTrace::TRACE_ERROR && errorsAsWarnings)
        level = TessivaneTrace::TRACE_WARNING;
    if (sink)
        sink->write(level, engineNumber, name, userData, format, args);
}

void Reporter::send(TraceLevel level, const char *format, ...) const {
    va_list args;
    va_start(args, format);
    vreport(level, format, args);
    va_end(args);
}

// A macro rather than a helper function, because va_start has to run inside the variadic function
// whose arguments it reads.
#define TESSIVANE_REPORT_AT(level)                                                                 \
    va_list args;                                                                                  \
    va_start(args, format);                                                                        \
    vreport(level, format, args);                                                                  \
    va_end(args)

void Reporter::reportError(const char *format, ...) const {
    TESSIVANE_REPORT_AT(TessivaneTrace::TRACE_ERROR);
}
void Reporter::reportInfo(const char *format, ...) const {
    TESSIVANE_REPORT_AT(TessivaneTrace::TRACE_INFO);
}
void Reporter::reportWarning(const char *format, ...) const {
    TESSIVANE_REPORT_AT(TessivaneTrace::TRACE_WARNING);
}

#undef TESSIVANE_REPORT_AT

void Reporter::writeLine(TraceLevel level, const char *text) const {
    if (sink)
        send(level, "%s", text);
}

void Reporter::traceMessage(bool endOfLine, const char *format, ...) {
    va_list args;
    va_start(args, format);
    vtraceMessage(endOfLine, format, args);
    va_end(args);
}

// Adds one piece to lineBuffer and sends the whole line once endOfLine is set. The buffer is
// changed without a lock, so the pieces of one reporter must come from one thread at a time.
void Reporter::vtraceMessage(bool endOfLine, const char *format, va_list args) {
    if (!sink)
        return;
    // A complete line with nothing collected before it needs no buffer and goes straight to the
    // sink.
    if (endOfLine && lineBuffer.length == 0) {
        vreport(TessivaneTrace::TRACE_OUTPUT, format, args);
        return;
    }
    // A first guess at the space needed: a format of 10 characters asks for 60 bytes.
    size_t estimate = strlen(format) + 50;
    try {
        for (;;) {
            if (lineBuffer.capacity - lineBuffer.length < estimate)
                lineBuffer.reserve(lineBuffer.capacity + estimate);
            size_t room = lineBuffer.capacity - lineBuffer.length;
            // Each attempt formats from a fresh copy of the argument list.
            va_list attempt;
            va_copy(attempt, args);
            int written = vsnprintf(reinterpret_cast<char *>(lineBuffer.data) + lineBuffer.length,
                                    room, format, attempt);
            va_end(attempt);
            if (written < 0) {
                estimate += 50;
            } else if (static_cast<size_t>(written) >= room) {
                // vsnprintf returns the full length without the terminator, so a result equal to
                // room was already cut short. With room 60 and a result of 200, the next pass asks
                // for 201 bytes and must fit.
                estimate = static_cast<size_t>(written) + 1;
            } else {
                // The terminator is not counted, so the next piece overwrites it and the text
                // joins up.
                lineBuffer.length += static_cast<size_t>(written);
                break;
            }
        }
    } catch (int) {
        // Out of memory: flush what was collected and pass this piece straight through.
        if (lineBuffer.length > 0) {
            // A truncated attempt may have left part of the new piece behind the collected text;
            // this cuts it off. The byte exists because each stored piece left room for its
            // terminator.
            lineBuffer.data[lineBuffer.length] = 0;
            writeLine(TessivaneTrace::TRACE_OUTPUT,
                      reinterpret_cast<const char *>(lineBuffer.data));
        }
        lineBuffer.length = 0;
        vreport(TessivaneTrace::TRACE_OUTPUT, format, args);
        return;
    }
    if (endOfLine) {
        writeLine(TessivaneTrace::TRACE_OUTPUT, reinterpret_cast<const char *>(lineBuffer.data));
        // The block is kept for the next line; only the length is reset.
        lineBuffer.length = 0;
    }
}

void fail(const Reporter *reporter, ErrorCode code, const char *format, ...) {
    if (reporter) {
        va_list args;
        va_start(args, format);
        // Going through vreport() lets an ErrorsAsWarnings scope on this thread lower the level
        // here too.
        reporter->vreport(code == ERR_WARNING ? TessivaneTrace::TRACE_WARNING
                                              : TessivaneTrace::TRACE_ERROR,
                          format, args);
        va_end(args);
    }
    throwError(code);
}

namespace {

// What codeOfCaught and reportCaught share; context null leaves int codes unreported.
ErrorCode classifyCaught(const Reporter *reporter, const char *context) {
    const char *prefix = context ? context : "";
    const char *separator = context ? ": " : "";
    try {
        // Rethrows the exception being handled to sort it by type; with none in progress, this
        // would end the program through std::terminate.
        throw;
    } catch (int code) {
        if (context && reporter) {
            if (code == ERR_WARNING)
                reporter->reportWarning("%s failed with error code %d", context, code);
            else
                reporter->reportError("%s failed with error code %d", context, code);
        }
        return static_cast<ErrorCode>(code);
    } catch (const std::bad_alloc &) {
        // This handler must stand before the one for std::exception, the base class of
        // std::bad_alloc, or exhausted memory would come back as 5.
        if (reporter)
            reporter->reportError("%s%sMemory exhausted", prefix, separator);
        return ERR_MEMORY;
    } catch (const std::exception &e) {
        if (reporter)
            reporter->reportError("%s%sInternal error: %s", prefix, separator, e.what());
        return ERR_MISUSE;
    } catch (...) {
        if (reporter)
            reporter->reportError("%s%sInternal error: unknown exception", prefix, separator);
        return ERR_MISUSE;
    }
}

} // namespace

ErrorCode codeOfCaught(const Reporter *reporter) {
    return classifyCaught(reporter, nullptr);
}

ErrorCode reportCaught(const Reporter *reporter, const char *context) {
    // A null context would keep int codes silent, so a default takes its place: a caught 3 then
    // reads "Operation failed with error code 3".
    return classifyCaught(reporter, context ? context : "Operation");
}

} // namespace tessivane
