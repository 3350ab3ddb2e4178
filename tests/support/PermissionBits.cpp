#include "support/PermissionBits.h"

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr unsigned kOverride = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The thread's effective set without root's two reading capabilities, or with them again (as far as
// its permitted set holds them). Both are in the set's first word.
bool setEffective(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective = on ? (data[0].effective | (data[0].permitted & kOverride)) : (data[0].effective & ~kOverride);
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

PermissionBitsCount::PermissionBitsCount()
{
    if (::geteuid() == 0)
        m_dropped = setEffective(false);
}

PermissionBitsCount::~PermissionBitsCount()
{
    if (m_dropped)
        setEffective(true);
}

bool giveToAnotherUser(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), kAnotherUser, kAnotherUser) == 0 && ::chmod(name.constData(), 0644) == 0;
}
