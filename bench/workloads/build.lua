-- String building at the top level of a script: three expressions, a
-- character picked by index and an append of three pieces per step.
local alpha = "abcdefghijklmnopqrstuvwxyz"
local parts = {}
for i = 0, 699999 do
    local a = i % 26
    local b = (i * 7) % 1000
    local c = i & 3
    parts[#parts + 1] = alpha:sub(a + 1, a + 1) .. b .. c
end
local s = table.concat(parts)
print(#s .. " " .. s:sub(1, 16) .. " " .. s:sub(-16))
