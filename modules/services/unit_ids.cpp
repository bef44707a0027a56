/*
 * Splits a pronunciation such as "[1,2]a[3]b[4]" into plain phoneme text and unit-ID lists. The
 * parse reads one list, then alternates phoneme and list, both helpers moving the same text
 * pointer forward. The lists collect in items, from which attach later describes them to a word,
 * so attach has to run before they are cleared or handed on. A failed parse leaves neither text
 * nor lists behind.
 */
#include "modules/services/unit_ids.h"

#include <cstdint>
#include <cstring>

namespace tessivane {

// Expects p at '[' and on success leaves it just past ']'. Empty entries are skipped, so "[5,,7]"
// gives 5 and 7, while "[]" stores a null that keeps the list's place in the order.
int UnitIdLists::parseList(const char *&p) {
    if (*p != '[') {
        module->reportWarning("Missing unit ID list before first phoneme in pronunciation");
        return 1;
    }
    ++p;
    auto ids = makeOwned<IdsItem>();
    if (*p == '+') {
        ids->action = 1;
        ++p;
    }
    for (;;) {
        if (*p == '\0')
            return 1;
        if (*p == ']') {
            ++p;
            break;
        }
        if (*p == ',') {
            ++p;
            continue;
        }
        if (*p < '0' || *p > '9') {
            module->reportWarning("Bad number in unit ID given in pronunciation");
            return 1;
        }
        int64_t value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            // Testing after each digit keeps value at or below INT32_MAX before the next
            // multiplication, so a long run of digits cannot overflow the 64 bits.
            if (value > INT32_MAX) {
                module->reportWarning("Bad number in unit ID given in pronunciation");
                return 1;
            }
            ++p;
        }
        if (value == 0 || (*p != ',' && *p != ']')) {
            if (*p == '\0')
                return 1;
            module->reportWarning("Bad number in unit ID given in pronunciation");
            return 1;
        }
        if (ids->idCount == INT16_MAX) {
            // An IDS item counts its units in 16 bits.
            module->reportWarning("Too many unit IDs given in pronunciation");
            return 1;
        }
        ids->addId(static_cast<int32_t>(value));
    }
    items.push_back(ids->idCount > 0 ? std::move(ids) : nullptr);
    return 0;
}

// For "[1]ab[2]c[3]" the plain text becomes ab"c when not English, as only symbols longer than one
// character get the quote, and "ab c" in English, once parse has dropped the last space.
int UnitIdLists::copyPhoneme(const char *&p, bool english, std::string &plain) {
    const char *next = std::strchr(p, '[');
    std::string symbol(p, next ? static_cast<size_t>(next - p) : std::strlen(p));
    if (!next) {
        module->reportWarning("Missing unit ID list after phoneme '%s' in pronunciation",
                              symbol.c_str());
        return 1;
    }
    plain += symbol;
    if (english)
        plain += ' ';
    else if (symbol.size() > 1)
        plain += '"';
    p = next;
    return 0;
}

int UnitIdLists::parse(const char *pronunciation, bool english, std::string &plain) {
    clear();
    plain.clear();
    if (!pronunciation || !*pronunciation || !std::strchr(pronunciation, '[') ||
        !std::strchr(pronunciation, ']'))
        return 0;
    const char *p = pronunciation;
    if (int r = parseList(p)) {
        clear();
        return r;
    }
    while (*p) {
        if (copyPhoneme(p, english, plain) != 0 || parseList(p) != 0) {
            clear();
            plain.clear();
            return 1;
        }
    }
    if (items.size() < 2) {
        clear();
        plain.clear();
        return 2;
    }
    if (english && !plain.empty() && plain.back() == ' ')
        plain.pop_back();
    return 0;
}

void UnitIdLists::attach(LngstItem &word) const {
    const int n = count();
    word._items = allocateArray<std::unique_ptr<uint8_t[]>>(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (items[static_cast<size_t>(i)]) {
            word._items[i] = allocateArray<uint8_t>(2);
            word._items[i][0] = 1;
            word._items[i][1] = ITEM_IDS;
        } else {
            // The byte is not written here, so the 0 that stands for no item relies on what
            // allocateArray returns.
            word._items[i] = allocateArray<uint8_t>(1);
        }
    }
    word.itemListCount = n;
}

} // namespace tessivane
