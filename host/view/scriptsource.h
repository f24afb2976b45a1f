/*
 * scriptsource.h -- the scripted input source: lines of the input-script
 * language (script.h), from the file named by OS2HOST_INPUT or given by a
 * program (HostInputScript), fed one step at a time whenever the
 * application waits with an empty queue.
 *
 * Each step that makes input (a pointer move, a button or a key going down
 * or up) is fed on its own, so the application handles it before the next
 * one, as it would a person's. Waits hold the feeding back for their time;
 * snapshots and answers take effect when the script reaches them.
 *
 * Answers: "answer TEXT" answers the dialog showing now, or else the next
 * one to show. Message boxes take the name ("ok", "cancel", "abort",
 * "retry", "ignore", "yes", "no") or MBID_* number of one of their own
 * buttons; file dialogs take
 * "cancel", or a name that the dialog takes as if typed and OK pressed.
 * Every dialog answered this way is logged on standard error.
 *
 * "clipboard TEXT" acts as another program that puts the text on the
 * clipboard: the owner loses the clipboard (WM_DESTROYCLIPBOARD) as it
 * would to any other program.
 */
#ifndef VIEW_SCRIPTSOURCE_H
#define VIEW_SCRIPTSOURCE_H

#include "pm/input/source.h"
#include "view/script.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace view {

class ScriptSource : public pm::InputSource {
public:
    /* The process's source; it registers itself on first use. */
    static ScriptSource &get();

    /* Adds lines to be fed after those already there; origin names them
     * in messages about lines that are not understood. */
    void append(std::string_view text, const std::string &origin);
    /* Reads a script file; false when it cannot be read. */
    bool appendFile(const char *path);
    /* Whether anything is left to feed (a running wait included). */
    bool pending() const;
    /* Drops what is left to feed, the answer kept for the next dialog and
     * what it knew of dialogs showing. */
    void reset();

    bool idle() override;
    int64_t msUntilDue() override;

private:
    ScriptSource();
    struct Line {
        std::string text;
        std::string origin;
        int number;
    };
    /* Does a step; true when it fed input or posted a message. */
    bool run(const Step &s);
    /* Answers the dialog showing, or keeps the answer for the next one;
     * true when it posted the answer. */
    bool answer(const std::string &text);

    static ULONG boxShown(void *context, HWND box, PCSZ title, PCSZ text, ULONG style);
    static ULONG fileDialogShown(void *context, HWND dialog, PCSZ title, std::string *name);

    std::deque<Line> lines_;
    std::deque<Step> steps_;
    int64_t until_ = -1;                    /* end of a running wait, in nowMs() time */
    ULONG gestureStart_ = 0;                /* message time of a quick gesture's first step */
    std::optional<std::string> answer_;     /* for the next dialog */
    HWND box_ = 0, fileDialog_ = 0;         /* dialogs showing that the script may answer */
    std::string boxText_;                   /* what the box showing says */
};

} // namespace view

#endif
