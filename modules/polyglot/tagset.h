#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessivane {

// One symbol of a tag position. alternative: the next symbol of the same position; next: the
// first symbol of the following position, null when the symbol ends a tag. Nodes are stored
// position by position in one array, so their addresses give the storage order.
struct TagNode {
    uint32_t length;
    const char *symbol;
    const TagNode *alternative;
    const TagNode *next;
};

// One step of a tag body's walk down the tree: the node the step starts at (the first symbol of
// its position) and the symbol the body continues with there.
struct TagWalkStep {
    const TagNode *head;
    const TagNode *symbol;
    bool wildcard; // the symbol is "."
};

// A tag of a list, its body walked down the tree once so that comparing it with other compiled
// tags follows the stored steps instead of matching symbol texts again. Steps index the
// CompiledTags that holds it.
struct CompiledTag {
    const char *text;
    uint32_t length;
    uint32_t body; // length of the part before "_"
    uint32_t firstStep;
    uint32_t steps;
    // Where the walk stopped: null when it ran off the tree's last position, else the node at
    // which no symbol continues the body.
    const TagNode *tail;
    int32_t group; // the ";" group of the list
    bool ended;    // the walk ran off the tree with the whole body read
    bool raw;      // a walk too long or looping: compared as text
};

// Compiled tags and their steps, kept for reuse: clear() keeps the storage.
struct CompiledTags {
    std::vector<CompiledTag> tags;
    std::vector<TagWalkStep> steps;
    void clear() {
        tags.clear();
        steps.clear();
    }
};

// Position-coded grammatical tags of a language: validation, compatibility, unification and
// matching against "/"- and ";"-separated tag lists. Compare results are 0 when the tags agree.
class TagSet {
public:
    // A null tree is that of a language without tag set: only the empty tag is valid.
    explicit TagSet(const TagNode *root = nullptr);

    const TagNode *getRoot() const { return root; }

    int isValid(const char *text, size_t length) const;
    int compareBodies(const char *a, size_t lengthA, const char *b, size_t lengthB) const;
    // suffix: the position of the tag's "_", or null when it has none.
    int compareWithSuffix(const char *a, const char *suffixA, size_t lengthA, const char *b,
                          const char *suffixB, size_t lengthB) const;
    int compareTags(const char *a, size_t lengthA, const char *b, size_t lengthB) const;
    size_t unify(const char *a, size_t lengthA, const char *b, size_t lengthB, char *out,
                 size_t size) const;
    size_t unifyWithSuffix(const char *a, size_t lengthA, const char *b, size_t lengthB, char *out,
                           size_t size) const;
    int matchFirstGroup(const char *tag, const char *suffix, size_t length, const char *list) const;
    int matchAny(const char *tag, const char *suffix, size_t length, const char *list) const;
    int matchTag(const char *tag, size_t length, const char *list) const;
    int matchList(const char *patterns, const char *tags) const;
    int matchAlternatives(const char *listA, const char *listB) const;

    // Appends the tag text[0, length) of group group to out, compiled against this tree.
    void compile(const char *text, size_t length, int32_t group, CompiledTags &out) const;
    // compareTags of two compiled tags, whose steps are stepsA and stepsB.
    int compareCompiled(const CompiledTag &a, const TagWalkStep *stepsA, const CompiledTag &b,
                        const TagWalkStep *stepsB) const;

private:
    // Walks both bodies; writes the unification to out when given. -1 when incompatible.
    long walk(const char *a, size_t lengthA, const char *b, size_t lengthB, char *out,
              size_t size) const;
    int matchIn(const char *tag, const char *suffix, size_t length, const char *list,
                bool firstGroupOnly) const;

    const TagNode *root;
};

} // namespace tessivane
