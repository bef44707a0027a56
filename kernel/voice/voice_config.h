#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/text/language_tag.h"

namespace tessivane {

class VoiceConfig;
class VoiceConfigSet;

struct ConfigEntry {
    int32_t line = 0;
    std::string key;
    std::string value;
};

struct VoiceAttributeDecl {
    int32_t line = 0;
    std::string name;
};

enum VoiceGenderCode { GENDER_FEMALE = 0, GENDER_MALE = 1, GENDER_NEUTRAL = 2, GENDER_NONE = 3 };

struct VoiceGender {
    std::optional<std::string> text;
    int32_t code = GENDER_NONE;

    // Replaces the text; 0 for female, male, neutral (any case) or an empty text, 1 otherwise.
    int parse(const char *value);
};

// What a header-only read of a voice file gives.
struct VoiceHeader {
    bool filled = false;
    std::string name;
    std::string tessivanename;
    LanguageTag language;
    VoiceGender gender;

    void set(const char *name, const char *tessivanename, const char *language, const char *gender);
    void clear();
};

// The values of a voice file's root element, as the reader hands them to the model.
struct VoiceSettings {
    const char *name = nullptr;
    const char *tessivanename = nullptr;
    const char *language = nullptr;
    const char *accent = nullptr;
    const char *gender = nullptr;
    const char *version = nullptr;
    int32_t age = 0;
    const char *phonemeAlphabet = nullptr; // as written; resolved by the model
    int32_t pitchMode = 0;
    int32_t voicePitchMin = 0;
    int32_t voiceRange = 0;
    int32_t outputPitchMin = 0;
    int32_t outputRange = 0;
    int32_t rateMode = 0;
    float articulationRate = 1.0f;
    float pauseRate = 1.0f;
    float gain = 0.0f;
};

// One module element of a voice: the module's parameters, files and declared voice attributes.
class ModuleConfig {
public:
    ModuleConfig(const Reporter *reporter, VoiceConfig *voice, int32_t line);
    ModuleConfig(const ModuleConfig &) = delete;
    ModuleConfig &operator=(const ModuleConfig &) = delete;

    // Throws 3 on an unknown loaded mode.
    void init(const char *id, const char *moduleClass, const char *library, const char *loaded,
              const char *infoInput, const char *infoOutput, const char *verbose);
    void setLoaded(const char *text);
    void addParam(int32_t line, const char *key, const char *value);
    // Stores the value resolved against the voice's base directory.
    void addFile(int32_t line, const char *key, const char *value);
    void addVoiceAttribute(int32_t line, const char *name);

    const ConfigEntry *findParam(const char *key) const;
    // Absent: null, or when required the missing-param report and 3.
    const char *getString(const char *key, bool required) const;
    int32_t getInt(const char *key, bool required, int32_t defaultValue) const;
    float getFloat(const char *key, bool required, float defaultValue) const;
    const ConfigEntry *findFile(const char *key) const;
    const char *getFile(const char *key, bool required) const;
    const VoiceAttributeDecl *declaresVoiceAttribute(const char *name) const;

    const Reporter *getReporter() const { return reporter; }
    VoiceConfig *getVoice() const { return voice; }
    int32_t getLine() const { return line; }
    const char *getId() const { return id.c_str(); }
    // The module kind: the class attribute, or the id when there is none.
    const char *getClass() const { return moduleClass ? moduleClass->c_str() : id.c_str(); }
    const char *getLibrary() const { return library ? library->c_str() : nullptr; }
    int32_t getLoaded() const { return loaded; }
    int32_t getInfoInput() const { return infoInput; }
    int32_t getInfoOutput() const { return infoOutput; }
    int32_t getVerbose() const { return verbose; }
    const std::vector<ConfigEntry> &getParams() const { return params; }
    const std::vector<ConfigEntry> &getFiles() const { return files; }
    const std::vector<VoiceAttributeDecl> &getVoiceAttributes() const { return attributes; }
    const char *getBaseDirectory() const;

private:
    const Reporter *reporter;
    VoiceConfig *voice;
    int32_t line;
    std::string id;
    std::optional<std::string> moduleClass;
    std::optional<std::string> library;
    std::vector<ConfigEntry> params;
    std::vector<ConfigEntry> files;
    std::vector<VoiceAttributeDecl> attributes;
    int32_t loaded = 2;
    int32_t infoInput = 0;
    int32_t infoOutput = 0;
    int32_t verbose = 0;
};

class VoiceConfig {
public:
    explicit VoiceConfig(const Reporter *reporter);
    VoiceConfig(const VoiceConfig &) = delete;
    VoiceConfig &operator=(const VoiceConfig &) = delete;

    void init(const VoiceSettings &settings, const char *baseDirectory);
    void setLanguage(const char *text);
    void setAccent(const char *text);
    void setGender(const char *text);
    void setVersion(const char *text);
    void setPhonemeAlphabet(const char *value);

    void addCommonParam(int32_t line, const char *key, const char *value);
    void addCommonFile(int32_t line, const char *key, const char *value);
    const char *findCommonParam(const char *key) const;
    const char *findCommonFile(const char *key) const;
    ModuleConfig *addModule(int32_t line, const char *id, const char *moduleClass,
                            const char *library, const char *loaded, const char *infoInput,
                            const char *infoOutput, const char *verbose);
    void addSecureFile(int32_t line, const char *value, const char *secure);

    const Reporter *getReporter() const { return reporter; }
    const char *getName() const { return name.c_str(); }
    const char *getTessivanename() const { return tessivanename.c_str(); }
    const LanguageTag &getLanguage() const { return language; }
    const LanguageTag &getAccent() const { return accent; }
    const VoiceGender &getGender() const { return gender; }
    const char *getVersion() const { return version ? version->c_str() : nullptr; }
    int32_t getAge() const { return age; }
    const char *getPhonemeAlphabet() const {
        return phonemeAlphabet ? phonemeAlphabet->c_str() : nullptr;
    }
    const char *getBaseDirectory() const { return baseDirectory.c_str(); }
    int32_t getVoicePitchMin() const { return voicePitchMin; }
    int32_t getVoiceRange() const { return voiceRange; }
    int32_t getOutputPitchMin() const { return outputPitchMin; }
    int32_t getOutputRange() const { return outputRange; }
    int32_t getPitchMode() const { return pitchMode; }
    int32_t getRateMode() const { return rateMode; }
    float getArticulationRate() const { return articulationRate; }
    float getPauseRate() const { return pauseRate; }
    float getGain() const { return gain; }
    const std::vector<ConfigEntry> &getCommonParams() const { return commonParams; }
    const std::vector<ConfigEntry> &getCommonFiles() const { return commonFiles; }
    size_t getModuleCount() const { return modules.size(); }
    ModuleConfig *getModule(size_t index) const;
    ModuleConfig *findModule(const char *id) const;
    // The module ids joined by commas; null before the first module.
    const char *getModuleIds() const { return moduleIds ? moduleIds->c_str() : nullptr; }
    const std::vector<ConfigEntry> &getSecureFiles() const { return secureFiles; }

private:
    const Reporter *reporter;
    std::string name;
    std::string tessivanename;
    LanguageTag language;
    LanguageTag accent;
    VoiceGender gender;
    std::optional<std::string> version;
    int32_t age = 0;
    std::optional<std::string> phonemeAlphabet;
    std::string baseDirectory;
    int32_t voicePitchMin = 0;
    int32_t voiceRange = 0;
    int32_t outputPitchMin = 0;
    int32_t outputRange = 0;
    int32_t pitchMode = 0;
    int32_t rateMode = 0;
    float articulationRate = 1.0f;
    float pauseRate = 1.0f;
    float gain = 0.0f;
    std::vector<ConfigEntry> commonParams;
    std::vector<ConfigEntry> commonFiles;
    std::vector<std::unique_ptr<ModuleConfig>> modules;
    std::optional<std::string> moduleIds;
    std::vector<ConfigEntry> secureFiles;
};

// The voices loaded for an engine; a voice's position is its voice index.
class VoiceConfigSet {
public:
    explicit VoiceConfigSet(const Reporter *reporter) : reporter(reporter) {}
    VoiceConfigSet(const VoiceConfigSet &) = delete;
    VoiceConfigSet &operator=(const VoiceConfigSet &) = delete;

    // Refuses (3) a voice whose name and language text equal those of a loaded voice.
    VoiceConfig *addVoice(int32_t line, const VoiceSettings &settings, const char *baseDirectory);
    void setHeader(const char *name, const char *tessivanename, const char *language,
                   const char *gender);
    const VoiceHeader &getHeader() const { return header; }

    // Drops the voices from index count on (a load that failed part-way).
    void removeVoicesFrom(size_t count);
    size_t getVoiceCount() const { return voices.size(); }
    // Throws 5 when the index is not below the number of voices.
    VoiceConfig *voiceConfigByIndex(size_t index) const;
    const Reporter *getReporter() const { return reporter; }

private:
    bool hasVoice(const char *name, const char *language) const;

    const Reporter *reporter;
    VoiceHeader header;
    std::vector<std::unique_ptr<VoiceConfig>> voices;
};

// The absolute directory of a voice file, ending in '/'; for a tar member the archive's own
// directory. Null when the current directory cannot be read.
std::optional<std::string> configDirectory(const char *path);
// A file value joined to the base directory; null when it cannot be (such as a ".." above the
// root). A leading '*' is kept in front of the result.
std::optional<std::string> resolveConfigPath(const char *directory, const char *value);

// Reads one voice file into a set.
class VoiceConfigReader {
public:
    enum Mode { SCRAMBLED_ONLY = 0, PLAIN_ALLOWED = 1, HEADER_ONLY = 2 };

    VoiceConfigReader(const Reporter *reporter, VoiceConfigSet &set)
        : reporter(reporter), set(set) {}

    // The new voice (null in mode 2 and on a quiet failure); throws 3, 4 or 5.
    VoiceConfig *read(const char *path, const char *name, int mode);

private:
    const Reporter *reporter;
    VoiceConfigSet &set;
};

inline constexpr unsigned char VOICE_CONFIG_MAGIC[4] = {0x02, 0x04, 0x06, 0x08};

// Descrambles the bytes after the magic in place; the plain length, or 0 when the check fails.
size_t descrambleVoiceConfig(unsigned char *bytes, size_t length);
// The scrambled container of a plain text.
std::vector<unsigned char> scrambleVoiceConfig(const void *plain, size_t length);

} // namespace tessivane
