# Splitting many short lines into fields, taking a range of each, joining
# them again.
lines = []
for i in range(80000):
    lines.append("r%d %d x%d y z" % (i, i % 7, i % 100))
text = "\n".join(lines)
out = []
for line in text.split("\n"):
    f = line.split(" ")
    out.append(",".join(f[1:4]))
every = ";".join(out)
print(len(text), len(out), len(every), out[-1])
