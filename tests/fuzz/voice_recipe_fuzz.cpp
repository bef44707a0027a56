// The voice builder's recipe reader on arbitrary text. Whatever it accepts keeps its promises: a
// name of at most 47 characters, and copied files named inside the voice folder.
#include <cstdint>
#include <string>

#include "tools/voicebuild/recipe.h"

using namespace tessivane::voicebuild;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string content(reinterpret_cast<const char *>(data), size);
    VoiceRecipe recipe;
    std::string error;
    // A folder that holds no chain file: a recipe naming one is refused after its other lines.
    if (!parseVoiceRecipe(content, "/nonexistent-recipe-folder", recipe, error))
        return 0;
    if (recipe.name.size() > 47)
        __builtin_trap();
    for (const auto &copy : recipe.copies)
        if (copy.first.empty() || copy.first[0] == '/' ||
            ("/" + copy.first + "/").find("/../") != std::string::npos)
            __builtin_trap();
    return 0;
}
