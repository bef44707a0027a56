#!/bin/sh
# bench/compare.sh [BUILD_DIR] [VOICE_XML]
# Measures, in one run on this machine, this project's bench/speak and three separate programs:
# tessivane-say, espeak-ng (French, on the same French text) and flite (English, on an English
# text of the same length, its fastest voice). Nothing of the peers is linked: each runs as a
# child process. For every program run the same way:
#   - times real time: seconds of audio written (read from the output file's length) per second
#     of CPU time (user + system of the child, from its rusage);
#   - peak memory: the child's maximum resident set (ru_maxrss as /usr/bin/time reads it: all
#     its pages, heap, data files and code), and its highest RssAnon (private pages, no file
#     pages), sampled every 0.2 ms in a second run;
#   - first audio: wall time from the start of the child to the first byte of sound on its
#     standard output, for one sentence, median of 21 runs (start-up and voice loading included).
# bench/speak adds the in-process figures of a host that keeps its engine loaded: first audio
# from the speak call, and the anonymous peak that leaves out the mapped voice files.
# A second table sets the English voices (the recorded one and the diphone one, through
# tessivane-say and in bench/speak at 16 kHz) beside flite's kal16 on the English text, measured
# the same way.
# espeak-ng, flite and time are installed from Debian (apt-get) when absent.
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
# The highest RssAnon of a command's process (heap and other private pages, no file pages),
# sampled every 0.2 ms while it runs, in kilobytes.
anon_peak_kib() {
    python3 - "$@" << 'EOF'
import subprocess, sys, time
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
peak = 0
while p.poll() is None:
    try:
        with open("/proc/%d/status" % p.pid) as f:
            for line in f:
                if line.startswith("RssAnon:"):
                    peak = max(peak, int(line.split()[1]))
    except OSError:
        pass
    time.sleep(0.0002)
print(peak)
EOF
}
# measure NAME OUTPUT.wav COMMAND...: appends "NAME audio cpu maxrss_kib" to results, the CPU
# time from the child's rusage (wait4, in microseconds), the peak from ru_maxrss.
measure() {
    name=$1 wav=$2
    shift 2
    # The peak comes from /usr/bin/time, whose small process forks the program: a child forked
    # from python would carry python's pages into its ru_maxrss.
    python3 - /usr/bin/time -f %M -o "$work/rss" "$@" > "$work/usage" 2> "$work/stderr" << 'EOF' ||
import os, subprocess, sys
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=sys.stderr)
_, status, usage = os.wait4(p.pid, 0)
print("%.6f" % (usage.ru_utime + usage.ru_stime))
sys.exit(1 if os.waitstatus_to_exitcode(status) else 0)
EOF
        { echo "compare.sh: $name failed:" >&2; cat "$work/stderr" >&2; exit 1; }
    read -r cpu < "$work/usage"
    rss=$(tail -n 1 "$work/rss")
    echo "$name $(seconds "$wav") $cpu $rss $(anon_peak_kib "$@")" >> "$work/results"
}

echo "== bench/speak (in process)"
if [ -n "$voice" ]; then "$speak" "$voice" | tee "$work/speak"; else "$speak" | tee "$work/speak"; fi
voice=$(sed -n 's/^voice *\([^ ]*\) .*/\1/p' "$work/speak")
key() { sed -n "s/^$1 //p" "$work/speak"; }

# The peers' fastest flite voice: the one with the most audio per CPU second on the text.
: > "$work/results"
for v in $(flite -lv | sed 's/^Voices available: //'); do
    (measure "$v" "$work/flite-$v.wav" flite -voice "$v" -f "$en_text" -o "$work/flite-$v.wav") ||
        echo "compare.sh: flite voice $v left out" >&2
done
best_flite=$(awk '{ print $2 / $3, $1 }' "$work/results" | sort -rn | awk 'NR == 1 { print $2 }')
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
printf '%-24s %9s %8s %8s %9s %9s %9s %8s %8s %8s %8s\n' program "audio s" "CPU s" "x RT" \
    "peak MiB" "anon MiB" "first ms" "xRT/us" "peak/us" "anon/us" "first/us"
base=$(awk '$1 == "tessivane-say" { print }' "$work/results")
base_xrt=$(echo "$base" | awk '{ printf "%.6f", $2 / $3 }')
base_mem=$(echo "$base" | awk '{ print $4 / 1024 }')
base_anon=$(echo "$base" | awk '{ print $5 / 1024 }')
printf '%-24s %9.2f %8.4f %8.1f %9.2f %9.2f %9.3f %8s %8s %8s %8s\n' "bench/speak (in process)" \
    "$(key speak.audio_s)" "$(key speak.cpu_s)" "$(key speak.xrt)" \
    "$(awk -v k="$(key speak.hwm_kib)" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="$(key speak.anon_peak_kib)" 'BEGIN { print k / 1024 }')" \
    "$(key speak.first_audio_ms)" - - - -
while read -r name audio cpu rss anon; do
    case $name in
    tessivane-say) first=$say_first ;;
    espeak-ng) first=$espeak_first ;;
    *) first=$flite_first ;;
    esac
    awk -v n="$name" -v a="$audio" -v c="$cpu" -v r="$rss" -v an="$anon" -v f="$first" \
        -v bx="$base_xrt" -v bm="$base_mem" -v ba="$base_anon" -v bf="$say_first" 'BEGIN {
        x = a / c; m = r / 1024; q = an / 1024
        printf "%-24s %9.2f %8.4f %8.1f %9.2f %9.2f %9.1f %8.2f %8.2f %8.2f %8.2f\n", n, a, c, x, m, q, f, x / bx, m / bm, q / ba, f / bf }'
done < "$work/results"
echo "x RT: seconds of audio per CPU second (user + system, one core). peak: maximum resident set"
echo "(code, data files and heap; bench/speak: VmHWM). anon: highest RssAnon, the private pages"
echo "beyond mapped files (programs: sampled every 0.2 ms). first: wall time to the first sound"
echo "byte on a pipe, process start included (bench/speak: from the speak call, engine loaded)."
echo "Ratios (/us) are to tessivane-say, measured the same way. flite speaks the English text."

# The English voices beside flite's kal16 (the diphones the diphone voice is rebuilt from).
en_voices=
for v in en-prompts en-kal; do
    if [ -e "$build/voices/$v/voice.xml" ]; then
        en_voices="$en_voices $v"
    else
        echo "compare.sh: $build/voices/$v is not built (cmake --build $build --target tessivane_voices): left out" >&2
    fi
done
: > "$work/results"
for v in $en_voices; do
    echo "== bench/speak (in process), $v"
    "$speak" "$build/voices/$v/voice.xml" --text "$en_text" --sentence "$en_sentence" \
        --rate 16000 | tee "$work/speak-$v"
    measure "tessivane-say/$v" "$work/$v.wav" "$say" -v "$build/voices/$v/voice.xml" -r 16000 \
        -f "$en_text" -o "$work/$v.wav"
    first_byte_ms "$say" -v "$build/voices/$v/voice.xml" -r 16000 -o - "$en_sentence" > "$work/first-$v"
done
measure flite/kal16 "$work/kal16.wav" flite -voice kal16 -f "$en_text" -o "$work/kal16.wav"
first_byte_ms flite -voice kal16 -t "$en_sentence" -o /dev/stdout > "$work/first-kal16"
echo
echo "== English, 16 kHz: $(wc -w < "$en_text") words; ratios to flite/kal16"
printf '%-24s %9s %8s %8s %9s %9s %9s %8s %8s %8s %8s\n' program "audio s" "CPU s" "x RT" \
    "peak MiB" "anon MiB" "first ms" "xRT/k16" "peak/k16" "anon/k16" "first/k16"
kal=$(awk '$1 == "flite/kal16" { print }' "$work/results")
kal_first=$(cat "$work/first-kal16")
speak_key() { sed -n "s/^$2 //p" "$work/speak-$1"; }
for v in $en_voices; do
    echo "$kal" | awk -v n="bench/speak/$v" -v a="$(speak_key "$v" speak.audio_s)" \
        -v c="$(speak_key "$v" speak.cpu_s)" -v x="$(speak_key "$v" speak.xrt)" \
        -v r="$(speak_key "$v" speak.hwm_kib)" -v an="$(speak_key "$v" speak.anon_peak_kib)" \
        -v f="$(speak_key "$v" speak.first_audio_ms)" '{
        printf "%-24s %9.2f %8.4f %8.1f %9.2f %9.2f %9.3f %8.2f %8s %8s %8s\n", n, a, c, x,
            r / 1024, an / 1024, f, x / ($2 / $3), "-", "-", "-" }'
done
while read -r name audio cpu rss anon; do
    first=$(cat "$work/first-${name#*/}")
    echo "$kal" | awk -v n="$name" -v a="$audio" -v c="$cpu" -v r="$rss" -v an="$anon" \
        -v f="$first" -v kf="$kal_first" '{
        x = a / c; m = r / 1024; q = an / 1024
        printf "%-24s %9.2f %8.4f %8.1f %9.2f %9.2f %9.1f %8.2f %8.2f %8.2f %8.2f\n", n, a, c, x, m, q, f, x / ($2 / $3), m / ($4 / 1024), q / ($5 / 1024), f / kf }'
done < "$work/results"
echo "The same measures as above; every program writes 16 kHz audio (tessivane-say and bench/speak"
echo "asked for it). bench/speak rows: in process, the engine loaded; only x RT has a ratio."
