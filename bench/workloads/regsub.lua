-- Pattern substitution over a megabyte of text.
local text = "the quick brown fox 123 jumps over 45 lazy dogs near 6789 quiet kites\n"
while #text < 1048576 do
    text = text .. text
end
local marked, digits = string.gsub(text, "%d+", "<%0>")
local quick, words = string.gsub(marked, "q%l*k", "Q")
local final, swaps = string.gsub(quick, "(%l+) (%l+)", "%2 %1")
print(#text .. " " .. digits .. " " .. #marked .. " " .. words .. " " .. swaps .. " " ..
      #final .. " {" .. final:sub(1, 41) .. "}")
