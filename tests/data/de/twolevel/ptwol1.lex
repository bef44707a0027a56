# Phonetic set 1: the units back to lower case; Z has no pair.
h H Q
a: AA" Q
u U Q
s S Q
t T Q
o O Q
r R Q
d D Q
e E Q
x X Q
y Y Q
