#include <tessivane/engine.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>

#include "engine/engine_impl.h"
#include "kernel/core/reporter.h"
#include "kernel/platform/sync.h"

namespace tessivane {

namespace {

struct LibraryRecord {
    TessivaneTrace *sink;
    int engineCounter = 0;
};

// Constant-initialised, so it exists before any code can call init. It guards the record, the
// count and the record's engine counter; nothing reports while holding it.
std::mutex libraryMutex;
int initialisationCount = 0;
std::unique_ptr<LibraryRecord> library;
// Offered to modules while the library is initialised. It outlives every record, so that a module
// that still holds it after the last terminate locks a live mutex.
Mutex moduleGlobalMutex;

// Locks libraryMutex; false when the lock cannot be taken (a standard mutex fails only when
// misused, but the failure is still answered).
bool lockLibrary(std::unique_lock<std::mutex> &lock) {
    try {
        lock.lock();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

// The record's sink, read under the lock; null when there is no record or the lock failed.
TessivaneTrace *librarySink() {
    std::unique_lock<std::mutex> lock(libraryMutex, std::defer_lock);
    if (!lockLibrary(lock))
        return nullptr;
    return library ? library->sink : nullptr;
}

void vreportLibrary(TraceLevel level, const char *format, va_list args) {
    if (TessivaneTrace *sink = librarySink())
        Reporter(sink, 0, nullptr, "TessivaneLibrary").vreport(level, format, args);
}

} // namespace

int TessivaneLibrary::init(TessivaneTrace *trace) {
    std::unique_lock<std::mutex> lock(libraryMutex, std::defer_lock);
    if (!lockLibrary(lock))
        return 1;
    if (library) {
        ++initialisationCount;
        return 0;
    }
    library.reset(new (std::nothrow) LibraryRecord{trace});
    if (!library)
        return 1;
    initialisationCount = 1;
    return 0;
}

int TessivaneLibrary::terminate() {
    std::unique_lock<std::mutex> lock(libraryMutex, std::defer_lock);
    if (!lockLibrary(lock))
        return -1; // nothing was changed
    int before = initialisationCount--;
    if (before <= 1) {
        library.reset();
        initialisationCount = 0;
    }
    return 0;
}

void TessivaneLibrary::reportError(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vreportLibrary(TessivaneTrace::TRACE_ERROR, format, args);
    va_end(args);
}

void TessivaneLibrary::reportInfo(const char *format, ...) {
    va_list args;
    va_start(args, format);
    vreportLibrary(TessivaneTrace::TRACE_INFO, format, args);
    va_end(args);
}

Mutex *getModuleGlobalMutex() {
    std::unique_lock<std::mutex> lock(libraryMutex, std::defer_lock);
    if (!lockLibrary(lock))
        return nullptr;
    return library ? &moduleGlobalMutex : nullptr;
}

TessivaneTrace *getLibraryTrace() {
    return librarySink();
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
    TessivaneTrace *sink = nullptr;
    {
        std::unique_lock<std::mutex> lock(libraryMutex, std::defer_lock);
        if (!lockLibrary(lock) || !library) {
            state = STATE_NO_LIBRARY;
            return;
        }
        engineNumber = ++library->engineCounter;
        sink = library->sink;
    }
    Reporter(sink, engineNumber, userData, "TessivaneEngine")
        .reportInfo("Starting TessivaneEngine #%d. %s", engineNumber, getVersionText());
    // Built here, not on first use, so that stop() from another thread never races its creation.
    impl = createEngineImpl(sink, engineNumber, userData);
}

TessivaneEngine::~TessivaneEngine() {
    // An engine built without the library never announced itself, so it says nothing now.
    if (state != STATE_NO_LIBRARY) {
        if (TessivaneTrace *sink = librarySink())
            Reporter(sink, engineNumber, userData, "TessivaneEngine")
                .reportInfo("Stopping TessivaneEngine #%d", engineNumber);
    }
}

} // namespace tessivane
