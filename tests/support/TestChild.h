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
