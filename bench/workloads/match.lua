-- Matching log lines against a few regular expressions, counting and
-- summing what the captures give.
local levels = {"INFO", "WARN", "ERROR", "DEBUG"}
local lines = {}
for i = 0, 49999 do
    lines[#lines + 1] = "2026-12-" .. (i % 28 + 10) .. " " .. levels[i % 4 + 1] ..
        " worker" .. (i % 16) .. ": request " .. (i * 31 % 9973) .. " took " .. (i % 500) .. "ms"
end
local errors, slow, total, workers = 0, 0, 0, 0
for _, line in ipairs(lines) do
    local y, m, d, level = string.match(line, "^(%d+)-(%d+)-(%d+) (%u+) ")
    if y and level == "ERROR" then
        errors = errors + 1
    end
    local ms = string.match(line, "took (%d+)ms$")
    if ms and tonumber(ms) >= 400 then
        slow = slow + 1
        total = total + tonumber(ms)
    end
    if string.find(line, "worker1[0-5]:") then
        workers = workers + 1
    end
end
print(errors .. " " .. slow .. " " .. total .. " " .. workers)
