-- Writing and reading a million lines through files.
local path = os.getenv("BENCH_TMP") .. "/channels.txt"
local f = assert(io.open(path, "w"))
for i = 0, 999999 do
    f:write("line ", i, " of the file\n")
end
f:close()
local lines, chars = 0, 0
for line in io.lines(path) do
    lines = lines + 1
    chars = chars + #line
end
os.remove(path)
print(lines .. " " .. chars)
