# Date parsing of many dates.
import calendar
import time


def main():
    months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
    total = 0
    t = u = 0
    for i in range(20000):
        year = 1971 + i % 60
        month = 1 + i % 12
        day = 1 + i % 28
        text = "%d/%d/%d %d:%d:07" % (month, day, year, i % 24, i % 60)
        t = calendar.timegm(time.strptime(text, "%m/%d/%Y %H:%M:%S"))
        other = "%d %s %d" % (day, months[month - 1], year)
        u = calendar.timegm(time.strptime(other, "%d %b %Y"))
        total = (total + t % 100003 + u % 100003) % 1000003
    print(total, t, u)


main()
