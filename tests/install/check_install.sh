#!/bin/sh
# Installs the build tree into a temporary prefix and builds the host program of docs/engine.md
# against it with pkg-config and with the CMake package, shared and static, then runs each build
# on the sample voice; then the installed voice, from the prefix moved elsewhere.
# usage: check_install.sh BUILD_DIR SOURCE_DIR CMAKE CXX PKG_CONFIG
set -eu
build=$1
source=$2
cmake=$3
cxx=$4
pkgconfig=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/tessivane-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log"
    exit 1
}
libdir=$(dirname "$(find "$prefix" -name libtessivane.a | head -n 1)")
for file in "$libdir/libtessivane.so" "$libdir/pkgconfig/tessivane.pc" \
            "$libdir/pkgconfig/tessivane-static.pc" "$libdir/cmake/tessivane/tessivaneConfig.cmake" \
            "$prefix/include/tessivane/tessivane.h" "$prefix/include/tessivane/items.h" \
            "$prefix/bin/tessivane-say" "$prefix/bin/tessivane-voicecfg" \
            "$prefix/share/man/man1/tessivane-say.1"; do
    [ -e "$file" ] || { echo "not installed: $file"; exit 1; }
done

# The host program and its CMake project, as the documentation shows them.
extract() {
    awk -v marker="<!-- $1 -->" '
        $0 == marker { found = 1; next }
        found == 1 && /^```/ { found = 2; next }
        found == 2 && /^```/ { exit }
        found == 2 { print }' "$source/docs/engine.md"
}
mkdir "$work/host"
extract host.cpp >"$work/host/host.cpp"
extract CMakeLists.txt >"$work/host/CMakeLists.txt"
[ -s "$work/host/host.cpp" ] && [ -s "$work/host/CMakeLists.txt" ] || {
    echo "docs/engine.md lost its host program"
    exit 1
}

# check PROGRAM [LIBRARY_PATH]: a static build runs without the installed shared library.
check() {
    out=$(LD_LIBRARY_PATH="${2:-}" "$1" "$source/voices/sample/voice.xml" "Bonjour" 2>&1) || {
        echo "$1 failed: $out"
        exit 1
    }
    printf '%s\n' "$out" | grep -q "^TXT .*'Bonjour'" || {
        echo "$1 printed: $out"
        exit 1
    }
    echo "$(basename "$1"): ok"
}

export PKG_CONFIG_PATH="$libdir/pkgconfig"
for kind in tessivane tessivane-static; do
    # shellcheck disable=SC2046
    "$cxx" -std=c++17 -Wall -Wextra -Werror "$work/host/host.cpp" \
        $("$pkgconfig" --cflags --libs $kind) -o "$work/pc-$kind"
done
check "$work/pc-tessivane" "$libdir"
check "$work/pc-tessivane-static"

"$cmake" -S "$work/host" -B "$work/host-build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER="$cxx" >"$work/configure.log" 2>&1 || {
    cat "$work/configure.log"
    exit 1
}
"$cmake" --build "$work/host-build" -j 2 >"$work/build.log" 2>&1 || {
    cat "$work/build.log"
    exit 1
}
check "$work/host-build/host-shared" "$libdir"
check "$work/host-build/host-static"

# The built voice: installed beside the programs, listed and found by its name from the prefix
# moved elsewhere, and naming none of the build tree's paths.
voice=$prefix/share/tessivane/voices/fr-prompts
if [ ! -e "$voice/voice.xml" ]; then
    grep -q "the French voice is not built" "$work/install.log" || {
        echo "the French voice was neither installed nor reported missing"
        exit 1
    }
    echo "voices: none built, not checked"
    exit 0
fi
if grep -rqF "$build" "$voice"; then
    echo "the installed voice names the build tree $build"
    exit 1
fi
mv "$prefix" "$work/moved"
say=$work/moved/bin/tessivane-say
"$say" --voices | grep -Eq "^fr-prompts +fr-FR +female +CC BY-SA 3.0$" || {
    echo "--voices printed: $("$say" --voices 2>&1)"
    exit 1
}
out=$("$say" -v fr-prompts -o "$work/installed.wav" "Bonjour." 2>&1) || {
    echo "the installed voice did not speak: $out"
    exit 1
}
[ "$(wc -c <"$work/installed.wav")" -gt 10000 ] || {
    echo "the installed voice wrote $(wc -c <"$work/installed.wav") bytes"
    exit 1
}
# A <voice> asking for English is spoken by the installed English voice: no warning that the
# French voice cannot read it, which it gives when that voice is not at hand (--modules).
if "$say" --voices | grep -q "^en-prompts "; then
    ssml="<speak version='1.1' xmlns='http://www.w3.org/2001/10/synthesis' xml:lang='fr-FR'>Bonjour. <voice xml:lang='en-US'>Good morning.</voice></speak>"
    out=$("$say" -v fr-prompts -o "$work/switched.wav" "$ssml" 2>&1) || {
        echo "the voice switch did not speak: $out"
        exit 1
    }
    if printf '%s\n' "$out" | grep -q "does not read"; then
        echo "the English voice was not switched to: $out"
        exit 1
    fi
    "$say" -v fr-prompts --modules alpha --dump "$ssml" 2>&1 | grep -q "does not read" || {
        echo "the French voice read English without a warning"
        exit 1
    }
    echo "voices: <voice xml:lang='en-US'> spoken by en-prompts"
fi
echo "voices: fr-prompts installed, listed and speaking from a moved prefix"
