#pragma once
#include <memory>
#include <string>
#include <vector>

#include "kernel/core/reporter.h"
#include "kernel/items/items.h"

namespace tessivane {

// The unit-ID lists of a pronunciation "[ids]ph[ids]ph...[ids]": one IDS item per list that
// holds numbers (null for an empty list), in order, owned until they are handed to a fifo.
class UnitIdLists {
public:
    explicit UnitIdLists(const Reporter *module) : module(module) {}

    // Splits the pronunciation into its plain phoneme text and its lists: 0 (also for a
    // pronunciation without lists: count 0 and no text), 1 or 2 on a failure (warned).
    int parse(const char *pronunciation, bool english, std::string &plain);
    // Gives the word one _items entry per list: the bytes 1, 20 for an IDS item, 0 for none.
    void attach(LngstItem &word) const;
    void clear() { items.clear(); }

    int count() const { return static_cast<int>(items.size()); }
    std::vector<std::unique_ptr<IdsItem>> items;

private:
    int parseList(const char *&p);
    int copyPhoneme(const char *&p, bool english, std::string &plain);

    const Reporter *module;
};

} // namespace tessivane
