/*
 * alarm.h -- the desktop's alarm (WinAlarm), which a view may sound.
 */
#ifndef PM_ALARM_H
#define PM_ALARM_H

#include "os2pm.h"

namespace pm {

/* Called for every WinAlarm with its WA_* type. */
using AlarmHook = void (*)(void *context, ULONG type);

/* Installs the hook (nullptr removes it); returns the previous one. */
AlarmHook setAlarmHook(AlarmHook hook, void *context);

/* How many alarms have sounded in this process. */
ULONG alarmCount();

} // namespace pm

#endif
