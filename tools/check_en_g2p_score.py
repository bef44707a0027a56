#!/usr/bin/env python3
"""Scores English readings against reference readings and holds the figures as floors.

    check_en_g2p_score.py G2P VOICE WORDS WORD_FLOOR PHONE_FLOOR

WORDS holds "word<TAB>reading" lines (MRPA phones with their marks). Every word is read by
tessivane-g2p G2P with VOICE, one word a line, and its reading compared with the reference:
a word is right when its phonemes are those of the reference (marks aside); phones score
1 - edit distance / reference length over all words; stress, printed beside, counts the words
whose phonemes and stress marks are both right. Fails when a figure falls under its floor (in
per cent) or a word gets no reading."""
import subprocess
import sys

MARKS = {".", "*", "~", "-", "+", "|"}
STRESS = {"*", "~"}


def phonemes(reading):
    return [t for t in reading.split() if t not in MARKS]


def stressed(reading):
    # The stress marks with the phonemes they stand before.
    return [t for t in reading.split() if t not in MARKS or t in STRESS]


def distance(a, b):
    previous = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        current = [i]
        for j, y in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (x != y)))
        previous = current
    return previous[-1]


def main():
    g2p, voice, words_path, word_floor, phone_floor = sys.argv[1:6]
    references = []
    with open(words_path, encoding="utf-8") as f:
        for line in f:
            word, _, reading = line.rstrip("\n").partition("\t")
            if word and reading:
                references.append((word, reading))
    run = subprocess.run([g2p, "-v", voice, "--trace", "0"], capture_output=True,
                         input="".join(w + "\n" for w, _ in references).encode("utf-8"))
    lines = run.stdout.decode("utf-8").splitlines()
    if run.returncode != 0 or len(lines) != len(references):
        sys.stderr.write(f"tessivane-g2p failed ({run.returncode}, {len(lines)} lines for "
                         f"{len(references)} words): {run.stderr.decode()[-2000:]}\n")
        return 1
    right = right_stress = errors = length = unread = 0
    misses = []
    for (word, reference), line in zip(references, lines):
        read_word, _, reading = line.partition("\t")
        if not reading.strip():
            unread += 1
        hyp, ref = phonemes(reading), phonemes(reference)
        right += hyp == ref
        right_stress += hyp == ref and stressed(reading) == stressed(reference)
        errors += distance(hyp, ref)
        length += len(ref)
        if hyp != ref and len(misses) < 20:
            misses.append(f"  {word}: {reading.strip()} (reference {reference})")
    n = len(references)
    words, phones, stress = 100 * right / n, 100 * (1 - errors / length), 100 * right_stress / n
    print(f"{n} words: {words:.2f} % words right, {phones:.2f} % phones right, "
          f"{stress:.2f} % words right with their stress; {unread} without a reading")
    print("first misses:\n" + "\n".join(misses))
    if words < float(word_floor) or phones < float(phone_floor) or unread:
        print(f"under the floors ({word_floor} % words, {phone_floor} % phones) or words unread")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
