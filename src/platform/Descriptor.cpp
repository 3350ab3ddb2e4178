/*
 * Passes a descriptor between owners by leaving -1 behind, which reset() does not close.
 */
#include "platform/Descriptor.h"

#include <unistd.h>

#include <utility>

namespace platform {

// Emptied this way, other closes nothing when destroyed.
Descriptor::Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other)
        reset(std::exchange(other.m_fd, -1));
    return *this;
}

void Descriptor::reset(int fd) noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

} // namespace platform
