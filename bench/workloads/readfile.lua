-- A file of 50 MB read whole with read and split into lines that are
-- counted, then read again line by line with gets.
-- BENCH_SCALE, when set, scales the file (the growth runs).
local scale = tonumber(os.getenv("BENCH_SCALE") or "1")
local path = os.getenv("BENCH_TMP") .. "/readfile.txt"
local parts = {}
for i = 0, 1023 do
    parts[#parts + 1] = "line " .. i .. " of a block of text, with a few more words\n"
end
local block = table.concat(parts)
local f = assert(io.open(path, "w"))
for _ = 1, math.floor(960 * scale) do
    f:write(block)
end
f:close()
f = assert(io.open(path, "r"))
local data = f:read("a")
f:close()
local lines, pos = {}, 1
while true do
    local e = string.find(data, "\n", pos, true)
    if not e then
        lines[#lines + 1] = string.sub(data, pos)
        break
    end
    lines[#lines + 1] = string.sub(data, pos, e - 1)
    pos = e + 1
end
local count, chars = 0, 0
for line in io.lines(path) do
    count = count + 1
    chars = chars + #line
end
os.remove(path)
print(#data .. " " .. #lines .. " " .. count .. " " .. chars)
