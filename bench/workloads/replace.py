# Text replacement line by line: two substitutions over each short line,
# the line in capitals appended to the result.
import re

lines = []
for i in range(100000):
    lines.append("item %d costs %d in box k%d" % (i, i % 97, i % 13))
out = []
for line in lines:
    line = re.sub(r"[0-9]+", "N", line)
    line = re.sub(r"o", "0", line)
    out.append(line.upper() + "\n")
text = "".join(out)
print(len(text), text.find("ITEM N C0STS N IN B0X KN\nITEM"))
