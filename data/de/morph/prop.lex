# Proper names: frequent first names and family names, towns and countries of the German
# speaking countries and beyond (NA). Every reading begins with the joint '='.
# Sources of the readings: Duden, Das Aussprachewoerterbuch (Duden 6, 7th ed. 2015); Kohler,
# "German", Handbook of the International Phonetic Association (1999), pp. 86-89; Wiese, The
# Phonology of German (1996). Spellings follow the Debian word list wngerman (igerman98,
# Bjoern Jacke); the choice of frequent words follows counts over running German text (the
# German manual pages of manpages-de) and the Leipzig Corpora Collection frequency lists
# (Goldhahn, Eckart and Quasthoff 2012).
# Readings are phoneme names each followed by '"', '^' before the vowel of the primary stress;
# a vowel-initial stem begins with its glottal-onset vowel (Ha" for a glottal stop and a.");
# Rr" is an r after a long vowel, read by the phonetic rules as AR" or r.".
#
# reading spelling category cost
# first names
=^HA"n."a." anna NA 1
=m."a."r."^i."a." maria NA 1
=p."^e."t."R." peter NA 1
=p."^AU"l." paul NA 1
=t."^o."m."A."s." thomas NA 1
=m."^I."ch"a."E."l." michael NA 1
=HA"n."d."r."^e."A."s." andreas NA 1
=sh"t."^E."f."A."n." stefan NA 1
=k."l."^AU"s." klaus NA 1
=h."^A."n."s." hans NA 1
=k."^A."r."l." karl NA 1
=^HO"t."o." otto NA 1
=j."^u."l."j."a." julia NA 1
=z."o."f."^i." sophie NA 1
=l."^e."n."a." lena NA 1
=l."^AU"r."a." laura NA 1
=z."^a."r."a." sarah NA 1
=l."^u."k."A."s." lukas NA 1
=f."^e."l."I."k."s." felix NA 1
=m."^A."k."s." max NA 1
=j."^o."n."A."s." jonas NA 1
=He"l."^i."A."s." elias NA 1
=^HE"m."a." emma NA 1
=m."^i."a." mia NA 1
=h."^A."n."a." hanna NA 1
=k."a."t."a."r."^i."n."a." katharina NA 1
=m."^o."n."i."k."a." monika NA 1
=z."a."b."^i."n."@." sabine NA 1
=^HU"r."z."u."l."a." ursula NA 1
=v."^O."l."f."g."A."ng" wolfgang NA 1
=j."^Y."r."g."@."n." jürgen NA 1
=h."^AI"n."r."I."ch" heinrich NA 1
=f."r."^i."d."r."I."ch" friedrich NA 1
=j."^o."h."A."n." johann NA 1
=m."^A."r."t."i."n." martin NA 1
=m."^Y."l."R." müller NA 1
=sh"m."^I."t." schmidt NA 1
=sh"n."^AI"d."R." schneider NA 1
=f."^I."sh"R." fischer NA 1
=v."^e."b."R." weber NA 1
=m."^AI"R." meyer NA 1
=m."^AI"R." meier NA 1
=v."^a."g."n."R." wagner NA 1
=b."^E."k."R." becker NA 1
=sh"^U."l."ts" schulz NA 1
=h."^O."f."m."A."n." hoffmann NA 1
=g."^oe"t."@." goethe NA 1
=sh"^I."l."R." schiller NA 1
# towns
=b."E."r."l."^i."n." berlin NA 1
=h."^A."m."b."U."r."g." hamburg NA 1
=m."^Y."n."ch"@."n." münchen NA 1
=k."^OE"l."n." köln NA 1
=f."r."^A."ng"k."f."U."r."t." frankfurt NA 1
=sh"t."^U."t."g."A."r."t." stuttgart NA 1
=d."^Y."s."@."l."d."O."r."f." düsseldorf NA 1
=d."^O."r."t."m."U."n."t." dortmund NA 1
=^HE"s."@."n." essen NA 1
=l."^AI"p."ts"I."g." leipzig NA 1
=b."r."^e."m."@."n." bremen NA 1
=d."r."^e."s."d."@."n." dresden NA 1
=h."a."n."^o."f."R." hannover NA 1
=n."^Y."r."n."b."E."r."g." nürnberg NA 1
=b."^O."n." bonn NA 1
=v."^i."n." wien NA 1
=ts"^y."r."I."ch" zürich NA 1
=b."^a."z."@."l." basel NA 1
=b."^E."r."n." bern NA 1
=z."^A."l."ts"b."U."r."g." salzburg NA 1
=h."^AI"d."@."l."b."E."r."g." heidelberg NA 1
=m."^AI"n."ts" mainz NA 1
=k."^i."l." kiel NA 1
=r."^O."s."t."O."k." rostock NA 1
=p."a."r."^i."s." paris NA 1
=l."^O."n."d."o."n." london NA 1
=r."^o."m." rom NA 1
# countries
=d."^OY"t."sh"l."A."n."t." deutschland NA 1
=^Hq"s."t."@."r."AI"ch" österreich NA 1
=sh"v."^AI"ts" schweiz NA 1
=f."r."^A."ng"k."r."AI"ch" frankreich NA 1
=Hi"t."^a."l."j."@."n." italien NA 1
=sh"p."^a."n."j."@."n." spanien NA 1
=^HE"ng"l."A."n."t." england NA 1
=oy"r."^o."p."a." europa NA 1
=Ha"m."^e."r."i."k."a." amerika NA 1
=r."^U."s."l."A."n."t." russland NA 1
=p."^o."l."@."n." polen NA 1
=ch"^i."n."a." china NA 1
=j."^a."p."A."n." japan NA 1
=h."^O."l."A."n."t." holland NA 1
=b."^E."l."g."j."@."n." belgien NA 1
=d."^ae"n."@."m."A."r."k." dänemark NA 1
=sh"v."^e."d."@."n." schweden NA 1
=b."^AI"R."n." bayern NA 1
=z."^A."k."s."@."n." sachsen NA 1
