-- Splitting many short lines into fields, taking a range of each, joining
-- them again.
local lines = {}
for i = 0, 79999 do
    lines[#lines + 1] = "r" .. i .. " " .. (i % 7) .. " x" .. (i % 100) .. " y z"
end
local text = table.concat(lines, "\n")
local out = {}
for line in string.gmatch(text, "[^\n]+") do
    local f = {}
    for w in string.gmatch(line, "[^ ]+") do
        f[#f + 1] = w
    end
    out[#out + 1] = table.concat(f, ",", 2, 4)
end
local all = table.concat(out, ";")
print(#text .. " " .. #out .. " " .. #all .. " " .. out[#out])
