# Integer loops: arithmetic and increments.
def main():
    total = 0
    for i in range(1500000):
        total = (total + i * 7) % 1000003
    j = 0
    while j < 4500000:
        j += 3
    print(total, j)


main()
