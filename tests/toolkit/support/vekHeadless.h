// vekHeadless.h -- every toolkit test program runs on a headless desktop.
#ifndef VEKHEADLESS_H
#define VEKHEADLESS_H

// The toolkit library makes its message queue when it is loaded, before
// main, and the host reads its view and input settings then.  Unless the
// environment already asks for a headless desktop without scripted input
// or snapshot, this sets it so and runs the program again from the start
// (it does not return then).
void VekRequireHeadless(char **argv);

#endif
