# Recursive function calls.
def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)


# fib(25), five times.
print(sum(fib(25) for _ in range(5)))
