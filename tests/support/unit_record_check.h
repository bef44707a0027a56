#pragma once
// Writes a unit record in a layout of the voice writer and reads it back through the descriptor
// that the record's language selects.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/text/language_tag.h"
#include "modules/select/unit_descriptor.h"
#include "tools/voicebuild/dico_writer.h"

namespace tessivane::test {

// A signed feature, its getter and the value expected; absent ones must be refused.
struct SignedFeature {
    int (UnitDescriptor::*get)(int8_t *, const uint8_t *) const;
    int expected;
    bool present = true;
};

// The record size and name, both durations, each feature given and the right half's uncuttable
// flag and the left join class as r holds them.
inline void expectRecordReadsBack(voicebuild::RecordLayout layout, const char *language,
                                  const voicebuild::UnitRecord &r,
                                  const std::vector<SignedFeature> &features) {
    const std::string record = voicebuild::unitRecord(layout, r);
    LanguageTag tag;
    ASSERT_EQ(tag.parse(language), 0);
    std::unique_ptr<UnitDescriptor> d = createUnitDescriptor(tag, DICO_SPC);
    ASSERT_NE(d, nullptr) << language;
    ASSERT_EQ(static_cast<int>(record.size()), d->getRecordSize()) << language;
    EXPECT_STREQ(voicebuild::layoutName(layout), d->getName());
    std::vector<uint8_t> entry(8 + record.size());
    std::memcpy(entry.data() + 8, record.data(), record.size());
    int16_t duration = 0;
    d->getLeftDuration(&duration, entry.data());
    EXPECT_EQ(duration, r.leftDuration);
    d->getRightDuration(&duration, entry.data());
    EXPECT_EQ(duration, r.rightDuration);
    for (const SignedFeature &f : features) {
        int8_t v = 0;
        const int got = ((*d).*f.get)(&v, entry.data());
        if (!f.present) {
            EXPECT_NE(got, 0) << language << " " << f.expected;
            continue;
        }
        EXPECT_EQ(got, 0) << language << " " << f.expected;
        EXPECT_EQ(v, f.expected) << language;
    }
    uint8_t flag = 0;
    EXPECT_EQ(d->getRightUncuttable(&flag, entry.data()), 0);
    EXPECT_EQ(flag, r.rightUncuttable ? 1 : 0);
    EXPECT_EQ(d->getLeftJoinClass(&flag, entry.data()), 0);
    EXPECT_EQ(flag, r.leftJoinClass);
}

} // namespace tessivane::test
