// Cost of the item fifo operations and of serialising and parsing a stream of items.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "kernel/items/item_fifo.h"
#include "kernel/items/items.h"
#include "kernel/items/serialize.h"

using namespace tessivane;

namespace {

constexpr int fifoItems = 1000000;
// A multiple of five, so mixedItems makes each of its five kinds equally often, 20,000 times.
constexpr int streamItems = 100000;

// Push a million items, lock and unlock each, then remove them from the oldest end.
void BM_FifoPushLockUnlockRemove(benchmark::State &state) {
    // Plain pointers, because the fifo takes over the items on the push. The vector is sized once
    // outside the loop and its entries are overwritten on each pass.
    std::vector<Item *> items(fifoItems);
    for (auto _ : state) {
        ItemFifo fifo;
        for (int i = 0; i < fifoItems; ++i) {
            auto item = std::make_unique<SgmItem>();
            // Taken before the move, which leaves the unique_ptr null.
            items[i] = item.get();
            fifo.pushItem(std::move(item), 0);
        }
        // Each step goes over the whole list before the next starts, so at the end of this loop a
        // million items are locked at once.
        for (Item *item : items)
            fifo.lockItem(item);
        for (Item *item : items)
            fifo.unlockItem(item);
        for (Item *item : items)
            fifo.removeItem(item, true);
        benchmark::DoNotOptimize(fifo.oldest);
    }
    state.SetItemsProcessed(state.iterations() * fifoItems);
}
BENCHMARK(BM_FifoPushLockUnlockRemove)->Unit(benchmark::kMillisecond);

// A stream of words, phonemes, breaks, pauses and signal blocks, as a voice produces them.
std::vector<std::unique_ptr<Item>> mixedItems() {
    std::vector<std::unique_ptr<Item>> items;
    // 160 samples at the 16000 Hz set below make a block of 10 ms.
    std::vector<int16_t> samples(160, 100);
    for (int i = 0; i < streamItems; ++i) {
        // The kinds alternate item by item, so neighbours in the stream always differ in type.
        switch (i % 5) {
        case 0: {
            auto word = std::make_unique<LngstItem>();
            word->word = "bonjour";
            word->tag = "NOM";
            word->xsc = "b o~ Z u R";
            items.push_back(std::move(word));
            break;
        }
        case 1: {
            auto pho = std::make_unique<PhoItem>();
            pho->label = "o~";
            const int32_t pitch[] = {120, 125, 130};
            const uint8_t voicing[] = {1, 1, 1};
            // The count has to match the length of both arrays, one voicing value for each pitch
            // value.
            pho->addPitchPoints(3, pitch, voicing);
            items.push_back(std::move(pho));
            break;
        }
        case 2: {
            auto sgm = std::make_unique<SgmItem>();
            sgm->code = SGM_MEL;
            items.push_back(std::move(sgm));
            break;
        }
        case 3: {
            auto sil = std::make_unique<SilItem>();
            sil->duration = 125;
            items.push_back(std::move(sil));
            break;
        }
        default: {
            auto sig = std::make_unique<SigItem>();
            sig->appendSamples(samples.data(), static_cast<int>(samples.size()), 0);
            sig->frequency = 16000;
            items.push_back(std::move(sig));
        }
        }
    }
    return items;
}

void BM_SerialiseMixed(benchmark::State &state) {
    auto items = mixedItems();
    std::vector<std::unique_ptr<DataLink>> links;
    // Wrapped before the timed loop, so only the writing is measured. The unique_ptrs left in
    // items are null from here on.
    for (auto &item : items)
        links.push_back(std::make_unique<DataLink>(nullptr, std::move(item)));
    size_t bytes = 0;
    for (auto _ : state) {
        // A new buffer for each pass, so the cost of growing it is part of the result.
        GrowableBuffer out;
        for (auto &link : links)
            link->write(out);
        // Each pass writes the same links, so the length of the last one times the iterations
        // gives the total.
        bytes = out.length;
        benchmark::DoNotOptimize(out.data);
    }
    state.SetItemsProcessed(state.iterations() * streamItems);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_SerialiseMixed)->Unit(benchmark::kMillisecond);

void BM_ParseMixed(benchmark::State &state) {
    auto items = mixedItems();
    GrowableBuffer stream;
    for (auto &item : items) {
        // The link lives for one turn only; what stays is its bytes in the stream.
        DataLink link(nullptr, std::move(item));
        link.write(stream);
    }
    for (auto _ : state) {
        ItemFifo fifo;
        // A new reader starts again at the head of the same bytes on each pass.
        BinaryReader reader(stream.data, stream.length);
        // No item count is kept: the loop relies on each read consuming exactly what one write
        // produced.
        while (reader.remaining() > 0) {
            auto *link = new DataLink(nullptr);
            // The link goes into the fifo empty and is filled there, so the pointer is still used
            // after the push.
            fifo.push(link);
            link->read(reader);
        }
        benchmark::DoNotOptimize(fifo.newest);
    }
    state.SetItemsProcessed(state.iterations() * streamItems);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.length));
}
BENCHMARK(BM_ParseMixed)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
