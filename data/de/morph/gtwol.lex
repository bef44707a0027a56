# Graphemic two-level pairs of German: surface letter, lexical letter, pair category.
# Words arrive lower-cased in cp1252. Every letter not named here stands for itself in the
# default category (the full stop line), so that the lexicons are written in ordinary spelling.
# The stress marks and joints that the number readers write into their words (zw^anzig,
# v^ier_und_zw^anzig) are dropped on the lexical side: the lexicons give the stress. So is the
# hyphen inside a word (E-Mail, Copyright-Bedingungen), which is read as one word.
# Capitals (left by a caller that did not lower-case) stand for their small letters.
# Swiss and pre-1996 spellings: surface ss may stand for lexical ß (Strasse for Straße;
# Duden, Die deutsche Rechtschreibung, 28th ed. 2020, rule 160), written as the pair s:ß followed
# by the pair of a surface s with no lexical letter.
#
# The percent sign cannot be named in a key of its own (a lone "%" is the empty string): a
# lexical tilde with no surface letter may follow any letter, and the function words list the
# sign as "%~".
# surface lexical category
.	.	DEF
^	%	MARK
_	%	MARK
-	%	MARK
s	s	DEF
s	ß	SZA
s	%	SZB
A	a	DEF
B	b	DEF
C	c	DEF
D	d	DEF
E	e	DEF
F	f	DEF
G	g	DEF
H	h	DEF
I	i	DEF
J	j	DEF
K	k	DEF
L	l	DEF
M	m	DEF
N	n	DEF
O	o	DEF
P	p	DEF
Q	q	DEF
R	r	DEF
S	s	DEF
T	t	DEF
U	u	DEF
V	v	DEF
W	w	DEF
X	x	DEF
Y	y	DEF
Z	z	DEF
Ä	ä	DEF
Ö	ö	DEF
Ü	ü	DEF
%	~	TILDE
