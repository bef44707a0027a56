# Phonetic set 0: letters to upper-case units, "a" to a two-letter unit.
H h P
AA" a P
U u P
S s P
T t P
O o P
R r P
D d P
E e P
X x P
Y y P
Z z P
% + P
