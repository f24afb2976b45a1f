-- One string of 8 MB read in place: 100000 slices of 16 characters at
-- scattered places, the character at each place and the string's length.
-- BENCH_SCALE, when set, scales the string (the growth runs).
local scale = tonumber(os.getenv("BENCH_SCALE") or "1")
local size = math.floor(8388608 * scale)
local s = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-_"
while #s < size do
    s = s .. s
end
local hits = 0
local piece = ""
for i = 0, 99999 do
    local j = (i * 7919) % (#s - 16)
    piece = s:sub(j + 1, j + 16)
    if s:sub(j + 1, j + 1) == "a" then
        hits = hits + 1
    end
end
print(#s .. " " .. hits .. " " .. piece)
