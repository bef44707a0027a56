#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "modules/polyglot/transliterate.h"

namespace tessivane {

// The Zarma transliteration: respells each word through the language's four rewriting passes.
// Declared for the module table; its passes and its registration come with those rules.
class DjeTransliterateModule : public TransliterateModule {
public:
    explicit DjeTransliterateModule(const Reporter *owner);

    void transliterate(const char *kinds, const char *text, size_t length,
                       std::optional<std::string> &result) override;
};

} // namespace tessivane
