/*
 * Queues the quit on the Qt event loop and counts each request, even when no application object
 * exists.
 */
#include "platform/Application.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {
int quitRequests = 0;
}

void Application::Quit() {
    ++quitRequests;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

int Application::QuitRequests() { return quitRequests; }
