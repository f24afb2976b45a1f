// vekOption.h -- the option database inside the core: the tree of patterns
// of each application, the lookup cache, and the option-file reader.
//
// An application's database is a tree of OptionArrays.  Each element is
// one field of a pattern: a node (more fields follow; its child is the
// array of those) or a leaf (its child is the value).  Its flags say
// whether the field is a class (begins with an upper-case letter), a node,
// and whether "*" came before it (wildcard); the flags value 0..7 is also
// the number of the lookup cache's search stack that collects it.
//
// Stored priorities are (level << 24) + serial, the serial counting every
// addition of the process, so that a higher level wins and, within a
// level, the later addition.  The serial never reaches the level bits:
// when it runs out, the leaves of every database are renumbered in their
// order, which changes no answer.
#ifndef VEKOPTION_H
#define VEKOPTION_H

#include "vekInt.h"

#include <cstdint>
#include <functional>
#include <vector>

constexpr int kOptionClass = 1;
constexpr int kOptionNode = 2;
constexpr int kOptionWildcard = 4;
constexpr int kOptionStacks = 8;

// Priority levels of the option command and the default file.
constexpr int kOptionWidgetDefault = 20;
constexpr int kOptionStartupFile = 40;
constexpr int kOptionUserDefault = 60;
constexpr int kOptionInteractive = 80;

// Serials lie below this; the level sits above it.
constexpr int32_t kOptionSerialLimit = 1 << 24;

struct OptionElement {
    Vek_Uid nameUid;
    union {
        struct OptionArray *array;  // a node's fields below it
        Vek_Uid value;              // a leaf's value
    } child;
    int32_t priority;
    int flags;
};

struct OptionArray {
    std::vector<OptionElement> elements;
};

// The serial the next addition gets (tests set it near the limit).
extern int32_t vekOptionNextSerial;

// The root array of the window's application, set up on first use (which
// loads the user's defaults).
OptionArray *VekOptionRoot(VekWindow *window);
// Frees the application's tree (if any) and forgets it.
void VekOptionFreeDatabase(VekMainWindowInfo *mainInfo);
// Forgets which window the lookup cache was built for, so the next lookup
// builds it afresh.
void VekOptionEmptyCache();

// Calls add with the name and value of every "name: value" line of text,
// which is cut in place into those strings; KEL_ERROR with a message at
// the first bad line, after the lines before it.
int VekOptionParseText(Kel_Interp *interp, char *text,
                       const std::function<void(char *name, char *value)> &add);
// Reads an option file (the name may begin with ~) at priority.
int VekOptionReadFile(Kel_Interp *interp, VekWindow *window, const char *fileName, int priority);
// Loads the user's defaults into a new database, silently.
void VekOptionLoadDefaults(VekWindow *mainWindow);

#endif
