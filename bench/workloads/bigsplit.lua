-- A text of 5 MB in 80000 lines split into words, the words joined with
-- commas, split again, a range of them taken and joined with blanks; then
-- the same done to each line.
-- BENCH_SCALE, when set, scales the text (the growth runs).
local scale = tonumber(os.getenv("BENCH_SCALE") or "1")
local lines = {}
for i = math.floor(80000 * scale), 1, -1 do
    lines[#lines + 1] = "row " .. i .. " alpha " .. (i % 7) .. " beta " .. (i % 100) ..
        " gamma delta epsilon zeta eta theta"
end
local text = table.concat(lines, "\n")
local words = {}
for w in string.gmatch(text, "[^ \n]+") do
    words[#words + 1] = w
end
local csv = table.concat(words, ",")
local again = {}
for w in string.gmatch(csv, "[^,]+") do
    again[#again + 1] = w
end
local out = table.concat(again, " ", 2, #again - 1)
local sum = 0
for line in string.gmatch(text, "[^\n]+") do
    local ws = {}
    for w in string.gmatch(line, "[^ ]+") do
        ws[#ws + 1] = w
    end
    local gs = {}
    for w in string.gmatch(table.concat(ws, ","), "[^,]+") do
        gs[#gs + 1] = w
    end
    sum = sum + #table.concat(gs, " ", 2, 4)
end
print(#text .. " " .. #words .. " " .. #csv .. " " .. (#again - 2) .. " " .. #out .. " " .. sum)
