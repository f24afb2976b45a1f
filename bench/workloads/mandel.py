# The Mandelbrot set on a 160 x 120 grid, at most 60 iterations a point.
w, h = 160, 120
inside = steps = 0
for py in range(h):
    ci = 2.4 * py / h - 1.2
    for px in range(w):
        cr = 3.0 * px / w - 2.1
        zr = zi = 0.0
        k = 0
        while k < 60 and zr * zr + zi * zi <= 4.0:
            t = zr * zr - zi * zi + cr
            zi = 2.0 * zr * zi + ci
            zr = t
            k += 1
        if k == 60:
            inside += 1
        steps += k
print(inside, steps)
