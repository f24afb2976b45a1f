/*
 * alarm.cpp -- WinAlarm: counted, and passed to the view's hook when there
 * is one; a desktop without a view stays silent.
 */
#include "pm/desktop/alarm.h"

#include "pm/window/state.h"

namespace pm {

namespace {

struct AlarmState {
    AlarmHook hook = nullptr;
    void *context = nullptr;
    ULONG count = 0;
};

AlarmState &state() { return persistent<AlarmState>(); }

} // namespace

AlarmHook setAlarmHook(AlarmHook hook, void *context)
{
    AlarmHook old = state().hook;
    state().hook = hook;
    state().context = context;
    return old;
}

ULONG alarmCount()
{
    return state().count;
}

} // namespace pm

extern "C" BOOL WinAlarm(HWND, ULONG rgfType)
{
    if (rgfType > WA_ERROR)
        return FALSE;
    pm::AlarmState &s = pm::state();
    s.count++;
    if (s.hook)
        s.hook(s.context, rgfType);
    return TRUE;
}
