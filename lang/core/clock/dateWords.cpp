/*
 * dateWords.cpp -- the words of free-form date text: month and day names,
 * zones, units, relative words and military zone letters.
 *
 * Zone values are minutes west of GMT; a daylight zone carries the offset
 * of its standard time.
 */
#include "dateInt.h"
#include "dateParse.h"

#include <string.h>

namespace {

/* One known word: its token and the token's value. */
struct KelDateKeyword {
    // Entries are spelled in lower case because KelDateLookupWord folds the word before it
    // searches.
    const char *name;
    int token;
    int value;
};

// An abbreviated lookup compares only three letters and takes the first hit, so entries that share
// them must agree in value: "sep" stops at "september", and "sept" gives 9 as well. The longer
// short forms such as "tues" and "thurs" need entries of their own, since a word of four or more
// letters must match in full.
const KelDateKeyword monthDayWords[] = {
    {"january", MONTH_NAME, 1},   {"february", MONTH_NAME, 2}, {"march", MONTH_NAME, 3},
    {"april", MONTH_NAME, 4},     {"may", MONTH_NAME, 5},      {"june", MONTH_NAME, 6},
    {"july", MONTH_NAME, 7},      {"august", MONTH_NAME, 8},   {"september", MONTH_NAME, 9},
    {"sept", MONTH_NAME, 9},      {"october", MONTH_NAME, 10}, {"november", MONTH_NAME, 11},
    {"december", MONTH_NAME, 12}, {"sunday", DAY_NAME, 0},     {"monday", DAY_NAME, 1},
    {"tuesday", DAY_NAME, 2},     {"tues", DAY_NAME, 2},       {"wednesday", DAY_NAME, 3},
    {"wednes", DAY_NAME, 3},      {"thursday", DAY_NAME, 4},   {"thur", DAY_NAME, 4},
    {"thurs", DAY_NAME, 4},       {"friday", DAY_NAME, 5},     {"saturday", DAY_NAME, 6},
};

// The sign is positive to the west: "est" is 300, five hours behind GMT, and "cet" is -60. "edt"
// repeats the 300 of "est", so only the DST_ZONE token tells the two apart.
const KelDateKeyword zoneWords[] = {
    {"gmt", STD_ZONE, 0},     {"ut", STD_ZONE, 0},      {"utc", STD_ZONE, 0},
    {"wet", STD_ZONE, 0},     {"bst", DST_ZONE, 0},     {"wat", STD_ZONE, 60},
    {"at", STD_ZONE, 120},    {"nft", STD_ZONE, 210},   {"nst", STD_ZONE, 210},
    {"ndt", DST_ZONE, 210},   {"ast", STD_ZONE, 240},   {"adt", DST_ZONE, 240},
    {"est", STD_ZONE, 300},   {"edt", DST_ZONE, 300},   {"cst", STD_ZONE, 360},
    {"cdt", DST_ZONE, 360},   {"mst", STD_ZONE, 420},   {"mdt", DST_ZONE, 420},
    {"pst", STD_ZONE, 480},   {"pdt", DST_ZONE, 480},   {"yst", STD_ZONE, 540},
    {"ydt", DST_ZONE, 540},   {"hst", STD_ZONE, 600},   {"hdt", DST_ZONE, 600},
    {"cat", STD_ZONE, 600},   {"ahst", STD_ZONE, 600},  {"nt", STD_ZONE, 660},
    {"idlw", STD_ZONE, 720},  {"cet", STD_ZONE, -60},   {"met", STD_ZONE, -60},
    {"mewt", STD_ZONE, -60},  {"mest", DST_ZONE, -60},  {"swt", STD_ZONE, -60},
    {"sst", DST_ZONE, -60},   {"fwt", STD_ZONE, -60},   {"fst", DST_ZONE, -60},
    {"eet", STD_ZONE, -120},  {"bt", STD_ZONE, -180},   {"it", STD_ZONE, -210},
    {"zp4", STD_ZONE, -240},  {"zp5", STD_ZONE, -300},  {"ist", STD_ZONE, -330},
    {"zp6", STD_ZONE, -360},  {"wast", STD_ZONE, -420}, {"wadt", DST_ZONE, -420},
    {"jt", STD_ZONE, -450},   {"cct", STD_ZONE, -480},  {"jst", STD_ZONE, -540},
    {"cast", STD_ZONE, -570}, {"cadt", DST_ZONE, -570}, {"east", STD_ZONE, -600},
    {"eadt", DST_ZONE, -600}, {"gst", STD_ZONE, -600},  {"nzt", STD_ZONE, -720},
    {"nzst", STD_ZONE, -720}, {"nzdt", DST_ZONE, -720}, {"idle", STD_ZONE, -720},
};

// Years and months count in months because their length in days varies; the larger fixed units
// count in minutes, so a fortnight is 14 * 1440 = 20160. Only singular forms are listed, as the
// lookup strips a final "s" itself.
const KelDateKeyword unitWords[] = {
    {"year", MONTHS_UNIT, 12},     {"month", MONTHS_UNIT, 1},   {"fortnight", MINUTES_UNIT, 20160},
    {"week", MINUTES_UNIT, 10080}, {"day", MINUTES_UNIT, 1440}, {"hour", MINUTES_UNIT, 60},
    {"minute", MINUTES_UNIT, 1},   {"min", MINUTES_UNIT, 1},    {"second", SECONDS_UNIT, 1},
    {"sec", SECONDS_UNIT, 1},
};

// Day words are offsets in minutes, so "yesterday" is -1440. "last" and "next" return the token of
// a plain number, and "last" gives it the value -1, which a digit run cannot produce.
const KelDateKeyword otherWords[] = {
    {"tomorrow", MINUTES_UNIT, 1440}, {"yesterday", MINUTES_UNIT, -1440},
    {"today", MINUTES_UNIT, 0},       {"now", MINUTES_UNIT, 0},
    {"this", MINUTES_UNIT, 0},        {"last", UNSIGNED_NUM, -1},
    {"next", UNSIGNED_NUM, 2},        {"ago", AGO_WORD, 1},
    {"epoch", EPOCH_WORD, 0},
};

/* Military zones by letter, 'a' to 'z'; the letter 'j' names no zone. */
const int militaryZones[26] = {
    60,  120,  180,  240,  300,  360,  420,  480,  540,  0,    600,  660,  720,
    -60, -120, -180, -240, -300, -360, -420, -480, -540, -600, -660, -720, 0,
};

/* Looks word up in table; with abbrev, the first three letters suffice. */
template <size_t N>
const KelDateKeyword *find(const KelDateKeyword (&table)[N], const char *word, bool abbrev = false)
{
    for (const KelDateKeyword &entry : table) {
        // The three-letter comparison relies on the caller setting abbrev only for a word of
        // exactly three letters; a longer word such as "marble" would otherwise pass as "march".
        if (abbrev ? strncmp(word, entry.name, 3) == 0 : strcmp(word, entry.name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

/* Returns the entry's token and sets *value. */
int found(const KelDateKeyword *entry, KelDateValue *value)
{
    *value = entry->value;
    return entry->token;
}

}  // namespace

// The tables are tried in a fixed order and the first match decides. The word is changed in place,
// so it must be a writable buffer, and it must not be empty because the plural test reads its last
// character. *value is set on every return.
extern "C" int KelDateLookupWord(char *word, KelDateValue *value)
{
    for (char *p = word; *p != '\0'; p++) {
        if (*p >= 'A' && *p <= 'Z') {
            *p = static_cast<char>(*p - 'A' + 'a');
        }
    }
    // The dotted forms have to be tested here: "a.m." has four characters ending in a period, so
    // the abbreviation step below would cut it to "a.m".
    if (strcmp(word, "am") == 0 || strcmp(word, "a.m.") == 0) {
        *value = KEL_DATE_AM;
        return AMPM;
    }
    if (strcmp(word, "pm") == 0 || strcmp(word, "p.m.") == 0) {
        *value = KEL_DATE_PM;
        return AMPM;
    }

    /* Three letters, or three and a period, abbreviate a month or a day. */
    size_t length = strlen(word);
    bool abbrev = length == 3 || (length == 4 && word[3] == '.');
    // The period stays cut for all later lookups, so "est." is found as the zone "est" and "min."
    // as a unit. The length has to shrink with it, since the plural and period steps index by it.
    if (length == 4 && word[3] == '.') {
        word[3] = '\0';
        length = 3;
    }
    // Months and days come before zones, so a new three-letter zone equal to the start of a month
    // or day name would never be reached.
    if (const KelDateKeyword *entry = find(monthDayWords, word, abbrev)) {
        return found(entry, value);
    }
    if (const KelDateKeyword *entry = find(zoneWords, word)) {
        return found(entry, value);
    }
    if (strcmp(word, "dst") == 0) {
        *value = 0;
        return DST_WORD;
    }
    if (const KelDateKeyword *entry = find(unitWords, word)) {
        return found(entry, value);
    }
    // "days" becomes "day" and yields 1440. The exact unit lookup has already failed at this
    // point.
    if (word[length - 1] == 's') {
        word[length - 1] = '\0';
        const KelDateKeyword *entry = find(unitWords, word);
        // Later steps need the whole word again: "this" is tried as "thi", finds no unit, and must
        // be restored to match in otherWords. The single letter "s" likewise returns from an empty
        // word to be read as a military zone.
        word[length - 1] = 's';
        if (entry != nullptr) {
            return found(entry, value);
        }
    }
    if (const KelDateKeyword *entry = find(otherWords, word)) {
        return found(entry, value);
    }
    // The letter indexes the table directly, so "e" takes element 4, which is 300. "j" is excluded
    // here because its slot holds 0, which would otherwise read as GMT.
    if (length == 1 && word[0] >= 'a' && word[0] <= 'z' && word[0] != 'j') {
        *value = militaryZones[word[0] - 'a'];
        return STD_ZONE;
    }

    /* Without its periods, a word may still name a zone (e.s.t.). */
    char *out = word;
    // The copy works in place because out never gets ahead of in.
    for (const char *in = word; *in != '\0'; in++) {
        if (*in != '.') {
            *out++ = *in;
        }
    }
    // For "e.s.t." out ends at word + 3 while length is still 6, so the zones are searched again.
    // A word without periods has already failed that search and skips it.
    bool hadPeriods = out != word + length;
    *out = '\0';
    if (hadPeriods) {
        if (const KelDateKeyword *entry = find(zoneWords, word)) {
            return found(entry, value);
        }
    }
    *value = 0;
    return OTHER_WORD;
}
