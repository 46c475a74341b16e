// Writing one turn's output to many sockets. Where the kernel offers io_uring, a thread hands
// its writes over in batches, one system call for hundreds of sockets instead of one each;
// where it does not (an old kernel, a sandbox that refuses it), each is a send() of its own.
// Either way each socket gets exactly its bytes, in the order of its own writes.
#pragma once

#include <QtGlobal>
#include <span>

struct SocketWrite {
    int fd = -1;
    const char* data = nullptr;
    qsizetype size = 0;
    // How many bytes the kernel took without waiting; -1 when the connection is broken.
    qsizetype sent = 0;
};

enum class WriteVia { Best, Send };

// Writes each to its socket without waiting, as ClientSession::WriteNow does; writes to one
// socket go in their order. `via` Send keeps to send() (for tests that compare the two).
void WriteEach(std::span<SocketWrite> writes, WriteVia via = WriteVia::Best);

// Whether this thread writes batches through io_uring (set up on first use; false once the
// kernel has refused it).
bool BatchesWritten();
