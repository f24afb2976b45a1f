// Room in the Terminal when the MLE's text would pass its limit: the oldest
// text goes, at least 1,024 characters at a time, and the input point moves
// back with the text behind it, so that it still marks the start of the
// line being typed.
#include "kelshpm.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr LONG kLeastDeleted = 1024;

// Deletes at least count characters from the start of the text and keeps
// the input point on the same character (or at the start, when the
// character itself was deleted).
void DeleteOldest(LONG count)
{
    HWND mle = kelshTerminal.mle;
    IPT start = LONGFROMMR(WinSendMsg(mle, MLM_CHARFROMLINE, MPFROMLONG(0), nullptr));
    LONG deleted = LONGFROMMR(WinSendMsg(mle, MLM_DELETE, MPFROMLONG(start),
                                         MPFROMLONG(std::max(count, kLeastDeleted))));
    IPT &point = kelshTerminal.inputPoint;
    if (point >= start + deleted) {
        point -= deleted;
    } else if (point > start) {
        point = start;
    }
}

}  // namespace

// MLN_TEXTOVERFLOW (mp2 the characters over) and MLN_OVERFLOW (mp2 the
// overflow record).  TRUE when room was made, so that the MLE tries again.
MRESULT TerminalOverflow(USHORT code, MPARAM mp2)
{
    if (code == MLN_TEXTOVERFLOW) {
        DeleteOldest(static_cast<LONG>(LONGFROMMP(mp2)));
        return MRFROMLONG(TRUE);
    }
    const MLEOVERFLOW *overflow = static_cast<const MLEOVERFLOW *>(PVOIDFROMMP(mp2));
    if (overflow == nullptr || !(overflow->afErrInd & MLFETL_TEXTBYTES)) {
        return MRFROMLONG(FALSE);
    }
    // When even deleting all the text left no room, the limit grows by the
    // characters over, so that the output is not cut.
    HWND mle = kelshTerminal.mle;
    LONG limit = LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLIMIT, nullptr, nullptr));
    LONG length = LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, nullptr, nullptr));
    if (overflow->nBytesOver > length) {
        int64_t raised = std::min<int64_t>(int64_t(limit) + overflow->nBytesOver, INT32_MAX);
        WinSendMsg(mle, MLM_SETTEXTLIMIT, MPFROMLONG(raised), nullptr);
    }
    DeleteOldest(overflow->nBytesOver);
    return MRFROMLONG(TRUE);
}
