-- Integer loops: arithmetic and increments.
local sum = 0
for i = 0, 1499999 do
    sum = (sum + i * 7) % 1000003
end
local j = 0
while j < 4500000 do
    j = j + 3
end
print(sum .. " " .. j)
