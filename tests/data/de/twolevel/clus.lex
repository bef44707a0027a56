# Clusters: single letters.
x x CL 2
y y CL 2
z z CL 2
