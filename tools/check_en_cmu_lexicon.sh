#!/bin/sh
# Checks the English lexicon generator on small dictionaries written here:
#   check_en_cmu_lexicon.sh PYTHON GENERATOR
# the phone table (r kept after vowels, centring diphthongs before an r of the syllable, the
# vowels of "hot", "spa", "dog" and "thought"), syllables and stress marks, tags ordered by their
# probability given the word with the unlikely ones dropped, the dictionary's tagged readings
# per tag, authored readings in their place, hyphenated words of the tag lexicon read from their
# parts as the transcriber reads a compound (none when a part is unknown), words with an
# apostrophe read from the dictionary (a possessive by its stem's last phone, an apostrophe
# between letters as the dictionary spells the word without it, a decade as its word), letters
# left to the transcriber's character names (the article "a" kept), cardinal words tagged CD (a
# ten and a unit added with their parts' reading), and the held-out tenth left out.
set -u
python=$1
generator=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/check_en_cmu_lexicon.XXXXXX")
trap 'rm -rf "$work"' EXIT

cat >"$work/cmu" <<'EOF'
MNCL
("agha" n (((aa) 1) ((g ax) 0)))
("air" nil (((eh r) 1)))
("bird" nil (((b er d) 1)))
("bus" nil (((b ah s) 1)))
("butter" nil (((b ah) 1) ((t er) 0)))
("car" nil (((k aa r) 1)))
("dog" nil (((d ao g) 1)))
("eighties" nil (((ey) 1) ((t iy z) 0)))
("eighty" nil (((ey) 1) ((t iy) 0)))
("eye" nil (((ay) 1)))
("four" nil (((f ao r) 1)))
("error" nil (((eh) 1) ((r er) 0)))
("here" nil (((hh ih r) 1)))
("hot" nil (((hh aa t) 1)))
("in" nil (((ih n) 0)))
("known" nil (((n ow n) 1)))
("law" nil (((l ao) 1)))
("mother" nil (((m ah) 1) ((dh er) 0)))
("oclock" n (((ax) 0) ((k l aa k) 1)))
("poor" nil (((p uh r) 1)))
("record" n (((r eh) 1) ((k er d) 0)))
("record" v (((r ax) 0) ((k ao r d) 1)))
("rebel" n (((r eh) 1) ((b ax l) 0)))
("rebel" v (((r ax) 0) ((b eh l) 1)))
("spa" nil (((s p aa) 1)))
("the" nil (((dh ax) 0)))
("thought" nil (((th ao t) 1)))
("well" nil (((w eh l) 1)))
("a" dt (((ax) 0)))
("a" n (((ey) 1)))
("q" nil (((k y uw) 1)))
("z" nil (((z iy) 1)))
EOF
cat >"$work/poslex" <<'EOF'
MNCL
("'80s" ((nns -9.000) ) () )
("'em" ((prp -9.000) ) () )
("Rebel" ((nnp -9.000) ) () )
("a" ((dt -1.000) ) () )
("dog's" ((nnp -9.000) ) () )
("dog's-eye" ((jj -9.000) ) () )
("bus's" ((nnp -9.000) ) () )
("hot's" ((nnp -9.000) ) () )
("o'clock" ((rb -9.000) ) () )
("hot-zyx" ((nn -9.000) ) () )
("mother-in-law" ((nn -9.000) ) () )
("rebel" ((nn -8.000) ) () )
("record" ((nn -5.000) (vb -7.000) ) () )
("that" ((dt -3.988) (in -2.491) (wdt -0.758) ) () )
("the" ((dt -0.530) (vb -10.141) ) () )
("well-known" ((jj -9.000) ) () )
("z" ((nn -9.000) ) () )
("zyx" ((nnp -9.000) (1 -2.000) ) () )
("zyx's" ((nnp -9.000) ) () )
EOF
printf '#! language: en\n#! charset: cp1252\n#! rows: 1\nrecord\tJJ\tr * e . k @ r d\n' \
    >"$work/homographs"
cat >"$work/expected" <<'EOF'
'80s	NNS	* ei . t ii z
'em	PRP	-
a	DT/NN	@;-
agha	NN	* o . g @
air	-	* e@ r
bird	-	b * @ r d
bus	-	b * uh s
bus's	NNP	b * uh s . i z
butter	-	b * uh . t @ r
car	-	k * aa r
dog	-	d * o g
dog's	NNP	d * o g z
dog's-eye	JJ	d * o g z + * ai
eighties	-	* ei . t ii z
eighty	CD	* ei . t ii
eighty-four	CD	* ei . t ii + f * oo r
error	-	* e . r @ r
eye	-	* ai
four	CD	f * oo r
here	-	h * i@ r
hot	-	h * o t
hot's	NNP	h * o t s
hot-zyx	NN	-
in	-	i n
known	-	n * ou n
law	-	l * oo
mother	-	m * uh . dh @ r
mother-in-law	NN	m * uh . dh @ r | i n | l * oo
o'clock	RB	@ . k l * o k
oclock	NN	@ . k l * o k
poor	-	p * u@ r
rebel	NN/NNP/VB/VBP	r * e . b @ l;r * e . b @ l;r @ . b * e l;r @ . b * e l
record	NN/VB/JJ	r * e . k @ r d;r @ . k * oo r d;r * e . k @ r d
spa	-	s p * aa
that	IN/WDT/DT	-;-;-
the	DT	dh @
thought	-	th * oo t
well	-	w * e l
well-known	JJ	w * e l + n * ou n
z	NN	-
zyx	NNP	-
zyx's	NNP	-
EOF
options="--cmu $work/cmu --poslex $work/poslex --homographs $work/homographs"
faults=0
# shellcheck disable=SC2086
"$python" "$generator" $options -o "$work/all" || exit 1
grep -v '^#' "$work/all" >"$work/rows"
if ! diff -u "$work/expected" "$work/rows"; then
    echo "the lexicon source differs from the expected rows"
    faults=1
fi
# The held-out and training words part the dictionary's words; the scoring lexicon holds every
# row but those of the held-out words.
# shellcheck disable=SC2086
"$python" "$generator" $options --words held -o "$work/held" &&
    "$python" "$generator" $options --words train -o "$work/train" &&
    "$python" "$generator" $options --leave-out-held -o "$work/scoring" || exit 1
cut -f1 "$work/held" "$work/train" | sort >"$work/parted"
grep -o '^("[^"]*"' "$work/cmu" | cut -c3- | tr -d '"' | sort -u >"$work/words"
if ! diff -u "$work/words" "$work/parted"; then
    echo "the held-out and training words do not part the dictionary"
    faults=1
fi
if [ ! -s "$work/held" ] || [ ! -s "$work/train" ]; then
    echo "a part of the split is empty on this fixture"
    faults=1
fi
cut -f1 "$work/held" | while read -r word; do
    grep "^$word	" "$work/rows"
done >"$work/held_rows"
grep -v '^#' "$work/scoring" | cat - "$work/held_rows" | sort >"$work/rejoined"
if ! diff -u "$work/rows" "$work/rejoined"; then
    echo "the scoring lexicon is not the lexicon less the held-out words"
    faults=1
fi
exit $faults
