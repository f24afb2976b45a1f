# String formatting and scanning in a loop.
def main():
    total = 0
    chars = 0
    for i in range(100000):
        s = "%05d %x %.3f %s" % (i, i * 3, i / 7.0, "name%d" % i)
        chars += len(s)
        a, b, c, d = s.split()
        total = (total + int(a) + int(b, 16) + int(float(c))) % 1000003
    print(total, chars, "{%s}" % s, d)


main()
