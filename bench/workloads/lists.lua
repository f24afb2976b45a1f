-- List building, indexing and sorting.
local x = 1
local l = {}
for i = 0, 99999 do
    x = (x * 7919 + 13) % 100003
    l[#l + 1] = x
end
local sum = 0
for _, v in ipairs(l) do
    sum = (sum + v) % 1000003
end
local picked = 0
for i = 0, 499 do
    picked = picked + l[(i * 197) % 100000 + 1]
end
local sorted = {}
for i, v in ipairs(l) do
    sorted[i] = v
end
table.sort(sorted)
local words = {}
for i = 1, 20000 do
    words[i] = "w" .. l[i]
end
table.sort(words)
local at = -1
for i, w in ipairs(words) do
    if w == "w5" then
        at = i - 1
        break
    end
end
print(#l .. " " .. sum .. " " .. picked .. " " .. sorted[1] .. " " .. sorted[50001] .. " " ..
      sorted[#sorted] .. " " .. words[1] .. " " .. words[#words] .. " " .. at)
