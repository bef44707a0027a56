#!/bin/sh
# bench/intelligibility.sh [BUILD_DIR]
# The word error rate of a speech recogniser on the English voices: the 50 sentences of
# bench/data/en-intelligibility.txt (written for this test, none from a voice's corpus) are spoken
# at 16 kHz by this project's two American English voices (tessivane-say with the recorded
# build/voices/en-prompts and the diphone build/voices/en-kal), flite's kal16 and espeak-ng's
# en-us, and each sound is recognised by pocketsphinx_continuous with its default American
# English model (acoustic model, 3-gram language model and dictionary of pocketsphinx-en-us).
# The peers and the recogniser run as separate programs; nothing of them is linked. The word
# error rate is (substitutions + deletions + insertions) / reference words, summed over the
# sentences, after both sides are lower-cased and cleared of punctuation (an apostrophe inside a
# word is kept). pocketsphinx, pocketsphinx-en-us, espeak-ng, flite and sox (espeak-ng writes
# 22,050 Hz, resampled to 16 kHz) are installed from Debian when absent.
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
build=$(cd "$build" && pwd)
sentences=$here/data/en-intelligibility.txt
work=$(mktemp -d "${TMPDIR:-/tmp}/tessivane-intelligibility.XXXXXX")
trap 'rm -rf "$work"' EXIT

install_peer() { # command package...
    command -v "$1" > /dev/null 2>&1 && return 0
    shift
    echo "intelligibility.sh: installing $* from Debian" >&2
    if [ "$(id -u)" -eq 0 ]; then
        apt-get install -y -q "$@" > /dev/null || { apt-get update -q > /dev/null && apt-get install -y -q "$@" > /dev/null; }
    else
        sudo apt-get install -y -q "$@" > /dev/null
    fi
}
install_peer pocketsphinx_continuous pocketsphinx pocketsphinx-en-us
[ -d /usr/share/pocketsphinx/model/en-us/en-us ] || install_peer /nonexistent pocketsphinx-en-us
install_peer espeak-ng espeak-ng
install_peer flite flite
install_peer sox sox

say=$build/tools/tessivane-say
[ -x "$say" ] || { echo "intelligibility.sh: build $build first (tools/tessivane-say)" >&2; exit 2; }
systems="flite/kal16 espeak-ng/en-us"
for v in en-kal en-prompts; do
    if [ -e "$build/voices/$v/voice.xml" ]; then
        systems="tessivane/$v $systems"
    else
        echo "intelligibility.sh: $build/voices/$v is not built (cmake --build $build --target tessivane_voices): left out" >&2
    fi
done

# speak SYSTEM TEXT WAV: 16 kHz mono 16-bit WAV.
speak() {
    case $1 in
    tessivane/*) "$say" -q -v "$build/voices/${1#tessivane/}/voice.xml" -r 16000 -o "$3" -- "$2" ;;
    flite/kal16) flite -voice kal16 -t "$2" -o "$3" ;;
    espeak-ng/en-us)
        espeak-ng -v en-us -w "$work/espeak.wav" "$2"
        sox -q "$work/espeak.wav" -r 16000 -c 1 -b 16 "$3" ;;
    esac
}

model=/usr/share/pocketsphinx/model/en-us
printf '%s\n' "== $(wc -l < "$sentences") sentences, $(wc -w < "$sentences") words; pocketsphinx $(dpkg-query -W -f '${Version}' pocketsphinx 2>/dev/null)"
for system in $systems; do
    name=$(echo "$system" | tr / _)
    : > "$work/$name.hyp"
    n=0
    while IFS= read -r text; do
        n=$((n + 1))
        speak "$system" "$text" "$work/$name-$n.wav"
        pocketsphinx_continuous -infile "$work/$name-$n.wav" -hmm "$model/en-us" \
            -lm "$model/en-us.lm.bin" -dict "$model/cmudict-en-us.dict" -logfn /dev/null \
            2> /dev/null | tr '\n' ' ' >> "$work/$name.hyp"
        echo >> "$work/$name.hyp"
    done < "$sentences"
done

python3 - "$sentences" "$work" $systems << 'EOF'
import re, sys
def words(s):
    s = re.sub(r"[^a-z0-9' ]", " ", s.lower().replace("-", " "))
    return [w.strip("'") for w in s.split() if w.strip("'")]
def distance(a, b):
    d = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        prev, d[0] = d[0], i
        for j in range(1, len(b) + 1):
            cur = min(d[j] + 1, d[j - 1] + 1, prev + (a[i - 1] != b[j - 1]))
            prev, d[j] = d[j], cur
    return d[len(b)]
refs = [words(l) for l in open(sys.argv[1])]
total = sum(len(r) for r in refs)
print("%-24s %8s %8s %10s" % ("system", "errors", "words", "WER %"))
for system in sys.argv[3:]:
    hyps = [words(l) for l in open("%s/%s.hyp" % (sys.argv[2], system.replace("/", "_")))]
    errors = sum(distance(r, h) for r, h in zip(refs, hyps))
    print("%-24s %8d %8d %10.1f" % (system, errors, total, 100.0 * errors / total))
EOF
