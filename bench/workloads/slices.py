# One string of 8 MB read in place: 100000 slices of 16 characters at
# scattered places, the character at each place and the string's length.
# BENCH_SCALE, when set, scales the string (the growth runs).
import os

scale = float(os.environ.get("BENCH_SCALE", "1"))
size = int(8388608 * scale)
s = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-_"
while len(s) < size:
    s += s
hits = 0
piece = ""
for i in range(100000):
    j = (i * 7919) % (len(s) - 16)
    piece = s[j:j + 16]
    if s[j] == "a":
        hits += 1
print(len(s), hits, piece)
