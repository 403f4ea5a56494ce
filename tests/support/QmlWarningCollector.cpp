/*
 * Hooks Qt's message handler while a collector lives and keeps what comes from QML. The handler is
 * a plain function with no object to reach, so the list is shared at file level, under a mutex
 * because messages can come from several threads.
 */
#include "QmlWarningCollector.h"

#include <QByteArray>
#include <QMutex>
#include <QtGlobal>

namespace {

QMutex lock;
QStringList collected;
QtMessageHandler previous = nullptr;

void Collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray category(context.category ? context.category : "");
    const bool fromQml = category.startsWith("qt.qml") || category == "qml" ||
                         message.contains(QLatin1String(".qml:"));
    if (type != QtDebugMsg && type != QtInfoMsg && fromQml) {
        QMutexLocker guard(&lock);
        collected.append(message);
    }
    // The lock is already released here, so the previous handler runs without it.
    if (previous) {
        previous(type, context, message);
    }
}

}  // namespace

QmlWarningCollector::QmlWarningCollector() {
    {
        QMutexLocker guard(&lock);
        collected.clear();
    }
    previous = qInstallMessageHandler(Collect);
}

QmlWarningCollector::~QmlWarningCollector() {
    qInstallMessageHandler(previous);
    previous = nullptr;
}

QStringList QmlWarningCollector::Warnings() const {
    QMutexLocker guard(&lock);
    return collected;
}
