#pragma once

#include <QtGlobal>

namespace platform::FileCopy {

// How the bytes travel, fastest first: from file to file inside the kernel (copy_file_range,
// which may also share the blocks where the file system can), through the kernel's page cache
// (sendfile), or read and written through a buffer.
enum class Method { CopyFileRange, SendFile, ReadWrite };

// Called after each step with the bytes copied so far.
using Copied = void (*)(qint64 copied, void* context);

// Copies the first size bytes of the file open on from into the file open on to, both from
// offset 0, by the given method and the slower ones after it: a method that the files or the
// kernel refuse (two file systems, an older kernel, a target open for appending) hands the rest
// of the copy on to the next one, and the failure of the last one is the result. What copied
// throws ends the copy there. Returns 0 when copied, or the errno of the failure (ENODATA when
// from ends before size).
int copy(int from, int to, qint64 size, Method first = Method::CopyFileRange, Copied copied = nullptr,
         void* context = nullptr);

} // namespace platform::FileCopy
