-- Date parsing of many dates (run with TZ=UTC, as os.time reads local time).
local months = {Jan = 1, Feb = 2, Mar = 3, Apr = 4, May = 5, Jun = 6,
                Jul = 7, Aug = 8, Sep = 9, Oct = 10, Nov = 11, Dec = 12}
local names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}
local sum, t, u = 0, 0, 0
for i = 0, 19999 do
    local year = 1971 + i % 60
    local month = 1 + i % 12
    local day = 1 + i % 28
    local text = month .. "/" .. day .. "/" .. year .. " " .. (i % 24) .. ":" .. (i % 60) .. ":07"
    local mo, dd, yy, hh, mi, ss = text:match("^(%d+)/(%d+)/(%d+) (%d+):(%d+):(%d+)$")
    t = os.time({year = tonumber(yy), month = tonumber(mo), day = tonumber(dd),
                 hour = tonumber(hh), min = tonumber(mi), sec = tonumber(ss)})
    local other = day .. " " .. names[month] .. " " .. year
    local d2, m2, y2 = other:match("^(%d+) (%a+) (%d+)$")
    u = os.time({year = tonumber(y2), month = months[m2], day = tonumber(d2), hour = 0})
    sum = (sum + t % 100003 + u % 100003) % 1000003
end
print(sum .. " " .. t .. " " .. u)
