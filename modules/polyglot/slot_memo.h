#pragma once
// A bounded memo of answers by text: each key has the one slot its hash gives, and a key meeting
// another's slot takes it over. Keys are never empty (an empty slot is unused).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessivane {

template <class Answer, size_t Slots> class SlotMemo {
    static_assert(Slots > 0 && (Slots & (Slots - 1)) == 0, "a power of two");

public:
    // The answer kept for key, else make() kept and returned; make must not come back to this
    // memo.
    template <class Make> const Answer &answer(std::string_view key, Make make) {
        if (slots_.empty())
            slots_.resize(Slots);
        Slot &slot = slots_[std::hash<std::string_view>{}(key) & (Slots - 1)];
        if (slot.key != key) {
            slot.key.clear(); // unused until its answer is whole
            slot.answer = make();
            slot.key.assign(key);
        }
        return slot.answer;
    }
    void clear() { slots_.clear(); }

private:
    struct Slot {
        std::string key;
        Answer answer{};
    };
    std::vector<Slot> slots_; // made on first use
};

} // namespace tessivane
