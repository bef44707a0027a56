# Morphemes: stems, and entries that only a wider pass would use.
haus haus NSTEM 1
tor tor nstem 1
tor tor VST 6
tur tur NSTEM 1
tur tur VST 7
DER der NSTEM 0
