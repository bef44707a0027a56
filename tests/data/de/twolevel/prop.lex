# Proper names.
otto otto NAME 0
