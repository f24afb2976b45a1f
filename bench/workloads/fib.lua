-- Recursive function calls.
local function fib(n)
    if n < 2 then
        return n
    end
    return fib(n - 1) + fib(n - 2)
end
-- fib(25), five times.
local sum = 0
for _ = 1, 5 do
    sum = sum + fib(25)
end
print(sum)
