# Phonetic two-level pairs, set 0: replacement, unit, pair category.
# The analysis joins the readings of its pieces; a morph reading begins with the joint '=' and
# every word ends with "|". Set 0 drops both and applies across them:
# - final devoicing (Auslautverhaertung): b d g v z are voiceless at the end of a word and
#   before a joint followed by a consonant (Tag, Tagtraum; but Tage, Handlung with t);
# - the -ig ending reads [IC] where it is final or before a consonant (wenig, zwanzigste);
# - an r after a long vowel, written Rr" by the lexicons, is the non-syllabic AR before a
#   consonant or at the end and the consonant r. before a vowel (Tor, Tore; fahrt, fahren);
# - an unstressed -er, written Ee"Re" by the lexicons, is the vocalic R. before a consonant, a
#   glottal onset or at the end, and schwa and r. before a vowel (aendert, Aenderung);
# Duden 6 (Das Aussprachewoerterbuch, 7th ed. 2015), pp. 50-58 and 62; Wiese, The Phonology of
# German (1996), ch. 7. A vowel-initial stem begins with its glottal onset, written by the
# lexicons as the glottal-onset vowel (Ha" for a." after a glottal stop); such a vowel counts as
# a consonant here (abarbeiten: p). Categories: V vowels, VI the vowel I. (for -ig), KS
# sonorants, KO voiceless obstruents, W voiced obstruents kept, F devoiced, G the g of -ig read
# as ch, RV and RC the two readings of Rr", Q glottal-onset vowels, M marks (stress, syllable joint), B joint, E word end.
#
# replacement unit category
i." i." V
I." I." VI
e." e." V
E." E." V
ae" ae" V
y." y." V
Y." Y." V
oe" oe" V
OE" OE" V
u." u." V
U." U." V
o." o." V
O." O." V
a." a." V
A." A." V
@." @." V
AI" AI" V
AU" AU" V
OY" OY" V
an" an" V
on" on" V
en" en" V
M." M." V
N." N." V
R." R." V
L." L." V
AR" AR" KS
p." p." KO
b." b." W
p." b." F
m." m." KS
t." t." KO
d." d." W
t." d." F
n." n." KS
k." k." KO
g." g." W
k." g." F
ch" g." G
ng" ng" KS
f." f." KO
v." v." W
f." v." F
s." s." KO
z." z." W
s." z." F
sh" sh" KO
jj" jj" KO
ch" ch" KO
j." j." KS
w." w." KS
X." X." KO
h." h." KO
r." r." KS
l." l." KS
pf" pf" KO
ts" ts" KO
Hi" Hi" Q
HI" HI" Q
He" He" Q
HE" HE" Q
HF" HF" Q
Hy" Hy" Q
HY" HY" Q
Hq" Hq" Q
HQ" HQ" Q
Hu" Hu" Q
HU" HU" Q
Ho" Ho" Q
HO" HO" Q
Ha" Ha" Q
HA" HA" Q
ai" ai" Q
au" au" Q
oy" oy" Q
AN" AN" Q
ON" ON" Q
EN" EN" Q
^ ^ M
, , M
- - M
% = B
% | E
AR" Rr" RV
r." Rr" RC
@." Ee" EV
% Ee" EC
r." Re" RE
R." Re" RF
