/*
 * ctltest.cpp -- the shared fixture of the control tests.
 */
#include "ctltest.h"

#include "gpi/surface.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

// Gives each test a PM session and records what reaches its owner window. PM passes no test object
// to a window procedure, so ownerProc finds the running test through this static, logs the message
// and lets the test's answer settle the result, with the default procedure as the fallback. Tests
// then filter the log with seen() and notes(). The pointer has to be set before the owner is
// created and cleared before the queue and its windows go.
CtlTest *CtlTest::current = nullptr;

MRESULT CtlTest::ownerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    CtlTest *t = current;
    if (t && msg != WM_PAINT) {
        // Logged before answer runs, so messages that the answer itself causes come later in the
        // log.
        t->log.push_back({msg, mp1, mp2});
        MRESULT r = nullptr;
        if (t->answer && t->answer(msg, mp1, mp2, r))
            return r;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void CtlTest::SetUp()
{
    current = this;
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 64);
    ASSERT_NE(hmq, 0u);
    ASSERT_TRUE(WinRegisterClass(hab, "Owner", ownerProc, 0, 4));
    owner = WinCreateWindow(HWND_DESKTOP, "Owner", "", WS_VISIBLE | WS_CLIPCHILDREN, 50, 50, 400, 300, 0,
                            HWND_TOP, 0, nullptr, nullptr);
    ASSERT_NE(owner, 0u);
    drain();
    log.clear();
}

void CtlTest::TearDown()
{
    // An answer may capture locals of the test body, which are gone by now, so it must not run for
    // messages sent during the teardown.
    answer = nullptr;
    current = nullptr;
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

int CtlTest::drain()
{
    QMSG q;
    int n = 0;
    while (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE)) {
        WinDispatchMsg(hab, &q);
        n++;
    }
    return n;
}

std::vector<Seen> CtlTest::seen(ULONG msg) const
{
    std::vector<Seen> out;
    for (const Seen &s : log)
        if (s.msg == msg)
            out.push_back(s);
    return out;
}

std::vector<Seen> CtlTest::notes(USHORT code) const
{
    std::vector<Seen> out;
    for (const Seen &s : seen(WM_CONTROL))
        if (SHORT2FROMMP(s.mp1) == code)
            out.push_back(s);
    return out;
}

MRESULT CtlTest::key(HWND hwnd, USHORT fl, USHORT ch, USHORT vk, UCHAR repeat)
{
    if (vk)
        fl |= KC_VIRTUALKEY;
    return WinSendMsg(hwnd, WM_CHAR, MPFROMSH2CH(fl, repeat, 0), MPFROM2SHORT(ch, vk));
}

void CtlTest::type(HWND hwnd, const std::string &text)
{
    // Unsigned, so that a byte above 127 is not sign-extended when it becomes a USHORT.
    for (unsigned char c : text)
        key(hwnd, KC_CHAR, c, c == ' ' ? VK_SPACE : 0);
}

uint32_t screenPel(LONG x, LONG y)
{
    return gpi::screenSurface().at(x, y) & 0xFFFFFF;
}

bool screenHas(RECTL r, uint32_t rgb)
{
    // The top and right edges are excluded, so an empty rectangle gives false.
    for (LONG y = r.yBottom; y < r.yTop; y++)
        for (LONG x = r.xLeft; x < r.xRight; x++)
            if (screenPel(x, y) == rgb)
                return true;
    return false;
}

namespace {

std::string privateDir;
pid_t privateDirOwner = 0;

/* Removes the private directory, only in the process that made it: a
 * forked child that exits (a death test) leaves it to its parent. */
void removePrivateDir()
{
    if (getpid() == privateDirOwner) {
        std::error_code ignored;
        std::filesystem::remove_all(privateDir, ignored);
    }
}

} // namespace

std::string privateTempPath(const std::string &name)
{
    if (privateDir.empty()) {
        std::string pattern = testing::TempDir() + "hostctl.XXXXXX";
        // mkdtemp fills in the X's in place. On failure privateDir stays empty and the next call
        // tries again; after a success the exit handler is not registered twice.
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a directory " << pattern;
            return testing::TempDir() + name;
        }
        privateDir = pattern;
        privateDirOwner = getpid();
        std::atexit(removePrivateDir);
    }
    return privateDir + "/" + name;
}
