/*
 * Loads voices and speaks text or binary input with them. Loading reads a configuration and builds
 * a chain of modules from it; speaking turns the input into items, feeds them to the chain of the
 * current voice and lets a sink write the results to the output. The public calls admit one
 * operation at a time through an atomic state, then hand over to the implementation, where
 * failures travel as integer codes and end as return values. A stop request is a flag that the
 * moving items and the fetcher both look at, so it can arrive while an utterance runs.
 */
#include <tessivane/engine.h>
#include <tessivane/io.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <strings.h>
#include <unistd.h>

#include "engine/engine_impl.h"
#include "engine/input.h"
#include "engine/sinks.h"
#include "kernel/items/item_fifo.h"
#include "kernel/net/uri.h"
#include "kernel/platform/temp_file.h"

namespace tessivane {

namespace {

// One pointer for the whole process. buildChain asks it first and turns to the registry when it is
// null or returns null.
ExtraModuleLookup extraModuleLookup = nullptr;

// Runs f, turning every exception but an int code or a stop into its reported code (4 for
// memory, 5 for anything else): nothing but integer codes may reach the application.
template <class F> void guarded(const Reporter &reporter, F &&f) {
    try {
        f();
    } catch (int) {
        throw;
    } catch (SpeakStopped) {
        throw;
    } catch (...) {
        // codeOfCaught is not handed the exception, so it has to be called while this handler
        // still holds the current one.
        throwError(codeOfCaught(&reporter));
    }
}

} // namespace

void setExtraModuleLookup(ExtraModuleLookup lookup) {
    extraModuleLookup = lookup;
}

void CountingTrace::write(TraceLevel level, int engineNumber, const char *name,
                          const void *userData, const char *format, va_list args) {
    // Errors are counted even when there is no inner sink, because speak compares the count before
    // and after an utterance. Relaxed order is enough for a number that guards no other data.
    if (level == TRACE_ERROR)
        errors.fetch_add(1, std::memory_order_relaxed);
    if (inner)
        inner->write(level, engineNumber, name, userData, format, args);
}

// The reporter writes to the counting trace rather than straight to the sink, so what is reported
// through it is counted. The context set up here goes to every module node, so all chains share
// one random source, one voice set and one fetcher.
EngineImpl::EngineImpl(TessivaneTrace *sink, int engineNumber, const void *userData)
    : trace(sink), reporter(&trace, engineNumber, userData, "TessivaneEngine"),
      voiceSet(&reporter) {
    context.voices = &voiceSet;
    context.random.seed(EngineRandom::freshSeed(engineNumber));
    installFetcher(std::make_unique<UriFetcher>(&reporter, fetcherSettings()));
}

// Local access is confined to the roots whatever the settings file says. The roots the host added
// are appended each time, so a fetcher built later keeps them.
UriFetcherSettings EngineImpl::fetcherSettings() const {
    UriFetcherSettings s = settings.fetch;
    s.localRootsOnly = true;
    s.localRoots.insert(s.localRoots.end(), hostRoots.begin(), hostRoots.end());
    return s;
}

// The context is pointed at the replacement before the assignment destroys the old fetcher, so it
// does not hold a dangling pointer in between.
void EngineImpl::installFetcher(std::unique_ptr<UriFetcher> replacement) {
    replacement->setStopFlag(&stopRequested);
    context.uriFetcher = replacement.get();
    fetcher = std::move(replacement);
}

int EngineImpl::allowLocalRoot(const char *folder) {
    if (!folder || !fetcher->allowLocalRoot(folder)) {
        reporter.reportWarning("Local root '%s' cannot be resolved; it allows nothing",
                               folder ? folder : "");
        return 3;
    }
    // Remembered only once the fetcher has accepted it. loadSettings builds a new fetcher from
    // this list, so a root allowed before the settings are loaded still holds afterwards.
    hostRoots.emplace_back(folder);
    return 0;
}

// Documents may name the files beside their voice.
void EngineImpl::allowVoiceFolder(const std::string &path) {
    // The folder keeps its slash: "voices/a.txt" allows "voices/", "/a.txt" allows "/", and a bare
    // "a.txt" allows ".".
    size_t slash = path.rfind('/');
    fetcher->allowLocalRoot(slash == std::string::npos ? std::string(".")
                                                       : path.substr(0, slash + 1));
}

// Refused once a voice is loaded: the fetcher is replaced here, and voice folders are allowed on
// the fetcher alone, not kept in hostRoots, so they would be lost.
int EngineImpl::loadSettings(const char *path) {
    if (!voices.empty()) {
        reporter.reportError("Engine settings must be loaded before the first voice");
        return 5;
    }
    try {
        guarded(reporter, [&] {
            readEngineSettings(reporter, path, settings);
            installFetcher(std::make_unique<UriFetcher>(&reporter, fetcherSettings()));
        });
    } catch (int code) {
        // A thrown 0 becomes 3, since a return of 0 means success.
        return code == 0 ? 3 : code;
    }
    return 0;
}

EngineImpl::~EngineImpl() {
    // Chains go first: their modules may hold pointers into the voice configurations.
    voices.clear();
    // Cleared before the fetcher goes, so the context does not point to a destroyed object.
    context.uriFetcher = nullptr;
    fetcher.reset();
}

// Works in two passes: each module is created, given its node and attached, in configuration
// order, and then all are initialised in the same order. A chain that cannot be built throws, and
// the partly built one is destroyed on the way out.
std::unique_ptr<VoiceChain> EngineImpl::buildChain(VoiceConfig &voice,
                                                   const PhonemeList *phonemes) {
    auto chain = std::make_unique<VoiceChain>();
    chain->stages.reserve(voice.getModuleCount());
    for (size_t i = 0; i < voice.getModuleCount(); ++i) {
        ModuleConfig *config = voice.getModule(i);
        const char *kind = config->getClass();
        ModuleCreateFunction create = extraModuleLookup ? extraModuleLookup(kind) : nullptr;
        // A module from the extra lookup keeps the default deleter, while one from the registry is
        // destroyed by the function of its own entry.
        ModuleDeleter deleter;
        if (!create) {
            const ModuleRegistryEntry *entry = findModuleEntry(kind);
            create = entry ? entry->create : nullptr;
            // An entry without a create function is a known class that this build lacks, and no
            // entry at all is an unknown class. The read of entry->destroy below relies on fail
            // not returning.
            if (!create)
                fail(&reporter, ERR_CONFIG,
                     entry ? "Module class '%s' (module '%s' line %d) is not available in this "
                             "build"
                           : "Unknown module class '%s' (module '%s' line %d)",
                     kind, config->getId(), config->getLine());
            deleter.destroy = entry->destroy;
        }
        ChainStage stage;
        stage.module = ModulePtr(create(&reporter), deleter);
        if (!stage.module)
            fail(&reporter, ERR_MEMORY, "Memory exhausted creating module '%s'", config->getId());
        stage.config = config;
        stage.node =
            std::make_unique<ModuleNode>(&reporter, config->getId(), &context, config, phonemes);
        stage.module->attach(stage.node.get(), config);
        chain->stages.push_back(std::move(stage));
    }
    // Runs after the loop above, so an unknown class in the last place stops the load before any
    // module has been initialised.
    for (auto &stage : chain->stages)
        stage.module->init();
    return chain;
}

// Returns the index by which speak finds the voice, or -1 after a failure. The index is the
// position in voices, so the first voice loaded gets 0.
int EngineImpl::loadVoice(const char *pathOrUri) {
    if (!pathOrUri || !*pathOrUri) {
        reporter.reportError("No voice configuration file given");
        return -1;
    }
    // A voice names its data files relative to itself, so it is read from a local file.
    std::string path = pathOrUri;
    Uri uri;
    if (uri.parseAbsolute(pathOrUri) == 0 && uri.getScheme() && std::strlen(uri.getScheme()) > 1) {
        if (strcasecmp(uri.getScheme(), "file") != 0 || !uri.getPath()) {
            reporter.reportError("Voice configuration '%s' must be a local file",
                                 redactUriText(pathOrUri).c_str());
            return -1;
        }
        path = uri.getPath();
    }
    VoiceConfig *voice = nullptr;
    // The reader adds to voiceSet as it goes. This count marks where the load began, so that a
    // failure can take back all that was added since.
    const size_t before = voiceSet.getVoiceCount();
    try {
        guarded(reporter, [&] {
            VoiceConfigReader reader(&reporter, voiceSet);
            voice = reader.read(path.c_str(), nullptr, VoiceConfigReader::PLAIN_ALLOWED);
            if (!voice)
                fail(&reporter, ERR_CONFIG, "Cannot load voice configuration '%s'", pathOrUri);
            // Local to the lambda, so when a step below throws, the modules are gone before the
            // handler removes the configuration they may point into. The chain holds a plain
            // pointer to the phoneme list, which is why both are kept in the same LoadedVoice.
            LoadedVoice loaded;
            loaded.config = voice;
            loaded.phonemes = loadVoicePhonemeList(*voice);
            loaded.chain = buildChain(*voice, loaded.phonemes.get());
            voices.push_back(std::move(loaded));
            allowVoiceFolder(path);
        });
    } catch (int) {
        // The cause has been reported where it was found, once.
        voiceSet.removeVoicesFrom(before);
        return -1;
    }
    return static_cast<int>(voices.size()) - 1;
}

namespace {

// The voice's defaults, which open every utterance and which markup element ends restore.
MarkupSettings openingSettings(const VoiceConfig &voice) {
    MarkupSettings s;
    // "calculated" (1) follows the computed targets (switch on); "intrinsic" keeps the units' own.
    s.pitchMode = voice.getPitchMode();
    // The middle of the voice's range: a minimum of 80 with a range of 100 gives 130.
    s.pitchBase = static_cast<float>(voice.getVoicePitchMin()) +
                  static_cast<float>(voice.getVoiceRange()) / 2;
    s.rateMode = voice.getRateMode();
    s.rate1 = voice.getArticulationRate();
    s.rate2 = voice.getPauseRate();
    // The gain is in decibels and becomes an amplitude factor: 0 gives 1, 20 gives 10 and -20
    // gives 0.1.
    s.volume = static_cast<float>(std::pow(10.0, voice.getGain() / 20.0));
    return s;
}

// The items that open every utterance: the output settings, then the voice's default pitch,
// rate and volume, which the rendering modules need before the first phoneme.
void feedOpeningItems(const MarkupSettings &s, int coding, int frequency, const ItemFeed &feed) {
    // Goes through the same feed as the text, so the items must be sent after the chain has been
    // made active and before any text. A voice that joins in mid-utterance gets the same four
    // items with its own values.
    auto output = std::make_unique<OutputItem>();
    output->coding = coding;
    output->frequency = frequency;
    feed(std::move(output));
    auto pitch = std::make_unique<PitchItem>();
    pitch->mode = s.pitchMode;
    pitch->value1 = s.pitch1;
    pitch->value2 = s.pitch2;
    feed(std::move(pitch));
    auto rate = std::make_unique<RateItem>();
    rate->mode = s.rateMode;
    rate->value1 = s.rate1;
    rate->value2 = s.rate2;
    feed(std::move(rate));
    auto volume = std::make_unique<VolumeItem>();
    volume->value = s.volume;
    feed(std::move(volume));
}

// The two places a stop can come from: the engine's flag and that of a binary output. The binary
// pointer is null for signal output.
struct StopCheck {
    const std::atomic<bool> *engineStop;
    const OutputBinary *binary;
};

// Installed as the checkpoint of each chain in use. SpeakStopped is not an int, so it passes
// through the handlers that let an utterance go on after a warning.
void checkStop(void *raw) {
    auto *check = static_cast<StopCheck *>(raw);
    if (check->engineStop->load(std::memory_order_relaxed) ||
        (check->binary && check->binary->getStopFlag()))
        throw SpeakStopped{};
}

// These small overloads hide the differences between input and output kinds, so that one speak
// template serves all four pairs.
int voiceIndexOf(const InputText &input) {
    return input.getVoiceIndex();
}
// Binary input names no voice and is spoken with the first one loaded.
int voiceIndexOf(const InputBinary &) {
    return 0;
}
const char *voiceModulesOf(const InputText &input) {
    return input.getVoiceModules();
}
// Null selects every stage of the chain.
const char *voiceModulesOf(const InputBinary &) {
    return nullptr;
}
const OutputBinary *binaryOf(const OutputSignal &) {
    return nullptr;
}
const OutputBinary *binaryOf(const OutputBinary &output) {
    return &output;
}
SignalSink makeSink(const Reporter &reporter, OutputSignal &output) {
    return SignalSink(reporter, output);
}
BinarySink makeSink(const Reporter &reporter, OutputBinary &output) {
    return BinarySink(reporter, output);
}

// The audio that an AUDIO item names starts downloading as the item enters the chain, unless
// the item asks for a fetch at play time ("safe") or already has one.
void prefetchAudio(UriFetcher *fetcher, bool played, Item &item) {
    if (item.type != ITEM_AUDIO || !fetcher || !played)
        return;
    auto &audio = static_cast<AudioItem &>(item);
    // An item that already carries a handle is left alone, since a second fetch would overwrite
    // the handle and the first could no longer be closed.
    if (audio.fetchHint != 0 || audio.fetchHandle || !audio.src.get() ||
        (audio.kind != 0 && audio.kind != 2 && audio.kind != 4))
        return;
    // The handle travels inside the item. If it is still set when the item leaves the chain,
    // AudioHandleSink closes it.
    audio.fetchHandle = fetcher->openDocumentUri(audio.src.get(), audio.fetchTimeout, audio.maxage,
                                                 audio.maxstale, true);
}

// Closes the fetch of an AUDIO item that leaves the chain unplayed.
template <class Sink> class AudioHandleSink : public ItemSink {
public:
    // The inner sink is held by reference and must outlive this one; speak declares it just
    // before.
    AudioHandleSink(Sink &inner, UriFetcher *fetcher) : inner(inner), fetcher(fetcher) {}
    void accept(std::unique_ptr<Item> item) override {
        if (item->type == ITEM_AUDIO) {
            auto &audio = static_cast<AudioItem &>(*item);
            if (audio.fetchHandle && fetcher)
                fetcher->closeUri(static_cast<UriFetch *>(audio.fetchHandle));
            // Cleared so that the inner sink does not receive a handle that has been closed.
            audio.fetchHandle = nullptr;
        }
        inner.accept(std::move(item));
    }

private:
    Sink &inner;
    UriFetcher *fetcher;
};

// The text of an input that names a URI, read from its local copy.
class FileText : public InputText {
public:
    // Takes over the parsing mode, encoding, voice index and module list of the original input and
    // replaces just the source of the bytes. The file stays the property of the caller, which
    // closes it.
    FileText(const InputText &from, FILE *file)
        : InputText(from.getParsing(), from.getTextEncoding(), from.getVoiceIndex(),
                    from.getVoiceModules()),
          file(file) {}
    // Returns the number of bytes read, 0 at the end of the file, or -1 on a read error, even if
    // some bytes arrived before it.
    int readText(char *buffer, int size) override {
        size_t n = std::fread(buffer, 1, static_cast<size_t>(size), file);
        return std::ferror(file) ? -1 : static_cast<int>(n);
    }

private:
    FILE *file;
};

// The base of the relative references of a text without a URI: the working directory.
std::string workingDirectoryUri() {
    // A directory whose path does not fit in the buffer makes getcwd fail, and the text then has
    // an empty base.
    std::string cwd(4096, '\0');
    if (!getcwd(cwd.data(), cwd.size()))
        return std::string();
    cwd.resize(std::strlen(cwd.c_str()));
    std::string encoded;
    percentEncode(cwd, "/", encoded);
    return "file://" + encoded + (cwd.size() > 1 ? "/" : "");
}

// The voice as the markup reader checks requests against it.
MarkupVoice markupVoice(const VoiceConfig &config) {
    // The index is not filled in here; speak sets it, as it knows the voice's position in the
    // list.
    MarkupVoice voice;
    voice.languageCode = config.getLanguage().languageCode();
    const char *tag = config.getLanguage().tagText();
    voice.language = tag ? tag : "";
    voice.name = config.getName();
    voice.gender = config.getGender().code == GENDER_NONE ? -1 : config.getGender().code;
    return voice;
}

// Text without a URI is read straight from the input. Otherwise the document is fetched, its local
// copy is opened, and the same reader runs over that copy through FileText.
void readInput(const Reporter &reporter, UriFetcher *fetcher, InputText &input,
               const MarkupSettings &opening, const MarkupVoice &voice,
               const std::vector<MarkupVoice> &others, const VoiceSwitch &switchVoice,
               const ItemFeed &feed, const FlushRequest &flush) {
    if (!input.getUri()) {
        readTextInput(reporter, input, input.getTextEncoding(), opening, feed, flush,
                      workingDirectoryUri(), voice, others, switchVoice);
        return;
    }
    UriFetch *fetch = fetcher->openUri(input.getUri(), -1, -1, -1);
    if (!fetch)
        throwError(ERR_CONFIG);
    // A local document may name the files beside it.
    if (Uri named; named.parseAbsolute(input.getUri()) == 0 &&
                   std::string_view(named.getScheme()) == "file" && fetch->tempPath.empty()) {
        // Reached only for a file URI that was not copied to a temporary file, so localPath is
        // where the document itself lies and its folder is the one to allow.
        size_t slash = fetch->localPath.rfind('/');
        fetcher->allowLocalRoot(slash == std::string::npos ? std::string(".")
                                                           : fetch->localPath.substr(0, slash + 1));
    }
    // Declared before the file's own closer. Destruction runs in reverse, so the file is closed
    // before the fetch that supplied it, also when the reader throws.
    struct Closer {
        UriFetcher *fetcher;
        UriFetch *fetch;
        ~Closer() { fetcher->closeUri(fetch); }
    } closer{fetcher, fetch};
    const char *local = fetcher->waitFetch(fetch);
    if (!local)
        throwError(ERR_CONFIG);
    FILE *file = std::fopen(local, "rb");
    if (!file)
        fail(&reporter, ERR_CONFIG, "Cannot read the text of '%s'",
             redactUriText(input.getUri()).c_str());
    struct FileCloser {
        FILE *file;
        ~FileCloser() { std::fclose(file); }
    } fileCloser{file};
    FileText text(input, file);
    // The base is the URI the document was asked for by, not the path of the local copy, so its
    // relative references resolve against its origin.
    readTextInput(reporter, text, input.getTextEncoding(), opening, feed, flush, input.getUri(),
                  voice, others, switchVoice);
}
void readInput(const Reporter &reporter, UriFetcher *, InputBinary &input, const MarkupSettings &,
               const MarkupVoice &, const std::vector<MarkupVoice> &, const VoiceSwitch &,
               const ItemFeed &feed, const FlushRequest &) {
    // Markup settings, voice switching and flush requests are for text; binary input supplies its
    // items directly.
    readBinaryInput(reporter, input, feed);
}

} // namespace

// Runs one utterance from input to output. The voice index, output coding and module list are
// checked first, and a mismatch returns 5 before any item moves. A failed or stopped utterance
// purges each chain it used, while a completed one is still turned into an error if a module or a
// report signalled one on the way.
template <class In, class Out> int EngineImpl::speak(In &input, Out &output) {
    const int index = voiceIndexOf(input);
    if (index < 0 || static_cast<size_t>(index) >= voices.size()) {
        reporter.reportError("Voice index %d out of range (%zu voices loaded)", index,
                             voices.size());
        return 5;
    }
    if (deliverableCoding(output.getCoding()) < 0) {
        reporter.reportError("Output coding %d (%s) is not supported", output.getCoding(),
                             getSignalCodingName(output.getCoding()));
        return 5;
    }
    LoadedVoice &voice = voices[static_cast<size_t>(index)];
    const char *moduleIds = voiceModulesOf(input);
    if (!voice.chain->selectStages(moduleIds, reporter))
        return 5;

    // A stop requested before this point is dropped; it applies to a running utterance.
    stopRequested.store(false);
    const long errorsBefore = trace.errorCount();
    StopCheck check{&stopRequested, binaryOf(output)};
    // The chains of the utterance, the document's voice first: a <voice> element may hand part
    // of the text to another of the engine's voices.
    std::vector<VoiceChain *> used;
    VoiceChain *active = nullptr;
    // Prepares a chain for its first use in this utterance and makes it the active one. It is
    // recorded in used so that the end of speak can purge it and detach the checkpoint, whose data
    // is a local variable.
    auto takeChain = [&](VoiceChain &chain) {
        // A flag left by init or by an earlier utterance says nothing about this one.
        for (auto &stage : chain.stages)
            stage.node->errorFlag = 0;
        chain.checkpoint = checkStop;
        chain.checkpointData = &check;
        used.push_back(&chain);
        active = &chain;
    };
    takeChain(*voice.chain);
    auto signalSink = makeSink(reporter, output);
    AudioHandleSink<decltype(signalSink)> sink(signalSink, fetcher.get());

    // Audio clips are downloaded only for a chain that plays them.
    auto playsAudio = [](const VoiceChain &chain) {
        // A stage left out by the module list does not count, so its clips are not fetched.
        for (const auto &stage : chain.stages)
            if (stage.active && stage.config && std::strcmp(stage.config->getClass(), "audio") == 0)
                return true;
        return false;
    };
    context.playsAudio = playsAudio(*active);
    // A warning (code 0) drops the current item only; anything else ends the utterance.
    ItemFeed feed = [&](std::unique_ptr<Item> item) {
        prefetchAudio(fetcher.get(), context.playsAudio, *item);
        try {
            // Reads active at each call, so after a voice switch the same feed sends items to the
            // new chain.
            active->feed(std::move(item), sink);
        } catch (int code) {
            if (code != 0)
                throw;
            reporter.reportWarning(
                "A module gave up an operation with a warning; the utterance goes on");
        }
    };
    // The text before the switch is spoken out first; a voice new to the utterance opens with
    // its own settings. A host that runs part of a chain (moduleIds) keeps to that voice.
    std::vector<MarkupVoice> others;
    // With a module list the reader is told of no other voice.
    if (!moduleIds || !*moduleIds)
        for (size_t i = 0; i < voices.size(); ++i)
            if (i != static_cast<size_t>(index)) {
                others.push_back(markupVoice(*voices[i].config));
                others.back().index = static_cast<int>(i);
            }
    // The old chain is flushed first because both chains write to the same sink and the text must
    // come out in order. A voice already used in this utterance keeps its selection and state and
    // gets no second set of opening items; a new one must be taken before those items are fed,
    // since feed follows active.
    VoiceSwitch switchVoice = [&](int target) {
        VoiceChain &next = *voices[static_cast<size_t>(target)].chain;
        active->flush(sink);
        if (std::find(used.begin(), used.end(), &next) == used.end()) {
            next.selectStages(nullptr, reporter);
            takeChain(next);
            next.voiceChange(target);
            feedOpeningItems(openingSettings(*voices[static_cast<size_t>(target)].config),
                             output.getCoding(), output.getFrequency(), feed);
        }
        // Needed for the return to a voice used before, which skips takeChain.
        active = &next;
        context.playsAudio = playsAudio(next);
    };

    int result = TESSIVANE_SPEAK_DONE;
    try {
        guarded(reporter, [&] {
            // The modules learn the voice index before the opening items reach them.
            active->voiceChange(index);
            const MarkupSettings opening = openingSettings(*voice.config);
            feedOpeningItems(opening, output.getCoding(), output.getFrequency(), feed);
            MarkupVoice speaking = markupVoice(*voice.config);
            speaking.index = index;
            // The callback flushes whichever chain is active when the reader asks, not the one the
            // utterance began with.
            readInput(reporter, fetcher.get(), input, opening, speaking, others, switchVoice, feed,
                      [&] { active->flush(sink); });
            active->flush(sink);
        });
    } catch (SpeakStopped) {
        result = TESSIVANE_SPEAK_STOPPED;
    } catch (int code) {
        reporter.reportError("Utterance ended with error code %d", code);
        // A code of 0 that gets this far has ended the utterance, so it is returned as 5 and not
        // as 0.
        result = code == 0 ? 5 : code;
    }
    // All chains used are purged, not just the active one, so that no item is left in a fifo for
    // the next utterance.
    if (result != TESSIVANE_SPEAK_DONE) {
        for (VoiceChain *chain : used)
            chain->purge();
    } else {
        // A module that reported an error and carried on has made the utterance incomplete.
        for (VoiceChain *chain : used) {
            for (auto &stage : chain->stages) {
                if (stage.active && stage.node->errorFlag) {
                    reporter.reportError("Utterance completed, but module '%s' reported an error",
                                         stage.config ? stage.config->getId() : "?");
                    // The report just made also raises the error count, but with the result
                    // changed the check on that count below is skipped.
                    result = ERR_MISUSE;
                }
            }
        }
        // So has any error-level report on the way; what the markup allows to fall back on
        // (the text of a clip that cannot be played) is reported as a warning instead.
        if (result == TESSIVANE_SPEAK_DONE && trace.errorCount() != errorsBefore) {
            reporter.reportError("Utterance completed, but an error was reported");
            result = ERR_MISUSE;
        }
    }
    // The checkpoint data points to a local of this function and must not outlive it. Selecting
    // with null makes every stage active again, undoing the module list of this utterance.
    for (VoiceChain *chain : used) {
        chain->checkpoint = nullptr;
        chain->checkpointData = nullptr;
        chain->selectStages(nullptr, reporter);
    }
    return result;
}

// The exported engine operations.

std::unique_ptr<TessivaneEngineImpl> createEngineImpl(TessivaneTrace *sink, int engineNumber,
                                                      const void *userData) noexcept {
    // The function is noexcept, so a constructor that throws has to be turned into a null result
    // here.
    try {
        return std::make_unique<EngineImpl>(sink, engineNumber, userData);
    } catch (...) {
        // Nothing but the trace sink is known yet; the engine then refuses every call.
        Reporter(sink, engineNumber, userData, "TessivaneEngine")
            .reportError("Cannot build the engine (memory exhausted)");
        return nullptr;
    }
}

namespace {

// The cast fits what createEngineImpl builds. A null impl stays null, and the callers test for it.
EngineImpl *implOf(const std::unique_ptr<TessivaneEngineImpl> &impl) {
    return static_cast<EngineImpl *>(impl.get());
}

// Moves the engine from ready to busy; false when it was not ready (busy, or built without the
// library), so that two calls that overlap by mistake cannot both run.
bool enter(std::atomic<int> &state, int busy) {
    // A failed exchange overwrites expected with the state it found, which is why it is a local.
    // If two calls arrive together, one finds ready and wins, and the other finds the busy value
    // and gets false.
    int expected = TessivaneEngine::STATE_READY;
    return state.compare_exchange_strong(expected, busy);
}

} // namespace

// Returns -1 both for a failed load and for a busy engine; the busy case is not reported.
int TessivaneEngine::loadVoice(const char *pathOrUri) {
    EngineImpl *engine = implOf(impl);
    if (!engine || !enter(state, STATE_LOADING))
        return -1;
    int index = engine->loadVoice(pathOrUri);
    // This store and the exchange in enter are sequentially consistent, so the next call to be
    // admitted sees all that this one wrote.
    state = STATE_READY;
    return index;
}

int TessivaneEngine::loadSettings(const char *path) {
    EngineImpl *engine = implOf(impl);
    if (!engine)
        return 5;
    if (!enter(state, STATE_LOADING)) {
        engine->reporter.reportError("loadSettings called while the engine is busy");
        return 5;
    }
    int result = engine->loadSettings(path);
    state = STATE_READY;
    return result;
}

// A voice enters the list only after its chain has been built, so loads that failed on the way are
// not counted.
int TessivaneEngine::getVoiceCount() const {
    return impl ? static_cast<int>(implOf(impl)->voices.size()) : 0;
}

// One body for the four pairs of input and output. Each expansion also instantiates the
// EngineImpl::speak template, whose definition is in this file.
#define TESSIVANE_SPEAK(InType, OutType)                                                           \
    int TessivaneEngine::speak(InType &input, OutType &output) {                                   \
        EngineImpl *engine = implOf(impl);                                                         \
        if (!engine)                                                                               \
            return 5;                                                                              \
        if (!enter(state, STATE_SPEAKING)) {                                                       \
            engine->reporter.reportError("speak called while the engine is busy");                 \
            return 5;                                                                              \
        }                                                                                          \
        int result = engine->speak(input, output);                                                 \
        state = STATE_READY;                                                                       \
        return result;                                                                             \
    }

TESSIVANE_SPEAK(InputText, OutputSignal)
TESSIVANE_SPEAK(InputText, OutputBinary)
TESSIVANE_SPEAK(InputBinary, OutputSignal)
TESSIVANE_SPEAK(InputBinary, OutputBinary)

#undef TESSIVANE_SPEAK

int TessivaneEngine::allowLocalRoot(const char *folder) {
    EngineImpl *engine = implOf(impl);
    if (!engine)
        return 5;
    // Takes the loading state because it changes the fetcher's roots, which an utterance in
    // progress may be using.
    if (!enter(state, STATE_LOADING)) {
        engine->reporter.reportError("allowLocalRoot called while the engine is busy");
        return 5;
    }
    int result = engine->allowLocalRoot(folder);
    state = STATE_READY;
    return result;
}

void TessivaneLibrary::removeTemporaryFiles() {
    removeTempFilesNow();
}

// Does not go through enter, since it has to work while speak holds the busy state. It sets the
// flag and returns without waiting; the utterance ends when checkStop next reads it.
void TessivaneEngine::stop() {
    if (EngineImpl *engine = implOf(impl))
        engine->stopRequested.store(true);
}

} // namespace tessivane
