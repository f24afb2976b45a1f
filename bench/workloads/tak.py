# Recursive procedures whose arguments are nested calls and expressions:
# Takeuchi's function and Ackermann's.
import sys


def tak(x, y, z):
    if y >= x:
        return z
    return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y))


def ack(m, n):
    if m == 0:
        return n + 1
    if n == 0:
        return ack(m - 1, 1)
    return ack(m - 1, ack(m, n - 1))


sys.setrecursionlimit(10000)
total = 0
for _ in range(10):
    total += tak(18, 12, 6)
print(total, ack(2, 150), ack(3, 5), ack(3, 5))
