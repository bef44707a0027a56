#!/usr/bin/env python3
"""Trains the English letter-to-sound rules on the training nine tenths of the installed
pronouncing dictionary (Debian festlex-cmu; the held-out tenth is the one en_cmu_lexicon.py
leaves out, CRC-32 of the spelling 0 modulo 10) and writes them in the rule source format that
`tessivane-lexc rules` compiles (modules/en/en_rules_source.h), together with the stress pattern
table of data/en/en_stress_patterns.tsv's format (--stress).

    en_lts_rules.py [--cmu FILE] [--poslex FILE] -o RULES.txt --marks MARKS.tsv
                    [--stress STRESS.tsv] [--dev]

Method. Letters and phones are aligned one letter to none, one or two phones by the
expectation-maximisation of Black, Lenzo and Pagel (Issues in building general letter to sound
rules, ESCA Speech Synthesis Workshop, 1998): the probability of each letter's phones is counted
over every alignment a word allows, then the words are aligned by dynamic programming on those
probabilities and counted again, six times over. The aligned letters then give, per letter, a
tree of letter contexts (after Daelemans and van den Bosch's IGTree, Language-independent
data-oriented grapheme-to-phoneme conversion, 1996), each node widening its context by one letter
on the side that reads more of its training letters right (the choice of feature by gain of
decision-tree induction, Quinlan 1986), to twelve letters in all and seven a side: a context's
rule is kept where its most frequent reading differs from the one its shorter context gives, for
at least MIN_GAIN more letters. Each rule is a symbol whose grapheme is the letter with its contexts
as conditions (\\- left, \\+ right, ^ and $ the word's edges); a longer context weighs more, so
the most specific rule that holds is read: along a tree's branch the contexts nest, and two
branches differ in a letter, so no two rules of one weight both hold.

Stress. Most letters read wrong are vowels, a full one for a reduced one or the other way: the
rules are trained on, and read, spellings whose stressed vowel letters are in capitals
(data/en/en_stress_marks.tsv, the weights of the features that choose them; see "The stressed
vowel letters" below), so that a vowel's tree is a stressed one's or an unstressed one's. With the
dictionary's own stress the development words would read 68.8 % right. Tried and not taken:
one run or two marked together, with features of the whole word beside the run's own, read
the development words through the whole transcriber (tools/gen/en_dev_score.sh) at 63.02 % from
62.12 %, but the held-out words (read once, for that model) at 62.33 % against 62.34 %, and the
other tenths (--dev-tenth 2 and 3) gained 0.1 to 0.2 points: the first tenth's gain was its own
chance, so a setting is best judged on several tenths. With the chosen marks
(the best-scored run among the dictionary's stressed ones in 93 % of the development words)
they read 62.10 % and 91.64 % of the phones, from 60.87 % and 91.49 % unmarked (ten rounds in
place of six, 62.29 %; with the first four letters, the run with two letters a side, and the
last six letters as further features, 62.36 % but 140,636 weights). Each vowel run judged
stressed or not on its own (a perceptron over the same features with a sign for a label, every
run of a positive score marked, so that a word may have two, as 19 % of the development words
have in the dictionary) read 62.68 % of the development words and 91.82 % of their phones, but
61.86 % and 91.62 % of the held-out words (read once, for the model that would have been
committed): not taken. The development figures score the rules' own readings, the held-out ones
the whole transcriber's. Marks chosen by
the longest suffix (70 % of the words' stress right), by per-letter trees of the kind of the
rules (73 %), or only on the vowel itself with the contexts unmarked, read fewer words than no
marks (58.6 to 61.0 %), as do trees that take the marks of the first reading's full vowels.

The stress table: per tag of the tag lexicon and pattern of syllable weights (computed as the
transcriber computes them) the dictionary's most frequent stress pattern over the training
words, kept where it differs from what the default rule gives for at least STRESS_MIN_GAIN
words.

--dev trains without a development tenth of the training words (CRC-32 1 modulo 10) and prints
the rules' scores on it, read as the rule engine reads them, with the letters read wrong by kind
and the most frequent of them, to choose the settings with; it writes the rules (and marks) so
trained, which tools/gen/en_dev_score.sh scores on the development words through the whole
transcriber, as the held-out words are scored. On it (unmarked spellings) the
settings here, every context that tells its letters apart (MIN_GAIN 1) to twelve letters and
seven a side, read 60.87 % of the words and 91.49 % of the phones with 50,040 rules; eight
letters and five a side with MIN_GAIN 2 read 58.37 % and 91.00 % (11,950 rules); fourteen and
eight, or sixteen and ten, add no more (60.89 %, 50,304 and 50,466 rules); pruning the MIN_GAIN 1
contexts to those seen twice (13,590 rules) loses the gain (58.0 %); the widening side chosen by
entropy (60.80 %), the union of two trees' rules (60.67 %), twelve alignment rounds (60.92 %)
or a dearer two-phone emission (60.80 %) gain nothing. The rule engine's index keeps the many
rules cheap: it looks for the heaviest rule that holds alone.

Deterministic: the same dictionaries give the same files."""
import argparse
import math
import os
import sys
from collections import Counter, defaultdict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genlib  # noqa: E402
import en_cmu_lexicon as lexicon  # noqa: E402

MARKS = {".", "*", "~", "-", "+", "|"}
LETTERS = set("abcdefghijklmnopqrstuvwxyz'")
# The widest context of a rule: letters in all, letters a side.
MAX_CONTEXT, MAX_SIDE = 12, 7
MIN_GAIN = 1
STRESS_MIN_GAIN = 2
ITERATIONS = 6
STAMP = "en-trained-rules-4"
UNSEEN = 30.0  # the cost of an emission never counted


def training_words(cmu):
    """(word, phones, reading) of the training words whose letters the rules read."""
    out = []
    for word, variants in sorted(cmu.items()):
        if lexicon.held_out(word) or not set(word) <= LETTERS:
            continue
        reading = variants[0][1]
        phones = [t for t in reading.split() if t not in MARKS]
        if phones and len(phones) <= 2 * len(word):
            out.append((word, phones, reading))
    return out


def initial_costs(words):
    """Costs of each letter's emissions from every alignment a word allows: each letter counts
    each phone of the word near its place, and none."""
    counts = defaultdict(Counter)
    for word, phones, _ in words:
        n, m = len(word), len(phones)
        for i, letter in enumerate(word):
            centre = i * m / n
            for j in range(max(0, int(centre) - 2), min(m, int(centre) + 3)):
                counts[letter][phones[j]] += 1
                if j + 1 < m:
                    counts[letter][phones[j] + " " + phones[j + 1]] += 0.05
            counts[letter][""] += 1
    return costs_of(counts)


def costs_of(counts):
    costs = {}
    for letter, emitted in counts.items():
        total = sum(emitted.values())
        costs[letter] = {e: -math.log(c / total) for e, c in emitted.items()}
    return costs


def align(word, phones, costs):
    """The cheapest alignment: the emission of each letter ("" none), or None."""
    n, m = len(word), len(phones)
    inf = float("inf")
    best = [[inf] * (m + 1) for _ in range(n + 1)]
    back = [[0] * (m + 1) for _ in range(n + 1)]
    best[0][0] = 0.0
    for i in range(n):
        table = costs.get(word[i], {})
        row, nxt, bk = best[i], best[i + 1], back[i + 1]
        for j in range(max(0, m - 2 * (n - i)), min(m, 2 * i) + 1):
            here = row[j]
            if here == inf:
                continue
            c = here + table.get("", UNSEEN)
            if c < nxt[j]:
                nxt[j], bk[j] = c, 0
            if j < m:
                c = here + table.get(phones[j], UNSEEN)
                if c < nxt[j + 1]:
                    nxt[j + 1], bk[j + 1] = c, 1
                if j + 1 < m:
                    c = here + table.get(phones[j] + " " + phones[j + 1], UNSEEN) + 1.0
                    if c < nxt[j + 2]:
                        nxt[j + 2], bk[j + 2] = c, 2
    if best[n][m] >= UNSEEN:
        return None
    out, j = [], m
    for i in range(n, 0, -1):
        k = back[i][j]
        out.append(" ".join(phones[j - k:j]))
        j -= k
    return out[::-1]


def train_alignment(words):
    costs = initial_costs(words)
    for _ in range(ITERATIONS):
        counts = defaultdict(Counter)
        for word, phones, _ in words:
            emissions = align(word, phones, costs)
            if emissions:
                for letter, e in zip(word, emissions):
                    counts[letter][e] += 1
        # Every emission keeps a small count, so that no word becomes unalignable.
        for letter, emitted in counts.items():
            for e in costs[letter]:
                emitted[e] += 0.01
        costs = costs_of(counts)
    return costs


# The stressed vowel letters. Before its letters are read, a word's vowel groups (runs of a, e, i,
# o, u and y) are scored, each by the sum of the weights of its features, and the letters of the
# best (the first on a tie) are written in capitals: the rules are trained on, and read, spellings
# so marked. The weights are an averaged perceptron's (Collins, Discriminative training methods
# for hidden Markov models, 2002), trained to put the best score on a group that the dictionary
# stresses; the rules' training words are marked by models trained on the other folds of a
# three-way split, so that their marks are as often wrong as those of unseen words.
MARK_EPOCHS, MARK_FOLDS, MARK_SCALE = 6, 3, 1000
VOWEL_LETTERS = "aeiouy"


def vowel_groups(word):
    """The (start, end) of each run of vowel letters."""
    groups, start = [], None
    for i, c in enumerate(word + "."):
        if c in VOWEL_LETTERS and start is None:
            start = i
        elif c not in VOWEL_LETTERS and start is not None:
            groups.append((start, i))
            start = None
    return groups


def group_features(word, groups, g):
    """The features of group g: its place from the word's end (up to 5) and the count of groups
    (up to 6), its letters, the letters about it and the word's ends; en_stress_marks.cpp
    computes the same texts."""
    n = len(groups)
    start, end = groups[g]
    place, count = str(min(n - g, 5)), str(min(n, 6))
    letters = word[start:end]
    after = word[end:groups[g + 1][0]] if g + 1 < n else word[end:] + "$"
    before = word[groups[g - 1][1]:start] if g > 0 else "^" + word[:start]
    following = word[groups[g + 1][0]:groups[g + 1][1]] if g + 1 < n else "$"
    return ["k|" + place, "kn|" + place + count, "g|" + letters, "gk|" + letters + place,
            "nx|" + after[:3], "nxk|" + after[:3] + place, "pv|" + before[-2:],
            "pvk|" + before[-2:] + place, "s2k|" + word[-2:] + place,
            "s3k|" + word[-3:] + place, "s4k|" + word[-4:] + place,
            "s5k|" + word[-5:] + place, "p2k|" + word[:2] + place, "p3k|" + word[:3] + place,
            "gnx|" + letters + after[:2] + place, "ng|" + following + place,
            "tail|" + word[start:start + 6]]


def stressed_groups(word, reading, emissions):
    """The indices of the vowel groups holding a letter aligned to a stressed vowel."""
    stressed, k, star = set(), 0, False
    for t in reading.split():
        if t == "*":
            star = True
        elif t not in MARKS:
            if star:
                stressed.add(k)
            star = False
            k += 1
    letters, j = set(), 0
    for i, e in enumerate(emissions):
        n = len(e.split())
        letters |= {i for q in range(j, j + n) if q in stressed}
        j += n
    return {g for g, (a, b) in enumerate(vowel_groups(word)) if any(a <= i < b for i in letters)}


def train_marks(words, emissions):
    """The integer weights of the features (zero ones left out)."""
    data = []
    for word, _, reading in words:
        groups = vowel_groups(word)
        if len(groups) < 2 or not emissions.get(word):
            continue
        stressed = stressed_groups(word, reading, emissions[word])
        if stressed:
            data.append((stressed, [group_features(word, groups, g) for g in range(len(groups))]))
    weights, totals, step = defaultdict(float), defaultdict(float), 1
    for _ in range(MARK_EPOCHS):
        for stressed, features in data:
            scores = [sum(weights[f] for f in fs) for fs in features]
            best = max(range(len(scores)), key=scores.__getitem__)
            if best not in stressed:
                target = max(sorted(stressed), key=scores.__getitem__)
                for f in features[target]:
                    weights[f] += 1
                    totals[f] += step
                for f in features[best]:
                    weights[f] -= 1
                    totals[f] -= step
            step += 1
    averaged = {f: round(MARK_SCALE * (weights[f] - totals[f] / step)) for f in weights}
    return {f: w for f, w in averaged.items() if w}


def marked(word, weights):
    """The word with the letters of its best-scored vowel group in capitals."""
    groups = vowel_groups(word)
    if not groups:
        return word
    scores = [sum(weights.get(f, 0) for f in group_features(word, groups, g))
              for g in range(len(groups))]
    start, end = groups[max(range(len(scores)), key=scores.__getitem__)]
    return word[:start] + word[start:end].upper() + word[end:]


def cross_marked(words, emissions):
    """Each training word marked by a model trained without its fold."""
    out = {}
    for fold in range(MARK_FOLDS):
        weights = train_marks([w for k, w in enumerate(words) if k % MARK_FOLDS != fold],
                              emissions)
        out.update({w[0]: marked(w[0], weights) for k, w in enumerate(words)
                    if k % MARK_FOLDS == fold})
    return out


def write_marks(weights, output):
    lines = ["# The weights of the features that choose the stressed vowel letters of a word the",
             "# English letter-to-sound rules read: feature text, weight (thousandths). Made by",
             "# tools/gen/en_lts_rules.py from CMUDICT 0.4's training words (University of",
             "# Edinburgh's festlex-cmu; changed: letters aligned, features counted). Do not edit.",
             "#! language: en", "#! charset: ascii", f"#! stamp: {STAMP}",
             f"#! features: {len(weights)}"]
    lines += [f"{f}\t{w}" for f, w in sorted(weights.items())]
    genlib.emit("\n".join(lines) + "\n", output)


def majority(found):
    return max(found.items(), key=lambda kv: (kv[1], kv[0]))


def build_rules(words, emissions, marks):
    """Per letter (a capital one of a stressed group), the rules (depth, left, right, reading),
    the letter's default first, read on the marked spellings."""
    samples = defaultdict(list)
    for word, _, _ in words:
        if emissions.get(word):
            padded = "^" + marks[word] + "$"
            for i, e in enumerate(emissions[word], 1):
                samples[padded[i]].append((padded, i, e))
    return {letter: letter_rules(samples[letter]) for letter in sorted(samples)}


def letter_rules(samples):
    """The rules of one letter's tree of contexts: each node widens its context by the letter
    on the left or on the right, whichever reads more of its training letters right; a node's
    rule is kept where its most frequent reading beats the one it inherits by MIN_GAIN letters.
    A node splits on even when no split gains at once, since a wider context may."""
    kept = []
    stack = [(samples, 0, 0, None)]
    while stack:
        group, left, right, inherited = stack.pop()
        padded, i, _ = group[0]
        before, after = padded[i - left:i], padded[i + 1:i + 1 + right]
        found = Counter(e for _, _, e in group)
        best, n = majority(found)
        if inherited is None or (best != inherited and
                                 n - found.get(inherited, 0) >= MIN_GAIN):
            kept.append((left + right, before, after, best))
            inherited = best
        if left + right >= MAX_CONTEXT or n == len(group):
            continue
        splits = []
        if left < MAX_SIDE and not before.startswith("^"):
            splits.append((0, split(group, lambda p, i: p[i - left - 1])))
        if right < MAX_SIDE and not after.endswith("$"):
            splits.append((1, split(group, lambda p, i: p[i + right + 1])))
        if not splits:
            continue
        side, children = max(splits, key=lambda s: (sum(majority(Counter(e for _, _, e in g))[1]
                                                        for g in s[1].values()), -s[0]))
        for key in sorted(children, reverse=True):
            stack.append((children[key], left + (side == 0), right + (side == 1), inherited))
    return kept


def split(group, letter_at):
    children = defaultdict(list)
    for sample in group:
        children[letter_at(sample[0], sample[1])].append(sample)
    return children


def write_rules(rules, output):
    lines = ["# The English letter-to-sound rules, trained by tools/gen/en_lts_rules.py on nine",
             "# tenths of CMUDICT 0.4 (University of Edinburgh's festlex-cmu; changed: MRPA",
             "# phones, letters aligned to phones, stressed vowel letters marked, rules",
             "# induced). Do not edit.",
             f"stamp {STAMP}", "symbol apostrophe '", "symbol hyphen -"]
    patterns = ["pattern _", "  # 1", "pattern -", "  hyphen 1"]
    for letter in sorted(rules, key=lambda c: (c != "'", c)):
        name = "q" if letter == "'" else letter + "_" if letter.isupper() else letter
        body = []
        # Deeper rules first, so that the trace lists the rule read before those it overrides.
        for n, (depth, left, right, reading) in enumerate(sorted(rules[letter],
                                                                 key=lambda r: -r[0])):
            symbol = f"{name}{n}"
            grapheme = letter + (f"\\-{left}" if left else "") + (f"\\+{right}" if right else "")
            lines.append(f"symbol {symbol} {grapheme} {reading}".rstrip())
            body.append(f"  {symbol} {depth + 1}")
        patterns += [f"pattern {letter}"] + body
    genlib.emit("\n".join(lines + patterns) + "\n", output)


# The rows every stress table keeps first in their keys, the examples the transcriber's tests
# read.
GIVEN = [("CC", "H", "*"), ("CC", "HH", "*."), ("CC", "LH", ".*"), ("CC", "HHH", ".*."),
         ("CD", "LHHLLH", "~...*."), ("NN", "H", "*"), ("NN", "L", "*"), ("NN", "@H", ".*"),
         ("NN", "@L", ".*"), ("NN", "H@", "*.")]


def vowel_values():
    """The vowels' weight classes, from the transcription passes' committed table."""
    import re
    with open(os.path.join(genlib.ROOT, "modules", "en", "en_phone_tables.cpp")) as f:
        text = f.read()
    block = text[text.index("enVowels[]"):text.index("enConsonants[]")]
    values = {name: int(v) for name, v in re.findall(r'\{"([^"]+)", (-?[0-9]+)\}', block)}
    genlib.check(len(values) == 24, "en_phone_tables.cpp: 24 vowels expected")
    return values


def weight(tokens, vowels):
    """H, L or @ of one syllable's phonemes, as the transcriber weighs them."""
    vowel = weak = heavy = False
    best = 0
    for t in tokens:
        if t in vowels:
            v = vowels[t]
            heavy |= v >= 3
            weak |= v <= 1
            best = max(best, v)
            vowel = True
        elif vowel and not weak:
            heavy = True
    return "H" if heavy else "L" if best >= 2 else "@"


def default_stress(weights):
    """The transcriber's default rule: one syllable stressed."""
    n = len(weights)
    chosen = None
    if n >= 2 and weights[n - 2] == "H":
        chosen = n - 2
    elif n >= 3 and weights[n - 3] != "@":
        chosen = n - 3
    elif n >= 3:
        chosen = next((k for k in range(n - 3) if weights[k] == "H"), None)
    if chosen is None:
        chosen = next((k for k in range(n - 1) if weights[k] != "@"), n - 1)
    return "".join("*" if k == chosen else "." for k in range(n))


def build_stress(cmu, poslex):
    """(tag, weights, stress) rows: per tag and weight pattern the most frequent stress of the
    training words where it beats the default rule."""
    vowels = vowel_values()
    found = defaultdict(Counter)
    for word, variants in sorted(cmu.items()):
        if lexicon.held_out(word) or word not in poslex:
            continue
        for tag in poslex[word]:
            if not tag.isalpha() and tag not in ("PRP$", "WP$"):
                continue
            syllables = [s.split() for s in lexicon.reading_for(tag, variants).split(".")]
            if len(syllables) > 12:
                continue
            weights = "".join(weight(s, vowels) for s in syllables)
            # A weak syllable takes no mark, whatever the pattern says.
            stress = "".join("." if w == "@" else "*" if "*" in s else "~" if "~" in s else "."
                             for s, w in zip(syllables, weights))
            found[(tag, weights)][stress] += 1
    rows = []
    for (tag, weights), stresses in sorted(found.items()):
        best, n = max(stresses.items(), key=lambda kv: (kv[1], kv[0]))
        default = "".join("." if w == "@" else m for m, w in zip(default_stress(weights), weights))
        if best != default and n - stresses.get(default, 0) >= STRESS_MIN_GAIN:
            rows.append((tag, weights, best))
    return rows


def write_stress(rows, output):
    given = {(t, w) for t, w, _ in GIVEN}
    table = defaultdict(list)
    for tag, weights, stress in GIVEN:
        table[tag].append((weights, stress))
    for tag, weights, stress in rows:
        if (tag, weights) not in given:
            table[tag].append((weights, stress))
    keys = sorted(table, key=lambda t: t.encode("ascii"))
    lines = ["# Stress patterns of English words by part-of-speech tag: the tag (or compound tag) of the",
             "# tagger, in ascending byte order; the syllable count; the weights of the syllables (H heavy,",
             "# L light, @ weak); the stress of each syllable (* primary, ~ secondary, . none). Within a tag",
             "# the first row whose count and weights match the word is taken. Made by",
             "# tools/gen/en_lts_rules.py: the given examples first in their tags, then per tag and weights",
             "# the most frequent stress of CMUDICT 0.4's training words (University of Edinburgh's",
             "# festlex-cmu and festlex-poslex; changed: MRPA phones, patterns counted) where it beats the",
             "# default rule. Do not edit.",
             "#! language: en", "#! charset: ascii",
             f"#! keys: {len(keys)}", f"#! entries: {sum(len(v) for v in table.values())}"]
    for tag in keys:
        lines += [f"{tag}\t{len(w)}\t{w}\t{s}" for w, s in table[tag]]
    genlib.emit("\n".join(lines) + "\n", output)


def development(word, tenth=1):
    """The development tenth of the training words (CRC-32 of the spelling 1 modulo 10, or
    --dev-tenth's), which --dev holds out of the training to score the rules on."""
    return lexicon.development(word, tenth)


def letter_readings(word, index):
    """Each letter's reading ("" none): that of its most specific rule that holds, as the rule
    engine reads them (index: rules_index of the rules)."""
    padded = "^" + word + "$"
    readings = []
    for i in range(1, len(padded) - 1):
        rules = index.get(padded[i], {})
        best = None
        for left in range(min(MAX_SIDE, i) + 1):
            for right in range(min(MAX_SIDE, MAX_CONTEXT - left, len(padded) - i - 1) + 1):
                found = rules.get((padded[i - left:i], padded[i + 1:i + 1 + right]))
                if found and (best is None or found[0] > best[0]):
                    best = found
        readings.append(best[1] if best else "")
    return readings


def read_by_rules(word, index):
    """The phones the rules give a word."""
    return " ".join(r for r in letter_readings(word, index) if r).split()


def rules_index(rules):
    return {letter: {(left, right): (depth, reading) for depth, left, right, reading in kept}
            for letter, kept in rules.items()}


def score_development(words, rules, marks, costs=None):
    """Words and phones right (per cent) of the rules on the development words, and (with the
    alignment's costs) the letters read wrong by class: (letter, aligned reading, rules'
    reading) counts."""
    right = errors = length = 0
    wrong = Counter()
    index = rules_index(rules)
    for word, phones, _ in words:
        readings = letter_readings(marks[word], index)
        read = " ".join(r for r in readings if r).split()
        right += read == phones
        errors += distance(read, phones)
        length += len(phones)
        emissions = align(word, phones, costs) if costs and read != phones else None
        for letter, expected, got in zip(marks[word], emissions or (), readings):
            if expected != got:
                wrong[(letter, expected, got)] += 1
    return 100 * right / len(words), 100 * (1 - errors / length), wrong


def error_classes(wrong, vowels):
    """The letters read wrong, summed by kind: a vowel for a vowel, schwa on one side or not, or
    a consonant or silence."""
    kinds = Counter()
    for (_, expected, got), n in wrong.items():
        found = [p for p in (expected + " " + got).split() if p in vowels]
        kinds["a vowel, schwa on one side" if "@" in found else
              "a vowel for another" if found else "a consonant or silence"] += n
    return kinds


def distance(a, b):
    previous = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        current = [i]
        for j, y in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (x != y)))
        previous = current
    return previous[-1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cmu", default=lexicon.CMU)
    parser.add_argument("--poslex", default=lexicon.POSLEX)
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("--marks", help="the stress marks' weights to write (with the rules)")
    parser.add_argument("--stress", help="the stress pattern table to write")
    parser.add_argument("--dev", action="store_true",
                        help="train without the development tenth, print the rules' scores on "
                             "it and write those rules (for tools/gen/en_dev_score.sh)")
    parser.add_argument("--dev-tenth", type=int, choices=range(1, 10), default=1,
                        help="the residue of the development tenth (CRC-32 modulo 10)")
    args = parser.parse_args()
    if not args.dev and not args.marks:
        parser.error("--marks is needed with the rules")
    cmu = lexicon.read_cmu(args.cmu)
    if args.stress:
        write_stress(build_stress(cmu, lexicon.read_poslex(args.poslex)), args.stress)
    words = training_words(cmu)
    genlib.check(len(words) > 1000, f"{args.cmu}: too few training words")
    held = []
    if args.dev:
        held = [w for w in words if development(w[0], args.dev_tenth)]
        words = [w for w in words if not development(w[0], args.dev_tenth)]
    costs = train_alignment(words)
    emissions = {w: align(w, phones, costs) for w, phones, _ in words}
    marks = cross_marked(words, emissions)
    rules = build_rules(words, emissions, marks)
    weights = train_marks(words, emissions)
    if args.dev:
        marks = {w: marked(w, weights) for w, _, _ in held}
        scores = score_development(held, rules, marks, costs)
        print(f"{len(held)} development words: {scores[0]:.2f} % words, {scores[1]:.2f} % phones, "
              f"{sum(len(r) for r in rules.values())} rules")
        total = sum(scores[2].values())
        print(f"{total} letters read wrong:")
        for kind, n in error_classes(scores[2], vowel_values()).most_common():
            print(f"  {n} ({100 * n / total:.1f} %) {kind}")
        print("the most frequent (letter: aligned reading -> rules' reading):")
        for (letter, expected, got), n in scores[2].most_common(30):
            print(f"  {n} {letter}: {expected or '-'} -> {got or '-'}")
    write_rules(rules, args.output)
    if args.marks:
        write_marks(weights, args.marks)


if __name__ == "__main__":
    genlib.run(main)
