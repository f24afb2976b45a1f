# Regular-expression matching and substitution line by line.
import re


def main():
    states = ["ok", "fail", "wait"]
    lines = ["user%d@host%d.example id=%d status=%s" % (i, i % 97, i * 37 % 10007, states[i % 3])
             for i in range(60000)]
    matched = total = hosts = changed = 0
    out = ""
    ids = re.compile(r"id=([0-9]+) status=ok")
    host = re.compile(r"@host1[0-9]\.")
    digits = re.compile(r"[0-9]+")
    for line in lines:
        m = ids.search(line)
        if m:
            matched += 1
            total = (total + int(m.group(1))) % 1000003
        if host.search(line):
            hosts += 1
        out, n = digits.subn("N", line)
        changed += n
    print(matched, total, hosts, changed, "{%s}" % out)


main()
