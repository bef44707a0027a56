/*
 * Gives a processing module its access to the engine. Parameter and file getters go to the
 * module's configuration element, voice attributes are released only after a check that the
 * element declares them, and item data, random numbers and the URI fetcher come through the node.
 * Both pointers are set by attach, and most methods use them without a test, so attach has to come
 * before them. The seed for the engine's random source is also made here.
 */
#include "kernel/voice/module_node.h"

#include <chrono>
#include <random>

#include "kernel/items/items.h"
#include "kernel/voice/module.h"
#include "kernel/voice/phoneme_list.h"
#include "kernel/voice/voice_config.h"

namespace tessivane {

// The plain getters pass true for a required key, and the Default and Optional forms pass false;
// the 0 given here only fills the unused default.
int32_t ProcessingModule::getIntParam(const char *key) const {
    return config->getInt(key, true, 0);
}

int32_t ProcessingModule::getIntParamDefault(const char *key, int32_t defaultValue) const {
    return config->getInt(key, false, defaultValue);
}

float ProcessingModule::getFloatParam(const char *key) const {
    return config->getFloat(key, true, 0.0f);
}

float ProcessingModule::getFloatParamDefault(const char *key, float defaultValue) const {
    return config->getFloat(key, false, defaultValue);
}

// Reads the value as an integer first, so a 2 in the configuration is read successfully and then
// rejected here.
int32_t ProcessingModule::getBoolParam(const char *key) const {
    int32_t value = config->getInt(key, true, 0);
    if (value != 0 && value != 1)
        fail(this, ERR_CONFIG, "Invalid boolean value for param \"%s\"", key);
    return value;
}

// The default is checked before the lookup, so a default such as 2 throws ERR_MISUSE even when the
// key is present with a valid value.
int32_t ProcessingModule::getBoolParamDefault(const char *key, int32_t defaultValue) const {
    if (defaultValue != 0 && defaultValue != 1)
        throwError(ERR_MISUSE);
    int32_t value = config->getInt(key, false, defaultValue);
    if (value != 0 && value != 1)
        fail(this, ERR_CONFIG, "Invalid boolean value for param \"%s\"", key);
    return value;
}

const char *ProcessingModule::getStringParam(const char *key) const {
    return config->getString(key, true);
}

const char *ProcessingModule::getStringParamOptional(const char *key) const {
    return config->getString(key, false);
}

const char *ProcessingModule::getFileParam(const char *key) const {
    return config->getFile(key, true);
}

const char *ProcessingModule::getFileParamOptional(const char *key) const {
    return config->getFile(key, false);
}

void ProcessingModule::attach(ModuleNode *moduleNode, ModuleConfig *moduleConfig) {
    node = moduleNode;
    config = moduleConfig;
    // Without a config or an id, the name given at construction stays in use for messages.
    if (config && config->getId())
        name = config->getId();
}

const char *ProcessingModule::getModuleId() const {
    return config->getId();
}

int32_t ProcessingModule::isVerbose() const {
    return config->getVerbose();
}

const LanguageTag &ProcessingModule::getVoiceLanguage() const {
    if (!config->declaresVoiceAttribute("language"))
        fail(this, ERR_CONFIG,
             "Module '%s' uses voice language without declarating it in its "
             "configuration (set voiceattribute attribute=\"language\")",
             config->getId());
    return config->getVoice()->getLanguage();
}

// Unlike getVoiceLanguage, an undeclared attribute gives null here and reports nothing, so the
// caller can go on without a language.
const LanguageTag *ProcessingModule::getVoiceLanguageOptional() const {
    if (!config->declaresVoiceAttribute("language"))
        return nullptr;
    return &config->getVoice()->getLanguage();
}

const LanguageTag &ProcessingModule::getVoiceAccent() const {
    if (!config->declaresVoiceAttribute("accent"))
        fail(this, ERR_CONFIG,
             "Module '%s' uses voice accent without declarating it in its configuration "
             "(set voiceattribute attribute=\"accent\")",
             config->getId());
    return config->getVoice()->getAccent();
}

const VoiceGender &ProcessingModule::getVoiceGender() const {
    if (!config->declaresVoiceAttribute("gender"))
        fail(this, ERR_CONFIG,
             "Module '%s' uses voice gender without declarating it in its configuration "
             "(set voiceattribute attribute=\"gender\")",
             config->getId());
    return config->getVoice()->getGender();
}

const PhonemeList &ProcessingModule::getPhonemeList() const {
    // Two conditions share one message: the attribute must be declared, and the voice must have a
    // phoneme list, which the node holds as null otherwise.
    if (!config->declaresVoiceAttribute("phonemes_alphabet") || !node->phonemeList)
        fail(this, ERR_CONFIG,
             "Module '%s' uses phonemes list without declarating it in its configuration "
             "(set voiceattribute attribute=\"phonemes_alphabet\")",
             config->getId());
    return *node->phonemeList;
}

static const VoiceConfig *voiceAt(const ModuleNode *node, int voiceIndex) {
    // A negative index has to stop here, because the cast to size_t below would turn -1 into the
    // largest index; the upper end is left to voiceConfigByIndex.
    if (!node->context || !node->context->voices || voiceIndex < 0)
        throwError(ERR_MISUSE);
    return node->context->voices->voiceConfigByIndex(static_cast<size_t>(voiceIndex));
}

const char *ProcessingModule::getVoiceNameByIndex(int voiceIndex) const {
    return voiceAt(node, voiceIndex)->getName();
}

const LanguageTag &ProcessingModule::getVoiceLanguageByIndex(int voiceIndex) const {
    return voiceAt(node, voiceIndex)->getLanguage();
}

const VoiceGender &ProcessingModule::getVoiceGenderByIndex(int voiceIndex) const {
    return voiceAt(node, voiceIndex)->getGender();
}

// Mixes three sources by XOR, so that each can still tell seeds apart when another one repeats.
uint32_t EngineRandom::freshSeed(int engineNumber) {
    uint32_t seed = 0;
    try {
        // The random_device constructor and its call may both throw; seed then stays 0 and the
        // clock and engine number alone decide the result.
        seed = std::random_device{}();
    } catch (...) {
        // No entropy source: the clock still tells runs apart.
    }
    seed ^= static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The multiplier is odd, so different engine numbers give different products modulo 2^32: 1
    // gives 0x9E3779B9 and 2 gives 0x3C6EF372. Two engines seeded at the same clock tick thus
    // still differ.
    return seed ^ (static_cast<uint32_t>(engineNumber) * 0x9E3779B9u);
}

// Const for the module, yet each draw advances the engine's state, which EngineContext declares
// mutable. All modules sharing the context draw from one sequence, so an extra draw in one shifts
// the numbers the others get.
int32_t ProcessingModule::nextRandom() const {
    if (!node || !node->context)
        throwError(ERR_MISUSE);
    return node->context->random.next();
}

// Null is a normal result, both without a context and when the context has no fetcher, so callers
// must test it.
UriFetcher *ProcessingModule::getUriFetcher() const {
    return node->context ? node->context->uriFetcher : nullptr;
}

// Answers true when there is no node or context to ask, so audio is left out only when a chain is
// known not to play it.
bool ProcessingModule::isAudioPlayed() const {
    return !node || !node->context || node->context->playsAudio;
}

// Sets a flag on the node and throws nothing, so the module keeps running; repeated errors leave
// it at 1.
void ProcessingModule::setErrorFlag() {
    node->errorFlag = 1;
}

LinkData *ProcessingModule::getPrivateData(const Item *item) const {
    return node->fifo.getPrivateData(item);
}

void ProcessingModule::setPrivateData(const Item *item, std::unique_ptr<LinkData> data) {
    node->fifo.setPrivateData(item, std::move(data));
}

} // namespace tessivane
