#pragma once

#include <QStringList>

// Collects QML warnings and errors while it lives, for view tests that build their own
// window. One at a time; messages still reach the previous handler.
class QmlWarningCollector {
public:
    QmlWarningCollector();
    ~QmlWarningCollector();
    QmlWarningCollector(const QmlWarningCollector&) = delete;
    QmlWarningCollector& operator=(const QmlWarningCollector&) = delete;

    QStringList Warnings() const;
};
