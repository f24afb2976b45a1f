/*
 * The clipboard: data round trip, delayed rendering, ownership between
 * applications.
 */
#include "pmtest.h"

#include "pm/clipboard/clipboard.h"

#include "os2dos.h"

#include <cstring>

namespace {

/* Text in giveable shared memory, as the toolkit hands it over. */
uintptr_t sharedText(const char *text)
{
    PVOID p = nullptr;
    // The size counts the terminating zero that strcpy writes, so "new" takes 4 bytes.
    // DosAllocSharedMem returns a nonzero code on failure; the 0 handed back then is the same
    // value the tests below pass to announce data without supplying it.
    if (DosAllocSharedMem(&p, nullptr, ULONG(strlen(text) + 1), OBJ_GIVEABLE | PAG_COMMIT | PAG_READ | PAG_WRITE))
        return 0;
    strcpy(static_cast<char *>(p), text);
    return reinterpret_cast<uintptr_t>(p);
}

} // namespace

class PmClipboard : public PmTest {};

TEST_F(PmClipboard, TextRoundTrip)
{
    ASSERT_TRUE(WinOpenClipbrd(hab));
    ASSERT_TRUE(WinEmptyClipbrd(hab));
    uintptr_t text = sharedText("a\r\nb\r\n");
    ASSERT_TRUE(WinSetClipbrdData(hab, text, CF_TEXT, CFI_POINTER));
    ASSERT_TRUE(WinCloseClipbrd(hab));
    // Reading in a second open session shows that the data outlives the close.
    ASSERT_TRUE(WinOpenClipbrd(hab));
    uintptr_t got = WinQueryClipbrdData(hab, CF_TEXT);
    ASSERT_NE(got, 0u);
    EXPECT_STREQ(reinterpret_cast<const char *>(got), "a\r\nb\r\n");
    ULONG info = 0;
    EXPECT_TRUE(WinQueryClipbrdFmtInfo(hab, CF_TEXT, &info));
    EXPECT_EQ(info, ULONG(CFI_POINTER));
    // Enumeration starts from 0 and continues from the format last returned; with one format
    // present, the step after CF_TEXT gives 0, the end.
    EXPECT_EQ(WinEnumClipbrdFmts(hab, 0), ULONG(CF_TEXT));
    EXPECT_EQ(WinEnumClipbrdFmts(hab, CF_TEXT), 0u);
    /* Replacing the data frees the old memory (the sanitizers watch it). */
    EXPECT_TRUE(WinSetClipbrdData(hab, sharedText("new"), CF_TEXT, CFI_POINTER));
    EXPECT_TRUE(WinEmptyClipbrd(hab));
    EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), 0u);
    EXPECT_TRUE(WinCloseClipbrd(hab));
    // The close above already ended the session, so a second one has nothing to close and must
    // fail.
    EXPECT_FALSE(WinCloseClipbrd(hab));
}

TEST_F(PmClipboard, ChangesNeedTheClipboardOpen)
{
    EXPECT_FALSE(WinEmptyClipbrd(hab));
    EXPECT_FALSE(WinSetClipbrdData(hab, 0, CF_TEXT, CFI_POINTER));
    // The error is read after both calls, so it is the one left by the later call,
    // WinSetClipbrdData.
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_CLIPBOARD_NOT_OPEN);
}

TEST_F(PmClipboard, DelayedDataIsRenderedByTheOwnerOnRequest)
{
    HWND owner = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    rec.handler = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT &) {
        if (msg == WM_RENDERFMT && hwnd == owner && SHORT1FROMMP(mp1) == CF_TEXT)
            WinSetClipbrdData(hab, sharedText("rendered"), CF_TEXT, CFI_POINTER); /* without opening */
        return false;
    };
    /* What the toolkit does when it claims the CLIPBOARD selection. */
    WinOpenClipbrd(hab);
    WinEmptyClipbrd(hab);
    // A data value of 0 announces CF_TEXT without supplying it; the owner's handler above delivers
    // the text when it is first queried.
    WinSetClipbrdData(hab, 0, CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab);
    WinSetClipbrdOwner(hab, owner);
    EXPECT_EQ(WinQueryClipbrdOwner(hab), owner);
    // Clearing the record here makes the counts below cover just the queries, not the set-up.
    rec.clear();
    WinOpenClipbrd(hab);
    uintptr_t got = WinQueryClipbrdData(hab, CF_TEXT);
    WinCloseClipbrd(hab);
    ASSERT_NE(got, 0u);
    EXPECT_STREQ(reinterpret_cast<const char *>(got), "rendered");
    EXPECT_EQ(rec.of(WM_RENDERFMT).size(), 1u);
    /* Rendered once; the next request reads the data. */
    WinOpenClipbrd(hab);
    WinQueryClipbrdData(hab, CF_TEXT);
    WinCloseClipbrd(hab);
    // The record was not cleared since the first query, so a count still at 1 means that the
    // second query sent no further WM_RENDERFMT.
    EXPECT_EQ(rec.of(WM_RENDERFMT).size(), 1u);
}

TEST_F(PmClipboard, OnlyAnotherApplicationTakesTheOwnershipAway)
{
    HWND owner = child(HWND_OBJECT, 0, 0, 0, 0, 0);
    WinSetClipbrdOwner(hab, owner);
    /* The owner's application announces new contents: it stays the owner. */
    WinOpenClipbrd(hab);
    // Emptying from the owner's own application must neither send WM_DESTROYCLIPBOARD nor drop the
    // owner, which the two checks after the close confirm.
    WinEmptyClipbrd(hab);
    WinSetClipbrdData(hab, 0, CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab);
    EXPECT_TRUE(rec.of(WM_DESTROYCLIPBOARD).empty());
    EXPECT_EQ(WinQueryClipbrdOwner(hab), owner);
    /* Another program takes the clipboard. */
    int own = pm::setClipboardApplication(2);
    WinOpenClipbrd(hab);
    WinEmptyClipbrd(hab);
    WinSetClipbrdData(hab, sharedText("theirs"), CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab);
    // The identity goes back before the checks, so the rest of the test runs as the first
    // application again.
    pm::setClipboardApplication(own);
    // This has to be an ASSERT, because the next line indexes element 0.
    ASSERT_EQ(rec.of(WM_DESTROYCLIPBOARD).size(), 1u);
    EXPECT_EQ(rec.of(WM_DESTROYCLIPBOARD)[0].hwnd, owner);
    EXPECT_EQ(WinQueryClipbrdOwner(hab), 0u);
    WinOpenClipbrd(hab);
    EXPECT_STREQ(reinterpret_cast<const char *>(WinQueryClipbrdData(hab, CF_TEXT)), "theirs");
    WinCloseClipbrd(hab);
    /* A destroyed owner is no owner. */
    WinSetClipbrdOwner(hab, owner);
    // The window goes away while it still holds the ownership, and nothing resets the owner
    // explicitly; the query itself must stop reporting the dead handle.
    WinDestroyWindow(owner);
    EXPECT_EQ(WinQueryClipbrdOwner(hab), 0u);
}
