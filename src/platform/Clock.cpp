/*
 * Answers with a fixed date or time while one is valid, else with the system's; both are
 * function-local statics that start invalid.
 */
#include "platform/Clock.h"

namespace platform::Clock {

namespace {
QDate& fixedToday()
{
    static QDate date;
    return date;
}

QDateTime& fixedNow()
{
    static QDateTime time;
    return time;
}
} // namespace

QDate today()
{
    // The fixed date wins here, but now() ignores it, so the two may tell different days.
    if (fixedToday().isValid())
        return fixedToday();
    return fixedNow().isValid() ? fixedNow().date() : QDate::currentDate();
}

void setTodayForTests(const QDate& date)
{
    fixedToday() = date;
}

QDateTime now()
{
    return fixedNow().isValid() ? fixedNow() : QDateTime::currentDateTime();
}

void setNowForTests(const QDateTime& time)
{
    fixedNow() = time;
}

} // namespace platform::Clock
