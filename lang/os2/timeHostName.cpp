/*
 * timeHostName.cpp -- the host's name, asked once per process.
 *
 * The answer is cached in a buffer of 256 bytes; a longer name is cut to
 * 255 characters.
 */
#include "kel.h"

#include <netdb.h>
#include <string.h>
#include <sys/utsname.h>

namespace {

char hostName[256];
bool hostNameKnown = false;

}  // namespace

/*
 * The official name of this host, or its node name where the host lookup
 * does not know it; NULL when the system cannot tell (a later call asks
 * again).
 */
extern "C" const char *Kel_GetHostName(void)
{
    if (hostNameKnown) {
        return hostName;
    }
    struct utsname system;
    if (uname(&system) < 0) {
        return nullptr;
    }
    const char *name = system.nodename;
    struct hostent *host = gethostbyname(system.nodename);
    if (host != nullptr && host->h_name != nullptr) {
        name = host->h_name;
    }
    size_t length = strnlen(name, sizeof hostName - 1);
    memcpy(hostName, name, length);
    hostName[length] = '\0';
    hostNameKnown = true;
    return hostName;
}
