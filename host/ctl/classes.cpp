/*
 * classes.cpp -- registration of the controls' window classes.
 */
#include "ctl/classes.h"

#include "ctl/filedlg.h"
#include "ctl/mle.h"

namespace ctl {

void registerControlClasses()
{
    registerMleClass();
    registerEntryFieldClass();
    registerListBoxClass();
    registerFileDialogClass();
}

} // namespace ctl
