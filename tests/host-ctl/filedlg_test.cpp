/*
 * The standard file dialog driven by scripted input: where it starts, its
 * lists and patterns, typed names, directories, the open and save-as rules,
 * clicks in its lists, Cancel, and a description it refuses.
 */
#include "ctltest.h"

#include "ctl/filedlg.h"
#include "os2dos.h"
#include "os2view.h"

#include <cstdlib>
#include <fstream>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class FileDlg : public CtlTest {
protected:
    void SetUp() override
    {
        CtlTest::SetUp();
        cwd = fs::current_path();
        char tmpl[] = "/tmp/filedlg_XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir = tmpl;
        for (const char *f : {"a.txt", "b.doc", "c.txt"})
            std::ofstream(dir + "/" + f) << "x";
        fs::create_directory(dir + "/sub");
        std::ofstream(dir + "/sub/inner.txt") << "y";
        /* The OS/2 name of the directory: drive C: is the Linux root. */
        os2dir = "C:" + dir;
        for (char &c : os2dir)
            if (c == '/')
                c = '\\';
    }
    /* The process's directory is put back before the test's goes. */
    void TearDown() override
    {
        fs::current_path(cwd);
        fs::remove_all(dir);
        CtlTest::TearDown();
    }
    /* Shows the dialog with the given flags and szFullFile. */
    LONG show(ULONG fl, const std::string &full, std::string *chosen = nullptr)
    {
        FILEDLG fd{};
        fd.cbSize = sizeof fd;
        fd.fl = fl;
        snprintf(fd.szFullFile, sizeof fd.szFullFile, "%s", full.c_str());
        testing::internal::CaptureStderr();
        HWND r = WinFileDlg(HWND_DESKTOP, owner, &fd);
        stderrText = testing::internal::GetCapturedStderr();
        EXPECT_NE(r, 0u);
        if (chosen)
            *chosen = fd.szFullFile;
        return fd.lReturn;
    }
    static constexpr ULONG open = 0x925, save = 0xA25;
    std::string dir, os2dir, stderrText;
    fs::path cwd;
};

/* The items of a list box of the dialog showing now. */
std::vector<std::string> items(HWND dialog, ULONG id)
{
    HWND list = WinWindowFromID(WinWindowFromID(dialog, FID_CLIENT), id);
    std::vector<std::string> out;
    LONG n = LONG(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr)));
    for (LONG i = 0; i < n; i++) {
        char buf[300];
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), buf);
        out.push_back(buf);
    }
    return out;
}

/* Watches dialogs as they show: their lists, and script lines to feed. */
struct Watcher {
    std::vector<std::string> dirs, files;
    std::string field, title;
    SWP where{};
    std::function<std::string(HWND)> script;

    static ULONG shown(void *context, HWND dialog, PCSZ title, std::string *)
    {
        auto *w = static_cast<Watcher *>(context);
        w->title = title;
        WinQueryWindowPos(dialog, &w->where);
        w->dirs = items(dialog, ctl::FDLG_DIRS);
        w->files = items(dialog, ctl::FDLG_FILES);
        char buf[300];
        WinQueryWindowText(WinWindowFromID(WinWindowFromID(dialog, FID_CLIENT), ctl::FDLG_NAME), sizeof buf, buf);
        w->field = buf;
        if (w->script)
            HostInputScript(w->script(dialog).c_str());
        return 0;
    }
    /* Replaces the script source's observer until the watcher goes. */
    void install()
    {
        HostInputPending();
        previous = ctl::setFileDialogObserver(shown, this, &previousContext);
        installed = true;
    }
    ~Watcher()
    {
        if (installed)
            ctl::setFileDialogObserver(previous, previousContext);
    }

    bool installed = false;
    ctl::FileDialogObserver previous = nullptr;
    void *previousContext = nullptr;
};

TEST_F(FileDlg, StartsInTheGivenDirectoryWithItsPatterns)
{
    Watcher w;
    w.install();
    w.script = [](HWND) { return "key esc\n"; };
    EXPECT_EQ(show(open, os2dir + "\\*.txt;*.doc"), DID_CANCEL);
    EXPECT_EQ(w.files, (std::vector<std::string>{"a.txt", "b.doc", "c.txt"}));
    ASSERT_GE(w.dirs.size(), 3u);
    EXPECT_EQ(w.dirs[0], "..");
    EXPECT_EQ(w.dirs[1], "sub");
    EXPECT_EQ(w.dirs[2], "[C:]");
    EXPECT_EQ(w.field, "");
    /* A name instead of patterns: every file, and the name in the field. */
    EXPECT_EQ(show(open, dir + "/c.txt"), DID_CANCEL);
    EXPECT_EQ(w.files.size(), 3u);
    EXPECT_EQ(w.field, "c.txt");
}

TEST_F(FileDlg, PatternsAloneStartInTheCurrentDirectoryWhichStaysCurrent)
{
    ASSERT_EQ(DosSetCurrentDir(os2dir.c_str()), NO_ERROR);
    char before[CCHMAXPATH], after[CCHMAXPATH];
    ULONG len = sizeof before;
    ASSERT_EQ(DosQueryCurrentDir(0, before, &len), NO_ERROR);
    Watcher w;
    w.install();
    w.script = [](HWND) { return "type sub\\n\ntype inner.txt\\n\n"; };
    FILEDLG fd{};
    fd.cbSize = sizeof fd;
    fd.fl = open;
    char title[] = "Pick a file";
    fd.pszTitle = title;
    snprintf(fd.szFullFile, sizeof fd.szFullFile, "*.txt;*.doc;*.*");
    ASSERT_NE(WinFileDlg(HWND_DESKTOP, owner, &fd), 0u);
    EXPECT_EQ(fd.lReturn, DID_OK);
    EXPECT_EQ(std::string(fd.szFullFile), os2dir + "\\sub\\inner.txt");
    EXPECT_EQ(w.title, "Pick a file");
    EXPECT_EQ(w.files, (std::vector<std::string>{"a.txt", "b.doc", "c.txt"}));
    /* FDS_CENTER: as much room on the left as on the right. */
    LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    EXPECT_LE(std::abs(w.where.x - (cx - w.where.x - w.where.cx)), 1);
    len = sizeof after;
    ASSERT_EQ(DosQueryCurrentDir(0, after, &len), NO_ERROR);
    EXPECT_STREQ(after, before);
}

TEST_F(FileDlg, AnswerTakesANameAsIfTyped)
{
    std::string chosen;
    HostInputScript("answer c.txt\n");
    EXPECT_EQ(show(open, os2dir + "\\*.txt", &chosen), DID_OK);
    EXPECT_EQ(chosen, os2dir + "\\c.txt");
    EXPECT_NE(stderrText.find("file dialog \"Open\""), std::string::npos);
    HostInputScript("answer cancel\n");
    EXPECT_EQ(show(open, os2dir + "\\*.txt", &chosen), DID_CANCEL);
    /* Cancel leaves the description's name as it was. */
    EXPECT_EQ(chosen, os2dir + "\\*.txt");
}

TEST_F(FileDlg, TypedDirectoriesAndPatternsChangeWhatIsShown)
{
    std::string chosen;
    HostInputScript("type sub\\n\ntype inner.txt\\n\n");
    EXPECT_EQ(show(open, os2dir + "\\", &chosen), DID_OK);
    EXPECT_EQ(chosen, os2dir + "\\sub\\inner.txt");
    /* Going up again, with "/" as a separator, and a pattern typed. */
    HostInputScript("type sub/../*.doc\\n\ntype b.doc\\n\n");
    EXPECT_EQ(show(open, os2dir + "\\", &chosen), DID_OK);
    EXPECT_EQ(chosen, os2dir + "\\b.doc");
}

TEST_F(FileDlg, OpenWantsAFileThatExistsSaveAsAnyNameInADirectory)
{
    std::string chosen;
    /* Refused names leave the dialog open: the Cancel after them ends it. */
    HostInputScript("type missing.txt\\n\nkey esc\n");
    EXPECT_EQ(show(open, os2dir + "\\", &chosen), DID_CANCEL);
    HostInputScript("type nodir/new.txt\\n\nkey esc\n");
    EXPECT_EQ(show(save, os2dir + "\\", &chosen), DID_CANCEL);
    HostInputScript("type new.txt\\n\n");
    EXPECT_EQ(show(save, os2dir + "\\", &chosen), DID_OK);
    EXPECT_EQ(chosen, os2dir + "\\new.txt");
    HostInputScript("answer a.txt\n");
    EXPECT_EQ(show(save, os2dir + "\\report", &chosen), DID_OK);
    EXPECT_EQ(chosen, os2dir + "\\a.txt");
}

TEST_F(FileDlg, ClicksInTheListsPickFilesAndEnterDirectories)
{
    /* Positions on the desktop of an item of a list of the dialog. */
    auto at = [](HWND dialog, ULONG id, int item) {
        HWND list = WinWindowFromID(WinWindowFromID(dialog, FID_CLIENT), id);
        RECTL r;
        WinQueryWindowRect(list, &r);
        HPS hps = WinGetPS(list);
        FONTMETRICS fm;
        GpiQueryFontMetrics(hps, sizeof fm, &fm);
        WinReleasePS(hps);
        POINTL p{10, r.yTop - 3 - fm.lMaxBaselineExt * item - fm.lMaxBaselineExt / 2};
        WinMapWindowPoints(list, HWND_DESKTOP, &p, 1);
        return std::to_string(p.x) + " " + std::to_string(p.y);
    };
    Watcher w;
    w.install();
    /* Enter "sub" (item 1 of the directories) by a double click; when the
     * dialog shows "sub", click its first file once, then press OK. */
    w.script = [&](HWND dialog) {
        return "double-click " + at(dialog, ctl::FDLG_DIRS, 1) + "\nwait 600\nclick " +
               at(dialog, ctl::FDLG_FILES, 0) + "\nkey enter\n";
    };
    std::string chosen;
    EXPECT_EQ(show(open, os2dir + "\\", &chosen), DID_OK);
    EXPECT_EQ(chosen, os2dir + "\\sub\\inner.txt");
    /* A double click on a file takes it at once. */
    w.script = [&](HWND dialog) { return "double-click " + at(dialog, ctl::FDLG_FILES, 1) + "\n"; };
    EXPECT_EQ(show(open, os2dir + "\\*.txt", &chosen), DID_OK);
    EXPECT_EQ(chosen, os2dir + "\\c.txt");
}

TEST_F(FileDlg, TheOwnerIsDisabledWhileItShows)
{
    Watcher w;
    w.install();
    bool enabledMeanwhile = true;
    w.script = [&](HWND) {
        enabledMeanwhile = WinIsWindowEnabled(owner);
        return std::string("key esc\n");
    };
    EXPECT_EQ(show(open, os2dir + "\\"), DID_CANCEL);
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_TRUE(WinIsWindowEnabled(owner));
}

TEST_F(FileDlg, ABadDescriptionIsRefused)
{
    FILEDLG fd{};
    fd.cbSize = 100;
    fd.fl = open;
    EXPECT_EQ(WinFileDlg(HWND_DESKTOP, owner, &fd), 0u);
    EXPECT_EQ(fd.lReturn, 0);
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INVALID_PARAMETER);
    EXPECT_EQ(WinFileDlg(HWND_DESKTOP, owner, nullptr), 0u);
}

TEST_F(FileDlg, TheEndOfTheSessionCancelsIt)
{
    /* Nothing answers and nothing can: the dialog ends, WM_QUIT is kept. */
    EXPECT_EQ(show(open, os2dir + "\\"), DID_CANCEL);
    EXPECT_NE(stderrText.find("Open: no answer"), std::string::npos);
    QMSG m;
    EXPECT_TRUE(WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.msg, ULONG(WM_QUIT));
}

} // namespace
