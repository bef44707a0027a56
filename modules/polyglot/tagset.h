#pragma once
#include <cstddef>
#include <cstdint>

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

private:
    // Walks both bodies; writes the unification to out when given. -1 when incompatible.
    long walk(const char *a, size_t lengthA, const char *b, size_t lengthB, char *out,
              size_t size) const;
    int matchIn(const char *tag, const char *suffix, size_t length, const char *list,
                bool firstGroupOnly) const;

    const TagNode *root;
};

} // namespace tessivane
