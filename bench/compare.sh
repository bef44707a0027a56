#!/bin/sh
# bench/compare.sh [BUILD_DIR] [VOICE_XML]
# Measures, in one run on this machine, this project's bench/speak and three separate programs:
# tessivane-say, espeak-ng (French, on the same French text) and flite (English, on an English
# text of the same length, its fastest voice). Nothing of the peers is linked: each runs as a
# child process. For every program run the same way:
#   - times real time: seconds of audio written (read from the output file's length) per second
#     of CPU time (user + system of the child, /usr/bin/time);
#   - peak memory: the child's maximum resident set (/usr/bin/time %M, i.e. getrusage ru_maxrss,
#     all pages: heap, data files, code);
#   - first audio: wall time from the start of the child to the first byte of sound on its
#     standard output, for one sentence, median of 21 runs (start-up and voice loading included).
# bench/speak adds the in-process figures of a host that keeps its engine loaded: first audio
# from the speak call, and the anonymous peak that leaves out the mapped voice files.
# espeak-ng and flite are installed from Debian (apt-get) when absent.
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-rel}
build=$(cd "$build" && pwd)
voice=${2:-}
data=$here/data
fr_text=$data/fr-prose.txt
en_text=$data/en-prose.txt
fr_sentence="Le train de 8 h 15 partira du quai numéro 3."
en_sentence="The train of a quarter past eight will leave from platform 3."
work=$(mktemp -d "${TMPDIR:-/tmp}/tessivane-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

install_peer() { # command package
    command -v "$1" > /dev/null 2>&1 && return 0
    echo "compare.sh: installing $2 from Debian" >&2
    if [ "$(id -u)" -eq 0 ]; then
        apt-get install -y -q "$2" > /dev/null || { apt-get update -q > /dev/null && apt-get install -y -q "$2" > /dev/null; }
    else
        sudo apt-get install -y -q "$2" > /dev/null
    fi
}
install_peer espeak-ng espeak-ng
install_peer flite flite
[ -x /usr/bin/time ] || install_peer /usr/bin/time time

speak=$build/bench/speak
say=$build/tools/tessivane-say
[ -x "$speak" ] && [ -x "$say" ] || { echo "compare.sh: build $build first (bench/speak, tools/tessivane-say)" >&2; exit 2; }

# python3 helpers: the seconds of audio of a WAV file, and the median time to the first byte a
# command writes on standard output.
seconds() {
    python3 -c 'import sys, wave
w = wave.open(sys.argv[1]); print("%.3f" % (w.getnframes() / w.getframerate()))' "$1"
}
first_byte_ms() {
    python3 - "$@" << 'EOF'
import os, subprocess, sys, time
times = []
for _ in range(21):
    t0 = time.perf_counter()
    p = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    p.stdout.read(1)
    times.append((time.perf_counter() - t0) * 1000)
    p.stdout.read()
    p.wait()
times.sort()
print("%.1f" % times[len(times) // 2])
EOF
}
# measure NAME OUTPUT.wav COMMAND...: appends "NAME audio cpu maxrss_kib" to results.
measure() {
    name=$1 wav=$2
    shift 2
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" > /dev/null 2> "$work/stderr" ||
        { echo "compare.sh: $name failed:" >&2; cat "$work/stderr" >&2; exit 1; }
    read -r user sys rss < "$work/time"
    echo "$name $(seconds "$wav") $(echo "$user + $sys" | bc -l) $rss" >> "$work/results"
}

echo "== bench/speak (in process)"
if [ -n "$voice" ]; then "$speak" "$voice" | tee "$work/speak"; else "$speak" | tee "$work/speak"; fi
voice=$(sed -n 's/^voice *\([^ ]*\) .*/\1/p' "$work/speak")
key() { sed -n "s/^$1 //p" "$work/speak"; }

# The peers' fastest flite voice: the one with the most audio per CPU second on the sentence.
best_flite= best_rate=0
for v in $(flite -lv | sed 's/^Voices available: //'); do
    /usr/bin/time -f "%U %S" -o "$work/time" flite -voice "$v" -f "$en_text" -o "$work/flite-$v.wav" 2> /dev/null || continue
    read -r user sys < "$work/time"
    rate=$(echo "$(seconds "$work/flite-$v.wav") / ($user + $sys + 0.001)" | bc -l)
    if [ "$(echo "$rate > $best_rate" | bc -l)" -eq 1 ]; then best_flite=$v best_rate=$rate; fi
done

: > "$work/results"
measure tessivane-say "$work/say.wav" "$say" -v "$voice" -r 24000 -f "$fr_text" -o "$work/say.wav"
measure espeak-ng "$work/espeak.wav" espeak-ng -v fr -w "$work/espeak.wav" -f "$fr_text"
measure "flite/$best_flite" "$work/flite.wav" flite -voice "$best_flite" -f "$en_text" -o "$work/flite.wav"
say_first=$(first_byte_ms "$say" -v "$voice" -r 24000 -o - "$fr_sentence")
espeak_first=$(first_byte_ms espeak-ng -v fr --stdout "$fr_sentence")
flite_first=$(first_byte_ms flite -voice "$best_flite" -t "$en_sentence" -o /dev/stdout)

echo
echo "== one run, $(nproc) cores, $(uname -m), $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "French text: $(wc -w < "$fr_text") words; English text: $(wc -w < "$en_text") words"
printf '%-24s %10s %10s %10s %12s %12s %10s %10s %10s\n' program "audio s" "CPU s" "x RT" \
    "peak MiB" "first ms" "x RT /us" "mem /us" "first /us"
base=$(awk '$1 == "tessivane-say" { print }' "$work/results")
base_xrt=$(echo "$base" | awk '{ printf "%.6f", $2 / $3 }')
base_mem=$(echo "$base" | awk '{ print $4 / 1024 }')
printf '%-24s %10.2f %10.4f %10.1f %12s %12.3f %10s %10s %10s\n' "bench/speak (in process)" \
    "$(key speak.audio_s)" "$(key speak.cpu_s)" "$(key speak.xrt)" \
    "$(awk -v k="$(key speak.anon_peak_kib)" 'BEGIN { printf "%.2f anon", k / 1024 }')" \
    "$(key speak.first_audio_ms)" - - -
while read -r name audio cpu rss; do
    case $name in
    tessivane-say) first=$say_first ;;
    espeak-ng) first=$espeak_first ;;
    *) first=$flite_first ;;
    esac
    awk -v n="$name" -v a="$audio" -v c="$cpu" -v r="$rss" -v f="$first" -v bx="$base_xrt" \
        -v bm="$base_mem" -v bf="$say_first" 'BEGIN {
        c = c < 0.005 ? 0.005 : c; x = a / c; m = r / 1024
        printf "%-24s %10.2f %10.4f %10.1f %12.2f %12.1f %10.2f %10.2f %10.2f\n", n, a, c, x, m, f, x / bx, m / bm, f / bf }'
done < "$work/results"
echo "x RT: seconds of audio per CPU second (user + system, one core); peak: maximum resident set"
echo "of the process (bench/speak: anonymous peak beyond the mapped voice files); first: wall time"
echo "to the first sound byte on a pipe, process start included (bench/speak: from the speak call)."
echo "Ratios are to tessivane-say, measured the same way. flite speaks the English text."
