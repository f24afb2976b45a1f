# String building at the top level of a script: three expressions, a
# character picked by index and an append of three pieces per step.
alpha = "abcdefghijklmnopqrstuvwxyz"
parts = []
for i in range(700000):
    a = i % 26
    b = (i * 7) % 1000
    c = i & 3
    parts.append(alpha[a] + str(b) + str(c))
s = "".join(parts)
print(len(s), s[:16], s[-16:])
