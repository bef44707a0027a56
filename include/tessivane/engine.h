#pragma once
#include <atomic>
#include <memory>
#include <tessivane/export.h>

#include <tessivane/trace.h>

namespace tessivane {

struct Mutex;

struct TessivaneVersion {
    int major;
    int minor;
    const char *suffix;
    const char *releaseKind;
    const char *build;
};

// Process-wide initialisation, reference counted.
class TESSIVANE_API TessivaneLibrary {
public:
    // 0 on success, 1 on failure. The sink of the first successful call is kept.
    static int init(TessivaneTrace *trace);
    // 0, or -1 when the library lock could not be released.
    static int terminate();
    static void reportError(const char *format, ...) __attribute__((format(printf, 1, 2)));
    static void reportInfo(const char *format, ...) __attribute__((format(printf, 1, 2)));
    // Removes the temporary files of the downloads still open, in every engine. Safe to call
    // from a signal handler (SIGINT, SIGTERM) just before the process ends; engines must not be
    // used afterwards.
    static void removeTemporaryFiles();
};

// Owned by the engine (through impl); the orchestration derives from it.
class TESSIVANE_API TessivaneEngineImpl {
public:
    virtual ~TessivaneEngineImpl() = default;
};

class InputText;
class InputBinary;
class OutputSignal;
class OutputBinary;

// What speak returns besides the error codes 3 (configuration or data), 4 (memory) and
// 5 (misuse or inconsistent data).
enum TESSIVANE_SPEAK_RESULT {
    TESSIVANE_SPEAK_DONE = 0,
    TESSIVANE_SPEAK_STOPPED = 1, // stop(), a non-zero output return or the binary stop flag
};

// An engine is used by one thread at a time (not necessarily the same one each time), except
// stop() and getState(), which any thread may call at any time.
class TESSIVANE_API TessivaneEngine {
public:
    enum TESSIVANE_STATE : int {
        STATE_READY = 0,      // constructed; voices can be loaded and text spoken
        STATE_LOADING = 1,    // a voice is being loaded
        STATE_SPEAKING = 2,   // speak is running
        STATE_NO_LIBRARY = 6, // constructed while the library was not initialised: unusable
    };

    explicit TessivaneEngine(void *userData = nullptr);
    TessivaneEngine(const TessivaneEngine &) = delete;
    TessivaneEngine &operator=(const TessivaneEngine &) = delete;
    virtual ~TessivaneEngine();

    // Reads an engine settings file (see docs/engine.md): 0, or an error code after a report.
    int loadSettings(const char *path);
    // Reads a voice configuration and builds its module chain: the voice index, or -1 after a
    // reported error.
    int loadVoice(const char *pathOrUri);
    int getVoiceCount() const;
    // Lets documents name the local files under folder by file: URIs. By default they may name
    // those beside a loaded voice and beside an input named by a file: URI, and those under the
    // fetch.local_root settings. 0, or 3 after a warning when the folder cannot be resolved.
    int allowLocalRoot(const char *folder);

    // Speaks one input with the voice the input names. Returns TESSIVANE_SPEAK_DONE,
    // TESSIVANE_SPEAK_STOPPED or an error code; the engine stays usable after an error.
    int speak(InputText &input, OutputSignal &output);
    int speak(InputText &input, OutputBinary &output);
    int speak(InputBinary &input, OutputSignal &output);
    int speak(InputBinary &input, OutputBinary &output);
    // Asks a running speak, from any thread, to end within one item.
    void stop();

    // May be read from any thread.
    int getState() const { return state.load(); }
    int getEngineNumber() const { return engineNumber; }
    void *getUserData() const { return userData; }

protected:
    std::atomic<int> state;
    int engineNumber;
    void *userData;
    std::unique_ptr<TessivaneEngineImpl> impl;
    void *engineFields[10];
};

// The library's module-global mutex, or null while the library is not initialised. The mutex
// itself lives as long as the process.
TESSIVANE_API Mutex *getModuleGlobalMutex();
// The trace sink given to the library, or null.
TESSIVANE_API TessivaneTrace *getLibraryTrace();
// "8.1-final_28373".
TESSIVANE_API const char *getVersionText();
TESSIVANE_API const TessivaneVersion &getVersion();

} // namespace tessivane
