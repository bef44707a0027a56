/*
 * Holds the process-wide record behind the engine library: the trace sink, the engine counter and
 * two mutexes. init builds the record on the first call and only counts repeated ones; terminate
 * counts back down and frees it on the last. That count is guarded by libraryMutex, while reports,
 * engine constructors and the getters read the record through an atomic pointer without the lock.
 * Calls that use the record must therefore be finished before the last terminate deletes it.
 */
#include <tessivane/engine.h>

#include <atomic>
#include <cstdio>
#include <new>

#include "kernel/core/reporter.h"
#include "kernel/platform/sync.h"

namespace tessivane {

namespace {

struct LibraryRecord {
    TessivaneTrace *sink;
    std::atomic<int> engineCounter{0};
    Mutex phonemeAlphabetMutex;
    Mutex moduleGlobalMutex;
    // Set only after createMutex has succeeded, so that closeMutexes destroys just the mutexes
    // that exist.
    bool phonemeAlphabetMutexCreated = false;
    bool moduleGlobalMutexCreated = false;
};

// Statically initialised, so it exists before any code can call init.
Mutex libraryMutex;
int initialisationCount = 0;
std::atomic<LibraryRecord *> library{nullptr};

// Drops the message when there is no record or init was given a null trace, so callers need no
// check of their own. It uses up args; va_end stays with the caller.
void vreportLibrary(LibraryRecord *record, TraceLevel level, const char *format, va_list args) {
    if (!record || !record->sink)
        return;
    Reporter(record->sink, 0, nullptr, "TessivaneLibrary").vreport(level, format, args);
}

void reportLibrary(LibraryRecord *record, TraceLevel level, const char *format, ...) {
    va_list args;
    va_start(args, format);
    vreportLibrary(record, level, format, args);
    va_end(args);
}

// A failed destroy is reported, not returned, and the flag is cleared all the same. The record
// must not be null.
void closeMutexes(LibraryRecord *record) {
    if (record->phonemeAlphabetMutexCreated) {
        if (int rc = destroyMutex(record->phonemeAlphabetMutex))
            reportLibrary(record, TessivaneTrace::TRACE_ERROR,
                          "Cannot destroy _phonemeAlphabetMutex, cause %d", rc);
        record->phonemeAlphabetMutexCreated = false;
    }
    if (record->moduleGlobalMutexCreated) {
        if (int rc = destroyMutex(record->moduleGlobalMutex))
            reportLibrary(record, TessivaneTrace::TRACE_ERROR,
                          "Cannot destroy _moduleGlobalMutex, cause %d", rc);
        record->moduleGlobalMutexCreated = false;
    }
}

} // namespace

int TessivaneLibrary::init(TessivaneTrace *trace) {
    if (lockMutex(libraryMutex) != 0)
        return 1;
    bool ok = true;
    if (library.load()) {
        // The trace passed to a repeated init is not used: the sink of the first call stays.
        ++initialisationCount;
    } else {
        auto *record = new (std::nothrow) LibraryRecord;
        if (!record) {
            ok = false;
        } else {
            // Only the pointer is kept and nothing here deletes the trace, so it has to outlive
            // the record.
            record->sink = trace;
            library.store(record);
            if (int rc = createMutex(record->phonemeAlphabetMutex)) {
                reportLibrary(record, TessivaneTrace::TRACE_ERROR,
                              "Cannot create _phonemeAlphabetMutex, cause %d", rc);
                ok = false;
            } else {
                record->phonemeAlphabetMutexCreated = true;
                if (int rc2 = createMutex(record->moduleGlobalMutex)) {
                    reportLibrary(record, TessivaneTrace::TRACE_ERROR,
                                  "Cannot create _moduleGlobalMutex, cause %d", rc2);
                    ok = false;
                } else {
                    record->moduleGlobalMutexCreated = true;
                }
            }
            if (ok) {
                initialisationCount = 1;
            } else {
                // Undoes a partial start: if the second mutex could not be created, the first is
                // destroyed here and the next init begins afresh.
                closeMutexes(record);
                library.store(nullptr);
                delete record;
            }
        }
    }
    if (unlockMutex(libraryMutex) != 0 || !ok)
        return 1;
    return 0;
}

int TessivaneLibrary::terminate() {
    if (lockMutex(libraryMutex) != 0)
        return -1; // nothing was changed
    // After two inits, the first terminate sees 2 and only counts down; the second sees 1 and
    // frees the record.
    int before = initialisationCount--;
    if (before <= 1) {
        if (LibraryRecord *record = library.load()) {
            closeMutexes(record);
            library.store(nullptr);
            delete record;
        }
        // A terminate without a matching init has just counted to -1; without this reset the next
        // balance of calls would be off.
        initialisationCount = 0;
    }
    return unlockMutex(libraryMutex);
}

void TessivaneLibrary::reportError(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vreportLibrary(library.load(), TessivaneTrace::TRACE_ERROR, format, args);
    va_end(args);
}

void TessivaneLibrary::reportInfo(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vreportLibrary(library.load(), TessivaneTrace::TRACE_INFO, format, args);
    va_end(args);
}

// The result points into the record: null before init, and not to be kept past the last terminate.
Mutex *getModuleGlobalMutex() {
    LibraryRecord *record = library.load();
    return record ? &record->moduleGlobalMutex : nullptr;
}

TessivaneTrace *getLibraryTrace() {
    LibraryRecord *record = library.load();
    return record ? record->sink : nullptr;
}

namespace {
const char *const releaseKinds[] = {"final", "candidate", "extended"};
constexpr int releaseIndex = 0;
} // namespace

const TessivaneVersion &getVersion() {
    // Constant content, built once so that concurrent engine constructions do not race on it.
    static const TessivaneVersion version{8, 1, "", releaseKinds[releaseIndex], "28373"};
    return version;
}

const char *getVersionText() {
    // The initialiser of a function-local static runs once even with concurrent callers, and the
    // static buffer keeps the returned pointer valid.
    static const char *const text = [] {
        static char buffer[128];
        const TessivaneVersion &v = getVersion();
        snprintf(buffer, sizeof buffer, "%d.%d%s-%s_%s", v.major, v.minor, v.suffix, v.releaseKind,
                 v.build);
        return buffer;
    }();
    return text;
}

TessivaneEngine::TessivaneEngine(void *userData)
    : state(STATE_READY), engineNumber(0), userData(userData), engineFields{} {
    LibraryRecord *record = library.load();
    if (!record) {
        state = STATE_NO_LIBRARY;
        return;
    }
    // fetch_add returns the old value, so the first engine gets 0 + 1 = 1, and 0 stays the number
    // of an engine built without the library. The counter lives in the record, so numbering starts
    // again after a full terminate and a new init.
    engineNumber = record->engineCounter.fetch_add(1) + 1;
    Reporter(record->sink, engineNumber, userData, "TessivaneEngine")
        .reportInfo("Starting TessivaneEngine #%d. %s", engineNumber, getVersionText());
}

TessivaneEngine::~TessivaneEngine() {
    LibraryRecord *record = library.load();
    // An engine built without the library never announced itself, so it says nothing now.
    if (record && state != STATE_NO_LIBRARY)
        Reporter(record->sink, engineNumber, userData, "TessivaneEngine")
            .reportInfo("Stopping TessivaneEngine #%d", engineNumber);
}

} // namespace tessivane
