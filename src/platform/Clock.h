#pragma once

#include <QDate>

namespace platform {

// Today's date as the program sees it: the system's, unless a test has fixed it.
namespace Clock {
QDate today();
// Tests: fixes today's date; an invalid date goes back to the system's.
void setTodayForTests(const QDate& date);
} // namespace Clock

} // namespace platform
