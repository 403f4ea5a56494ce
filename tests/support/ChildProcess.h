#pragma once

#include <QString>
#include <QStringList>

// Work that a test runs in a fresh copy of its own test program: to measure a decoder's peak
// memory without the test process's own history, or to run under limits (another user, a
// memory limit) that must not touch the tests around it.
//
// An entry is registered by name at static initialisation; the test program's main runs it
// instead of the tests when the copy is started by Run().
namespace ChildProcess {

using Entry = int (*)(const QStringList& arguments);

// Registers `entry` under `name`; answers true so that it can initialise a static.
bool Register(const char* name, Entry entry);

struct Result {
    bool finished = false;      // started and ended by itself within the time
    bool crashed = false;       // ended by a signal
    int exitCode = -1;
    QString output;             // what it wrote to stdout and stderr
    qint64 peakKilobytes = -1;  // its peak resident memory, as it reported at its end
};

// Runs the named entry in a copy of this program and waits for it.
Result Run(const char* name, const QStringList& arguments, int timeoutMs = 120000);

// Called by the test program's main once the application object exists: runs the entry the
// copy was started for and answers its exit code, or -1 in a normal test run.
int RunIfChild();

}  // namespace ChildProcess

#define DRUMVOLTA_CHILD_ENTRY(name, function) \
    [[maybe_unused]] static const bool kChildEntry_##function = ChildProcess::Register(name, function)
