// vekAbbrev.h -- the abbreviation rule of keywords in the core: a word
// names a keyword when it is a non-empty prefix of it (so its first letter
// is the keyword's first letter).
#ifndef VEKABBREV_H
#define VEKABBREV_H

#include <cstring>

// True when word is a non-empty prefix of keyword.
inline bool VekAbbreviates(const char *word, const char *keyword)
{
    return word[0] != '\0' && word[0] == keyword[0] && strncmp(word, keyword, strlen(word)) == 0;
}

#endif
