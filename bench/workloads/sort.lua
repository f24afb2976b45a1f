-- Sorting 200000 integers, both ways, and 50000 reals.
local x = 1
local l = {}
for i = 0, 199999 do
    x = (x * 7919 + 13) % 262139
    l[#l + 1] = x
end
local up, down = {}, {}
for i, v in ipairs(l) do
    up[i] = v
    down[i] = v
end
table.sort(up)
table.sort(down, function(a, b) return a > b end)
local r = {}
for i = 1, 50000 do
    r[i] = tonumber(l[i] .. ".25")
end
table.sort(r)
local function real(v)
    return string.format("%.2f", v)
end
print(#up .. " " .. up[1] .. " " .. up[100001] .. " " .. up[#up] .. " " .. down[1] .. " " ..
      down[200000] .. " " .. real(r[1]) .. " " .. real(r[25001]) .. " " .. real(r[#r]))
