# Content words of the German test voice (cp1252).
k."^O."m."t." kommt VF 0
h."^OY"t."@." heute ADV 0
ts"^u."k." zug NN 0
f."^ae"r."t." fährt VF 0
