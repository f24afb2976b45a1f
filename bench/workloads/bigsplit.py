# A text of 5 MB in 80000 lines split into words, the words joined with
# commas, split again, a range of them taken and joined with blanks; then
# the same done to each line.
# BENCH_SCALE, when set, scales the text (the growth runs).
import os


def main():
    scale = float(os.environ.get("BENCH_SCALE", "1"))
    lines = []
    for i in range(int(80000 * scale), 0, -1):
        lines.append("row %d alpha %d beta %d gamma delta epsilon zeta eta theta" % (i, i % 7, i % 100))
    text = "\n".join(lines)
    words = text.replace("\n", " ").split(" ")
    csv = ",".join(words)
    again = csv.split(",")
    part = again[1:len(again) - 1]
    out = " ".join(part)
    total = 0
    for line in text.split("\n"):
        f = ",".join(line.split(" "))
        total += len(" ".join(f.split(",")[1:4]))
    print(len(text), len(words), len(csv), len(part), len(out), total)


main()
