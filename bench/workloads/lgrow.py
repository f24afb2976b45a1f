# A list of a million elements grown with lappend, then 200 steps that each
# append one more element and read the length and two elements.
# BENCH_SCALE, when set, scales the list (the growth runs).
import os

scale = float(os.environ.get("BENCH_SCALE", "1"))
m = int(1000000 * scale)
l = []
for i in range(m):
    l.append(i)
total = 0
last = ""
for k in range(200):
    l.append("x%d" % k)
    total += len(l) % 1000
    total += l[(k * 4999) % m]
    last = l[-1]
print(len(l), total, last)
