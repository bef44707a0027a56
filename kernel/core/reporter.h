#pragma once
#include <cstdarg>

#include "kernel/core/containers.h"
#include "kernel/core/errors.h"
#include <tessivane/trace.h>

namespace tessivane {

using TraceLevel = TessivaneTrace::TraceLevel;

class Reporter;

// Reports the message through the reporter (at warning level for ERR_WARNING, error level
// otherwise; nothing without a reporter) and throws the code.
[[noreturn]] void fail(const Reporter *reporter, ErrorCode code, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// For a catch handler, of any kind, that passes the failure on as a code: the code of the
// exception being handled. An int is the code itself, already reported where it was thrown;
// std::bad_alloc is reported as "Memory exhausted" (4); any other exception is reported as an
// internal error with its text (5). Only valid while an exception is being handled.
ErrorCode codeOfCaught(const Reporter *reporter);
// The same for a catch handler where the failure ends: an int code is reported too, as "%s
// failed with error code %d" with the context (a warning for 0), and the other reports begin
// with the context.
ErrorCode reportCaught(const Reporter *reporter, const char *context);

// Carries the sink, engine number, user data and name of every reporting object.
class Reporter {
public:
    // Copies sink, engine number and user data from the owner; without one, reports are dropped
    // and the engine number is -1.
    Reporter(const Reporter *owner, const char *name);
    Reporter(TessivaneTrace *sink, int engineNumber, const void *userData, const char *name);
    virtual ~Reporter() = default;

    void reportError(const char *format, ...) const __attribute__((format(printf, 2, 3)));
    void reportInfo(const char *format, ...) const __attribute__((format(printf, 2, 3)));
    void reportWarning(const char *format, ...) const __attribute__((format(printf, 2, 3)));
    // Level-3 output, collected into one line until a call with endOfLine set.
    void traceMessage(bool endOfLine, const char *format, ...)
        __attribute__((format(printf, 3, 4)));
    void vtraceMessage(bool endOfLine, const char *format, va_list args);
    void writeLine(TraceLevel level, const char *text) const;
    void vreport(TraceLevel level, const char *format, va_list args) const;

    TessivaneTrace *getSink() const { return sink; }
    int getEngineNumber() const { return engineNumber; }
    const void *getUserData() const { return userData; }
    const char *getName() const { return name; }

protected:
    TessivaneTrace *sink;
    int engineNumber;
    const void *userData;
    GrowableBuffer lineBuffer;
    GrowableBuffer spareBuffer;
    const char *name;

private:
    void send(TraceLevel level, const char *format, ...) const;
};

// While one lives (and is on), the error-level reports made on its thread are made as warnings:
// the failures of work whose requester falls back on something else (a download of an audio
// clip, whose element's text is spoken instead).
class ErrorsAsWarnings {
public:
    explicit ErrorsAsWarnings(bool on);
    ~ErrorsAsWarnings();
    ErrorsAsWarnings(const ErrorsAsWarnings &) = delete;
    ErrorsAsWarnings &operator=(const ErrorsAsWarnings &) = delete;

private:
    bool previous;
};

} // namespace tessivane
