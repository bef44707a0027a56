#pragma once
// A word's break level from its tags, which depends on the tag string alone: the phrasing
// modules match their tag patterns once per tag the chain meets rather than once per word.
#include <string>
#include <unordered_map>

namespace tessivane {

class TagLevels {
public:
    // The level of tag, given by level(tag) the first time that tag is seen.
    template <class Level> int get(const std::string &tag, Level &&level) {
        if (auto known = levels_.find(tag); known != levels_.end())
            return known->second;
        const int value = level(tag.c_str());
        if (levels_.size() >= 4096) // tag combinations are few; a bound all the same
            levels_.clear();
        levels_.emplace(tag, value);
        return value;
    }

private:
    std::unordered_map<std::string, int> levels_;
};

} // namespace tessivane
