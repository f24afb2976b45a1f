# Regular-expression substitution over a megabyte of text.
import re


def main():
    text = "the quick brown fox 123 jumps over 45 lazy dogs near 6789 quiet kites\n"
    while len(text) < 1048576:
        text += text
    marked, digits = re.subn(r"[0-9]+", r"<\g<0>>", text)
    quick, words = re.subn(r"q[a-z]*k", "Q", marked)
    final, swaps = re.subn(r"([a-z]+) ([a-z]+)", r"\2 \1", quick)
    print(len(text), digits, len(marked), words, swaps, len(final), "{%s}" % final[:41])


main()
