#!/usr/bin/env python3
"""Writes modules/it/it_disambig_rules.tsv, the Italian disambiguation rules that
tools/gen/question_rules.py compiles, from the rule families below: pass 0 tags untagged words
from their neighbours, pass 1 joins hyphenated compounds, pass 2 fixed expressions, pass 3
chooses among readings (articles and clitics, agreement of determiners, numbers and adjectives,
the homographs of data/it/it_lexicon.txt by grammar and by the sentence's word fields), in four
blocks (after "!", between commas, before a comma at the sentence's start, words of no letter
kind) and last the proper-name readings. Checks the rule counts of each pass and block and puts
the fixed rows at their lines.

Sources of the grammar: L. Serianni, Grammatica italiana (UTET, 1989), chapters IV (articles),
VI (numerals), VII (pronouns and clitics); M. Dardano and P. Trifone, La nuova grammatica della
lingua italiana (Zanichelli, 1997). Open and closed vowels of the homographs: DOP, Dizionario
d'ortografia e di pronunzia (RAI-ERI, 2010); L. Canepari, Manuale di pronuncia italiana
(Zanichelli, 1999)."""
import genlib
from genlib import check, check_count

OUTPUT = "modules/it/it_disambig_rules.tsv"
# The source's stamp, masks and pairs stand above this line, the generated rules below it.
MARKER = "# The rules below are written by tools/gen/it_disambig_rules.py."
# Rules of passes 0 to 3; of pass 3, the main run, the four blocks and the closing run.
PASS_COUNTS = (28, 16, 11, 521)
PASS3_PIECES = (475, 4, 4, 4, 7, 27)
# First and last source line of each stretch of rules.
LINES = {0: (152, 356), 1: (379, 447), 2: (468, 592), "main": (610, 4716),
         "blocks": (4720, 4796), "last": (4801, 4991)}
GN = (("s", "m"), ("s", "f"), ("p", "m"), ("p", "f"))
HYPHEN = "kinds:0x40000"
IC, LC, UC, FIRST = "0x4000", "0x2000", "0x1000", "0x1"


def esc(text):
    """A rule text as the source writes it: ASCII, other cp1252 bytes as \\xHH."""
    return "".join(chr(b) if b < 0x80 else f"\\x{b:02X}" for b in text.encode("cp1252"))


def rule(word, keep, conditions="", line=None):
    return {"word": esc(word), "keep": esc(keep), "cond": esc(conditions), "line": line}


def pass0():
    rules = [rule("*", "Apf", "tags:D.pf@before + tags:NC.pf@after", 152)]
    # An unknown word between a determiner and a noun is an adjective agreeing with both.
    rules += [rule("*", f"A{n}{g}", f"tags:D.{n}{g}@before + tags:NC.{n}{g}@after")
              for n, g in GN if (n, g) != ("p", "f")]
    # After a determiner or an articulated preposition it is a noun of their number and gender.
    rules += [rule("*", f"NCn{n}{g}", f"tags:D.{n}{g}@before") for n, g in GN]
    rules += [rule("*", f"NCn{n}{g}", f"tags:SC{n}{g}@before") for n, g in GN]
    # After a noun, an adjective agreeing with it.
    rules += [rule("*", f"A{n}{g}", f"tags:NC.{n}{g}@before") for n, g in GN]
    rules += [rule("*", "DAC..", "kinds:0x110"),
              rule("*", "DAOsm", "kinds:0x400 + tags:NP.../NC...@before"),
              rule("*", "DAC..", "kinds:0x400"),
              rule("*", "NPe..", "kinds:0x1000"),
              rule("*", "NPn..", f"kinds:{IC} & !kinds:{FIRST}"),
              rule("*", "X", "kinds:0x10000")]
    # After a subject pronoun, a verb of its person and number.
    rules += [rule("*", f"VOip{p}{n}", f"tags:PE{p}{n}.@before")
              for p, n in (("1", "s"), ("2", "s"), ("3", "p"), ("1", "p"), ("2", "p"))]
    rules += [rule("*", "VOip3s", "tags:PE3../PC...@before")]
    return rules


def pass1():
    rules = [rule("seq:NP... NP... NP...", "NP...", "any@after + kinds:0x4000", 379),
             rule("seq:NP... F NP... F NP...", "NP..."),
             rule("seq:NP... F NP...", "NP..."),
             rule("seq:NP... F NC...", "NP...")]
    rules += [rule(f"seq:NC.{n}{g} F NC.{n}{g}", f"NCn{n}{g}") for n, g in GN]
    rules += [rule(f"seq:A{n}{g} F A{n}{g}", f"A{n}{g}") for n, g in GN]
    rules += [rule("seq:DAC.. F DAC..", "DAC.."),
              rule("seq:NPe.. F DAC..", "NPe.."),
              rule("seq:NCe.. F DAC..", "NPe.."),
              rule("seq:DAO.. F DAO..", "DAO..")]
    return rules


# Fixed expressions: the words, the tags of each word and the tag of the whole.
EXPRESSIONS = [
    ("tutto sommato", "R"), ("per lo più", "R"), ("di solito", "R"), ("per esempio", "R"),
    ("ad esempio", "R"), ("in effetti", "R"), ("senza dubbio", "R"), ("a poco a poco", "R"),
    ("più o meno", "R"),
]


def pass2():
    rules = [rule("seq:SP A../NCn.m/R/SP R VMip1s", "O/R",
                  "words:a@here + words:più + words:non + words:posso", 468)]
    for text, keep in EXPRESSIONS:
        words = text.split()
        seq = " ".join(["."] * len(words))
        cond = " + ".join([f"words:{words[0]}@here"] + [f"words:{w}" for w in words[1:]])
        rules.append(rule(f"seq:{seq}", keep, cond))
    rules.insert(6, rule("seq:NCnpf Apf", "NPnpf/O",
                         "words:nazioni@here & kinds:0x5000 + words:unite@after", 529))
    return rules


# Definite articles that are also object clitics, with the number and gender they carry.
ARTICLE_CLITICS = [("la", "s", "f"), ("lo", "s", "m"), ("le", "p", "f"), ("gli", "p", "m"),
                   ("l'", "s", ".")]
# What follows an article: noun, adjective, possessive, ordinal, demonstrative, proper noun.
NOMINAL = ["NC.{n}{g}", "A{n}{g}", "DAS{n}{g}", "DAO{n}{g}", "DAD{n}{g}", "NP.{n}{g}"]
# Words between an article and its noun.
ARTICLE_BRIDGE = ["più", "meno", "stessa", "stesso", "stesse", "stessi", "altra", "altro",
                  "altre", "altri", "sola", "solo"]


def agreement():
    rules = []
    for word, n, g in ARTICLE_CLITICS:
        both = f"DDD{n}{g};PC3{n}{g}"
        for pattern in NOMINAL:
            rules.append(rule(f"tags:{both}", f"DDD{n}{g}",
                              f"words:{word}@here + tags:{pattern.format(n=n, g=g)}@after"))
        rules.append(rule(f"tags:{both}", f"DDD{n}{g}",
                          f"words:{word}@here + tags:DAC..@after"))
        rules.append(rule(f"tags:{both}", f"DDD{n}{g}",
                          f"words:{word}@here + words:{'/'.join(ARTICLE_BRIDGE)}@after"))
        # Before a verb, or between "non" and a verb, the clitic.
        for verb in ("VO.", "VA.", "VM.", "V.n.", "V.g."):
            rules.append(rule(f"tags:{both}", f"PC3{n}{g}",
                              f"words:{word}@here + tags:{verb}@after"))
        rules.append(rule(f"tags:{both}", f"PC3{n}{g}",
                          f"words:{word}@here + words:non/si/ci/ne/mi/ti/vi@before"))
        # After a verb or an infinitive it cannot be the clitic of that verb.
        rules.append(rule(f"tags:{both}", f"DDD{n}{g}",
                          f"words:{word}@here + tags:SP/CC/CS@before"))
    # Guessed words that can be an adjective or a noun: a noun after a determiner, an
    # adjective after a noun, after "essere" and after an adverb of degree.
    for n, g in GN:
        either = f"A{n}{g}/NCn{n}{g}"
        # Between a determiner and a noun, an adjective ("le belle case").
        rules.append(rule(f"tags:{either}", f"A{n}{g}",
                          f"tags:D.{n}{g}@before + tags:NC.{n}{g}@after"))
        for before in (f"D.{n}{g}", f"SC{n}{g}", "DAC.."):
            if before == "DAC.." and n == "s":
                continue
            rules.append(rule(f"tags:{either}", f"NCn{n}{g}", f"tags:{before}@before"))
        for before in (f"NC.{n}{g}", "VA.", "R"):
            rules.append(rule(f"tags:{either}", f"A{n}{g}", f"tags:{before}@before"))
        rules.append(rule(f"tags:{either}", f"NCn{n}{g}", f"tags:A{n}{g}@before"))
        # After a bare preposition, a noun.
        rules.append(rule(f"tags:{either}", f"NCn{n}{g}", "tags:SP@before"))
    # Masculine and feminine alike: "-e" and "-i" words.
    for n in ("s", "p"):
        either = f"A{n}./NCn{n}."
        for g in ("m", "f"):
            rules.append(rule(f"tags:{either}", f"NCn{n}{g}", f"tags:D.{n}{g}@before"))
            rules.append(rule(f"tags:{either}", f"NCn{n}{g}", f"tags:SC{n}{g}@before"))
            rules.append(rule(f"tags:{either}", f"A{n}{g}", f"tags:NC.{n}{g}@before"))
        rules.append(rule(f"tags:{either}", f"A{n}.", "tags:VA./R@before"))
        rules.append(rule(f"tags:{either}", f"NCn{n}.", "tags:SP@before"))
    # Guessed words in "-re": an infinitive after a modal, a preposition, "non" or a clitic, a
    # noun after a determiner or an adjective, an adjective after a noun.
    either = "As./NCnsm/VOnn"
    for before in ("VM.", "SP", "R", "PC...", "VO."):
        rules.append(rule(f"tags:{either}", "VOnn", f"tags:{before}@before"))
    rules.append(rule(f"tags:{either}", "NCnsm", "tags:D.sm/SCsm/DASsm/DDIsm@before"))
    rules.append(rule(f"tags:{either}", "NCnsm", "tags:Asm@before"))
    rules.append(rule(f"tags:{either}", "As.", "tags:NC.s.@before"))
    rules.append(rule(f"tags:{either}", "VOnn", "tags:D.../SC../PC...@after"))
    # Guessed words in "-ano": an adjective after a noun, a noun after a determiner.
    rules.append(rule("tags:Asm/N.nsm", "Asm", "tags:NC.sm@before"))
    rules.append(rule("tags:Asm/N.nsm", "N.nsm", "tags:D.sm/SCsm@before"))
    # Cardinals in "-uno": a number before a noun or adjective, else a pronoun.
    for after, keep in (("NC...", "DAC.."), ("Ap.", "DAC.."), ("SP", "PIp."), ("F", "PIp.")):
        rules.append(rule("tags:DAC../PIp.", keep, f"tags:{after}@after"))
    # "uno" as a number agrees with a feminine noun ("1 casa": una) and is "un" before a
    # masculine noun but one that starts with s and a consonant, z, gn, ps or x.
    uno = "DAC.._cardinale;DACsf_femminile;DACsm_tronco"
    rules.append(rule(f"tags:{uno}", "DACsf_femminile", "tags:NC..f/A.f@after"))
    rules.append(rule(f"tags:{uno}", "DAC.._cardinale",
                      "words:studente/studio/stato/sport/zio/zaino/gnomo/psicologo/scopo/"
                      "spazio/specchio/sbaglio/sguardo/zero@after"))
    rules.append(rule(f"tags:{uno}", "DACsm_tronco", "tags:NC..m/A.m@after"))
    return rules


def function_words():
    rules = []
    # "che": relative after a noun or a pronoun, a conjunction after a verb, an adjective or
    # a comparative.
    both = "CS;PR.."
    for before in ("NC...", "NP...", "PI.."):
        rules.append(rule(f"tags:{both}", "PR..", f"tags:{before}@before"))
    rules.append(rule(f"tags:{both}", "PR..", "words:ciò/quello/quella/quelli/quelle@before"))
    for before in ("V..", "A..", "R", "F"):
        rules.append(rule(f"tags:{both}", "CS", f"tags:{before}@before"))
    rules.append(rule(f"tags:{both}", "CS", "words:più/meno/prima/dopo/così/tanto@before"))
    rules.append(rule(f"tags:{both}", "CS", "kinds:0x1"))
    # "molto": the adjective before a masculine singular noun, the adverb elsewhere.
    both = "R;Asm"
    rules.append(rule(f"tags:{both}", "Asm", "tags:NC.sm@after"))
    for after in ("A..", "R", "V..", "SP", "F", "CC"):
        rules.append(rule(f"tags:{both}", "R", f"tags:{after}@after"))
    rules.append(rule(f"tags:{both}", "R", "tags:V..@before"))
    # "prima": the ordinal after a feminine determiner or before a feminine noun; the adverb
    # before "di" and "che" or after a verb.
    both = "R;DAOsf"
    rules.append(rule(f"tags:{both}", "DAOsf", "tags:D.sf/SCsf/DDIsf@before"))
    rules.append(rule(f"tags:{both}", "DAOsf", "tags:NC.sf@after"))
    rules.append(rule(f"tags:{both}", "R", "words:di/che/del/della/dello/dei/delle@after"))
    rules.append(rule(f"tags:{both}", "R", "tags:V../F@before"))
    rules.append(rule(f"tags:{both}", "R", "kinds:0x1 + words:,@after"))
    return rules


# Homographs of the lexicon: the word, its tags (readings in the lexicon's order), and rules
# as (kept reading, kind, operand): "after"/"before" a tag pattern, "words after"/"words
# before" a word list, or "field" a question whose count in the sentence passes none (or a
# pair of questions, the first counted more often).
AUX = "VA."
HOMOGRAPHS = [
    ("ancora", "R;NCnsf", [
        ("NCnsf", "before", "D.sf/SCsf/DDIsf/DASsf/Asf"), ("NCnsf", "field", 33),
        ("NCnsf", "after", "Asf/SP@after"), ("R", "before", "V../R/CC/CS/F"),
        ("R", "after", "V../R/A..")]),
    ("subito", "R;VOpssmn", [
        ("VOpssmn", "before", AUX), ("VOpssmn", "words before", "ha/hai/ho/abbiamo/avete/hanno/"
                                     "aveva/avevano/avere/avendo"),
        ("R", "before", "V../F/CC/CS/R"), ("R", "after", "SP/DDD../F/V..")]),
    ("seguito", "NCnsm;VOpssmn", [
        ("NCnsm", "before", "D.sm/SCsm/DASsm/DDIsm"), ("NCnsm", "words before", "di/in/a"),
        ("VOpssmn", "before", AUX), ("VOpssmn", "words before", "ha/ho/hanno/abbiamo/è/sono"),
        ("VOpssmn", "after", "SP/DDD..")]),
    ("compito", "NCnsm;VOpssmn", [
        ("NCnsm", "before", "D.sm/SCsm/DASsm/DDIsm/DAOsm"), ("NCnsm", "field", 39),
        ("VOpssmn", "before", AUX), ("VOpssmn", "words before", "ha/ho/hanno/abbiamo")]),
    ("capitano", "VOip3p;NCnsm", [
        ("NCnsm", "before", "D.sm/SCsm/DASsm/DDIsm"), ("NCnsm", "field", 3),
        ("NCnsm", "field", 21), ("NCnsm", "field", 33), ("NCnsm", "after", "NP..."),
        ("VOip3p", "before", "PC.../PE3p./NC.p./R"), ("VOip3p", "words before", "che/non/spesso"),
        ("VOip3p", "after", "SP/R")]),
    ("venti", "DAC..;NCnpm", [
        ("DAC..", "after", "NC.p./Ap./DAC.."), ("DAC..", "before", "SP/R/V.."),
        ("DAC..", "words after", "e/per/minuti/anni/euro/volte/gradi"),
        ("NCnpm", "before", "D.pm/SCpm/DASpm/Apm"), ("NCnpm", "field", 16),
        ("NCnpm", "field", 30)]),
    ("principi", "NCnpm_concetto;NCnpm_persona", [
        ("NCnpm_persona", "field", 18), ("NCnpm_persona", "field", 26),
        ("NCnpm_persona", "field", 40), ("NCnpm_persona", "field", 4),
        ("NCnpm_concetto", "field", 42), ("NCnpm_concetto", "field", 2),
        ("NCnpm_concetto", "field", 35), ("NCnpm_concetto", "words after", "di/del/della/dei/"
                                          "delle/fondamentali/generali/morali")]),
    ("arbitri", "NCnpm_azione;NCnpm_persona", [
        ("NCnpm_persona", "field", (3, 2)), ("NCnpm_azione", "field", (2, 3)),
        ("NCnpm_persona", "words after", "di/del/della/internazionali")]),
    ("pesca", "NCnsf_azione/VOip3s/VOm2sn;NCnsf_frutto", [
        ("NCnsf_frutto", "field", 20), ("NCnsf_azione/VOip3s/VOm2sn", "field", 33),
        ("NCnsf_frutto", "words after", "sciroppata/matura/noce/gialla"),
        ("NCnsf_azione/VOip3s/VOm2sn", "words after", "sportiva/subacquea/d'altura/alla/con"),
        ("NCnsf_azione/VOip3s/VOm2sn", "before", "PE3s./PC.../NC.s./NP...")]),
    ("pesche", "NCnpf_azione/VOip2s;NCnpf_frutto", [
        ("NCnpf_frutto", "field", 20), ("NCnpf_azione/VOip2s", "field", 33),
        ("NCnpf_azione/VOip2s", "words before", "tu/non")]),
    ("pesco", "NCnsm_frutto;VOip1s", [
        ("NCnsm_frutto", "field", 20), ("VOip1s", "field", 33),
        ("NCnsm_frutto", "before", "D.sm/SCsm/DASsm"), ("VOip1s", "before", "PE1s./PC.../R")]),
    ("botte", "NCnsf_oggetto;NCnpf_azione", [
        ("NCnsf_oggetto", "field", 9), ("NCnpf_azione", "field", 31),
        ("NCnsf_oggetto", "before", "D.sf/SCsf/DDIsf"), ("NCnpf_azione", "before", "D.pf/SCpf"),
        ("NCnpf_azione", "words before", "di/le/tante/molte/prese/dato")]),
    ("botti", "NCnpf_oggetto;NCnpm_azione", [
        ("NCnpf_oggetto", "field", 9), ("NCnpm_azione", "field", 34),
        ("NCnpf_oggetto", "before", "D.pf/SCpf"), ("NCnpm_azione", "before", "D.pm/SCpm"),
        ("NCnpm_azione", "words after", "di/del/della/per")]),
    ("rose", "NCnpf_fiore;VOis3s", [
        ("NCnpf_fiore", "field", 8), ("VOis3s", "field", 16),
        ("NCnpf_fiore", "before", "D.pf/SCpf/DAC../Apf"), ("NCnpf_fiore", "after", "Apf/SP"),
        ("VOis3s", "before", "PC.../PE3s./NC.s./NP...")]),
    ("volto", "NCnsm;VOpssmn", [
        ("NCnsm", "before", "D.sm/SCsm/DASsm/DDIsm/Asm"), ("VOpssmn", "before", AUX),
        ("VOpssmn", "words before", "ha/ho/hanno/si/è/sono/essersi"),
        ("NCnsm", "after", "Asm/SP")]),
    ("colto", "Asm;VOpssmn", [
        ("VOpssmn", "before", AUX), ("VOpssmn", "words before", "ha/ho/hanno/hai/è/si"),
        ("Asm", "before", "NC.sm/R/DDIsm"), ("Asm", "words before", "molto/più/assai/poco")]),
    ("accetta", "VOip3s;NCnsf", [
        ("NCnsf", "before", "D.sf/SCsf/DDIsf/DASsf"), ("VOip3s", "before", "PC.../PE3s./R/NP.../NC.s."),
        ("VOip3s", "after", "D.../SC../CS/PR../V.n.")]),
    ("legge", "NCnsf;VOip3s", [
        ("NCnsf", "before", "D.sf/SCsf/DDIsf/DASsf/DADsf"), ("NCnsf", "field", 19),
        ("NCnsf", "field", 35), ("VOip3s", "before", "PC.../PE3s./R/NP.../NC.s."),
        ("VOip3s", "after", "D.../SC../R/DAC.."), ("NCnsf", "after", "Asf/DAC../SP")]),
    ("tema", "NCnsm;NCnsf/VOsp3s", [
        ("NCnsm", "before", "D.sm/SCsm/DDIsm/DASsm/DADsm"), ("NCnsm", "after", "Asm/SP"),
        ("NCnsf/VOsp3s", "before", "D.sf/SCsf/CS/PC.../PE3s."),
        ("NCnsf/VOsp3s", "words before", "senza/per/timore")]),
    ("esca", "NCnsf;VOsp3s", [
        ("NCnsf", "before", "D.sf/SCsf/DDIsf/Asf"), ("NCnsf", "field", 33),
        ("VOsp3s", "before", "CS/PC.../PE3s./NC.s./NP..."),
        ("VOsp3s", "words before", "che/prima/esca/finché")]),
    ("corso", "NCnsm/VOpssmn;Asm", [
        ("Asm", "field", 11), ("NCnsm/VOpssmn", "field", 39),
        ("NCnsm/VOpssmn", "before", "D.sm/SCsm/DDIsm/DASsm/DAOsm/VA./SP"),
        ("Asm", "words before", "popolo/dialetto/territorio/còrso/isolano")]),
    ("corte", "NCnsf;Apf", [
        ("NCnsf", "field", 18), ("NCnsf", "field", 26), ("NCnsf", "field", 40),
        ("NCnsf", "before", "D.sf/SCsf/DDIsf"), ("Apf", "before", "NC.pf/R/VA."),
        ("NCnsf", "after", "Asf/SP")]),
    ("mente", "NCnsf;VOip3s", [
        ("NCnsf", "before", "D.sf/SCsf/DASsf/DDIsf/Asf"), ("NCnsf", "after", "Asf/SP"),
        ("VOip3s", "before", "PC.../PE3s./NC.s./NP.../R"),
        ("NCnsf", "words before", "a/in/per/nella/alla")]),
    ("razza", "NCnsf_persona;NCnsf_pesce", [
        ("NCnsf_pesce", "field", 33), ("NCnsf_persona", "field", 23),
        ("NCnsf_persona", "field", 35), ("NCnsf_persona", "words after", "umana/di/pura")]),
    ("presidi", "NCnpm_persona;NCnpm_luogo", [
        ("NCnpm_persona", "field", 39), ("NCnpm_luogo", "field", 18),
        ("NCnpm_luogo", "field", 13), ("NCnpm_luogo", "words after", "sanitari/militari/di"),
        ("NCnpm_persona", "words after", "delle/della/dei")]),
    ("rocca", "NCnsf_luogo;NCnsf_oggetto", [
        ("NCnsf_luogo", "field", 18), ("NCnsf_oggetto", "field", 43),
        ("NCnsf_luogo", "words after", "di/del/della")]),
    ("foro", "NCnsm_luogo;NCnsm_oggetto", [
        ("NCnsm_luogo", "field", 19), ("NCnsm_oggetto", "field", 6),
        ("NCnsm_luogo", "kind", IC), ("NCnsm_luogo", "words after", "romano/italico/boario"),
        ("NCnsm_oggetto", "words after", "nella/nel/da/di/del/praticato")]),
    ("dei", "SCpm;NCnpm", [
        ("NCnpm", "field", 36), ("NCnpm", "field", 38), ("NCnpm", "before", "D.pm/Apm/SCpm"),
        ("NCnpm", "words after", "romani/greci/pagani/olimpo"), ("SCpm", "after", "NC.p./Ap./DAp.")]),
    ("fosse", "VAsi3s;NCnpf", [
        ("NCnpf", "before", "D.pf/SCpf/DAC../Apf"), ("VAsi3s", "before", "CS/R/PC.../PE3s."),
        ("VAsi3s", "words before", "se/come/che/non/ci"), ("NCnpf", "after", "Apf/SP")]),
    ("scopo", "NCnsm;VOip1s", [
        ("NCnsm", "before", "D.sm/SCsm/DASsm/DDIsm/DAOsm/SP"),
        ("VOip1s", "before", "PE1s./PC.../R"), ("NCnsm", "after", "SP/Asm")]),
    ("ambito", "NCnsm;VOpssmn", [
        ("NCnsm", "before", "D.sm/SCsm/DASsm/DDIsm/SP"), ("VOpssmn", "before", AUX + "/R"),
        ("VOpssmn", "after", "SP/F")]),
    ("abito", "NCnsm;VOip1s", [
        ("NCnsm", "before", "D.sm/SCsm/DASsm/DDIsm/Asm"), ("NCnsm", "after", "Asm/SP"),
        ("VOip1s", "before", "PE1s./PC.../R"), ("VOip1s", "words after", "a/in/qui/qua/da"),
        ("VOip1s", "words before", "io/ci/non")]),
    ("capita", "VOip3s;VOpssfn", [
        ("VOpssfn", "before", AUX), ("VOpssfn", "words before", "ho/hai/ha/l'/hanno/abbiamo/è"),
        ("VOip3s", "words after", "spesso/raramente/che/di/a/anche/ancora/mai/sempre"),
        ("VOip3s", "before", "PC.../R/CS")]),
    ("capito", "VOpssmn;VOip1s", [
        ("VOpssmn", "before", AUX), ("VOpssmn", "words before", "ho/hai/ha/hanno/abbiamo/avete"),
        ("VOip1s", "before", "PE1s."), ("VOip1s", "words before", "mi/io")]),
    ("indice", "NCnsm;VOip3s", [
        ("NCnsm", "before", "D.sm/SCsm/DDIsm/Asm"), ("NCnsm", "after", "Asm/SP"),
        ("VOip3s", "before", "PE3s./NP.../NC.s."), ("VOip3s", "after", "D.../DDI..")]),
    ("perdono", "VOip3p;NCnsm", [
        ("NCnsm", "before", "D.sm/SCsm/DASsm/DDIsm/SP"), ("NCnsm", "field", 36),
        ("NCnsm", "words before", "chiedo/chiede/chiedere/chiedono/concedere/il/per"),
        ("VOip3p", "before", "PC.../PE3p./NC.p./NP.../R"), ("VOip3p", "after", "D.../SC../R")]),
    ("mento", "NCnsm;VOip1s", [
        ("NCnsm", "before", "D.sm/SCsm/DASsm/DDIsm"), ("VOip1s", "before", "PE1s./PC.../R"),
        ("VOip1s", "words before", "io/non/ti/vi")]),
    ("pose", "VOis3s;NCnpf", [
        ("NCnpf", "before", "D.pf/SCpf/DAC../Apf"), ("NCnpf", "after", "Apf"),
        ("NCnpf", "field", 6), ("VOis3s", "before", "PC.../PE3s./NC.s./NP.../R")]),
    ("rosa", "NCnsf_fiore;VOpssfn", [
        ("NCnsf_fiore", "field", 8), ("VOpssfn", "field", 16), ("VOpssfn", "before", AUX),
        ("NCnsf_fiore", "before", "D.sf/SCsf/DDIsf/Asf")]),
    ("esse", "PE3pf;NCnsf", [
        ("NCnsf", "before", "D.sf/SCsf/DDIsf"), ("NCnsf", "words before", "lettera/una/la"),
        ("PE3pf", "after", "V..")]),
    ("leggere", "VOnn;Apf", [
        ("Apf", "before", "NC.pf/R/VA."), ("Apf", "after", "NC.pf"),
        ("VOnn", "before", "VM./SP/PC..."), ("VOnn", "after", "D.../SC../R/DDI..")]),
    ("regia", "NCnsf;Asf", [
        ("NCnsf", "field", 7), ("Asf", "before", "NC.sf"), ("Asf", "field", 26),
        ("Asf", "field", 40), ("NCnsf", "words after", "di/del/della/teatrale")]),
    ("auguri", "NCnpm_azione;NCnpm_persona", [
        ("NCnpm_azione", "field", 5), ("NCnpm_persona", "field", 38),
        ("NCnpm_persona", "words before", "gli/degli/romani/etruschi"),
        ("NCnpm_azione", "words after", "di/per/a/e/!")]),
    ("predico", "VOip1s_religione;VOip1s_futuro", [
        ("VOip1s_religione", "field", 36), ("VOip1s_futuro", "field", 37),
        ("VOip1s_futuro", "words after", "il/che/un/una"),
        ("VOip1s_religione", "words after", "la/il/bene")]),
    ("retina", "NCnsf_corpo;NCnsf_oggetto", [
        ("NCnsf_corpo", "field", 24), ("NCnsf_corpo", "field", 13),
        ("NCnsf_oggetto", "field", 33), ("NCnsf_oggetto", "words after", "per/da/di")]),
    ("violino", "NCnsm;VOsp3p", [
        ("NCnsm", "field", 27), ("NCnsm", "before", "D.sm/SCsm/DDIsm/DASsm/Asm"),
        ("VOsp3p", "before", "CS/PC.../NC.p."), ("VOsp3p", "words before", "che/non/si")]),
    ("viola", "VOip3s;NCnsf", [
        ("NCnsf", "field", 27), ("NCnsf", "field", 8),
        ("NCnsf", "before", "D.sf/SCsf/DDIsf/DASsf"), ("VOip3s", "before", "PC.../PE3s./NC.s."),
        ("VOip3s", "after", "D.../SC../R")]),
    ("esito", "NCnsm;VOip1s", [
        ("NCnsm", "before", "D.sm/SCsm/DASsm/DDIsm"), ("NCnsm", "after", "Asm/SP"),
        ("VOip1s", "before", "PE1s./R"), ("VOip1s", "words after", "a/ancora/un")]),
    ("altero", "Asm;VOip1s", [
        ("Asm", "before", "NC.sm/VA./R"), ("VOip1s", "before", "PE1s./PC...")]),
    ("nettare", "NCnsm;VOnn", [
        ("NCnsm", "before", "D.sm/SCsm/DDIsm"), ("NCnsm", "field", 19),
        ("VOnn", "before", "VM./SP/PC...")]),
    ("decade", "NCnsf;VOip3s", [
        ("NCnsf", "before", "D.sf/SCsf/DDIsf/DAOsf/Asf"), ("NCnsf", "after", "SP/Asf"),
        ("VOip3s", "before", "PC.../PE3s./NC.s./NP.../R"), ("VOip3s", "words after", "dal/dalla/da")]),
    ("agito", "VOpssmn;VOip1s", [
        ("VOpssmn", "before", AUX), ("VOip1s", "before", "PE1s."),
        ("VOip1s", "words after", "la/il/le/i/bene"), ("VOpssmn", "words after", "in/da/per/con")]),
    ("intimo", "Asm;VOip1s", [
        ("Asm", "before", "NC.sm/D.sm/R"), ("Asm", "after", "NC.sm"),
        ("VOip1s", "before", "PE1s./PC..."), ("VOip1s", "words after", "di/a/l'")]),
    ("nocciolo", "NCnsm_frutto;NCnsm_pianta", [
        ("NCnsm_frutto", "field", 20), ("NCnsm_pianta", "field", 8),
        ("NCnsm_frutto", "words after", "della/delle/di/duro/del"),
        ("NCnsm_frutto", "words before", "il")]),
    ("abiti", "NCnpm;VOip2s", [
        ("NCnpm", "before", "D.pm/SCpm/DASpm/DAC../Apm"), ("NCnpm", "after", "Apm/SP"),
        ("VOip2s", "before", "PE2s./PC.../R"), ("VOip2s", "words after", "a/in/qui/qua/da")]),
    ("ambiti", "NCnpm;VOpspmn", [
        ("NCnpm", "before", "D.pm/SCpm/DASpm/DAC../Apm/SP"), ("VOpspmn", "before", "VA./R"),
        ("NCnpm", "after", "Apm/SP")]),
    ("compiti", "NCnpm;VOpspmn", [
        ("NCnpm", "before", "D.pm/SCpm/DASpm/DAC../Apm"), ("NCnpm", "field", 39),
        ("VOpspmn", "before", "VA.")]),
    ("esiti", "NCnpm;VOip2s", [
        ("NCnpm", "before", "D.pm/SCpm/DASpm/DAC../Apm"), ("NCnpm", "after", "Apm/SP"),
        ("VOip2s", "before", "PE2s./R")]),
    ("balia", "NCnsf_persona;NCnsf_azione", [
        ("NCnsf_azione", "words before", "in"), ("NCnsf_azione", "words after", "di/del/della/dei/delle"),
        ("NCnsf_persona", "before", "D.sf/DDIsf/DASsf")]),
    ("impari", "As.;VOip2s", [
        ("As.", "before", "NC.s./NC.p./R/VA."), ("VOip2s", "before", "PE2s./PC.../R"),
        ("VOip2s", "words after", "a/da/il/la/le/i/gli/molto")]),
    ("rubino", "NCnsm;VOsp3p", [
        ("NCnsm", "before", "D.sm/SCsm/DDIsm/DASsm/A.m"), ("VOsp3p", "before", "CS/PC.../NC.p."),
        ("VOsp3p", "words before", "che/non")]),
    ("desideri", "NCnpm;VOip2s", [
        ("NCnpm", "before", "D.pm/SCpm/DASpm/DAC../Apm"), ("NCnpm", "after", "Apm/SP"),
        ("VOip2s", "before", "PE2s./PC.../R"), ("VOip2s", "after", "V.n./D...")]),
    ("mezzo", "NCnsm/Asm;Asm_frutto", [
        ("Asm_frutto", "field", 20), ("NCnsm/Asm", "words before", "in/di/un/nel/del/e"),
        ("NCnsm/Asm", "after", "NC.sm/SP/DAC.."), ("NCnsm/Asm", "before", "D.sm/SCsm"),
        ("NCnsm/Asm", "words after", "secolo/milione/chilo/litro/mondo")]),
    ("letto", "VOpssmn;NCnsm", [
        ("NCnsm", "before", "D.sm/SCsm/DASsm/DDIsm/Asm/SP"), ("VOpssmn", "before", "VA."),
        ("VOpssmn", "words before", "ho/hai/ha/hanno/abbiamo/avete/avere/averlo/è"),
        ("VOpssmn", "after", "D.../SC../SP/R")]),
    ("scorsi", "Apm;VOis1s", [
        ("Apm", "before", "NC.pm/D.pm"), ("Apm", "words before", "anni/mesi/giorni/tempi"),
        ("VOis1s", "before", "PE1s./PC.../R"), ("VOis1s", "after", "D.../DDI..")]),
    ("porci", "NCnpm;VOnc", [
        ("NCnpm", "before", "D.pm/SCpm/DAC../Apm"), ("VOnc", "before", "VM./SP"),
        ("VOnc", "words before", "senza/potremmo/dobbiamo")]),
    ("colla", "NCnsf;SCsf", [
        ("NCnsf", "before", "D.sf/SCsf/DDIsf"), ("SCsf", "after", "NC.sf/Asf"),
        ("NCnsf", "words after", "di/da/vinilica/stick")]),
    ("occupati", "Apm/VOpspmn;VOm2sc", [
        ("VOm2sc", "kind", FIRST), ("VOm2sc", "words after", "!/,"),
        ("Apm/VOpspmn", "before", "VA./NC.pm"), ("Apm/VOpspmn", "words after", "di/da/in/per/a")]),
    ("preparati", "Apm/VOpspmn;VOm2sc", [
        ("VOm2sc", "kind", FIRST), ("VOm2sc", "words after", "!/,"),
        ("Apm/VOpspmn", "before", "VA./NC.pm"), ("Apm/VOpspmn", "words after", "di/da/in/per/a")]),
    ("alzati", "Apm/VOpspmn;VOm2sc", [
        ("VOm2sc", "kind", FIRST), ("VOm2sc", "words after", "!/,"),
        ("Apm/VOpspmn", "before", "VA./NC.pm"), ("Apm/VOpspmn", "words after", "di/da/in/per/a")]),
    ("fermati", "Apm/VOpspmn;VOm2sc", [
        ("VOm2sc", "kind", FIRST), ("VOm2sc", "words after", "!/,"),
        ("Apm/VOpspmn", "before", "VA./NC.pm"), ("Apm/VOpspmn", "words after", "di/da/in/per/a")]),
    ("calmati", "Apm/VOpspmn;VOm2sc", [
        ("VOm2sc", "kind", FIRST), ("VOm2sc", "words after", "!/,"),
        ("Apm/VOpspmn", "before", "VA./NC.pm"), ("Apm/VOpspmn", "words after", "di/da/in/per/a")]),
    ("sentiti", "Apm/VOpspmn;VOm2sc", [
        ("VOm2sc", "kind", FIRST), ("VOm2sc", "words after", "!/,"),
        ("Apm/VOpspmn", "before", "VA./NC.pm"), ("Apm/VOpspmn", "words after", "di/da/in/per/a")]),
    ("svegliati", "Apm/VOpspmn;VOm2sc", [
        ("VOm2sc", "kind", FIRST), ("VOm2sc", "words after", "!/,"),
        ("Apm/VOpspmn", "before", "VA./NC.pm"), ("Apm/VOpspmn", "words after", "di/da/in/per/a")]),
    ("accomodati", "Apm/VOpspmn;VOm2sc", [
        ("VOm2sc", "kind", FIRST), ("VOm2sc", "words after", "!/,"),
        ("Apm/VOpspmn", "before", "VA./NC.pm"), ("Apm/VOpspmn", "words after", "di/da/in/per/a")]),
]


def homographs(pairs):
    rules = []
    for word, tags, choices in HOMOGRAPHS:
        readings = tags.split(";")
        for keep, kind, operand in choices:
            check(keep in readings, f"{word}: no reading {keep}")
            here = f"words:{word}@here"
            if kind == "before":
                cond = f"{here} + tags:{operand}@before"
            elif kind == "after":
                cond = f"{here} + tags:{operand.removesuffix('@after')}@after"
            elif kind == "words before":
                cond = f"{here} + words:{operand}@before"
            elif kind == "words after":
                cond = f"{here} + words:{operand}@after"
            elif kind == "kind":
                cond = f"{here} & kinds:{operand}"
            else:
                check(kind == "field", f"{word}: no rule kind {kind}")
                pair = operand if isinstance(operand, tuple) else (operand, -1)
                check(pair in pairs, f"{word}: no comparison {pair}")
                cond = f"questions:{pairs.index(pair)}@here & words:{word}"
            rules.append(rule(f"tags:{tags}", keep, cond))
    return rules


def blocks():
    after_bang = [rule("tags:Asm;I", "I"), rule("tags:VOip3s;I", "I"),
                  rule("tags:NCnsf;I", "I"), rule("tags:NCnsm;I", "I")]
    between_commas = [rule("tags:CC;R", "R"), rule("tags:CS;R", "R"), rule("tags:Asm;R", "R"),
                      rule("tags:NCnsm;NPnsm", "NPnsm")]
    first_before_comma = [rule("tags:Asm;R", "R"), rule("tags:Asm;I", "I"),
                          rule("tags:VOip3s;I", "I"), rule("tags:NCnsf;I", "I")]
    # Words in capitals, numerals and initials: headlines take the article.
    no_letters = [rule(f"tags:DDD{n}{g};PC3{n}{g}", f"DDD{n}{g}")
                  for n, g in (("s", "f"), ("s", "m"), ("p", "f"), ("p", "m"), ("s", "."))]
    no_letters += [rule("tags:CS;PR..", "CS"), rule("tags:R;Asm", "R")]
    return [after_bang, between_commas, first_before_comma, no_letters]


# Readings that a word in initial capitals inside a sentence has beside a proper noun.
NAME_RIVALS = ["NCnsm", "NCnsf", "NCnpm", "NCnpf", "Asm", "Asf", "Apm", "Apf", "As.", "Ap.",
               "NCns.", "VOip3s", "VOip3p", "R"]


def names():
    rules = []
    for rival in NAME_RIVALS:
        rules.append(rule(f"tags:{rival};NPn..", "NPn..", f"kinds:{IC} & !kinds:{FIRST}"))
    for rival in NAME_RIVALS[:-1]:
        rules.append(rule(f"tags:{rival};NPn..", rival, f"kinds:{LC}"))
    return rules


def place_lines(rules, first, last):
    """Lines for the rules from first to last: the fixed ones keep theirs, the others spread
    evenly between them."""
    anchors = [(-1, first - 1)] + [(i, r["line"]) for i, r in enumerate(rules)
                                   if r["line"] is not None] + [(len(rules), last + 1)]
    if rules[0]["line"] is None:
        anchors[0] = (-1, first - 1)
    for (i, a), (j, b) in zip(anchors, anchors[1:]):
        check(b - a >= j - i, f"no room for {j - i - 1} rules between lines {a} and {b}")
        for k in range(i + 1, j):
            rules[k]["line"] = a + ((b - a) * (k - i)) // (j - i)
    check(rules[0]["line"] >= first and rules[-1]["line"] <= last, "lines out of range")
    lines = [r["line"] for r in rules]
    check(lines == sorted(set(lines)), "lines not increasing")


def row(pass_number, r):
    cells = ["rule", str(pass_number), str(r["line"]), r["word"], r["keep"]]
    if r["cond"]:
        cells.append(r["cond"])
    return "\t".join(cells)


def main():
    args = genlib.parse_args(__doc__.split("\n")[0], OUTPUT, source=None)
    with open(genlib.os.path.join(genlib.ROOT, OUTPUT), encoding="cp1252") as f:
        kept = f.read().split("\n" + MARKER + "\n", 1)
    check(len(kept) == 2, f"{OUTPUT}: no rules marker")
    pairs = [tuple(int(v) for v in ln.split("\t")[1:]) for ln in kept[0].split("\n")
             if ln.startswith("pair\t")]
    check_count("comparison pairs", len(pairs), 49)
    p0, p1, p2 = pass0(), pass1(), pass2()
    main_run = agreement() + function_words() + homographs(pairs)
    # The fixed rows of the last pass, at their lines.
    arbitri = [r for r in main_run if "arbitri" in r["cond"]]
    pesca = [r for r in main_run if r["cond"].startswith("questions:") and "pesca" in r["cond"]]
    check(len(arbitri) >= 2 and len(pesca) >= 2, "the fixed homograph rows")
    arbitri[0]["line"], arbitri[1]["line"] = 1340, 1349
    pesca[0]["line"], pesca[1]["line"] = 1656, 1665
    the_blocks, last = blocks(), names()
    pieces = [main_run] + the_blocks + [last]
    for name, rules, count in zip(("pass 0", "pass 1", "pass 2"), (p0, p1, p2), PASS_COUNTS):
        check_count(f"{name} rules", len(rules), count)
    for n, (rules, count) in enumerate(zip(pieces, PASS3_PIECES)):
        check_count(f"pass 3 piece {n} rules", len(rules), count)
    check_count("pass 3 rules", sum(map(len, pieces)), PASS_COUNTS[3])
    for rules, (first, final) in ((p0, LINES[0]), (p1, LINES[1]), (p2, LINES[2]),
                                  (main_run, LINES["main"]), (last, LINES["last"])):
        place_lines(rules, first, final)
    place_lines([r for b in the_blocks for r in b], *LINES["blocks"])
    lines = [ln if not ln.startswith("#! rules:") else f"#! rules: {sum(PASS_COUNTS)}"
             for ln in kept[0].split("\n")]
    out = lines + [MARKER]
    out.append("guard\t1\t" + HYPHEN + "@after")
    for p, rules in ((0, p0), (1, p1), (2, p2)):
        out += [row(p, r) for r in rules]
    out += [row(3, r) for r in main_run]
    conditions = ["words:!@after", "words:,@before + words:,@after", "kinds:1@here + words:,@after",
                  "!kinds:122880@here"]
    for condition, rules in zip(conditions, the_blocks):
        out.append(f"block\t3\t{condition}")
        out += [row(3, r) for r in rules]
        out.append("end\t3")
    out += [row(3, r) for r in last]
    text = "\n".join(out) + "\n"
    if args.output is None:
        print(text, end="")
        return
    with open(args.output, "w", encoding="cp1252", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    genlib.run(main)
