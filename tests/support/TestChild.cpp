#include "TestChild.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcessEnvironment>

namespace {

constexpr const char* kChildVariable = "DRUMVOLTA_TEST_CHILD";

QHash<QString, TestChildEntry>& Entries() {
    static QHash<QString, TestChildEntry> entries;
    return entries;
}

}  // namespace

bool RegisterTestChild(const char* name, TestChildEntry entry) {
    Entries().insert(QString::fromLatin1(name), entry);
    return true;
}

std::optional<int> RunRequestedTestChild() {
    const QString name = qEnvironmentVariable(kChildVariable);
    if (name.isEmpty()) {
        return std::nullopt;
    }
    const TestChildEntry entry = Entries().value(name);
    if (!entry) {
        return 127;
    }
    // The arguments follow "--" on the command line.
    QStringList arguments = QCoreApplication::arguments();
    const qsizetype dashes = arguments.indexOf(QStringLiteral("--"));
    arguments = dashes < 0 ? QStringList() : arguments.mid(dashes + 1);
    return entry(arguments);
}

void StartTestChild(QProcess& process, const char* name, const QStringList& arguments,
                    const QStringList& extraEnvironment) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QString::fromLatin1(name));
    for (const QString& entry : extraEnvironment) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  QStringList{QStringLiteral("--")} + arguments);
}
