#include <new>

#include <tessivane/io.h>

#include "modules/it/it_phonetics.h"
#include "modules/it/it_tags.h"

namespace tessivane {

ItLiaisonModule::ItLiaisonModule(const Reporter *owner)
    : LiaisonModule(owner, LanguageCode(39), TESSIVANE_CP1252) {
    tagSet = TagSet(italianTagTree);
}

const char *ItLiaisonModule::rulesStamp() {
    return "Mon May 22 16:21:08 2017";
}

const LiaisonRule *ItLiaisonModule::liaisonRules() {
    return itLiaisonRules;
}

namespace {
// Condition flags: the word's position (4 signed bits), the test (1 words, 2 tags) from bit 4,
// bit 7 inverts it, bit 8 another condition follows.
const LiaisonCondition afterCento[] = {{0x120, "DAC.."}, {0x111, "anni/anno"}, {0x01F, "cento"}};
const LiaisonCondition afterWord[] = {{0x120, "DAC.."}, {0x111, "anni/anno"}, {0x0AF, "DAC.."}};
} // namespace

const LiaisonRule itLiaisonRules[] = {
    {1, afterCento, 14},
    {1, afterWord, 15},
    {0, nullptr, 19},
};

ProcessingModule *createItLiaisonModule(const Reporter *owner) {
    return new (std::nothrow) ItLiaisonModule(owner);
}

} // namespace tessivane
