# Floating-point loops: a midpoint-rule integral and a logistic map.
def main():
    n = 1000000
    h = 1.0 / n
    total = 0.0
    for i in range(n):
        x = (i + 0.5) * h
        total = total + 4.0 / (1.0 + x * x)
    pi = total * h
    y = 0.3
    for _ in range(1000000):
        y = 3.7 * y * (1.0 - y)
    print("%.12f %.12f" % (pi, y))


main()
