/*
 * Runs the work on a new thread while a local event loop turns: the worker leaves its fraction in
 * an atomic, a timer hands it to the caller, and the thread's finish stops the loop.
 */
#include "platform/Background.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>

namespace platform {

namespace {

// A repaint every frame of a 30 Hz display is as much as a person can follow.
constexpr int ProgressIntervalMs = 33;

} // namespace

void runInBackground(const std::function<void(const ReportProgress& report)>& work,
                     const std::function<void(double)>& progress)
{
    // Negative until the first report, so work that reports nothing never calls progress.
    std::atomic<double> latest{-1.0};
    std::exception_ptr failure;
    const ReportProgress report = [&latest](double fraction) { latest.store(fraction, std::memory_order_relaxed); };

    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(report);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    double shown = -1.0;
    const auto show = [&] {
        const double now = latest.load(std::memory_order_relaxed);
        if (progress && now >= 0.0 && now != shown) {
            shown = now;
            progress(now);
        }
    };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, show);
    tick.start(ProgressIntervalMs);
    thread->start();
    loop.exec();
    // Once the thread has ended, failure can be read without a lock.
    thread->wait();
    tick.stop();
    // Catches a report made after the last tick: with 0.9 shown and 1.0 stored, progress gets 1.0.
    show();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace platform
