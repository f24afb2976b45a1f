// kelText.h -- a NUL-terminated copy of a piece of text, on the stack when it
// is short.  Used where the library needs a name ended in place but must not
// write into the caller's (possibly read-only) text.
#ifndef KEL_TEXT_H
#define KEL_TEXT_H

#include "kelInt.h"

#include <cstring>
#include <new>

class KelTextCopy {
public:
    KelTextCopy(const char *text, size_t length)
        : text_(length < sizeof(space_) ? space_ : static_cast<char *>(Kel_Alloc(length + 1)))
    {
        memcpy(text_, text, length);
        text_[length] = '\0';
    }
    ~KelTextCopy()
    {
        if (text_ != space_) {
            Kel_Free(text_);
        }
    }
    KelTextCopy(const KelTextCopy &) = delete;
    KelTextCopy &operator=(const KelTextCopy &) = delete;

    char *get() { return text_; }

private:
    char space_[64];
    char *text_;
};

#endif /* KEL_TEXT_H */
