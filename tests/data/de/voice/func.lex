# Function words of the German test voice: pronunciation, word, category.
v."^e."r." wer QW 0
d."^e."r." der ART 0
