#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <tessivane/engine.h>

#include "engine/chain.h"
#include "engine/module_registry.h"
#include "engine/settings.h"
#include "kernel/core/reporter.h"
#include "kernel/net/uri_fetcher.h"
#include "kernel/voice/module_node.h"
#include "kernel/voice/phoneme_list.h"
#include "kernel/voice/voice_config.h"

namespace tessivane {

// Thrown inside the engine when an utterance is to end on a stop request; never leaves it.
struct SpeakStopped {};

// One loaded voice: its configuration (owned by the set), phoneme list and chain.
struct LoadedVoice {
    VoiceConfig *config = nullptr;
    std::unique_ptr<PhonemeList> phonemes;
    std::unique_ptr<VoiceChain> chain;
};

// The sink every reporter of an engine writes to: it hands each message on to the host's sink
// (none: dropped) and counts the error-level ones, so that an utterance during which an error was
// reported ends as a failure. Any thread may write to it, as to the host's sink.
class CountingTrace : public TessivaneTrace {
public:
    explicit CountingTrace(TessivaneTrace *inner) : inner(inner) {}
    void write(TraceLevel level, int engineNumber, const char *name, const void *userData,
               const char *format, va_list args) override;
    void output(TraceLevel, int, const char *, const void *, const char *, va_list) override {}
    long errorCount() const { return errors.load(std::memory_order_relaxed); }

private:
    TessivaneTrace *inner;
    std::atomic<long> errors{0};
};

class EngineImpl : public TessivaneEngineImpl {
public:
    EngineImpl(TessivaneTrace *sink, int engineNumber, const void *userData);
    ~EngineImpl() override;

    int loadSettings(const char *path);
    int loadVoice(const char *pathOrUri);
    int allowLocalRoot(const char *folder);
    template <class In, class Out> int speak(In &input, Out &output);

    CountingTrace trace;
    Reporter reporter;
    VoiceConfigSet voiceSet;
    EngineContext context;
    EngineSettings settings;
    std::unique_ptr<UriFetcher> fetcher;
    std::vector<LoadedVoice> voices;
    std::atomic<bool> stopRequested{false};

private:
    UriFetcherSettings fetcherSettings() const;
    void installFetcher(std::unique_ptr<UriFetcher> replacement);
    void allowVoiceFolder(const std::string &path);
    std::vector<std::string> hostRoots; // added by the host, kept over a new fetcher
    std::unique_ptr<VoiceChain> buildChain(VoiceConfig &voice, const PhonemeList *phonemes);
};

// The implementation of a new engine, built by its constructor; null after a reported failure.
std::unique_ptr<TessivaneEngineImpl> createEngineImpl(TessivaneTrace *sink, int engineNumber,
                                                      const void *userData) noexcept;

// A module lookup consulted before the registry, for kinds that tests provide. Null in the
// library.
using ExtraModuleLookup = ModuleCreateFunction (*)(const char *name);
void setExtraModuleLookup(ExtraModuleLookup lookup);

} // namespace tessivane
