# Matching log lines against a few regular expressions, counting and
# summing what the captures give.
import re

levels = ["INFO", "WARN", "ERROR", "DEBUG"]
lines = []
for i in range(50000):
    lines.append("2026-12-%d %s worker%d: request %d took %dms"
                 % (i % 28 + 10, levels[i % 4], i % 16, i * 31 % 9973, i % 500))
errors = slow = total = workers = 0
for line in lines:
    m = re.search(r"^([0-9]+)-([0-9]+)-([0-9]+) ([A-Z]+) ", line)
    if m and m.group(4) == "ERROR":
        errors += 1
    m = re.search(r"took ([0-9]+)ms$", line)
    if m and int(m.group(1)) >= 400:
        slow += 1
        total += int(m.group(1))
    if re.search(r"worker1[0-5]:", line):
        workers += 1
print(errors, slow, total, workers)
