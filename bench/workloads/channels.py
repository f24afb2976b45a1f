# Writing and reading a million lines through files.
import os


def main():
    path = os.path.join(os.environ["BENCH_TMP"], "channels.txt")
    with open(path, "w") as f:
        for i in range(1000000):
            f.write("line %d of the file\n" % i)
    lines = 0
    chars = 0
    with open(path) as f:
        for line in f:
            lines += 1
            chars += len(line) - 1
    os.remove(path)
    print(lines, chars)


main()
