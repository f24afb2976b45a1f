/*
 * dateInt.h -- internals of the free-form date parser, shared by its
 * grammar (dateParse.y), its lexer and word tables, and the conversion to
 * clock values (KelGetDate). Fuzz and unit tests use KelGetDate and
 * KelDateParseText as their entry points.
 */
#ifndef KEL_DATEINT_H
#define KEL_DATEINT_H

#include <stdint.h>

/* Meridians of a time of day. */
enum { KEL_DATE_AM = 0, KEL_DATE_PM = 1, KEL_DATE_24 = 2 };

/* Daylight modes: in effect, not in effect, ask the local rules. */
enum { KEL_DATE_DST_ON = 0, KEL_DATE_DST_OFF = 1, KEL_DATE_DST_MAYBE = 2 };

/*
 * What one parse found. Numbers are those of the text (at most 32-bit
 * magnitudes), kept in 64 bits so that no product of the grammar
 * overflows. Relative seconds wrap modulo 2^32 like the clock values they
 * move; relative months saturate far beyond any reachable year.
 */
struct KelDateState {
    int64_t year;
    int64_t month;
    int64_t day;
    int64_t hour;
    int64_t minutes;
    int64_t seconds;
    int meridian;
    int64_t zone; /* minutes west of GMT */
    int dstMode;
    int64_t dayOrdinal;
    int64_t dayNumber; /* 0 = Sunday */
    uint32_t relSeconds;
    int64_t relMonths;
    int haveTime;
    int haveZone;
    int haveDate;
    int haveDay;
    int haveRel;
    const char *input; /* the lexer's position; NUL ends the text */
};

/* The semantic value of every symbol of the date grammar. */
typedef int64_t KelDateValue;

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Parses text into state, whose fields other than the input are set by
 * the caller beforehand. Returns 0, or nonzero on a syntax error.
 */
int KelDateParseText(const char *text, struct KelDateState *state);

/* The lexer: the next token of state->input, its value in *value. */
int KelDatelex(KelDateValue *value, struct KelDateState *state);

/*
 * Looks up a word of letters and periods (at most 19 characters, changed
 * in place: lower-cased, and cut where a period is dropped). Returns its
 * token and sets *value.
 */
int KelDateLookupWord(char *word, KelDateValue *value);

/*
 * Converts free-form date text into a clock value. base is the time that
 * relative items and missing date parts start from; zone is the offset in
 * minutes west of GMT, or -50000 for GMT without daylight saving. Returns
 * 0 and sets *result, or -1 when the text cannot be parsed or converted.
 */
int KelGetDate(const char *text, uint32_t base, int zone, uint32_t *result);

#ifdef __cplusplus
}
#endif

#endif /* KEL_DATEINT_H */
