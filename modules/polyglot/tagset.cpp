#include "modules/polyglot/tagset.h"

#include <cstring>

namespace tessivane {

namespace {

// The tree of a language without tag set: one empty symbol, so only the empty tag is valid.
const TagNode emptyTree[] = {{0, "", nullptr, nullptr}};

size_t bodyLength(const char *text, size_t length) {
    const void *u = length ? memchr(text, '_', length) : nullptr;
    return u ? static_cast<const char *>(u) - text : length;
}

// One walk down the tree over a body.
struct Walk {
    const char *text;
    size_t length; // of the body
    size_t pos = 0;
    const TagNode *node;

    bool ended() const { return pos >= length; }
    // The symbol of the current position that the body continues with, or null.
    // The first byte is compared before the rest, as most alternatives differ there.
    const TagNode *take() const {
        const size_t left = length - pos;
        const char *at = text + pos;
        for (const TagNode *n = node; n; n = n->alternative) {
            const uint32_t k = n->length;
            if (k == 0)
                return n;
            if (k <= left && n->symbol[0] == at[0] &&
                (k == 1 || memcmp(n->symbol + 1, at + 1, k - 1) == 0))
                return n;
        }
        return nullptr;
    }
};

// The length of the tag at p, up to "/", ";" or the end, and its "_" (null for none).
size_t tagSpan(const char *p, const char *&suffix) {
    suffix = nullptr;
    size_t n = 0;
    for (;; n++) {
        const char c = p[n];
        if (c == '/' || c == ';' || c == 0)
            return n;
        if (c == '_' && !suffix)
            suffix = p + n;
    }
}

bool isWildcard(const TagNode *n) {
    return n->length == 1 && n->symbol[0] == '.';
}

bool sameSymbol(const TagNode *x, const TagNode *y) {
    return x == y || (x->length == y->length && memcmp(x->symbol, y->symbol, x->length) == 0);
}

// Appends a symbol to the output, when one is kept; false when it does not fit.
bool put(char *out, size_t size, size_t &written, const TagNode *n) {
    if (!out)
        return true;
    if (written + n->length >= size)
        return false;
    memcpy(out + written, n->symbol, n->length);
    written += n->length;
    return true;
}

} // namespace

TagSet::TagSet(const TagNode *tree) : root(tree ? tree : emptyTree) {}

int TagSet::isValid(const char *text, size_t length) const {
    Walk w{text, bodyLength(text, length), 0, root};
    while (w.node) {
        const TagNode *n = w.take();
        if (!n)
            return 0;
        w.pos += n->length;
        w.node = n->next;
        if (n->length == 0 && w.node && w.node <= n)
            return 0; // a malformed tree must not loop
    }
    return w.ended() ? 1 : 0;
}

long TagSet::walk(const char *a, size_t lengthA, const char *b, size_t lengthB, char *out,
                  size_t size) const {
    // While the walks stand at one node they take symbols that must agree; a symbol is taken
    // only where the body begins with its text, and the walks separate only at a wildcard. So
    // bodies whose first bytes differ, neither the wildcard's, never agree.
    if (lengthA && lengthB && a[0] != b[0] && a[0] != '.' && b[0] != '.')
        return -1;
    size_t written = 0;
    Walk wa{a, lengthA, 0, root};
    Walk wb{b, lengthB, 0, root};
    // Each step consumes a symbol and moves one walk to a later node, so this ends.
    while (wa.node || wb.node) {
        if (wa.node == wb.node) {
            const TagNode *sa = wa.take();
            const TagNode *sb = wb.take();
            if (!sa || !sb)
                return -1;
            if (!sameSymbol(sa, sb) && !isWildcard(sa) && !isWildcard(sb))
                return -1;
            if (!put(out, size, written, isWildcard(sa) ? sb : sa))
                return -1;
            wa.pos += sa->length;
            wb.pos += sb->length;
            wa.node = sa->next;
            wb.node = sb->next;
            if (sa->length == 0 && sb->length == 0 && wa.node == wb.node && wa.node &&
                wa.node <= sa)
                return -1;
            continue;
        }
        // The walk standing at the earlier node advances alone until they meet again.
        Walk &solo = (!wb.node || (wa.node && wa.node < wb.node)) ? wa : wb;
        const TagNode *s = solo.take();
        if (!s || (s->length == 0 && (!s->next || s->next <= solo.node)))
            return -1;
        if (!put(out, size, written, s))
            return -1;
        solo.pos += s->length;
        solo.node = s->next;
        if (!solo.node)
            return -1; // the tag ends before the walks meet
    }
    if (!wa.ended() || !wb.ended())
        return -1;
    if (out) {
        if (written >= size)
            return -1;
        out[written] = 0;
    }
    return static_cast<long>(written);
}

int TagSet::compareBodies(const char *a, size_t lengthA, const char *b, size_t lengthB) const {
    lengthA = bodyLength(a, lengthA);
    lengthB = bodyLength(b, lengthB);
    if (lengthA == 0 || lengthB == 0)
        return lengthA == lengthB ? 0 : 1;
    return walk(a, lengthA, b, lengthB, nullptr, 0) < 0 ? 1 : 0;
}

int TagSet::compareWithSuffix(const char *a, const char *suffixA, size_t lengthA, const char *b,
                              const char *suffixB, size_t lengthB) const {
    // A suffix marks the first "_", so the body before it holds none.
    size_t bodyA = suffixA ? suffixA - a : bodyLength(a, lengthA);
    size_t bodyB = suffixB ? suffixB - b : bodyLength(b, lengthB);
    if (bodyA == 0 || bodyB == 0) {
        if (bodyA != bodyB)
            return 1;
    } else if (walk(a, bodyA, b, bodyB, nullptr, 0) < 0) {
        return 1;
    }
    if (suffixA && suffixB) {
        size_t na = lengthA - bodyA, nb = lengthB - bodyB;
        if (na != nb || memcmp(suffixA, suffixB, na) != 0)
            return 1;
    }
    return 0;
}

int TagSet::compareTags(const char *a, size_t lengthA, const char *b, size_t lengthB) const {
    size_t ba = bodyLength(a, lengthA), bb = bodyLength(b, lengthB);
    return compareWithSuffix(a, ba < lengthA ? a + ba : nullptr, lengthA, b,
                             bb < lengthB ? b + bb : nullptr, lengthB);
}

size_t TagSet::unify(const char *a, size_t lengthA, const char *b, size_t lengthB, char *out,
                     size_t size) const {
    lengthA = bodyLength(a, lengthA);
    lengthB = bodyLength(b, lengthB);
    if (!out || size == 0)
        return 0;
    if (lengthA == 0 || lengthB == 0) {
        out[0] = 0;
        return 0;
    }
    long n = walk(a, lengthA, b, lengthB, out, size);
    if (n <= 0) {
        out[0] = 0;
        return 0;
    }
    return static_cast<size_t>(n);
}

size_t TagSet::unifyWithSuffix(const char *a, size_t lengthA, const char *b, size_t lengthB,
                               char *out, size_t size) const {
    size_t ba = bodyLength(a, lengthA), bb = bodyLength(b, lengthB);
    const char *suffix = nullptr;
    size_t suffixLength = 0;
    if (ba < lengthA && bb < lengthB) {
        if (lengthA - ba != lengthB - bb || memcmp(a + ba, b + bb, lengthA - ba) != 0)
            return 0;
    }
    if (ba < lengthA) {
        suffix = a + ba;
        suffixLength = lengthA - ba;
    } else if (bb < lengthB) {
        suffix = b + bb;
        suffixLength = lengthB - bb;
    }
    size_t n = unify(a, ba, b, bb, out, size);
    if (n == 0 || n + suffixLength >= size) {
        if (size)
            out[0] = 0;
        return 0;
    }
    if (suffixLength) // no suffix: nothing to copy, and suffix may be null
        memcpy(out + n, suffix, suffixLength);
    out[n + suffixLength] = 0;
    return n + suffixLength;
}

int TagSet::matchIn(const char *tag, const char *suffix, size_t length, const char *list,
                    bool firstGroupOnly) const {
    if (!list)
        return 0;
    const char *p = list;
    for (;;) {
        const char *s;
        size_t n = tagSpan(p, s);
        if (compareWithSuffix(tag, suffix, length, p, s, n) == 0)
            return 1;
        char stop = p[n];
        if (stop == 0 || (stop == ';' && firstGroupOnly))
            return 0;
        p += n + 1;
    }
}

int TagSet::matchFirstGroup(const char *tag, const char *suffix, size_t length,
                            const char *list) const {
    return matchIn(tag, suffix, length, list, true);
}

int TagSet::matchAny(const char *tag, const char *suffix, size_t length, const char *list) const {
    return matchIn(tag, suffix, length, list, false);
}

int TagSet::matchTag(const char *tag, size_t length, const char *list) const {
    size_t b = bodyLength(tag, length);
    return matchAny(tag, b < length ? tag + b : nullptr, length, list);
}

int TagSet::matchList(const char *patterns, const char *tags) const {
    if (!patterns || !tags)
        return 0;
    const char *p = patterns;
    for (;;) {
        const char *u;
        size_t n = tagSpan(p, u);
        if (matchFirstGroup(p, u, n, tags))
            return 1;
        if (p[n] != '/')
            return 0;
        p += n + 1;
    }
}

int TagSet::matchAlternatives(const char *listA, const char *listB) const {
    if (!listA || !listB)
        return 0;
    const char *p = listA;
    for (;;) {
        const char *u;
        size_t n = tagSpan(p, u);
        if (matchAny(p, u, n, listB))
            return 1;
        if (p[n] == 0)
            return 0;
        p += n + 1;
    }
}

void TagSet::compile(const char *text, size_t length, int32_t group, CompiledTags &out) const {
    // A walk longer than this, or one whose empty symbol leads back, is compared as text.
    constexpr uint32_t MAX_STEPS = 64;
    CompiledTag t{};
    t.text = text;
    t.length = static_cast<uint32_t>(length);
    t.body = static_cast<uint32_t>(bodyLength(text, length));
    t.firstStep = static_cast<uint32_t>(out.steps.size());
    t.group = group;
    Walk w{text, t.body, 0, root};
    while (w.node) {
        const TagNode *n = w.take();
        if (!n)
            break;
        if (t.steps == MAX_STEPS || (n->length == 0 && n->next && n->next <= n)) {
            t.raw = true;
            break;
        }
        out.steps.push_back({w.node, n, isWildcard(n)});
        t.steps++;
        w.pos += n->length;
        w.node = n->next;
    }
    t.tail = w.node;
    t.ended = !w.node && w.ended();
    if (t.raw) {
        out.steps.resize(t.firstStep);
        t.steps = 0;
    }
    out.tags.push_back(t);
}

int TagSet::compareCompiled(const CompiledTag &a, const TagWalkStep *stepsA, const CompiledTag &b,
                            const TagWalkStep *stepsB) const {
    if (a.body == 0 || b.body == 0) {
        if (a.body != b.body)
            return 1;
    } else if (a.raw || b.raw) {
        if (walk(a.text, a.body, b.text, b.body, nullptr, 0) < 0)
            return 1;
    } else {
        // walk() over the stored steps: each walk's own steps do not depend on the other's.
        const TagWalkStep *sa = stepsA + a.firstStep, *sb = stepsB + b.firstStep;
        const TagWalkStep *endA = sa + a.steps, *endB = sb + b.steps;
        const TagNode *na = sa < endA ? sa->head : a.tail;
        const TagNode *nb = sb < endB ? sb->head : b.tail;
        while (na || nb) {
            if (na == nb) {
                if (sa == endA || sb == endB)
                    return 1;
                // Both symbols are the first of one node's list that their bodies continue
                // with, so they have the same text only when they are the same node.
                if (sa->symbol != sb->symbol && !sa->wildcard && !sb->wildcard)
                    return 1;
                const TagNode *x = sa->symbol, *y = sb->symbol;
                ++sa;
                ++sb;
                na = sa < endA ? sa->head : a.tail;
                nb = sb < endB ? sb->head : b.tail;
                if (x->length == 0 && y->length == 0 && na == nb && na && na <= x)
                    return 1;
                continue;
            }
            const bool soloA = !nb || (na && na < nb);
            const TagWalkStep *&s = soloA ? sa : sb;
            if (s == (soloA ? endA : endB))
                return 1;
            const TagNode *n = s->symbol;
            const TagNode *from = soloA ? na : nb;
            if (n->length == 0 && (!n->next || n->next <= from))
                return 1;
            ++s;
            const TagNode *next = s < (soloA ? endA : endB) ? s->head : (soloA ? a.tail : b.tail);
            if (!next)
                return 1;
            (soloA ? na : nb) = next;
        }
        if (!a.ended || !b.ended)
            return 1;
    }
    if (a.body < a.length && b.body < b.length) {
        size_t na = a.length - a.body, nb = b.length - b.body;
        if (na != nb || memcmp(a.text + a.body, b.text + b.body, na) != 0)
            return 1;
    }
    return 0;
}

} // namespace tessivane
