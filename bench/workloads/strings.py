# String building and searching.
def main():
    s = "".join(["k%d;" % i for i in range(50000)])
    found = 0
    for j in range(300):
        found += s.find("k%d;" % (j * 157))
    t = s[:2000]
    semis = 0
    for _ in range(50):
        for i in range(2000):
            if t[i] == ";":
                semis += 1
    upper = s[:100000].upper()
    print(len(s), found, semis, len(upper), upper.find("K4999;"))


main()
