// Message boxes of the shell, with texts formatted to any length.
#include "kelshpm.h"

#include <cstdio>

// Formats as vsnprintf does into a string sized to the whole text.
std::string KelshFormat(const char *format, va_list args)
{
    va_list again;
    va_copy(again, args);
    int length = vsnprintf(nullptr, 0, format, args);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

// Shows a modal box on the desktop with the formatted text, the title and
// the MB_* style; returns the MBID_* of the answer.
ULONG KelshMessageBox(HWND owner, const char *title, ULONG style, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = KelshFormat(format, args);
    va_end(args);
    return WinMessageBox(HWND_DESKTOP, owner, text.c_str(), title, 0, style);
}
