-- String building and searching.
local parts = {}
for i = 0, 49999 do
    parts[#parts + 1] = "k" .. i .. ";"
end
local s = table.concat(parts)
local function first(needle, hay)
    local at = string.find(hay, needle, 1, true)
    return at and at - 1 or -1
end
local found = 0
for j = 0, 299 do
    found = found + first("k" .. (j * 157) .. ";", s)
end
local t = s:sub(1, 2000)
local semis = 0
for round = 1, 50 do
    for i = 1, 2000 do
        if t:sub(i, i) == ";" then
            semis = semis + 1
        end
    end
end
local upper = string.upper(s:sub(1, 100000))
print(#s .. " " .. found .. " " .. semis .. " " .. #upper .. " " .. first("K4999;", upper))
