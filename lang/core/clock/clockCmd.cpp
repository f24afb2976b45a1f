/*
 * clockCmd.cpp -- the clock command: reads the system clock, formats clock
 * values and scans free-form date text (KelGetDate, dateConvert.cpp).
 *
 * Clock values are unsigned 32-bit seconds since 1970-01-01 00:00:00 GMT,
 * printed in decimal.
 */
#include "dateInt.h"
#include "kelInt.h"

#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>

namespace {

/* The zone argument of KelGetDate that asks for GMT. */
constexpr int kGmtZone = -50000;

/* Format used when -format is not given. */
const char *const kDefaultFormat = "%a %b %d %X %Z %Y";

/* Room that strftime gets for each conversion, beyond the format's length. */
constexpr size_t kRoomPerConversion = 40;

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/* Makes the result a clock value in decimal. */
void setClockResult(Kel_Interp *interp, uint32_t value)
{
    char text[16];
    snprintf(text, sizeof text, "%" PRIu32, value);
    Kel_SetResult(interp, text, KEL_VOLATILE);
}

/*
 * Reads a clock value argument: white space and one '+' may lead, then an
 * unsigned number (0x for hexadecimal, a leading 0 for octal) and only
 * white space after it.
 */
int getClockValue(Kel_Interp *interp, const char *text, uint32_t *valueOut)
{
    const char *p = text;
    while (isSpace(*p)) {
        p++;
    }
    if (*p == '+') {
        p++;
    }
    char *end = const_cast<char *>(p);
    unsigned long value = 0;
    if (*p >= '0' && *p <= '9') {
        errno = 0;
        value = KelStrtoul(p, &end, 0);
        if (errno == ERANGE) {
            const char *message = "integer value too large to represent";
            Kel_SetResult(interp, message, KEL_STATIC);
            Kel_SetErrorCode(interp, "ARITH", "IOVERFLOW", message, nullptr);
            return KEL_ERROR;
        }
    }
    while (end != p && isSpace(*end)) {
        end++;
    }
    if (end == p || *end != '\0') {
        KelAppendMessage(interp, "expected unsigned time but got \"", text, "\"", nullptr);
        return KEL_ERROR;
    }
    *valueOut = static_cast<uint32_t>(value);
    return KEL_OK;
}

/* Leaves "wrong # arguments: must be \"clock option\"" for clicks and seconds. */
int noArgumentsExpected(Kel_Interp *interp, const char *command, const char *option)
{
    KelAppendMessage(interp, "wrong # arguments: must be \"", command, " ", option, "\"", nullptr);
    return KEL_ERROR;
}

/* Leaves "wrong # args: clock usage" for format and scan. */
int usage(Kel_Interp *interp, const char *command, const char *text)
{
    KelAppendMessage(interp, "wrong # args: ", command, " ", text, nullptr);
    return KEL_ERROR;
}

/* clock format clockval ?-format string? ?-gmt boolean? */
int formatClock(Kel_Interp *interp, int argc, char *argv[])
{
    const char *usageText = "format clockval ?-format string? ?-gmt boolean?";
    if (argc < 3) {
        return usage(interp, argv[0], usageText);
    }
    uint32_t clockValue;
    if (getClockValue(interp, argv[2], &clockValue) != KEL_OK) {
        return KEL_ERROR;
    }
    const char *format = kDefaultFormat;
    int useGMT = 0;
    int i = 3;
    for (; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "-format") == 0) {
            format = argv[i + 1];
        } else if (strcmp(argv[i], "-gmt") == 0) {
            if (Kel_GetBoolean(interp, argv[i + 1], &useGMT) != KEL_OK) {
                return KEL_ERROR;
            }
        } else {
            return KelBadOption(interp, "option", argv[i], "must be -format or -gmt");
        }
    }
    if (i != argc) {
        return usage(interp, argv[0], usageText);
    }

    struct tm fields = *KelpGetDate(&clockValue, useGMT);
    size_t room = strlen(format) + 1;
    for (const char *p = strchr(format, '%'); p != nullptr; p = strchr(p + 1, '%')) {
        room += kRoomPerConversion;
    }
    if (room > kelMaxLength + 1) {
        room = kelMaxLength + 1; // a longer text does not fit: "bad format string"
    }
    std::string buffer(room, '\0');
    size_t length = strftime(buffer.data(), room, format, &fields);
    if (length == 0) {
        Kel_SetResult(interp, "bad format string", KEL_STATIC);
        return KEL_ERROR;
    }
    buffer.resize(length);
    Kel_SetResult(interp, buffer.c_str(), KEL_VOLATILE);
    return KEL_OK;
}

/* clock scan dateString ?-base clockValue? ?-gmt boolean? */
int scanClock(Kel_Interp *interp, int argc, char *argv[])
{
    const char *usageText = "scan dateString ?-base clockValue? ?-gmt boolean?";
    if (argc < 3) {
        return usage(interp, argv[0], usageText);
    }
    uint32_t base = 0;
    bool haveBase = false;
    int useGMT = 0;
    int i = 3;
    for (; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "-base") == 0) {
            if (getClockValue(interp, argv[i + 1], &base) != KEL_OK) {
                return KEL_ERROR;
            }
            haveBase = true;
        } else if (strcmp(argv[i], "-gmt") == 0) {
            if (Kel_GetBoolean(interp, argv[i + 1], &useGMT) != KEL_OK) {
                return KEL_ERROR;
            }
        } else {
            return KelBadOption(interp, "option", argv[i], "must be -base or -gmt");
        }
    }
    if (i != argc) {
        return usage(interp, argv[0], usageText);
    }

    if (!haveBase) {
        base = KelpGetSeconds();
    }
    int zone = useGMT ? kGmtZone : KelpGetTimeZone(base);
    uint32_t result;
    if (KelGetDate(argv[2], base, zone, &result) < 0) {
        KelAppendMessage(interp, "unable to convert date-time string \"", argv[2], "\"", nullptr);
        return KEL_ERROR;
    }
    setClockResult(interp, result);
    return KEL_OK;
}

}  // namespace

/* clock clicks|format|scan|seconds ?arg ...? */
extern "C" int Kel_ClockCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc < 2) {
        return KelWrongNumArgs(interp, argv[0], "option ?arg ...?");
    }
    const char *option = argv[1];
    if (KelMatchAbbrev(option, "clicks", 1)) {
        if (argc != 2) {
            return noArgumentsExpected(interp, argv[0], "clicks");
        }
        setClockResult(interp, KelpGetClicks());
        return KEL_OK;
    }
    if (KelMatchAbbrev(option, "format", 1)) {
        return formatClock(interp, argc, argv);
    }
    if (KelMatchAbbrev(option, "scan", 1)) {
        return scanClock(interp, argc, argv);
    }
    if (KelMatchAbbrev(option, "seconds", 1)) {
        if (argc != 2) {
            return noArgumentsExpected(interp, argv[0], "seconds");
        }
        setClockResult(interp, KelpGetSeconds());
        return KEL_OK;
    }
    KelAppendMessage(interp, "unknown option \"", option,
                     "\": must be clicks, format, scan, or seconds", nullptr);
    return KEL_ERROR;
}
