// Voice configuration files: the first byte chooses the read mode (scrambled only, plain allowed,
// header only) and whether the rest is put in the scrambled container first; the voice read is
// walked through its accessors.
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "kernel/voice/voice_config.h"

using namespace tessivane;

namespace {

uint64_t walkVoice(const VoiceConfig &voice) {
    uint64_t sum = std::strlen(voice.getName()) + std::strlen(voice.getTessivanename());
    sum += static_cast<uint64_t>(voice.getLanguage().languageCode());
    if (const char *ids = voice.getModuleIds())
        sum += std::strlen(ids);
    // Look-ups are linear: the first modules and parameters are looked up again, not all.
    for (size_t i = 0; i < voice.getModuleCount() && i < 64; ++i) {
        const ModuleConfig *module = voice.getModule(i);
        if (!module || voice.findModule(module->getId()) == nullptr)
            __builtin_trap(); // every module read is found by its id
        sum += std::strlen(module->getClass());
        for (const ConfigEntry &param : module->getParams()) {
            if (!module->findParam(param.key.c_str()))
                __builtin_trap();
            try {
                sum += static_cast<uint64_t>(module->getInt(param.key.c_str(), false, 0));
                sum += static_cast<uint64_t>(module->getFloat(param.key.c_str(), false, 0));
            } catch (int) {
            }
        }
        for (const ConfigEntry &file : module->getFiles())
            if (const char *value = module->getFile(file.key.c_str(), false))
                sum += std::strlen(value);
    }
    const std::vector<ConfigEntry> &common = voice.getCommonParams();
    for (size_t i = 0; i < common.size() && i < 64; ++i)
        if (!voice.findCommonParam(common[i].key.c_str()))
            __builtin_trap();
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const int mode = data[0] % 3;
    const bool scramble = data[0] & 4;
    bool written;
    if (scramble) {
        std::vector<unsigned char> container = scrambleVoiceConfig(data + 1, size - 1);
        written = fuzz::writeInput(container.data(), container.size());
    } else {
        written = fuzz::writeInput(data + 1, size - 1);
    }
    if (!written)
        return 0;
    const std::string path = fuzz::inputPath();
    VoiceConfigSet set(&fuzz::reporter());
    VoiceConfigReader reader(&fuzz::reporter(), set);
    try {
        VoiceConfig *voice = reader.read(path.c_str(), nullptr, mode);
        if (voice)
            fuzz::sink = walkVoice(*voice);
        if (mode == VoiceConfigReader::HEADER_ONLY && voice)
            __builtin_trap(); // a header read makes no voice
    } catch (int) {
    }
    return 0;
}
