// Letting go of the input of a channel no one will read again: what each
// driver of this system can give up of it.
#include "kelChannelInt.h"
#include "kelOS2Process.h"
#include "kelOS2Tcp.h"

extern "C" {

int KelpReleaseInput(KelChannel *chan)
{
    if (chan->channelType == &KelOS2PipeChannelType) {
        KelOS2ClosePipeInput(chan->instanceData);
        return 0;
    }
    return chan->channelType == &KelOS2TcpChannelType ? 1 : 0;
}

}  // extern "C"
