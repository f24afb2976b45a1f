# List building, indexing and sorting.
def main():
    x = 1
    l = []
    for _ in range(100000):
        x = (x * 7919 + 13) % 100003
        l.append(x)
    total = 0
    for v in l:
        total = (total + v) % 1000003
    picked = 0
    for i in range(500):
        picked += l[(i * 197) % 100000]
    ordered = sorted(l)
    words = sorted("w%d" % v for v in l[:20000])
    at = words.index("w5") if "w5" in words else -1
    print(len(l), total, picked, ordered[0], ordered[50000], ordered[-1],
          words[0], words[-1], at)


main()
