// Start-up and shut-down of the toolkit library, once per process: the PM
// anchor block and message queue, the screen metrics, the memory device
// context with its presentation space and screen-sized bitmap, the device
// capabilities, and the window class of every toolkit window.
//
// _DLL_InitTerm runs from an ELF constructor when the library is loaded and
// from its destructor when it is unloaded, before any other toolkit code of
// the process and after all of it.
#include "vekOS2Int.h"

#include "os2dos.h"

VekOS2PMState vekOS2PM;

namespace {

bool classRegistered = false; // VekChild is registered for this process

// Takes down whatever VekOS2InitPM set up, in reverse order; each handle is
// released only when it exists.
void ReleasePM()
{
    if (vekOS2PM.memoryPS != NULLHANDLE) {
        GpiSetBitmap(vekOS2PM.memoryPS, NULLHANDLE);
        GpiDestroyPS(vekOS2PM.memoryPS);
    }
    if (vekOS2PM.memoryBitmap != NULLHANDLE) {
        GpiDeleteBitmap(vekOS2PM.memoryBitmap);
    }
    if (vekOS2PM.memoryDC != NULLHANDLE) {
        DevCloseDC(vekOS2PM.memoryDC);
    }
    if (vekOS2PM.messageQueue != NULLHANDLE) {
        WinDestroyMsgQueue(vekOS2PM.messageQueue);
    }
    if (vekOS2PM.anchorBlock != NULLHANDLE) {
        WinTerminate(vekOS2PM.anchorBlock);
    }
    vekOS2PM.memoryPS = NULLHANDLE;
    vekOS2PM.memoryBitmap = NULLHANDLE;
    vekOS2PM.memoryDC = NULLHANDLE;
    vekOS2PM.messageQueue = NULLHANDLE;
    vekOS2PM.anchorBlock = NULLHANDLE;
}

}  // namespace

extern "C" {

// The library's start-up (flag 0) and shut-down (flag 1); 1 on success, 0
// when start-up failed or for any other flag.  Hidden, so that each library
// of the process keeps its own.
__attribute__((visibility("hidden"))) unsigned long _DLL_InitTerm(unsigned long module,
                                                                  unsigned long flag)
{
    switch (flag) {
    case 0:
        vekOS2PM.dllHandle = static_cast<HMODULE>(module);
        if (!VekOS2InitPM()) {
            return 0;
        }
        VekOS2XInit(vekOS2PM.anchorBlock);
        VekOS2DefinePointers(vekOS2PM.dllHandle);
        return 1;
    case 1:
        VekOS2ExitPM();
        vekOS2PM.dllHandle = 0;
        return 1;
    default:
        return 0;
    }
}

// Sets up the process-wide PM state.  Returns FALSE, with every handle it
// made released again, when no presentation space can be made: the port
// then never works with a null presentation space, and XOpenDisplay fails.
BOOL VekOS2InitPM(void)
{
    vekOS2PM.anchorBlock = WinInitialize(0);
    vekOS2PM.messageQueue = WinCreateMsgQueue(vekOS2PM.anchorBlock, 64);

    vekOS2PM.cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    vekOS2PM.cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    vekOS2PM.cyTitleBar = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    vekOS2PM.cxBorder = WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
    vekOS2PM.cyBorder = WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
    vekOS2PM.cxSizeBorder = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
    vekOS2PM.cySizeBorder = WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER);
    vekOS2PM.cxDlgFrame = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    vekOS2PM.cyDlgFrame = WinQuerySysValue(HWND_DESKTOP, SV_CYDLGFRAME);

    vekOS2PM.memoryDC = DevOpenDC(vekOS2PM.anchorBlock, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    DevQueryCaps(vekOS2PM.memoryDC, CAPS_FAMILY, CAPS_COUNT, vekOS2PM.deviceCaps);

    SIZEL pageSize = {0, 0};
    vekOS2PM.memoryPS = GpiCreatePS(vekOS2PM.anchorBlock, vekOS2PM.memoryDC, &pageSize,
                                    PU_PELS | GPIT_MICRO | GPIA_ASSOC);
    if (vekOS2PM.memoryPS == NULLHANDLE) {
        ReleasePM();
        return FALSE;
    }
    GpiSetCharMode(vekOS2PM.memoryPS, CM_MODE2);

    BITMAPINFOHEADER2 header = {};
    header.cbFix = 16;
    header.cx = static_cast<ULONG>(vekOS2PM.cxScreen);
    header.cy = static_cast<ULONG>(vekOS2PM.cyScreen);
    header.cPlanes = 1;
    header.cBitCount = static_cast<USHORT>(vekOS2PM.deviceCaps[CAPS_COLOR_BITCOUNT]);
    vekOS2PM.memoryBitmap = GpiCreateBitmap(vekOS2PM.memoryPS, &header, 0, nullptr, nullptr);
    GpiSetBitmap(vekOS2PM.memoryPS, vekOS2PM.memoryBitmap);
    return TRUE;
}

// Takes the process-wide PM state down again; a second call (at exit, then
// at unload) finds nothing left to release.
void VekOS2ExitPM(void)
{
    ReleasePM();
}

// Registers the class of every toolkit window once per process: window
// word 0 holds the window's drawable.
void VekOS2XInit(HAB anchor)
{
    if (classRegistered) {
        return;
    }
    if (!WinRegisterClass(anchor, VEK_OS2_CHILD_CLASS, VekOS2ChildProc, 0, 4)) {
        panic("Unable to register VekChild class");
    }
    classRegistered = true;
}

HMODULE VekOS2GetVekModule(void)
{
    return vekOS2PM.dllHandle;
}

HAB VekOS2GetAppInstance(void)
{
    return vekOS2PM.anchorBlock;
}

}  // extern "C"

namespace {

// Ends the PM session when the thread that loaded the library ends.  At
// exit a thread's own destructors run before every exit handler and every
// library's finaliser: a desktop view started with the session may have
// loaded a private X library whose finalisers run before this library's
// (and before exit handlers registered while the libraries were loading),
// so the session must be over by then, whether or not the program ever
// opened the display.  This library's finaliser then finds nothing left.
void EndSessionWithThread()
{
    struct SessionEnd {
        ~SessionEnd() { VekOS2ExitPM(); }
    };
    static thread_local SessionEnd sessionEnd;
}

__attribute__((constructor)) void LibraryLoaded()
{
    HMODULE module = 0;
    ULONG object, offset;
    char name[CCHMAXPATHCOMP];
    DosQueryModFromEIP(&module, &object, sizeof(name), name, &offset,
                       reinterpret_cast<const void *>(&LibraryLoaded));
    _DLL_InitTerm(module, 0);
    EndSessionWithThread();
}

__attribute__((destructor)) void LibraryUnloaded()
{
    _DLL_InitTerm(vekOS2PM.dllHandle, 1);
}

}  // namespace
