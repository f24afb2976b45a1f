// In a build checked by AddressSanitizer, LeakSanitizer or
// UndefinedBehaviorSanitizer, the checkers' reports go to a copy of the
// standard error descriptor made when the process starts.  The programs
// close descriptor 2 at exit (the language's exit handlers close the
// standard channels), and the leak check runs after that: written to
// descriptor 2, its report would be lost and a leaking program would only
// end with status 1.  The copy is kept out of the low numbers that scripts
// and tests see and is not inherited across exec.  Other builds hold
// nothing of this file.
#if defined(__SANITIZE_ADDRESS__)
#define HOST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define HOST_SANITIZED 1
#endif
#endif

#ifdef HOST_SANITIZED
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>

#include <cstdint>

namespace {

// The lowest number the copy may take: above the descriptors a process
// ordinarily holds, so it never takes a number a script's open expects.
constexpr int kReportFdFloor = 100;

__attribute__((constructor)) void KeepSanitizerReports()
{
    int fd = fcntl(2, F_DUPFD_CLOEXEC, kReportFdFloor);
    if (fd >= 0)
        __sanitizer_set_report_fd(reinterpret_cast<void *>(static_cast<intptr_t>(fd)));
}

} // namespace
#endif
