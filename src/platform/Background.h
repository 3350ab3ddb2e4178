#pragma once

#include <functional>

namespace platform {

// Long work (a copy, an archive of the database) off the windows' thread. The work runs on a
// thread of its own while the caller waits in a local event loop, so that windows keep painting;
// input reaches only what the caller left enabled, so the caller disables what must not be used
// meanwhile. An exception thrown by the work is thrown again to the caller.
//
// The work reports its fraction done (0 to 1) through the function it is given, from its own
// thread, as often as it likes; progress is called on the caller's thread with the latest
// fraction, at most about 30 times a second, and once more with the last fraction at the end.
using ReportProgress = std::function<void(double)>;
void runInBackground(const std::function<void(const ReportProgress& report)>& work,
                     const std::function<void(double)>& progress = {});

} // namespace platform
