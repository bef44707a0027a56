# Function words.
der der ART 0
und und KON
