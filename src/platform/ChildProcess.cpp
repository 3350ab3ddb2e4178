#include "platform/ChildProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstddef>

namespace platform::ChildProcess {

namespace {

// The descriptor that a name of /proc/self/fd gives, or -1.
int descriptorNamed(const char* name)
{
    if (*name == '\0')
        return -1;
    int fd = 0;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9' || fd > (INT_MAX - 9) / 10)
            return -1;
        fd = fd * 10 + (*name - '0');
    }
    return fd;
}

// The kernels without close_range (before 5.9, or before 5.11 for its close-on-exec form): the
// descriptors the process has, as /proc lists them, read with system calls alone.
void eachListed(unsigned from, unsigned to)
{
    const int dir = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    // Marking an entry changes nothing of the listing: one pass sees every descriptor.
    alignas(8) char buffer[4096];
    long n;
    while ((n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0) {
        for (long at = 0; at < n;) {
            struct Entry {
                unsigned long long ino;
                long long off;
                unsigned short reclen;
                unsigned char type;
                char name[1];
            };
            const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
            at += entry->reclen;
            const int fd = descriptorNamed(entry->name);
            if (fd < 0 || fd == dir || unsigned(fd) < from || unsigned(fd) > to)
                continue;
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    ::close(dir);
}

void closeAtExec(unsigned from, unsigned to)
{
    if (from > to)
        return;
    if (::syscall(SYS_close_range, from, to, CLOSE_RANGE_CLOEXEC) != 0)
        eachListed(from, to);
}

} // namespace

void prepare(pid_t parent, const int* keep, int count)
{
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        ::_exit(127);
    // The ranges between the kept descriptors, lowest first.
    for (unsigned from = 3;;) {
        unsigned next = ~0U;
        for (int i = 0; i < count; ++i) {
            if (keep[i] >= 0 && unsigned(keep[i]) >= from && unsigned(keep[i]) < next)
                next = unsigned(keep[i]);
        }
        if (next == ~0U) {
            closeAtExec(from, ~0U);
            return;
        }
        if (next > from)
            closeAtExec(from, next - 1);
        from = next + 1;
    }
}

} // namespace platform::ChildProcess
