#include "platform/FileCopy.h"

#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::FileCopy {

namespace {

// Bytes asked of the kernel at a time, and between two reports.
constexpr qint64 Step = qint64(8) * 1024 * 1024;
constexpr size_t BufferSize = 128 * 1024;

// Up to want bytes at offset through a buffer; the bytes copied, or -1 with errno when none were.
ssize_t readWrite(int from, int to, qint64 offset, size_t want)
{
    char buffer[BufferSize];
    size_t done = 0;
    while (done < want) {
        const ssize_t n = ::pread(from, buffer, std::min(want - done, BufferSize), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return done > 0 ? ssize_t(done) : n;
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::pwrite(to, buffer + written, size_t(n - written), offset + done + written);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                if (w == 0)
                    errno = EIO;
                return -1;
            }
            written += w;
        }
        done += size_t(n);
    }
    return ssize_t(done);
}

} // namespace

int copy(int from, int to, qint64 size, Method method, Copied copied, void* context)
{
    qint64 done = 0;
    while (done < size) {
        const size_t want = size_t(std::min(size - done, Step));
        ssize_t n = -1;
        switch (method) {
        case Method::CopyFileRange: {
            // Offsets of its own: the descriptors' positions stay where they were.
            loff_t in = done;
            loff_t out = done;
            n = ::copy_file_range(from, &in, to, &out, want, 0);
            break;
        }
        case Method::SendFile: {
            // sendfile writes at the target's position, which the methods before it left alone.
            off_t in = done;
            n = ::lseek(to, done, SEEK_SET) < 0 ? -1 : ::sendfile(to, from, &in, want);
            break;
        }
        case Method::ReadWrite:
            n = readWrite(from, to, done, want);
            break;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A kernel copy that refuses, fails or stops short of size (some file systems answer
            // 0 for what they cannot copy) leaves the rest to the next method; reading and writing
            // has the last word.
            if (method == Method::ReadWrite)
                return n == 0 ? ENODATA : errno;
            method = method == Method::CopyFileRange ? Method::SendFile : Method::ReadWrite;
            continue;
        }
        done += n;
        if (copied)
            copied(done, context);
    }
    return 0;
}

} // namespace platform::FileCopy
