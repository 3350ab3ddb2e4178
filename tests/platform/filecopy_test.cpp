#include "platform/FileCopy.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace FileCopy = platform::FileCopy;
using Method = FileCopy::Method;

namespace {

// Bytes that differ from offset to offset, so that a misplaced or repeated block shows.
QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

class Descriptor {
public:
    Descriptor(const QString& path, int flags) : fd(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600)) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    const int fd;
};

void record(qint64 copied, void* reports)
{
    static_cast<std::vector<qint64>*>(reports)->push_back(copied);
}

const char* nameOf(Method m)
{
    switch (m) {
    case Method::CopyFileRange: return "copy_file_range";
    case Method::SendFile: return "sendfile";
    case Method::ReadWrite: return "read/write";
    }
    return "?";
}

constexpr qint64 MiB = 1024 * 1024;

} // namespace

// Catches a method that loses, repeats or misplaces bytes, stops before the end, writes past it,
// or reports counts that are not the bytes copied so far: each method alone, on an empty file, a
// single byte, and a file of several steps that ends inside a step (and inside a read buffer).
TEST(FileCopy, EveryMethodCopiesTheWholeFileAndReportsItsProgress)
{
    struct Case {
        Method method;
        qint64 size;
    };
    const Case cases[] = {
        {Method::CopyFileRange, 0},
        {Method::CopyFileRange, 1},
        {Method::CopyFileRange, 17 * MiB + 123},
        {Method::SendFile, 0},
        {Method::SendFile, 1},
        {Method::SendFile, 17 * MiB + 123},
        {Method::ReadWrite, 0},
        {Method::ReadWrite, 1},
        {Method::ReadWrite, 17 * MiB + 123},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << nameOf(c.method) << ", " << c.size << " bytes");
        const QByteArray bytes = pattern(c.size);
        // More in the source than asked for: the copy stops at size.
        const Descriptor from(writeBytes(dir.filePath("source"), bytes + "beyond"), O_RDONLY);
        const Descriptor to(writeBytes(dir.filePath("target"), {}), O_WRONLY);
        std::vector<qint64> reports;
        EXPECT_EQ(FileCopy::copy(from.fd, to.fd, c.size, c.method, record, &reports), 0);
        EXPECT_TRUE(readBytes(dir.filePath("target")) == bytes);
        if (c.size == 0) {
            EXPECT_TRUE(reports.empty());
        } else {
            ASSERT_FALSE(reports.empty());
            EXPECT_EQ(reports.back(), c.size);
            for (size_t i = 1; i < reports.size(); ++i)
                EXPECT_LT(reports[i - 1], reports[i]);
        }
    }
}

// Catches a refusal of the kernel that ends the copy instead of handing it on to the next
// method: into a target open for appending copy_file_range and sendfile both refuse to write, and
// reading and writing (which appends, from the start of an empty file) still copies it whole.
TEST(FileCopy, WhatTheKernelRefusesIsReadAndWritten)
{
    QTemporaryDir dir;
    const QByteArray bytes = pattern(3 * MiB + 5);
    const Descriptor from(writeBytes(dir.filePath("source"), bytes), O_RDONLY);
    const Descriptor to(writeBytes(dir.filePath("target"), {}), O_WRONLY | O_APPEND);
    loff_t in = 0;
    loff_t out = 0;
    ASSERT_EQ(::copy_file_range(from.fd, &in, to.fd, &out, 4096, 0), -1) << "copy_file_range did not refuse";
    off_t offset = 0;
    ASSERT_EQ(::sendfile(to.fd, from.fd, &offset, 4096), -1) << "sendfile did not refuse";

    EXPECT_EQ(FileCopy::copy(from.fd, to.fd, bytes.size()), 0);
    EXPECT_TRUE(readBytes(dir.filePath("target")) == bytes);
}

// Catches a copy that reports success when the file ends before the size asked for (a file cut
// short under it): every method, down the whole chain, answers ENODATA.
TEST(FileCopy, AFileShorterThanTheSizeIsAFailure)
{
    QTemporaryDir dir;
    for (const Method method : {Method::CopyFileRange, Method::SendFile, Method::ReadWrite}) {
        SCOPED_TRACE(nameOf(method));
        const Descriptor from(writeBytes(dir.filePath("source"), pattern(1000)), O_RDONLY);
        const Descriptor to(writeBytes(dir.filePath("target"), {}), O_WRONLY);
        EXPECT_EQ(FileCopy::copy(from.fd, to.fd, 5000, method), ENODATA);
    }
}
