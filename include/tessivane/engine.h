#pragma once
#include <tessivane/trace.h>

namespace tessivane {

struct Mutex;

struct TessivaneVersion {
    int major;
    int minor;
    const char* suffix;
    const char* releaseKind;
    const char* build;
};

// Process-wide initialisation, reference counted.
class TessivaneLibrary {
public:
    // 0 on success, 1 on failure. The sink of the first successful call is kept.
    static int init(TessivaneTrace* trace);
    // 0, or -1 when the library lock could not be released.
    static int terminate();
    static void reportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void reportInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

// Owned by the engine; the orchestration derives from it.
class TessivaneEngineImpl {
public:
    virtual ~TessivaneEngineImpl() = default;
};

class TessivaneEngine {
public:
    enum TESSIVANE_STATE { STATE_READY = 0, STATE_NO_LIBRARY = 6 };

    explicit TessivaneEngine(void* userData = nullptr);
    TessivaneEngine(const TessivaneEngine&) = delete;
    TessivaneEngine& operator=(const TessivaneEngine&) = delete;
    virtual ~TessivaneEngine();

    int getState() const { return state; }
    int getEngineNumber() const { return engineNumber; }
    void* getUserData() const { return userData; }

protected:
    int state;
    int engineNumber;
    void* userData;
    TessivaneEngineImpl* impl;
    void* engineFields[10];
};

// The library's module-global mutex, or null while the library is not initialised.
Mutex* getModuleGlobalMutex();
// The trace sink given to the library, or null.
TessivaneTrace* getLibraryTrace();
// "8.1-final_28373".
const char* getVersionText();
const TessivaneVersion& getVersion();

} // namespace tessivane
