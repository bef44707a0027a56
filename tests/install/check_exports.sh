#!/bin/sh
# Lists the dynamic symbols that libtessivane.so defines and fails on any that is not part of the
# public API of include/tessivane/, or when a piece of that API is missing.
# usage: check_exports.sh libtessivane.so [nm]
set -eu
lib=$1
nm=${2:-nm}
symbols=$("$nm" -D -C --defined-only "$lib" | sed 's/^[0-9a-fA-F]* [A-Za-z] //')
classes='TessivaneEngine|TessivaneEngineImpl|TessivaneLibrary|TessivaneTrace|InputText|InputBinary|OutputSignal|OutputBinary|xCrc32_calculator'
functions='getVersion|getVersionText|getLibraryTrace|getModuleGlobalMutex|getTextEncodingName|getSignalCodingName|findCharsetByName|getCharsetByEncoding|textToUtf8|describeItem'
public="^((vtable|typeinfo|typeinfo name) for )?tessivane::($classes)(\$|::)|^tessivane::($functions)\("
stray=$(printf '%s\n' "$symbols" | grep -Ev "$public" | grep -Ev '^(_init|_fini|_edata|_end|__bss_start)$' || true)
status=0
if [ -n "$stray" ]; then
    echo "symbols exported beyond the public API:"
    printf '  %s\n' "$stray"
    status=1
fi
for wanted in 'tessivane::TessivaneLibrary::init(' 'tessivane::TessivaneEngine::speak(' \
              'tessivane::TessivaneEngine::loadVoice(' 'tessivane::describeItem(' \
              'typeinfo for tessivane::TessivaneTrace' 'tessivane::getVersionText()' \
              'tessivane::xCrc32_calculator::update('; do
    if ! printf '%s\n' "$symbols" | grep -qF "$wanted"; then
        echo "public symbol not exported: $wanted"
        status=1
    fi
done
[ $status -eq 0 ] && echo "$(printf '%s\n' "$symbols" | wc -l) exported symbols, all public"
exit $status
