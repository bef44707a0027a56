#include "modules/es/es_phonsyl.h"

#include <memory>
#include <new>

#include <tessivane/io.h>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"
#include "kernel/voice/phoneme_list.h"

namespace tessivane {

EsPhonsylModule::EsPhonsylModule(const Reporter *owner) : PhonsylModule(owner, TESSIVANE_CP1252) {}

void EsPhonsylModule::prepare() {
    fricative_ = phonemes ? phonemes->getPhoneme("F") : nullptr;
}

size_t EsPhonsylModule::lookupPhonemes(const char *transcription, size_t length,
                                       PhonsylEntry *entries) {
    return lookupSymbols(transcription, length, entries);
}

void EsPhonsylModule::checkWordEdges(const char *texts, PhonsylEntry *entries, size_t count) {
    syllabifyByOnsets(texts, entries, count, fricative_);
}

void EsPhonsylModule::emitPhonemes(PhonsylEntry *entries, size_t count) {
    const Item *at = nullptr;
    int32_t syllable = 0;
    int16_t stressed = 0;
    auto insert = [&](std::unique_ptr<Item> item) {
        DataLink *link =
            at ? insertItemAfter(at, std::move(item), 0) : pushItem(std::move(item), 0);
        at = link->item.get();
    };
    auto mark = [&](int16_t value) {
        auto slb = std::unique_ptr<SgmItem>(new (std::nothrow) SgmItem());
        if (!slb)
            fail(this, ERR_MEMORY, "es_phonsyl: out of memory");
        slb->code = SGM_SLB;
        slb->number = value;
        insert(std::move(slb));
    };
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].item) {
            at = entries[i].item;
            if (utteranceStart) {
                mark(-1);
                utteranceStart = 0;
            }
        }
        const Phoneme &phoneme = *entries[i].phoneme;
        auto pho = std::unique_ptr<PhoItem>(new (std::nothrow) PhoItem(phoneme));
        if (!pho || !pho->label)
            fail(this, ERR_MEMORY, "es_phonsyl: out of memory");
        insert(std::move(pho));
        if (phoneme.phonemeClass == 2)
            stressed = phoneme.name.size() == 2 ? 1 : 0;
        if (i + 1 == count || entries[i + 1].syllable != syllable) {
            mark(stressed);
            if (i + 1 < count)
                syllable = entries[i + 1].syllable;
        }
    }
}

ProcessingModule *createEsPhonsylModule(const Reporter *owner) {
    return new (std::nothrow) EsPhonsylModule(owner);
}

} // namespace tessivane
