#!/bin/sh
# Scores the English letter-to-sound rules and stress marks on the development tenth of the
# training words through the whole transcriber, as the held-out tenth is scored: rules and marks
# trained without the development words (en_lts_rules.py --dev), a lexicon without the held-out
# and development words, tessivane-g2p over a voice like the scoring voice.
#
#     tools/gen/en_dev_score.sh BUILD_TREE WORK_DIR [TENTH]
#
# TENTH (1 to 9, default 1) is the residue modulo 10 of the development words' CRC-32: scores
# over several tenths tell a gain from the chance of one tenth.
#
# BUILD_TREE is a Release tree whose tessivane-g2p and tessivane-lexc are built. The marks are
# compiled into the library: the tree's generated marks table is overwritten with the trained
# one for the score and made again from data/en/en_stress_marks.tsv afterwards.
set -eu
tree=$(cd "$1" && pwd)
work=$2
tenth=${3:-1}
root=$(cd "$(dirname "$0")/../.." && pwd)
gen=$root/tools/gen
python=${PYTHON:-python3}
mkdir -p "$work"
table=$tree/generated/en/en_stress_marks.cpp
restore() {
    # The committed marks back in the tree's library.
    touch "$root/data/en/en_stress_marks.tsv"
    cmake --build "$tree" -j "${JOBS:-3}" --target tessivane-g2p >/dev/null
}
trap restore EXIT

# Rules and marks already in WORK_DIR (rules.txt, marks.tsv, from --dev) are scored as they are.
if [ ! -e "$work/rules.txt" ] || [ ! -e "$work/marks.tsv" ]; then
    "$python" "$gen/en_lts_rules.py" --dev --dev-tenth "$tenth" -o "$work/rules.txt" \
        --marks "$work/marks.tsv" >"$work/rules-alone.txt"
    head -n 1 "$work/rules-alone.txt"
fi
"$python" "$gen/en_cmu_lexicon.py" --leave-out-held --leave-out-dev --dev-tenth "$tenth" \
    -o "$work/lexicon.txt"
"$python" "$gen/en_cmu_lexicon.py" --words dev --dev-tenth "$tenth" -o "$work/dev_words.txt"
stamp=$(sed -n 's/^stamp //p' "$work/rules.txt")
"$tree/tools/tessivane-lexc" english "$work/lexicon.txt" "$work/lexicon.lex" --rules-stamp "$stamp"
"$tree/tools/tessivane-lexc" rules "$work/rules.txt" "$work/rules.rules"
sed -e "s|@EN_TRANSCRI_LEXICON@|$work/lexicon.lex|g" -e "s|@EN_RULES@|$work/rules.rules|g" \
    "$root/tests/data/voices/en/voice-transcribed.xml.in" >"$work/voice-dev.xml"
"$python" "$gen/en_stress_marks.py" "$work/marks.tsv" -o "$table"
cmake --build "$tree" -j "${JOBS:-3}" --target tessivane-g2p >/dev/null
"$python" "$root/tools/check_en_g2p_score.py" "$tree/tools/tessivane-g2p" "$work/voice-dev.xml" \
    "$work/dev_words.txt" 0 0 | tee "$work/through-chain.txt" | head -n 1
