# Graphemic pairs: every letter stands for itself (the full stop line gives the default).
.	.	DEF
