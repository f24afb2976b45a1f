// Command-line argument tables: Vek_ParseArgv takes the switches of a
// table (and the generic -help) out of an argument vector, acting on each
// by its row's type, and leaves the other words in order for the caller.
#include "vekInt.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Searched after the caller's table.
Vek_ArgvInfo genericTable[] = {
    {"-help", VEK_ARGV_HELP, nullptr, nullptr, "Print summary of command-line options and abort"},
    {nullptr, VEK_ARGV_END, nullptr, nullptr, nullptr},
};

// The second character of a switch or word, 0 when it is empty.
char SecondChar(const char *text)
{
    return text[0] == '\0' ? '\0' : text[1];
}

// Finds the row of word in the caller's table, then the generic one: an
// exact key at once, else the only key that word abbreviates (unless
// abbreviations are off).  Without a window the option-database rows are
// not candidates.  *rowPtr is NULL when nothing matches; KEL_ERROR with a
// message when word is ambiguous.
int FindRow(Kel_Interp *interp, VekWindow *window, Vek_ArgvInfo *table, const char *word,
            int flags, Vek_ArgvInfo **rowPtr)
{
    *rowPtr = nullptr;
    if (word[0] == '\0') {
        return KEL_OK;
    }
    size_t length = strlen(word);
    char second = SecondChar(word);
    Vek_ArgvInfo *match = nullptr;
    for (Vek_ArgvInfo *rows : {table, genericTable}) {
        for (Vek_ArgvInfo *row = rows; row->type != VEK_ARGV_END; row++) {
            if (row->key == nullptr || SecondChar(row->key) != second ||
                strncmp(row->key, word, length) != 0) {
                continue;
            }
            if (window == nullptr && (row->type == VEK_ARGV_CONST_OPTION ||
                                      row->type == VEK_ARGV_OPTION_VALUE ||
                                      row->type == VEK_ARGV_OPTION_NAME_VALUE)) {
                continue;
            }
            if (row->key[length] == '\0') {
                *rowPtr = row;
                return KEL_OK;
            }
            if (flags & VEK_ARGV_NO_ABBREV) {
                continue;
            }
            if (match != nullptr) {
                KelAppendMessage(interp, "ambiguous option \"", word, "\"", nullptr);
                return KEL_ERROR;
            }
            match = row;
        }
    }
    *rowPtr = match;
    return KEL_OK;
}

// Reads a whole word as a long with base prefixes ("0x", a leading 0),
// held within the range of an int; false when the word is not a number.
bool ReadInt(const char *text, int *intPtr)
{
    char *end;
    long value = strtol(text, &end, 0);
    if (end == text || *end != '\0') {
        return false;
    }
    if (value > INT_MAX) {
        value = INT_MAX;
    } else if (value < INT_MIN) {
        value = INT_MIN;
    }
    *intPtr = static_cast<int>(value);
    return true;
}

// Reads a whole word as a double; false when it is not a number.
bool ReadDouble(const char *text, double *doublePtr)
{
    char *end;
    double value = strtod(text, &end);
    if (end == text || *end != '\0') {
        return false;
    }
    *doublePtr = value;
    return true;
}

// Appends value to text as a message quotes it (KelDStringAppendQuoted).
void AppendQuoted(std::string *text, const char *value)
{
    Kel_DString quoted;
    Kel_DStringInit(&quoted);
    KelDStringAppendQuoted(&quoted, value);
    text->append(quoted.text, static_cast<size_t>(quoted.length));
    Kel_DStringFree(&quoted);
}

// Appends the usage lines of a table's rows to text, keys padded to width.
void AppendUsage(std::string *text, const Vek_ArgvInfo *table, size_t width)
{
    char number[64];
    for (const Vek_ArgvInfo *row = table; row->type != VEK_ARGV_END; row++) {
        const char *help = row->help != nullptr ? row->help : "";
        if (row->key == nullptr) {
            *text += "\n";
            *text += help;
            continue;
        }
        *text += "\n ";
        *text += row->key;
        *text += ":";
        size_t length = strlen(row->key);
        if (width + 1 > length) {
            text->append(width + 1 - length, ' ');
        }
        *text += help;
        switch (row->type) {
        case VEK_ARGV_INT:
            snprintf(number, sizeof number, "%d", *reinterpret_cast<int *>(row->dst));
            *text += "\n\t\tDefault value: ";
            *text += number;
            break;
        case VEK_ARGV_FLOAT:
            snprintf(number, sizeof number, "%g", *reinterpret_cast<double *>(row->dst));
            *text += "\n\t\tDefault value: ";
            *text += number;
            break;
        case VEK_ARGV_STRING: {
            const char *value = *reinterpret_cast<char **>(row->dst);
            if (value != nullptr) {
                *text += "\n\t\tDefault value: \"";
                AppendQuoted(text, value);
                *text += "\"";
            }
            break;
        }
        default:
            break;
        }
    }
}

// Leaves the usage text of the table (and of the generic options unless
// VEK_ARGV_NO_DEFAULTS) in the interpreter result.
void PrintUsage(Kel_Interp *interp, const Vek_ArgvInfo *table, int flags)
{
    size_t width = 4;
    for (const Vek_ArgvInfo *rows : {table, static_cast<const Vek_ArgvInfo *>(genericTable)}) {
        for (const Vek_ArgvInfo *row = rows; row->type != VEK_ARGV_END; row++) {
            if (row->key != nullptr && strlen(row->key) > width) {
                width = strlen(row->key);
            }
        }
    }
    std::string text = "Command-specific options:";
    AppendUsage(&text, table, width);
    if (!(flags & VEK_ARGV_NO_DEFAULTS)) {
        text += "\nGeneric options for all commands:";
        AppendUsage(&text, genericTable, width);
    }
    Kel_SetResult(interp, text.c_str(), KEL_VOLATILE);
}

}  // namespace

extern "C" {

// Parses *argcPtr words of argv against table (flags VEK_ARGV_*).  Words
// that match no switch stay, in order, from argv[0] on (argv[0] itself
// stays unless VEK_ARGV_DONT_SKIP_FIRST_ARG); on success *argcPtr is their
// number and argv[*argcPtr] is NULL.  On failure the message is left, what
// was stored stays stored and the vector may be partly rewritten.
int Vek_ParseArgv(Kel_Interp *interp, VekWindow *window, int *argcPtr, char **argv,
                  Vek_ArgvInfo *argTable, int flags)
{
    int srcIndex = (flags & VEK_ARGV_DONT_SKIP_FIRST_ARG) || *argcPtr == 0 ? 0 : 1;
    int dstIndex = srcIndex;
    int argc = *argcPtr - srcIndex;
    while (argc > 0) {
        char *word = argv[srcIndex++];
        argc--;
        Vek_ArgvInfo *row;
        if (FindRow(interp, window, argTable, word, flags, &row) != KEL_OK) {
            return KEL_ERROR;
        }
        if (row == nullptr) {
            if (flags & VEK_ARGV_NO_LEFTOVERS) {
                KelAppendMessage(interp, "unrecognized argument \"", word, "\"", nullptr);
                return KEL_ERROR;
            }
            argv[dstIndex++] = word;
            continue;
        }
        switch (row->type) {
        case VEK_ARGV_CONSTANT:
            *reinterpret_cast<int *>(row->dst) =
                static_cast<int>(reinterpret_cast<intptr_t>(row->src));
            break;
        case VEK_ARGV_INT:
        case VEK_ARGV_STRING:
        case VEK_ARGV_UID:
        case VEK_ARGV_FLOAT:
        case VEK_ARGV_OPTION_VALUE: {
            if (argc == 0) {
                KelAppendMessage(interp, "\"", word, "\" option requires an additional argument",
                                 nullptr);
                return KEL_ERROR;
            }
            char *next = argv[srcIndex++];
            argc--;
            if (row->type == VEK_ARGV_INT) {
                if (!ReadInt(next, reinterpret_cast<int *>(row->dst))) {
                    KelAppendMessage(interp, "expected integer argument for \"", row->key,
                                     "\" but got \"", next, "\"", nullptr);
                    return KEL_ERROR;
                }
            } else if (row->type == VEK_ARGV_FLOAT) {
                if (!ReadDouble(next, reinterpret_cast<double *>(row->dst))) {
                    KelAppendMessage(interp, "expected floating-point argument for \"", row->key,
                                     "\" but got \"", next, "\"", nullptr);
                    return KEL_ERROR;
                }
            } else if (row->type == VEK_ARGV_STRING) {
                *reinterpret_cast<char **>(row->dst) = next;
            } else if (row->type == VEK_ARGV_UID) {
                *reinterpret_cast<Vek_Uid *>(row->dst) = Vek_GetUid(next);
            } else {
                Vek_AddOption(window, row->dst, next, 80);
            }
            break;
        }
        case VEK_ARGV_REST:
            *reinterpret_cast<int *>(row->dst) = dstIndex;
            while (argc > 0) {
                argv[dstIndex++] = argv[srcIndex++];
                argc--;
            }
            break;
        case VEK_ARGV_FUNC: {
            auto *proc = reinterpret_cast<Vek_ArgvFuncProc *>(row->src);
            char *next = argc > 0 ? argv[srcIndex] : nullptr;
            if (proc(row->dst, const_cast<char *>(row->key), next) && argc > 0) {
                srcIndex++;
                argc--;
            }
            break;
        }
        case VEK_ARGV_GENFUNC: {
            auto *proc = reinterpret_cast<Vek_ArgvGenFuncProc *>(row->src);
            argc = proc(row->dst, interp, const_cast<char *>(row->key), argc, argv + srcIndex);
            if (argc < 0) {
                return KEL_ERROR;
            }
            break;
        }
        case VEK_ARGV_HELP:
            PrintUsage(interp, argTable, flags);
            return KEL_ERROR;
        case VEK_ARGV_CONST_OPTION:
            Vek_AddOption(window, row->dst, row->src, 80);
            break;
        case VEK_ARGV_OPTION_NAME_VALUE:
            if (argc < 2) {
                KelAppendMessage(interp, "\"", word, "\" option requires two following arguments",
                                 nullptr);
                return KEL_ERROR;
            }
            Vek_AddOption(window, argv[srcIndex], argv[srcIndex + 1], 80);
            srcIndex += 2;
            argc -= 2;
            break;
        default: {
            char message[64];
            snprintf(message, sizeof message, "bad argument type %d in Vek_ArgvInfo", row->type);
            Kel_SetResult(interp, message, KEL_VOLATILE);
            return KEL_ERROR;
        }
        }
    }
    argv[dstIndex] = nullptr;
    *argcPtr = dstIndex;
    return KEL_OK;
}

}  // extern "C"
