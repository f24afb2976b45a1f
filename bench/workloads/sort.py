# Sorting 200000 integers, both ways, and 50000 reals.
def main():
    x = 1
    l = []
    for _ in range(200000):
        x = (x * 7919 + 13) % 262139
        l.append(x)
    up = sorted(l)
    down = sorted(l, reverse=True)
    r = sorted(float("%d.25" % v) for v in l[:50000])
    print(len(up), up[0], up[100000], up[-1], down[0], down[199999],
          "%.2f" % r[0], "%.2f" % r[25000], "%.2f" % r[-1])


main()
