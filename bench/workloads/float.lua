-- Floating-point loops: a midpoint-rule integral and a logistic map.
local n = 1000000
local h = 1.0 / n
local sum = 0.0
for i = 0, n - 1 do
    local x = (i + 0.5) * h
    sum = sum + 4.0 / (1.0 + x * x)
end
local pi = sum * h
local y = 0.3
for _ = 1, 1000000 do
    y = 3.7 * y * (1.0 - y)
end
print(string.format("%.12f %.12f", pi, y))
