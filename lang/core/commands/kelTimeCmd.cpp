// The time command: runs a script a number of times and reports the mean
// time of one run.
#include "kelCompiled.h"

#include <cstdio>

extern "C" {

// time command ?count?
int Kel_TimeCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    int count = 1;
    if (argc == 3) {
        if (Kel_GetInt(interp, argv[2], &count) != KEL_OK) {
            return KEL_ERROR;
        }
    } else if (argc != 2) {
        return KelWrongNumArgs(interp, argv[0], "command ?count?");
    }
    KelWordScriptRef body(interp, argv, 1, count > 1);
    Kel_Time start;
    KelpGetTime(&start);
    // A zero or negative count never runs the body, and the command still succeeds.
    for (int i = count; i > 0; i--) {
        int code = body.Eval();
        if (code != KEL_OK) {
            // Any code other than KEL_OK, break and continue included, ends the timing and goes to
            // the caller unchanged; no mean is reported.
            if (code == KEL_ERROR) {
                KelAddErrorLine(interp, "\n    (\"time\" body line %d)", interp->errorLine);
            }
            return code;
        }
    }
    Kel_Time stop;
    KelpGetTime(&stop);
    // The microsecond difference may be negative and then offsets the seconds: from 1 s 900000 us
    // to 2 s 100000 us gives 1000000 - 800000 = 200000.
    double micros = (static_cast<double>(stop.sec) - start.sec) * 1.0e6 +
                    (static_cast<double>(stop.usec) - start.usec);
    char text[KEL_RESULT_SIZE];
    // Without a run there is nothing to divide by, so the mean is given as 0.
    snprintf(text, sizeof(text), "%.0f microseconds per iteration",
             count > 0 ? micros / count : 0.0);
    Kel_ResetResult(interp);
    Kel_SetResult(interp, text, KEL_VOLATILE);
    return KEL_OK;
}

}  // extern "C"
