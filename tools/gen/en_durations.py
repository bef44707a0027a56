#!/usr/bin/env python3
"""Writes the English duration file, data/en/en_durations.txt, from Klatt's published duration
rules: the products model of the prosody, one group per phone group the prosody knows.

    en_durations.py -o data/en/en_durations.txt

Source. D. H. Klatt, Synthesis by rule of segmental durations in English sentences (in Frontiers
of Speech Communication Research, ed. Lindblom and Oehman, Academic Press, 1979), as given in
J. Allen, M. S. Hunnicutt and D. Klatt, From Text to Speech: the MITalk System (Cambridge
University Press, 1987), chapter 9: each phone has an inherent and a minimum duration, and each
rule that applies scales the part above the minimum by a percentage, DUR = MIN + (INH - MIN) x
PRCNT / 100. The products model multiplies factors on the whole duration, so each percentage p
becomes the factor r + (1 - r) x p / 100, r the group's mean ratio of minimum to inherent
duration; the phone's own coefficient is the log of its inherent duration. The weights by which
the phrasing's strength and lengthening move a phone put the final lengthening on the rhyme of
the word's last syllable (C. W. Wightman, S. Shattuck-Hufnagel, M. Ostendorf and P. J. Price,
Segmental durations in the vicinity of prosodic phrase boundaries, JASA 91, 1992). The spread
of a group, which the model's band and weights scale, is a fifth of its mean inherent duration,
a choice made here (no spread is published with the rules).

The rules used, with their percentages: unstressed segments 70 (rule 7), vowels of a syllable
that is not word-final 85 (rule 4), consonants that do not begin a syllable 85 (rule 6), a
syllabic segment that is not phrase-final 60 (rule 3) and one before a pause 140 (rule 2), the
vowel of an open word-final syllable 120, before a voiced consonant 120 and before a voiceless
one 70 (rule 9), a consonant next to another consonant 70 (rule 10)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import genlib  # noqa: E402

# Inherent and minimum durations in ms (Allen, Hunnicutt and Klatt 1987, table 9-1), under the
# MRPA labels of the lexicon (ARPAbet in the comments). The centring diphthongs and the long
# central vowel, which the table lacks, take its r-coloured vowel (ER 180, 80).
VOWELS = {
    "o": (240, 100),    # AA
    "aa": (240, 100),   # AA before its r
    "a": (230, 80),     # AE
    "uh": (140, 60),    # AH
    "oo": (240, 100),   # AO
    "au": (260, 100),   # AW
    "@": (120, 60),     # AX
    "ai": (250, 150),   # AY
    "e": (150, 70),     # EH
    "ei": (190, 100),   # EY
    "i": (135, 40),     # IH
    "ii": (155, 55),    # IY
    "ou": (220, 80),    # OW
    "oi": (280, 150),   # OY
    "u": (160, 60),     # UH
    "uu": (210, 70),    # UW
    "@@": (180, 80), "i@": (180, 80), "e@": (180, 80), "u@": (180, 80),
}
SYLLABIC = {"l=": (160, 110), "m=": (110, 70), "n=": (170, 100)}  # EL, EM, EN
CONSONANTS = {
    "b": (85, 60), "ch": (70, 50), "d": (75, 50), "dh": (50, 30), "d^": (20, 20),
    "f": (100, 80), "g": (80, 60), "h": (80, 20), "jh": (70, 50), "k": (80, 60),
    "l": (80, 40), "m": (70, 50), "n": (60, 30), "ng": (95, 60), "p": (90, 50),
    "r": (80, 30), "s": (105, 60), "sh": (105, 80), "t": (75, 50), "th": (90, 60),
    "v": (60, 40), "w": (80, 60), "y": (80, 40), "z": (75, 40), "zh": (70, 40),
}
NASALS, LIQUIDS, GLIDES = {"m", "n", "ng"}, {"l", "r"}, {"w", "y"}
VOICED_STOPS, VOICELESS_STOPS = {"b", "d", "g"}, {"p", "t", "k", "d^"}
VOICED_FRICATIVES = {"v", "dh", "z", "zh", "jh"}
VOICELESS_FRICATIVES = {"f", "th", "s", "sh", "ch"}
MONOPHTHONGS = {"o", "aa", "a", "uh", "oo", "e", "i", "ii", "u", "uu", "@@"}
DIPHTHONGS = {"au", "ai", "ei", "ou", "oi", "i@", "e@", "u@"}

# The prosody's phone groups: (id, phones, the syllable positions they stand in, vowel-like).
# Rule 6 shortens the codas.
ANY = ("nucleus", "onset", "coda")
GROUPS = [
    (1, set(SYLLABIC) | set(CONSONANTS), ANY, False),
    (2, NASALS | LIQUIDS | GLIDES | VOICED_STOPS | VOICED_FRICATIVES, ANY[1:], False),
    (7, VOICELESS_STOPS | {"h"} | VOICELESS_FRICATIVES, ANY[1:], False),
    (10, NASALS, ("onset",), False), (11, LIQUIDS, ("onset",), False), (12, GLIDES, ("onset",), False),
    (13, VOICED_STOPS, ("onset",), False), (14, VOICED_FRICATIVES, ("onset",), False),
    (15, VOICELESS_STOPS, ("onset",), False), (16, {"h"}, ("onset",), False),
    (17, VOICELESS_FRICATIVES, ("onset",), False),
    (18, NASALS, ("coda",), False), (19, LIQUIDS, ("coda",), False),
    (21, VOICED_STOPS, ("coda",), False), (22, VOICED_FRICATIVES, ("coda",), False),
    (23, VOICELESS_STOPS, ("coda",), False), (25, VOICELESS_FRICATIVES, ("coda",), False),
    (26, {"@"}, ("nucleus",), True), (27, MONOPHTHONGS | DIPHTHONGS, ("nucleus",), True),
    (28, MONOPHTHONGS, ("nucleus",), True), (29, DIPHTHONGS, ("nucleus",), True),
]


def durations(phone):
    return VOWELS.get(phone) or SYLLABIC.get(phone) or CONSONANTS[phone]


def factor(ratio, *percentages):
    p = math.prod(percentages) / 100 ** len(percentages)
    return ratio + (1 - ratio) * p


def parameter(values):
    """(names, coefficients) of one parameter by deviation coding: values maps each name to the
    log of its factor; the mean goes to the intercept, each value but the last keeps its
    difference from the mean (the last is minus the others' sum, as the reader codes it)."""
    names = list(values)
    mean = sum(values.values()) / len(names)
    if len(names) == 1:
        return names, [], mean
    if len(names) == 2:
        return names, [(values[names[1]] - values[names[0]]) / 2], mean
    return names, [values[n] - mean for n in names[:-1]], mean


def group_record(group, phones, positions, vowel):
    phones = sorted(phones, key=lambda p: p.encode())
    ratio = sum(durations(p)[1] / durations(p)[0] for p in phones) / len(phones)
    log = lambda f: math.log(f)
    stress = {"stressed": 0.0, "unstressed": log(factor(ratio, 70))}
    if vowel:
        finality = {"final": 0.0, "non-final": log(factor(ratio, 85))}
        left = {"other": 0.0}
        right = {"no_coda": log(factor(ratio, 60, 120)), "other": log(factor(ratio, 60, 70)),
                 "silence": log(factor(ratio, 140, 120)),
                 "all_voiced_coda": log(factor(ratio, 60, 120))}
    else:
        finality = {"final": 0.0}
        left = {"no_consonant": 0.0, "consonant": log(factor(ratio, 70))}
        right = {"no_consonant": 0.0, "consonant": log(factor(ratio, 70))}
    phone = {p: log(durations(p)[0]) for p in phones}
    position = {p: log(factor(ratio, 85)) if p == "coda" else 0.0 for p in positions}
    parameters = [stress, finality, phone, position, left, right]
    coded = [parameter(p) for p in parameters]
    genlib.check(all(len(n) <= 50 for n, _, _ in coded), f"group {group}: over 50 values")
    intercept = sum(mean for _, _, mean in coded)
    spread = sum(durations(p)[0] for p in phones) / len(phones) / 5
    counts = " ".join(str(len(n)) for n, _, _ in coded)
    names = " ".join(" ".join(n) for n, _, _ in coded)
    coefficients = " ".join(f"{c:.4f}" for c in [intercept] + [c for _, cs, _ in coded for c in cs])
    return f"{group} {counts}\n  {names}\n  {coefficients}\n  {spread:.1f}"


# Weights by location (Cno cNo cnO No nO Cn cN N): strength moves every phone, the nucleus most;
# lengthening, read on a word's last syllable only, moves its rhyme (nucleus and coda).
LOCATIONS = "Cno cNo cnO No nO Cn cN N"
STRENGTH = "0.5 1.0 0.3 1.0 0.3 0.5 1.0 1.0"
LENGTHEN = {"final": "0.8 1.0 0 1.0 0 0.8 1.0 1.0", "non-final": "0 0 0 0 0 0 0 0"}


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], "data/en/en_durations.txt", source=None)
    head = ["# The English duration model: per phone group, the log of the duration in ms as the sum",
            "# of an intercept and of one coefficient per parameter value (stress, finality, phone,",
            "# syllable position, left and right context), and the group's spread in ms; then the",
            "# weights of the syllable's strength and lengthening. Made by tools/gen/en_durations.py",
            "# from Klatt's duration rules (1979; Allen, Hunnicutt and Klatt 1987, table 9-1 and",
            "# rules 2 to 10), the lengthening on the final rhyme after Wightman et al. (1992). Do not",
            "# edit.", ":start products_model_durations",
            f":number_of_derived_phonetic_parameters {len(GROUPS)}"]
    body = [group_record(*g) for g in GROUPS]
    weights = [":end", ":start duration_weights", "2"]
    for position in ("final", "non-final"):
        weights += [position, LOCATIONS, f"0 {STRENGTH}", f"1 {LENGTHEN[position]}"]
    genlib.emit("\n".join(head + body + weights + [":end"]) + "\n", args.output)


if __name__ == "__main__":
    genlib.run(main)
