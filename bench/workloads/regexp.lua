-- Regular-expression matching and substitution line by line.
local lines = {}
local states = {"ok", "fail", "wait"}
for i = 0, 59999 do
    lines[#lines + 1] = "user" .. i .. "@host" .. (i % 97) .. ".example id=" ..
        (i * 37 % 10007) .. " status=" .. states[i % 3 + 1]
end
local matched, sum, hosts, changed = 0, 0, 0, 0
local out
for _, line in ipairs(lines) do
    local id = string.match(line, "id=(%d+) status=ok")
    if id then
        matched = matched + 1
        sum = (sum + tonumber(id)) % 1000003
    end
    if string.find(line, "@host1%d%.") then
        hosts = hosts + 1
    end
    local n
    out, n = string.gsub(line, "%d+", "N")
    changed = changed + n
end
print(matched .. " " .. sum .. " " .. hosts .. " " .. changed .. " {" .. out .. "}")
