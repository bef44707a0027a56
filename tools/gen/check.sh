#!/usr/bin/env bash
# Reruns every table generator into a temporary folder and compares each output with the
# committed file. Needs python3, clang-format and the generators' inputs (see README.md).
#
# usage: tools/gen/check.sh [source.md]
#   source.md   design document holding the tables (default: $TESSIVANE_TABLE_SOURCE)
#   UCD_DIR     folder of the Unicode Character Database (default: /usr/share/unicode)
#   ISO_CODES   iso-codes' ISO 3166-1 list (default: /usr/share/iso-codes/json/iso_3166-1.json)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source_md=${1:-${TESSIVANE_TABLE_SOURCE:-}}
if [ -z "$source_md" ]; then
    echo "usage: tools/gen/check.sh design-document.md (or set TESSIVANE_TABLE_SOURCE)" >&2
    exit 2
fi
ucd=${UCD_DIR:-/usr/share/unicode}
iso=${ISO_CODES:-/usr/share/iso-codes/json/iso_3166-1.json}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
# generator, its input (empty for none), committed output, further options of the generator
run() {
    local generator=$1 input=$2 output=$3
    shift 3
    local made=$work/$(basename "$output")
    if [ -n "$input" ] && [ ! -e "$input" ]; then
        echo "MISSING $generator: no input $input"
        failed=1
        return
    fi
    if ! PYTHONDONTWRITEBYTECODE=1 python3 "$root/tools/gen/$generator" ${input:+"$input"} \
            "$@" -o "$made"; then
        echo "FAILED  $generator"
        failed=1
    elif ! diff -u "$root/$output" "$made" > "$work/diff"; then
        echo "DIFFERS $generator: $output"
        cat "$work/diff"
        failed=1
    else
        echo "ok      $generator: $output"
    fi
}

run module_kinds.py "$source_md" engine/module_kinds.txt
run markup_tables.py "$source_md" engine/markup/markup_tables_data.cpp
run phoneme_tables.py "$source_md" modules/polyglot/phoneme_tables.cpp
run unit_layouts.py "$source_md" modules/select/unit_layouts.cpp
run ipa_tables.py "$source_md" modules/services/ipa_tables.cpp
run unicode_rows.py "$source_md" kernel/text/unicode_rows.cpp
run unicode_tables.py "$ucd" kernel/text/unicode_tables.cpp
run nfc_quickcheck.py kernel/text/unicode_tables.cpp kernel/text/nfc_quickcheck.cpp
run charset_tables.py "" kernel/text/charset_tables.cpp
run gen_iso3166.py "$iso" kernel/text/iso3166_table.cpp
run fr_tagtables.py "$source_md" modules/fr/fr_tag_tables.cpp
run fr_pausecodes.py "$source_md" modules/fr/fr_promot_pauses.cpp
run en_numwords.py "$source_md" modules/en/en_number_words.cpp
run en_spoken_numbers.py "$source_md" modules/en/en_spoken_numbers.cpp
run es_numwords.py "$source_md" modules/es/es_number_words.cpp
run es_tagtables.py "$source_md" modules/es/es_tag_tables.cpp
run es_morph_patterns.py "$source_md" tests/data/es/morph_patterns.txt
run es_morph_paradigms.py "$source_md" modules/es/es_lexique_morphrules.tsv
run fr_tagtree.py "$source_md" modules/fr/fr_tag_tree.cpp
run en_mrpa.py "$source_md" modules/en/en_mrpa_tables.cpp
run en_prosody_codes.py "$source_md" modules/en/en_prosody_codes_tables.cpp
run de_tables.py "$source_md" modules/de/de_tables.cpp
run it_numwords.py "$source_md" modules/it/it_number_words.cpp
run en_tagger_tables.py "$source_md" modules/en/en_tagger_tables.cpp
run de_prosody_tables.py "$source_md" modules/de/de_prosody_tables.cpp
run it_tagtables.py "$source_md" modules/it/it_tag_tables.cpp
run it_morphrules.py "$source_md" modules/it/it_lexique_morphrules.tsv
run it_morphlines.py "" modules/it/it_morph_records.cpp
run it_lexique_tables.py "$source_md" modules/it/it_lexique_tables.cpp
run it_damquestions.py "$source_md" modules/it/it_disambig_questions.tsv
run it_disambig_rules.py "" modules/it/it_disambig_rules.tsv
run it_syntagme.py "$source_md" modules/it/it_syntagme_tables.cpp
run en_phone_tables.py "$source_md" modules/en/en_phone_tables.cpp
# The English coding tables also code the lexicon made from the installed dictionaries
# (festlex-cmu, festlex-poslex).
if python3 "$root/tools/gen/en_cmu_lexicon.py" -o "$work/en_full_lexicon.txt"; then
    run en_lexicon_tables.py "$root/data/en/en_lexicon.txt" modules/en/en_lexicon_tables.cpp \
        --with "$work/en_full_lexicon.txt"
else
    echo "FAILED  en_cmu_lexicon.py"
    failed=1
fi
run en_durations.py "" data/en/en_durations.txt
run pt_tagtree.py "" modules/pt/pt_tag_tree.cpp
run pt_tagtables.py "$source_md" modules/pt/pt_tag_tables.cpp
run pt_morphlines.py "$source_md" modules/pt/pt_lexique_morphrules.tsv
run es_tagtree.py "" modules/es/es_tag_tree.cpp
run it_tagtree.py "" modules/it/it_tag_tree.cpp
run wo_tagtree.py "" modules/wo/wo_tag_tree.cpp
run nl_tagtree.py "" modules/nl/nl_tag_tree.cpp
run nl_numwords.py "$source_md" modules/nl/nl_number_words.cpp
run nl_codestrings.py "$source_md" modules/nl/nl_code_strings.cpp
run nl_lexique_tables.py "$source_md" modules/nl/nl_lexique_tables.cpp
run nl_tagtables.py "$source_md" modules/nl/nl_tag_tables.cpp
run nl_rewrite_rules.py "$source_md" modules/nl/nl_rewrite_rules.cpp
run wo_cutter_rules.py "$source_md" modules/wo/wo_cutter.l
run wo_numwords.py "$source_md" modules/wo/wo_number_words.cpp
run ar_tagtree.py "" modules/ar/ar_tag_tree.cpp
run ar_tagtables.py "$source_md" modules/ar/ar_tag_tables.cpp
run ar_codestrings.py "$source_md" modules/ar/ar_code_strings.cpp
run ar_cutrules.py "$source_md" modules/ar/ar_cut_rules.cpp
run ar_morphrecords.py "$source_md" modules/ar/ar_morph_records.cpp
run ar_morphrules.py "$source_md" modules/ar/ar_lexique_morphrules.tsv
run wo_lexique_data.py "$source_md" modules/wo/wo_lexique_data.cpp
run wo_morphrules.py "$source_md" modules/wo/wo_morph_records.cpp
run wo_morphrules.py "$source_md" modules/wo/wo_lexique_morphrules.tsv
run wo_transrules.py "$source_md" modules/wo/wo_lexique_transrules.tsv
run ffsw_transrules.py "$source_md" modules/ff/ff_lexique_transrules.tsv --language ff
run ffsw_transrules.py "$source_md" modules/sw/sw_lexique_transrules.tsv --language sw
for table in morph:ha_lexique_morphrules.tsv records:ha_morph_records.cpp \
        tag:ha_lexique_tagrules.tsv tagtable:ha_tag_tables.cpp trans:ha_lexique_transrules.tsv; do
    run ha_scanrules.py "$source_md" "modules/ha/${table#*:}" --table "${table%%:*}"
done
run sw_numwords.py "$source_md" modules/sw/sw_number_words.cpp
run ff_numwords.py "$source_md" modules/ff/ff_number_words.cpp
run wo_tagrules.py "$source_md" modules/wo/wo_lexique_tagrules.tsv
run wo_tagtables.py "$source_md" modules/wo/wo_tag_tables.cpp
run wo_rewrite_rules.py "$source_md" modules/wo/wo_rewrite_rules.cpp
run es_codestrings.py "$source_md" modules/es/es_code_strings.cpp
run es_rewrite_classes.py "$source_md" modules/es/es_rewrite_classes.cpp
run pt_rewrite_classes.py "$source_md" modules/pt/pt_rewrite_classes.cpp
run hz_lexique_data.py "$source_md" modules/ha/ha_lexique_data.cpp
run hz_lexique_data.py "$source_md" modules/dje/dje_lexique_data.cpp
run hz_lexique_data.py "$source_md" modules/ff/ff_lexique_data.cpp
run hz_lexique_data.py "$source_md" modules/sw/sw_lexique_data.cpp
run hz_cutter_rules.py "$source_md" modules/ha/ha_cutter.l
run hz_cutter_rules.py "$source_md" modules/dje/dje_cutter.l
run hz_translit_rules.py "$source_md" modules/ha/ha_transliteration.l
run hz_translit_rules.py "$source_md" modules/dje/dje_transliteration.l
run ha_numwords.py "$source_md" modules/ha/ha_number_words.cpp
run dje_numwords.py "$source_md" modules/dje/dje_number_words.cpp
run hz_tagtree.py "" modules/ha/ha_tag_tree.cpp
run hz_tagtree.py "" modules/dje/dje_tag_tree.cpp
run hz_tagtree.py "" modules/ff/ff_tag_tree.cpp
run hz_tagtree.py "" modules/sw/sw_tag_tree.cpp
run dje_morphrecords.py "$source_md" modules/dje/dje_morph_records.cpp
for table in morph:dje_lexique_morphrules.tsv tag:dje_lexique_tagrules.tsv \
        tagtable:dje_tag_tables.cpp; do
    run dje_scanrules.py "$source_md" "modules/dje/${table#*:}" --table "${table%%:*}"
done
run dje_transrules.py "$source_md" modules/dje/dje_lexique_transrules.tsv
exit $failed
