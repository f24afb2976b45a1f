// Output into the Terminal: text inserted at the input point.
#include "kelshpm.h"

#include <cstring>

// Inserts text at the input point, each "\n" as a line end, with one more
// line end when lineEnd is set; the input point and the cursor end up after
// it.  Should the text pass the MLE's limit, the MLE asks for room first
// (TerminalOverflow), and reads the input point again afterwards.
void TerminalOutput(const char *text, int lineEnd)
{
    // Texts of the language are shorter than 2^31 bytes, so the converted
    // size fits the 32 bits of an import.
    size_t length = strlen(text);
    size_t newlines = 0;
    for (const char *p = text; (p = strchr(p, '\n')) != nullptr; p++) {
        newlines++;
    }
    size_t size = length + newlines + 1 + (lineEnd ? 2 : 0);
    char *converted = static_cast<char *>(Kel_Alloc(size));
    char *out = converted;
    for (const char *p = text; *p != '\0'; p++) {
        if (*p == '\n') {
            *out++ = '\r';
        }
        *out++ = *p;
    }
    if (lineEnd) {
        *out++ = '\r';
        *out++ = '\n';
    }
    *out = '\0';
    HWND mle = kelshTerminal.mle;
    WinSendMsg(mle, MLM_DISABLEREFRESH, nullptr, nullptr);
    if (WinSendMsg(mle, MLM_SETIMPORTEXPORT, MPFROMP(converted), MPFROMLONG(size))) {
        WinSendMsg(mle, MLM_IMPORT, MPFROMP(&kelshTerminal.inputPoint), MPFROMLONG(size));
    }
    WinSendMsg(mle, MLM_SETSEL, MPFROMLONG(kelshTerminal.inputPoint),
               MPFROMLONG(kelshTerminal.inputPoint));
    WinSendMsg(mle, MLM_ENABLEREFRESH, nullptr, nullptr);
    Kel_Free(converted);
}
