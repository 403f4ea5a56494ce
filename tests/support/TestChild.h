#pragma once

#include <QProcess>
#include <QStringList>

#include <optional>

// A test that needs other processes starts its own test program again, which then runs one
// named entry instead of the tests, after the application object and the app's resources
// are set up as for a test.
using TestChildEntry = int (*)(const QStringList& arguments);

// Registers an entry by name; call from a static initialiser (it does nothing else).
bool RegisterTestChild(const char* name, TestChildEntry entry);

// The entry's exit code when this process was started as a child; none otherwise.
std::optional<int> RunRequestedTestChild();

// Starts this test program as the named child with the arguments; the caller waits for it.
// The process inherits the environment, plus `extraEnvironment` ("NAME=value" entries).
void StartTestChild(QProcess& process, const char* name, const QStringList& arguments,
                    const QStringList& extraEnvironment = {});

// A child run to its end: what it wrote to stdout, and its peak resident memory when its
// entry reported it with ReportPeakMemory().
struct TestChildRun {
    bool finished = false;  // ended by itself within the time
    bool crashed = false;   // ended by a signal
    int exitCode = -1;
    QString output;
    qint64 peakKilobytes = -1;
};
TestChildRun RunTestChild(const char* name, const QStringList& arguments, int timeoutMs = 120000);

// Writes this process's peak resident memory since it started to stdout, for RunTestChild.
// The kernel's resource usage would not do: it carries the parent's size over through fork
// and exec.
void ReportPeakMemory();

// AddressSanitizer's shadow memory and quarantine make peak memory figures meaningless.
constexpr bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}
