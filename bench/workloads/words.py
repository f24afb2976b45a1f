# Splitting text into lines and words, counting the words in a dict,
# joining the counts.
def main():
    vocab = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
             "iota", "kappa", "lambda", "mu"]
    lines = []
    for i in range(20000):
        line = []
        for j in range(8):
            line.append(vocab[(i * 7 + j * 5 + i // 3) % 12])
        lines.append(" ".join(line))
    text = "\n".join(lines)
    n = {}
    count = 0
    for line in text.split("\n"):
        for w in line.split(" "):
            if w in n:
                n[w] += 1
            else:
                n[w] = 1
            count += 1
    out = ["%s=%d" % (k, n[k]) for k in sorted(n)]
    print(len(text), count, ",".join(out))


main()
