-- A list of a million elements grown with lappend, then 200 steps that each
-- append one more element and read the length and two elements.
-- BENCH_SCALE, when set, scales the list (the growth runs).
local scale = tonumber(os.getenv("BENCH_SCALE") or "1")
local m = math.floor(1000000 * scale)
local l = {}
for i = 0, m - 1 do
    l[#l + 1] = i
end
local total = 0
local last = ""
for k = 0, 199 do
    l[#l + 1] = "x" .. k
    total = total + #l % 1000
    total = total + l[(k * 4999) % m + 1]
    last = l[#l]
end
print(#l .. " " .. total .. " " .. last)
