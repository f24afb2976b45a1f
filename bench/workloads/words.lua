-- Splitting text into lines and words, counting the words in a table,
-- joining the counts.
local vocab = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
               "iota", "kappa", "lambda", "mu"}
local lines = {}
for i = 0, 19999 do
    local line = {}
    for j = 0, 7 do
        line[#line + 1] = vocab[(i * 7 + j * 5 + i // 3) % 12 + 1]
    end
    lines[#lines + 1] = table.concat(line, " ")
end
local text = table.concat(lines, "\n")
local n = {}
local count = 0
for line in string.gmatch(text, "[^\n]+") do
    for w in string.gmatch(line, "[^ ]+") do
        n[w] = (n[w] or 0) + 1
        count = count + 1
    end
end
local keys = {}
for k in pairs(n) do
    keys[#keys + 1] = k
end
table.sort(keys)
local out = {}
for _, k in ipairs(keys) do
    out[#out + 1] = k .. "=" .. n[k]
end
print(#text .. " " .. count .. " " .. table.concat(out, ","))
