# Dictionary (hash) insert and lookup.
def main():
    a = {}
    for i in range(100000):
        a["key%d" % i] = i
    total = 0
    missing = 0
    for i in range(0, 200000, 2):
        key = "key%d" % i
        if key in a:
            total = (total + a[key]) % 1000003
        else:
            missing += 1
    for i in range(0, 100000, 3):
        del a["key%d" % i]
    print(len(a), total, missing)


main()
