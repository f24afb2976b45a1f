-- Table (hash) insert and lookup.
local a = {}
for i = 0, 99999 do
    a["key" .. i] = i
end
local sum, missing = 0, 0
for i = 0, 199999, 2 do
    local v = a["key" .. i]
    if v ~= nil then
        sum = (sum + v) % 1000003
    else
        missing = missing + 1
    end
end
for i = 0, 99999, 3 do
    a["key" .. i] = nil
end
local size = 0
for _ in pairs(a) do
    size = size + 1
end
print(size .. " " .. sum .. " " .. missing)
