-- string.format and pattern scanning in a loop.
local sum, chars = 0, 0
local s, d
for i = 0, 99999 do
    s = string.format("%05d %x %.3f %s", i, i * 3, i / 7.0, "name" .. i)
    chars = chars + #s
    local a, b, c, w = string.match(s, "^%s*(%d+)%s+(%x+)%s+([%d.]+)%s+(%S+)")
    d = w
    sum = (sum + tonumber(a) + tonumber(b, 16) + math.floor(tonumber(c))) % 1000003
end
print(sum .. " " .. chars .. " {" .. s .. "} " .. d)
