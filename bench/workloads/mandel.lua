-- The Mandelbrot set on a 160 x 120 grid, at most 60 iterations a point.
local w, h = 160, 120
local inside, steps = 0, 0
for py = 0, h - 1 do
    local ci = 2.4 * py / h - 1.2
    for px = 0, w - 1 do
        local cr = 3.0 * px / w - 2.1
        local zr, zi, k = 0.0, 0.0, 0
        while k < 60 and zr * zr + zi * zi <= 4.0 do
            local t = zr * zr - zi * zi + cr
            zi = 2.0 * zr * zi + ci
            zr = t
            k = k + 1
        end
        if k == 60 then
            inside = inside + 1
        end
        steps = steps + k
    end
end
print(inside .. " " .. steps)
