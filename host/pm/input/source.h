/*
 * source.h -- producers of desktop input: the entry point of views and
 * scripted input.
 *
 * A view's connection or an input script registers an InputSource. The
 * queue's wait polls the source's descriptors together with everything else
 * and, whenever it has nothing to deliver and would block, lets the source
 * feed input first. A source feeds input with the calls of input.h (mouse
 * and keys as a person makes them) or by posting messages.
 */
#ifndef PM_SOURCE_H
#define PM_SOURCE_H

#include <poll.h>

#include <cstdint>
#include <span>
#include <vector>

namespace pm {

class InputSource {
public:
    virtual ~InputSource() = default;
    /* Appends the descriptors the wait should poll for this source. */
    virtual void descriptors(std::vector<pollfd> &fds) { (void)fds; }
    /* After a poll that included them: the source's descriptors, revents set. */
    virtual void ready(std::span<const pollfd> fds) { (void)fds; }
    /* The queue is empty and the wait would block: the source may feed input
     * now. True when it fed something (the wait then looks again). */
    virtual bool idle() { return false; }
    /* Milliseconds until the source wants idle() again even though none of
     * its descriptors is ready (a scripted pause), or -1. */
    virtual int64_t msUntilDue() { return -1; }
};

/* Sources are polled in the order they were added; a source must be removed
 * before it is destroyed. */
void addInputSource(InputSource *source);
void removeInputSource(InputSource *source);

} // namespace pm

#endif
