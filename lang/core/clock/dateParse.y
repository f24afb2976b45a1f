/*
 * dateParse.y -- grammar of free-form date and time text.
 *
 * The parser fills a KelDateState: the date, the time of day, the zone,
 * a weekday and relative items, with a count of each kind; KelGetDate
 * (dateConvert.cpp) turns that into a clock value. Tokens come from
 * KelDatelex (dateLexer.cpp). Shift/reduce conflicts are resolved by
 * shifting, which is the intended reading: a number after a time such as
 * "10:00" takes a sign as a numeric zone, a number after "12 jan" is its
 * year, and a number followed by a month, a weekday or a unit belongs to
 * that word rather than standing alone.
 */

%code requires {
#include "dateInt.h"
}

%code {
/* The parser's stacks start with room for 150 entries. */
#define YYINITDEPTH 150

/* Parse errors are reported only by the parse's result. */
static void KelDateerror(KelDateState *, const char *) {}

/* Adds relative seconds; the sum wraps modulo 2^32 like a clock value. */
static void addSeconds(KelDateState *state, int64_t seconds) {
    state->relSeconds += static_cast<uint32_t>(seconds);
}

/*
 * Adds relative months, saturating at a bound far beyond any month that
 * converts (so that negation and later sums cannot overflow).
 */
static void addMonths(KelDateState *state, int64_t months) {
    constexpr int64_t kLimit = INT64_C(1) << 40;
    int64_t sum = state->relMonths + months;
    state->relMonths = sum > kLimit ? kLimit : sum < -kLimit ? -kLimit : sum;
}
}

%define api.prefix {KelDate}
%define api.pure full
%define api.value.type {KelDateValue}
%parse-param {KelDateState *state}
%lex-param {KelDateState *state}
%expect 8

%token UNSIGNED_NUM SIGNED_NUM AMPM MONTH_NAME DAY_NAME STD_ZONE DST_ZONE
%token DST_WORD MINUTES_UNIT SECONDS_UNIT MONTHS_UNIT AGO_WORD EPOCH_WORD
%token OTHER_WORD

%%

date_string
    : %empty
    | date_string item
    ;

item
    : time_of_day { state->haveTime++; }
    | zone_spec { state->haveZone++; }
    | date_spec { state->haveDate++; }
    | day_spec { state->haveDay++; }
    | relative { state->haveRel++; }
    | bare_number
    ;

time_of_day
    : UNSIGNED_NUM AMPM {
        state->hour = $1;
        state->minutes = 0;
        state->seconds = 0;
        state->meridian = static_cast<int>($2);
    }
    | UNSIGNED_NUM ':' UNSIGNED_NUM optional_meridian {
        state->hour = $1;
        state->minutes = $3;
        state->seconds = 0;
        state->meridian = static_cast<int>($4);
    }
    | UNSIGNED_NUM ':' UNSIGNED_NUM SIGNED_NUM {
        state->hour = $1;
        state->minutes = $3;
        state->meridian = KEL_DATE_24;
        state->dstMode = KEL_DATE_DST_OFF;
        state->zone = -($4 % 100 + ($4 / 100) * 60);
    }
    | UNSIGNED_NUM ':' UNSIGNED_NUM ':' UNSIGNED_NUM optional_meridian {
        state->hour = $1;
        state->minutes = $3;
        state->seconds = $5;
        state->meridian = static_cast<int>($6);
    }
    | UNSIGNED_NUM ':' UNSIGNED_NUM ':' UNSIGNED_NUM SIGNED_NUM {
        state->hour = $1;
        state->minutes = $3;
        state->seconds = $5;
        state->meridian = KEL_DATE_24;
        state->dstMode = KEL_DATE_DST_OFF;
        state->zone = -($6 % 100 + ($6 / 100) * 60);
    }
    ;

optional_meridian
    : %empty { $$ = KEL_DATE_24; }
    | AMPM { $$ = $1; }
    ;

zone_spec
    : STD_ZONE DST_WORD {
        state->zone = $1;
        state->dstMode = KEL_DATE_DST_ON;
    }
    | STD_ZONE {
        state->zone = $1;
        state->dstMode = KEL_DATE_DST_OFF;
    }
    | DST_ZONE {
        state->zone = $1;
        state->dstMode = KEL_DATE_DST_ON;
    }
    ;

day_spec
    : DAY_NAME {
        state->dayOrdinal = 1;
        state->dayNumber = $1;
    }
    | DAY_NAME ',' {
        state->dayOrdinal = 1;
        state->dayNumber = $1;
    }
    | UNSIGNED_NUM DAY_NAME {
        state->dayOrdinal = $1;
        state->dayNumber = $2;
    }
    ;

date_spec
    : UNSIGNED_NUM '/' UNSIGNED_NUM {
        state->month = $1;
        state->day = $3;
    }
    | UNSIGNED_NUM '/' UNSIGNED_NUM '/' UNSIGNED_NUM {
        state->month = $1;
        state->day = $3;
        state->year = $5;
    }
    | MONTH_NAME UNSIGNED_NUM {
        state->month = $1;
        state->day = $2;
    }
    | MONTH_NAME UNSIGNED_NUM ',' UNSIGNED_NUM {
        state->month = $1;
        state->day = $2;
        state->year = $4;
    }
    | UNSIGNED_NUM MONTH_NAME {
        state->month = $2;
        state->day = $1;
    }
    | EPOCH_WORD {
        state->month = 1;
        state->day = 1;
        state->year = 1970;
    }
    | UNSIGNED_NUM MONTH_NAME UNSIGNED_NUM {
        state->month = $2;
        state->day = $1;
        state->year = $3;
    }
    ;

relative
    : relative_unit AGO_WORD {
        state->relSeconds = 0u - state->relSeconds;
        state->relMonths = -state->relMonths;
    }
    | relative_unit
    ;

relative_unit
    : UNSIGNED_NUM MINUTES_UNIT { addSeconds(state, $1 * $2 * 60); }
    | SIGNED_NUM MINUTES_UNIT { addSeconds(state, $1 * $2 * 60); }
    | MINUTES_UNIT { addSeconds(state, $1 * 60); }
    | UNSIGNED_NUM SECONDS_UNIT { addSeconds(state, $1); }
    | SIGNED_NUM SECONDS_UNIT { addSeconds(state, $1); }
    | SECONDS_UNIT { addSeconds(state, 1); }
    | UNSIGNED_NUM MONTHS_UNIT { addMonths(state, $1 * $2); }
    | SIGNED_NUM MONTHS_UNIT { addMonths(state, $1 * $2); }
    | MONTHS_UNIT { addMonths(state, $1); }
    ;

bare_number
    : UNSIGNED_NUM {
        if (state->haveTime && state->haveDate && !state->haveRel) {
            state->year = $1;
        } else {
            state->haveTime++;
            if ($1 < 100) {
                state->hour = 0;
                state->minutes = $1;
            } else {
                state->hour = $1 / 100;
                state->minutes = $1 % 100;
            }
            state->seconds = 0;
            state->meridian = KEL_DATE_24;
        }
    }
    ;

%%

/* Parses text into state; nonzero on a syntax error. */
extern "C" int KelDateParseText(const char *text, KelDateState *state) {
    state->input = text;
    return KelDateparse(state);
}
