// The in-memory channel driver and the testmemchan command (see memChannel.h).
#include "memChannel.h"

#include "kelInt.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

// Implements channels whose device is a string in memory, with switches that make calls fail,
// stall or move few bytes at a time. MemChannelOpen creates the record and passes it to the
// channel layer as instance data; the driver callbacks get it back from there, and MemClose frees
// it. Input and output share one position in the string, so a write also moves where the next read
// starts. The content outlives the record in this map, keyed by channel name. The testmemchan
// command gives scripts the same switches.
std::map<std::string, std::string> closedContents;
int channelCounter = 0;

MemChannel *Mem(ClientData data)
{
    return static_cast<MemChannel *>(data);
}

int MemBlockMode(ClientData data, int mode)
{
    MemChannel *m = Mem(data);
    // A set blockModeError leaves nonBlocking unchanged and stays in force for later calls.
    if (m->blockModeError != 0) {
        return m->blockModeError;
    }
    m->nonBlocking = mode;
    return 0;
}

int MemClose(ClientData data, Kel_Interp *interp)
{
    MemChannel *m = Mem(data);
    // Must come before the delete below; testmemchan closed can reach the content only through
    // this copy.
    closedContents[m->name] = m->content;
    if (interp != nullptr && !m->closeMessage.empty()) {
        Kel_AppendResult(interp, m->closeMessage.c_str(), nullptr);
    }
    int error = m->closeError;
    // MemChannelOpen sets writeFile only after pipe2 succeeded, so it also tells whether pipeFds
    // holds descriptors to close.
    if (m->writeFile != nullptr) {
        Kel_FreeFile(m->writeFile);
        close(m->pipeFds[0]);
        close(m->pipeFds[1]);
    }
    delete m;
    return error;
}

int MemInput(ClientData data, char *buf, int toRead, int *errorCodePtr)
{
    MemChannel *m = Mem(data);
    m->reads++;
    if (m->readError != 0) {
        *errorCodePtr = m->readError;
        // A read error is reported once and the next read goes on to the content, whereas
        // writeError stays until it is changed.
        m->readError = 0;
        return -1;
    }
    // A seek may leave position past the end; without the comparison the unsigned subtraction
    // would wrap to a huge count.
    size_t avail = m->position < m->content.size() ? m->content.size() - m->position : 0;
    if (avail == 0) {
        // Returning 0 means end of input. With endAtContent off, more content may still be
        // appended, so running dry is reported as EAGAIN instead.
        if (m->endAtContent) {
            return 0;
        }
        *errorCodePtr = EAGAIN;
        return -1;
    }
    // With 10 bytes of content, toRead 100 and maxRead 4, successive calls return 4, 4 and 2
    // bytes. A maxRead of 0 sets no limit.
    size_t count = std::min(avail, static_cast<size_t>(toRead));
    if (m->maxRead > 0) {
        count = std::min(count, static_cast<size_t>(m->maxRead));
    }
    memcpy(buf, m->content.data() + m->position, count);
    m->position += count;
    return static_cast<int>(count);
}

int MemOutput(ClientData data, const char *buf, int toWrite, int *errorCodePtr)
{
    MemChannel *m = Mem(data);
    m->writes++;
    // The order decides when several switches are set: writeError wins over stalled, and stalled
    // over writeZero. None of the three changes the content or the position.
    if (m->writeError != 0) {
        *errorCodePtr = m->writeError;
        return -1;
    }
    if (m->stalled) {
        *errorCodePtr = EAGAIN;
        return -1;
    }
    if (m->writeZero) {
        return 0;
    }
    size_t count = static_cast<size_t>(toWrite);
    if (m->maxWrite > 0) {
        count = std::min(count, static_cast<size_t>(m->maxWrite));
    }
    // After a seek past the end the gap is filled with zero bytes, since replace throws when its
    // start lies beyond the string. Content "ab" with position 5 becomes five bytes long before
    // the write.
    if (m->position > m->content.size()) {
        m->content.resize(m->position, '\0');
    }
    // Overwrites instead of inserting; replace clips the old span at the end of the string, so the
    // rest extends it. Writing "XYZ" at position 2 of "abcd" gives "abXYZ".
    m->content.replace(m->position, count, buf, count);
    m->position += count;
    return static_cast<int>(count);
}

long MemSeek(ClientData data, long offset, int origin, int *errorCodePtr)
{
    MemChannel *m = Mem(data);
    // Origin 0 counts from the start, 1 from the current position, and other values from the end:
    // with 10 bytes, origin 2 and offset -3 lead to position 7.
    long base = origin == 0 ? 0 : origin == 1 ? static_cast<long>(m->position)
                                              : static_cast<long>(m->content.size());
    // Only a target before the start is refused, leaving position as it was. One past the end is
    // accepted: MemInput then finds no data and MemOutput fills the gap.
    if (base + offset < 0) {
        *errorCodePtr = EINVAL;
        return -1;
    }
    m->position = static_cast<size_t>(base + offset);
    return static_cast<long>(m->position);
}

int MemSetOption(ClientData data, Kel_Interp *interp, const char *name, const char *value)
{
    if (strcmp(name, "-peer") == 0) {
        Mem(data)->option = value;
        return KEL_OK;
    }
    if (interp != nullptr) {
        Kel_AppendResult(interp, "bad option \"", name, "\": should be -peer", nullptr);
    }
    return KEL_ERROR;
}

int MemGetOption(ClientData data, const char *name, Kel_DString *ds)
{
    // Without a name the option is listed as a name and value pair; asking for -peer by name
    // yields the value alone.
    if (name == nullptr || name[0] == '\0') {
        Kel_DStringAppendElement(ds, "-peer");
        Kel_DStringAppendElement(ds, Mem(data)->option.c_str());
        return KEL_OK;
    }
    if (strcmp(name, "-peer") == 0) {
        Kel_DStringAppendElement(ds, Mem(data)->option.c_str());
        return KEL_OK;
    }
    Kel_SetErrno(EINVAL);
    return KEL_ERROR;
}

int MemReady(ClientData data, int mask)
{
    MemChannel *m = Mem(data);
    int ready = 0;
    // End of input and a pending read error count as readable, because a read then has something
    // to report. A drained channel with endAtContent off does not.
    if ((mask & KEL_READABLE) &&
        (m->position < m->content.size() || m->endAtContent || m->readError != 0)) {
        ready |= KEL_READABLE;
    }
    // Only stalled holds this back; with writeError or writeZero set the channel still reports
    // itself writable.
    if ((mask & KEL_WRITABLE) && !m->stalled) {
        ready |= KEL_WRITABLE;
    }
    return ready;
}

// A memory channel has no handle to watch: when it is ready already, the
// coming wait is told not to block.
void MemWatch(ClientData data, int mask)
{
    static const Kel_Time zero = {0, 0};
    if (MemReady(data, mask) != 0) {
        Kel_SetMaxBlockTime(&zero);
    }
}

Kel_File MemGetFile(ClientData data, int direction)
{
    return direction == KEL_WRITABLE ? Mem(data)->writeFile : nullptr;
}

Kel_ChannelType memChannelType = {
    "mem",        MemBlockMode, MemClose, MemInput, MemOutput, MemSeek,
    MemSetOption, MemGetOption, MemWatch, MemReady,  MemGetFile,
};

// Shares the record and the remaining callbacks with the table above, but leaves block mode,
// seeking and options null.
Kel_ChannelType plainChannelType = {
    "memplain", nullptr, MemClose, MemInput, MemOutput, nullptr,
    nullptr,    nullptr, MemWatch, MemReady, MemGetFile,
};

// Error numbers by name, for the testmemchan knobs.
int ErrorNumber(const char *name)
{
    static const std::pair<const char *, int> kNames[] = {
        {"EIO", EIO},       {"EPIPE", EPIPE},   {"EAGAIN", EAGAIN}, {"EINTR", EINTR},
        {"EBADF", EBADF},   {"ENOSPC", ENOSPC}, {"EINVAL", EINVAL}, {"ECONNRESET", ECONNRESET},
    };
    for (const auto &row : kNames) {
        if (strcmp(row.first, name) == 0) {
            return row.second;
        }
    }
    // Other text is read as a decimal number, so "0" switches an error knob off, and so does a
    // name that is not in the table.
    return atoi(name);
}

MemChannel *LookupMem(Kel_Interp *interp, const char *name)
{
    Kel_Channel chan = Kel_GetChannel(interp, name, nullptr);
    if (chan == nullptr) {
        return nullptr;
    }
    MemChannel *m = MemChannelOf(chan);
    if (m == nullptr) {
        Kel_AppendResult(interp, "\"", name, "\" is not a memory channel", nullptr);
    }
    return m;
}

// testmemchan open mode ?-plain? | append chan bytes | contents chan |
//             closed name | position chan | set chan knob value | get chan knob
int TestMemChanCmd(ClientData, Kel_Interp *interp, int argc, char *argv[])
{
    if (argc < 3) {
        return KelWrongNumArgs(interp, argv[0], "subcommand arg ?arg ...?");
    }
    std::string sub = argv[1];
    if (sub == "open") {
        std::string mode = argv[2];
        int mask = mode == "r" ? KEL_READABLE : mode == "w" ? KEL_WRITABLE
                                            : mode == "rw" ? KEL_READABLE | KEL_WRITABLE
                                                           : 0;
        if (mask == 0) {
            Kel_AppendResult(interp, "bad mode \"", argv[2], "\"", nullptr);
            return KEL_ERROR;
        }
        MemChannel *m = MemChannelOpen(mask, argc > 3 && strcmp(argv[3], "-plain") == 0);
        Kel_RegisterChannel(interp, m->chan);
        Kel_SetResult(interp, m->name.c_str(), KEL_VOLATILE);
        return KEL_OK;
    }
    // Handled before LookupMem, because the name of a closed channel no longer leads to a record.
    if (sub == "closed") {
        const std::string *content = MemChannelClosedContent(argv[2]);
        if (content == nullptr) {
            Kel_AppendResult(interp, "\"", argv[2], "\" was not closed", nullptr);
            return KEL_ERROR;
        }
        Kel_SetResult(interp, content->c_str(), KEL_VOLATILE);
        return KEL_OK;
    }
    MemChannel *m = LookupMem(interp, argv[2]);
    if (m == nullptr) {
        return KEL_ERROR;
    }
    if (sub == "append" && argc == 4) {
        // Leaves position alone, so the new bytes become input for later reads.
        m->content += argv[3];
        return KEL_OK;
    }
    if (sub == "contents" && argc == 3) {
        Kel_SetResult(interp, m->content.c_str(), KEL_VOLATILE);
        return KEL_OK;
    }
    if (sub == "position" && argc == 3) {
        KelSetIntResult(interp, static_cast<int>(m->position));
        return KEL_OK;
    }
    if (sub == "set" && argc == 5) {
        std::string knob = argv[3];
        const char *value = argv[4];
        if (knob == "endofinput") {
            m->endAtContent = atoi(value) != 0;
        } else if (knob == "maxread") {
            m->maxRead = atoi(value);
        } else if (knob == "maxwrite") {
            m->maxWrite = atoi(value);
        } else if (knob == "readerror") {
            m->readError = ErrorNumber(value);
        } else if (knob == "writeerror") {
            m->writeError = ErrorNumber(value);
        } else if (knob == "writezero") {
            m->writeZero = atoi(value) != 0;
        } else if (knob == "stall") {
            m->stalled = atoi(value) != 0;
        } else if (knob == "blockmodeerror") {
            m->blockModeError = ErrorNumber(value);
        } else if (knob == "closeerror") {
            m->closeError = ErrorNumber(value);
        } else if (knob == "closemessage") {
            m->closeMessage = value;
        } else {
            Kel_AppendResult(interp, "unknown knob \"", argv[3], "\"", nullptr);
            return KEL_ERROR;
        }
        return KEL_OK;
    }
    if (sub == "get" && argc == 4) {
        std::string knob = argv[3];
        if (knob == "reads") {
            KelSetIntResult(interp, m->reads);
        } else if (knob == "writes") {
            KelSetIntResult(interp, m->writes);
        } else if (knob == "nonblocking") {
            KelSetIntResult(interp, m->nonBlocking);
        } else {
            Kel_AppendResult(interp, "unknown knob \"", argv[3], "\"", nullptr);
            return KEL_ERROR;
        }
        return KEL_OK;
    }
    // Also reached when a known subcommand has the wrong number of arguments.
    Kel_AppendResult(interp, "bad use of ", argv[0], " ", argv[1], nullptr);
    return KEL_ERROR;
}

}  // namespace

MemChannel *MemChannelOpen(int mask, bool plain)
{
    auto *m = new MemChannel;
    m->name = "mem" + std::to_string(++channelCounter);
    // Written bytes go to content, not into this pipe, which only supplies a descriptor for
    // MemGetFile to offer. If pipe2 fails, the channel is still created, without that file.
    if ((mask & KEL_WRITABLE) && pipe2(m->pipeFds, O_CLOEXEC | O_NONBLOCK) == 0) {
        m->writeFile = Kel_GetFile(m->pipeFds[1], KEL_OS2_FILE_HANDLE);
    }
    m->chan = Kel_CreateChannel(plain ? &plainChannelType : &memChannelType, m->name.c_str(), m,
                                mask);
    return m;
}

MemChannel *MemChannelOf(Kel_Channel chan)
{
    Kel_ChannelType *type = Kel_GetChannelType(chan);
    // The address of the type table identifies the driver; the instance data may be cast to
    // MemChannel only after it matches.
    if (type != &memChannelType && type != &plainChannelType) {
        return nullptr;
    }
    return Mem(Kel_GetChannelInstanceData(chan));
}

const std::string *MemChannelClosedContent(const std::string &name)
{
    // Entries are not erased and a map does not move its elements, so the returned pointer stays
    // valid when other channels close.
    auto it = closedContents.find(name);
    return it == closedContents.end() ? nullptr : &it->second;
}

void ParkStdChannels()
{
    for (int type : {KEL_STDIN, KEL_STDOUT, KEL_STDERR}) {
        if (Kel_GetStdChannel(type) == nullptr) {
            MemChannelOpen(KEL_READABLE | KEL_WRITABLE); // fills the slot just emptied
        }
    }
}

void RegisterChannelTestCommands(Kel_Interp *interp)
{
    ParkStdChannels();
    Kel_CreateCommand(interp, "testchannel", KelTestChannelCmd, nullptr, nullptr);
    Kel_CreateCommand(interp, "testchannelevent", KelTestChannelEventCmd, nullptr, nullptr);
    Kel_CreateCommand(interp, "testmemchan", TestMemChanCmd, nullptr, nullptr);
}
