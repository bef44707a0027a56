/*
 * Builds the in-memory model of voice configurations: a set owns its voices, a voice owns its
 * modules, and both store the text values handed to them. VoiceConfigSet::addVoice creates a voice
 * and fills it through VoiceConfig::init; params, files and modules are then added through the
 * returned pointers. Bad values and duplicate keys are raised through the shared Reporter with
 * ERR_CONFIG, while optional lookups give null. Module files, secure files and the phoneme
 * alphabet are resolved against the voice's base directory, so that directory has to be set before
 * any of them is added.
 */
#include "kernel/voice/voice_config.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "kernel/files/paths.h"

namespace tessivane {

namespace {

// Off for "0" and for "false" or "off" in any case; on for anything else.
int32_t parseFlag(const char *text) {
    // An absent attribute is off, but an empty string matches none of the words below and so
    // counts as on.
    if (!text)
        return 0;
    if (std::strcmp(text, "0") == 0 || strcasecmp(text, "false") == 0 ||
        strcasecmp(text, "off") == 0)
        return 0;
    return 1;
}

// Scans in insertion order with an exact, case-sensitive match; a null key matches nothing. The
// result points into the vector, so the next push_back to that vector may invalidate it.
const ConfigEntry *findEntry(const std::vector<ConfigEntry> &entries, const char *key) {
    if (!key)
        return nullptr;
    for (const ConfigEntry &e : entries)
        if (e.key == key)
            return &e;
    return nullptr;
}

const char *orEmpty(const char *s) {
    return s ? s : "";
}

// A leading decimal integer with optional blanks and sign, saturated to 32 bits; 0 when none.
int32_t leadingInt(const char *text) {
    errno = 0;
    // Parsing stops at the first character that is not a digit, so "12ms" gives 12. A number too
    // large even for long long comes back as that type's limit and is then caught by the clamps
    // below: "4000000000" gives INT32_MAX.
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

} // namespace

// The text is replaced before the value is judged, so after a return of 1 the object holds the
// unknown word together with GENDER_NONE. Null and an empty string both return 0, but null leaves
// no text while an empty string is kept as text.
int VoiceGender::parse(const char *value) {
    text = value ? std::optional<std::string>(value) : std::nullopt;
    if (!value || !*value) {
        code = GENDER_NONE;
        return 0;
    }
    if (strcasecmp(value, "female") == 0)
        code = GENDER_FEMALE;
    else if (strcasecmp(value, "male") == 0)
        code = GENDER_MALE;
    else if (strcasecmp(value, "neutral") == 0)
        code = GENDER_NEUTRAL;
    else {
        code = GENDER_NONE;
        return 1;
    }
    return 0;
}

// The results of both parse calls are dropped, so a malformed language or gender does not fail a
// header read, whereas the setters of VoiceConfig raise an error for it.
void VoiceHeader::set(const char *n, const char *t, const char *lang, const char *g) {
    filled = true;
    name = orEmpty(n);
    tessivanename = orEmpty(t);
    language.parse(lang);
    gender.parse(g);
}

// The filled flag is what tells a cleared header from one set with null names, since both end up
// with empty strings.
void VoiceHeader::clear() {
    filled = false;
    name.clear();
    tessivanename.clear();
    language.parse(nullptr);
    gender = VoiceGender();
}

// The voice pointer is a plain back reference: the voice owns this module through a unique_ptr and
// cannot be copied, so it outlives the module. The line is kept for later error messages.
ModuleConfig::ModuleConfig(const Reporter *reporter, VoiceConfig *voice, int32_t line)
    : reporter(reporter), voice(voice), line(line) {}

const char *ModuleConfig::getBaseDirectory() const {
    return voice->getBaseDirectory();
}

// A null class or library leaves the optional unset, which is what lets getClass fall back to the
// id. An unknown loaded mode throws from the middle, after the id is stored and before the three
// flags are read.
void ModuleConfig::init(const char *idText, const char *classText, const char *libraryText,
                        const char *loadedText, const char *infoInputText,
                        const char *infoOutputText, const char *verboseText) {
    id = orEmpty(idText);
    if (classText)
        moduleClass = classText;
    if (libraryText)
        library = libraryText;
    setLoaded(loadedText ? loadedText : "always");
    infoInput = parseFlag(infoInputText);
    infoOutput = parseFlag(infoOutputText);
    verbose = parseFlag(verboseText);
}

// The match is case-sensitive and the text must not be null; init passes "always" for an absent
// attribute. An unknown word leaves the earlier mode in place.
void ModuleConfig::setLoaded(const char *text) {
    if (std::strcmp(text, "always") == 0)
        loaded = 2;
    else if (std::strcmp(text, "first_time") == 0)
        loaded = 1;
    else if (std::strcmp(text, "when_used") == 0)
        loaded = 0;
    else {
        fail(reporter, ERR_CONFIG, "Unknown value '%s' for attribute %s line %d", text, "loaded",
             line);
    }
}

// The key must not be null, because the lookup treats null as not found and the stored string is
// then built from it. A null value is stored as an empty string, so getString still finds the
// param.
void ModuleConfig::addParam(int32_t entryLine, const char *key, const char *value) {
    if (findParam(key))
        fail(reporter, ERR_CONFIG, "Duplicate element <param key=\"%s\"> line %d", key, entryLine);
    params.push_back({entryLine, key, orEmpty(value)});
}

// Only the key has to be unique; two keys may lead to the same path. The path is resolved before
// anything is stored, so a failure adds no entry.
void ModuleConfig::addFile(int32_t entryLine, const char *key, const char *value) {
    if (findFile(key))
        fail(reporter, ERR_CONFIG, "Duplicate element <file key=\"%s\"> line %d", key, entryLine);
    std::optional<std::string> path = resolveConfigPath(getBaseDirectory(), value);
    if (!path)
        fail(reporter, ERR_CONFIG,
             "Cannot create a valid path from '%s' (voice configuration file "
             "path) and '%s' (file value)",
             getBaseDirectory(), orEmpty(value));
    files.push_back({entryLine, key, std::move(*path)});
}

void ModuleConfig::addVoiceAttribute(int32_t entryLine, const char *name) {
    if (declaresVoiceAttribute(name))
        fail(reporter, ERR_CONFIG, "Duplicate element <voiceattribute attribute=\"%s\"> line %d",
             name, entryLine);
    attributes.push_back({entryLine, name});
}

const ConfigEntry *ModuleConfig::findParam(const char *key) const {
    return findEntry(params, key);
}

// The returned text belongs to the stored entry and stays valid only until the params change.
const char *ModuleConfig::getString(const char *key, bool required) const {
    if (const ConfigEntry *e = findParam(key))
        return e->value.c_str();
    if (required)
        fail(reporter, ERR_CONFIG,
             "Missing element <param key=\"%s\"> in element <module id=\"%s\"> "
             "line %d",
             orEmpty(key), id.c_str(), line);
    return nullptr;
}

// The default stands in for a missing param only. One that is present but holds no number gives 0:
// "abc" with a default of 5 yields 0.
int32_t ModuleConfig::getInt(const char *key, bool required, int32_t defaultValue) const {
    const char *value = getString(key, required);
    return value ? leadingInt(value) : defaultValue;
}

// As in getInt, a present value without a number gives 0 and not the default. strtof takes its
// decimal separator from the current C locale.
float ModuleConfig::getFloat(const char *key, bool required, float defaultValue) const {
    const char *value = getString(key, required);
    return value ? std::strtof(value, nullptr) : defaultValue;
}

const ConfigEntry *ModuleConfig::findFile(const char *key) const {
    return findEntry(files, key);
}

// Gives the path as resolved by addFile, so a leading '*' in the configured value is still in
// front of it.
const char *ModuleConfig::getFile(const char *key, bool required) const {
    if (const ConfigEntry *e = findFile(key))
        return e->value.c_str();
    if (required)
        fail(reporter, ERR_CONFIG,
             "Missing element <file key=\"%s\"> in element <module id=\"%s\"> "
             "line %d",
             orEmpty(key), id.c_str(), line);
    return nullptr;
}

const VoiceAttributeDecl *ModuleConfig::declaresVoiceAttribute(const char *name) const {
    if (!name)
        return nullptr;
    for (const VoiceAttributeDecl &d : attributes)
        if (d.name == name)
            return &d;
    return nullptr;
}

VoiceConfig::VoiceConfig(const Reporter *reporter) : reporter(reporter) {}

void VoiceConfig::init(const VoiceSettings &s, const char *directory) {
    // Set first because setPhonemeAlphabet resolves against it and the language, accent and gender
    // setters quote it in their errors. A setter that throws leaves the fields after it at their
    // defaults.
    baseDirectory = orEmpty(directory);
    name = orEmpty(s.name);
    tessivanename = orEmpty(s.tessivanename);
    setLanguage(s.language);
    setAccent(s.accent);
    setGender(s.gender);
    setVersion(s.version);
    age = s.age;
    setPhonemeAlphabet(s.phonemeAlphabet);
    voicePitchMin = s.voicePitchMin;
    voiceRange = s.voiceRange;
    outputPitchMin = s.outputPitchMin;
    outputRange = s.outputRange;
    pitchMode = s.pitchMode;
    rateMode = s.rateMode;
    articulationRate = s.articulationRate;
    pauseRate = s.pauseRate;
    gain = s.gain;
}

void VoiceConfig::setLanguage(const char *text) {
    if (language.parse(text) != 0)
        fail(reporter, ERR_CONFIG,
             "incorrect IETF BCP47 syntax '%s' (language) in '%s' (voice "
             "configuration file path)",
             orEmpty(text), baseDirectory.c_str());
}

void VoiceConfig::setAccent(const char *text) {
    if (accent.parse(text) != 0)
        fail(reporter, ERR_CONFIG,
             "incorrect IETF BCP47 syntax '%s' (accent) in '%s' (voice "
             "configuration file path)",
             orEmpty(text), baseDirectory.c_str());
}

void VoiceConfig::setGender(const char *text) {
    if (gender.parse(text) != 0)
        fail(reporter, ERR_CONFIG,
             "incorrect syntax '%s' (gender) in '%s' (voice configuration file "
             "path)",
             orEmpty(text), baseDirectory.c_str());
}

void VoiceConfig::setVersion(const char *text) {
    version = text ? std::optional<std::string>(text) : std::nullopt;
}

void VoiceConfig::setPhonemeAlphabet(const char *value) {
    // Cleared up front so that neither a null value nor a failed resolve leaves an earlier path
    // behind.
    phonemeAlphabet.reset();
    if (!value)
        return;
    phonemeAlphabet = resolveConfigPath(baseDirectory.c_str(), value);
    if (!phonemeAlphabet)
        fail(reporter, ERR_CONFIG,
             "Cannot create a valid path from '%s' (voice configuration file "
             "path) and '%s' (phonemes alphabet file value)",
             baseDirectory.c_str(), value);
}

void VoiceConfig::addCommonParam(int32_t line, const char *key, const char *value) {
    if (findEntry(commonParams, key))
        fail(reporter, ERR_CONFIG, "Duplicate common param key \"%s\"> line %d", key, line);
    commonParams.push_back({line, key, orEmpty(value)});
}

// Unlike ModuleConfig::addFile, this keeps the value as written, without joining it to the base
// directory.
void VoiceConfig::addCommonFile(int32_t line, const char *key, const char *value) {
    if (findEntry(commonFiles, key))
        fail(reporter, ERR_CONFIG, "Duplicate common file key \"%s\"> line %d", key, line);
    commonFiles.push_back({line, key, orEmpty(value)});
}

const char *VoiceConfig::findCommonParam(const char *key) const {
    const ConfigEntry *e = findEntry(commonParams, key);
    return e ? e->value.c_str() : nullptr;
}

const char *VoiceConfig::findCommonFile(const char *key) const {
    const ConfigEntry *e = findEntry(commonFiles, key);
    return e ? e->value.c_str() : nullptr;
}

// The module is appended before init runs, so if init throws, the module stays in the list while
// its id is absent from the joined ids. The returned pointer survives later additions, because the
// vector holds unique_ptrs and not the modules themselves.
ModuleConfig *VoiceConfig::addModule(int32_t line, const char *id, const char *moduleClass,
                                     const char *library, const char *loaded, const char *infoInput,
                                     const char *infoOutput, const char *verbose) {
    if (findModule(id))
        fail(reporter, ERR_CONFIG, "Duplicate element <module id=\"%s\"> line %d", orEmpty(id),
             line);
    modules.push_back(std::make_unique<ModuleConfig>(reporter, this, line));
    ModuleConfig *module = modules.back().get();
    module->init(id, moduleClass, library, loaded, infoInput, infoOutput, verbose);
    // Created on the first module, so that getModuleIds gives null only before then. Ids "a" and
    // "b" produce "a,b". Each append may move the text, so pointers from getModuleIds do not
    // outlast the next addModule.
    if (!moduleIds)
        moduleIds = std::string();
    if (!moduleIds->empty())
        moduleIds->push_back(',');
    moduleIds->append(orEmpty(id));
    return module;
}

// The entry's key holds the resolved path and its value the secure text. A repeated path is
// skipped without an error, and the first entry's secure text stands.
void VoiceConfig::addSecureFile(int32_t line, const char *value, const char *secure) {
    std::optional<std::string> path = resolveConfigPath(baseDirectory.c_str(), value);
    if (!path)
        fail(reporter, ERR_CONFIG,
             "Cannot create a valid path from '%s' (voice configuration file "
             "path) and '%s' (file value), line %d",
             baseDirectory.c_str(), orEmpty(value), line);
    for (const ConfigEntry &e : secureFiles)
        if (e.key == *path)
            return;
    secureFiles.push_back({line, std::move(*path), orEmpty(secure)});
}

// A bad index is treated as a caller's mistake and throws, whereas findModule gives null for an
// unknown id.
ModuleConfig *VoiceConfig::getModule(size_t index) const {
    if (index >= modules.size())
        throwError(ERR_MISUSE);
    return modules[index].get();
}

ModuleConfig *VoiceConfig::findModule(const char *id) const {
    for (const auto &m : modules)
        if (id && std::strcmp(m->getId(), id) == 0)
            return m.get();
    return nullptr;
}

// Null and empty texts compare equal here, so two voices of the same name that both lack a
// language count as duplicates. Both comparisons are case-sensitive.
bool VoiceConfigSet::hasVoice(const char *name, const char *language) const {
    for (const auto &v : voices) {
        const char *text = v->getLanguage().tagText();
        if (std::strcmp(v->getName(), orEmpty(name)) == 0 &&
            std::strcmp(orEmpty(text), orEmpty(language)) == 0)
            return true;
    }
    return false;
}

VoiceConfig *VoiceConfigSet::addVoice(int32_t line, const VoiceSettings &settings,
                                      const char *baseDirectory) {
    if (hasVoice(settings.name, settings.language))
        fail(reporter, ERR_CONFIG,
             "Line %d, a 'voice' element already exists with this name \"%s\" "
             "for \"%s\"",
             line, orEmpty(settings.name), orEmpty(settings.language));
    // Appended before it is filled: a voice that fails to fill stays in the set.
    voices.push_back(std::make_unique<VoiceConfig>(reporter));
    VoiceConfig *voice = voices.back().get();
    voice->init(settings, baseDirectory);
    return voice;
}

void VoiceConfigSet::removeVoicesFrom(size_t count) {
    // The guard matters because resize with a larger count would append null voices. With five
    // voices and a count of 2, voices 0 and 1 stay and the others are destroyed, along with their
    // modules and any pointers into them.
    if (count < voices.size())
        voices.resize(count);
}

// A voice that is already loaded yields a cleared header and no error, while addVoice throws for
// the same pair.
void VoiceConfigSet::setHeader(const char *name, const char *tessivanename, const char *language,
                               const char *gender) {
    if (hasVoice(name, language))
        header.clear();
    else
        header.set(name, tessivanename, language, gender);
}

VoiceConfig *VoiceConfigSet::voiceConfigByIndex(size_t index) const {
    if (index >= voices.size())
        throwError(ERR_MISUSE);
    return voices[index].get();
}

std::optional<std::string> configDirectory(const char *path) {
    std::string text = orEmpty(path);
    // The marker has to go before the absolute path test, which would otherwise see '*' as the
    // first character. It is not put back on the result.
    if (!text.empty() && text[0] == '*')
        text.erase(0, 1);
    std::string absolute;
    if (isAbsolutePath(text.c_str())) {
        absolute = text;
    } else {
        char cwd[4096];
        // This also fails when the current directory does not fit the buffer.
        if (!getcwd(cwd, sizeof cwd))
            return std::nullopt;
        absolute = cwd;
        // The root directory already ends in a slash, so one is added only where it is missing.
        if (absolute.empty() || absolute.back() != '/')
            absolute.push_back('/');
        absolute += text;
    }
    // Has to precede the search for the last slash, so that a path written with backslashes is cut
    // at the right place.
    for (char &c : absolute)
        if (c == '\\')
            c = '/';
    size_t slash = absolute.rfind('/');
    if (slash == std::string::npos)
        return std::nullopt;
    // Keeps the slash itself. An empty path therefore gives the current directory with a trailing
    // slash.
    absolute.resize(slash + 1);
    size_t at = absolute.find('@');
    if (at != std::string::npos) {
        size_t before = absolute.rfind('/', at);
        if (before == std::string::npos)
            return std::nullopt;
        absolute.resize(before + 1);
    }
    return absolute;
}

std::optional<std::string> resolveConfigPath(const char *directory, const char *value) {
    if (!value)
        return std::nullopt;
    // The '*' is taken off before the join and put back afterwards; otherwise it would end up in
    // the middle of the path, behind the directory. The recursion removes one per call, so several
    // leading ones are all kept.
    if (value[0] == '*') {
        std::optional<std::string> inner = resolveConfigPath(directory, value + 1);
        if (!inner)
            return std::nullopt;
        return "*" + *inner;
    }
    return joinPath(directory, value);
}

} // namespace tessivane
