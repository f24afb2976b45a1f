-- Text replacement line by line: two substitutions over each short line,
-- the line in capitals appended to the result.
local lines = {}
for i = 0, 99999 do
    lines[#lines + 1] = "item " .. i .. " costs " .. (i % 97) .. " in box k" .. (i % 13)
end
local out = {}
for _, line in ipairs(lines) do
    line = string.gsub(line, "%d+", "N")
    line = string.gsub(line, "o", "0")
    out[#out + 1] = string.upper(line) .. "\n"
end
local text = table.concat(out)
local at = string.find(text, "ITEM N C0STS N IN B0X KN\nITEM", 1, true)
print(#text .. " " .. (at and at - 1 or -1))
