#pragma once

#include <QDate>
#include <QDateTime>

namespace platform {

// Today's date and the time as the program sees them: the system's, unless a test has fixed them.
namespace Clock {
QDate today();
// Tests: fixes today's date; an invalid date goes back to the system's.
void setTodayForTests(const QDate& date);
// The local date and time.
QDateTime now();
// Tests: fixes the time that now() tells (and today's date with it, unless fixed on its own); an
// invalid one goes back to the system's.
void setNowForTests(const QDateTime& time);
} // namespace Clock

} // namespace platform
