// The entry of kelshpm76.
#include "kelshpm.h"

#include <clocale>

// The locale comes from the environment, except that numbers keep the
// decimal point of the "C" locale, so that the language reads and writes
// them the same way whatever the user's locale.
int main(int argc, char **argv)
{
    setlocale(LC_ALL, "");
    setlocale(LC_NUMERIC, "C");
    return KelshPM_Main(argc, argv, Kel_AppInit);
}
