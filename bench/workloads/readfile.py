# A file of 50 MB read whole with read and split into lines that are
# counted, then read again line by line with gets.
# BENCH_SCALE, when set, scales the file (the growth runs).
import os


def main():
    scale = float(os.environ.get("BENCH_SCALE", "1"))
    path = os.path.join(os.environ["BENCH_TMP"], "readfile.txt")
    block = "".join("line %d of a block of text, with a few more words\n" % i
                    for i in range(1024))
    with open(path, "w") as f:
        for _ in range(int(960 * scale)):
            f.write(block)
    with open(path) as f:
        data = f.read()
    lines = len(data.split("\n"))
    count = 0
    chars = 0
    with open(path) as f:
        for line in f:
            count += 1
            chars += len(line) - 1
    os.remove(path)
    print(len(data), lines, count, chars)


main()
