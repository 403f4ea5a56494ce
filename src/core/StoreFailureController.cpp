/*
 * Turns a failed opening of the preference store into a small window and an exit code. ShowWindow
 * builds a controller with its texts, logs them, hands the controller to a QML view and runs the
 * event loop until the application quits. The view's close action comes back through Close and the
 * closed signal.
 */
#include "core/StoreFailureController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>

#include "core/StoreMessages.h"
#include "platform/Log.h"

// The texts are looked up once, here, which is why the QML properties can be CONSTANT.
StoreFailureController::StoreFailureController(PreferenceStore::Failure failure,
                                               const QString& dataFolder,
                                               PelmoraLanguage language, QObject* parent)
    : QObject(parent),
      title(StoreMessages::OpenFailureTitle(language)),
      reason(StoreMessages::OpenFailureReason(failure, language)),
      folder(StoreMessages::DataFolder(dataFolder, language)),
      closeText(StoreMessages::Close(language)) {}

void StoreFailureController::Close() {
    emit closed();
}

int StoreFailureController::ShowWindow(PreferenceStore::Failure failure,
                                       const QString& dataFolder) {
    // Declared before the view, so it is destroyed after it and the QML bindings never outlive
    // their controller.
    StoreFailureController controller(failure, dataFolder, StoreMessages::DeviceLanguage());
    qCCritical(lcApp).noquote() << controller.Title() << "-" << controller.Reason() << "-"
                                << controller.Folder();
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Must come before setSource, which creates the root object and gives it these properties.
    view.setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(&controller)}});
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setTitle(controller.Title());
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/core/StoreFailureView.qml")));
    if (view.status() != QQuickView::Ready) {
        qCCritical(lcApp) << "the window that explains it cannot be shown:" << view.errors();
        return 1;
    }
    // Queued, so the quit runs from the event loop after the QML handler that called Close has
    // returned.
    QObject::connect(&controller, &StoreFailureController::closed, qApp,
                     &QCoreApplication::quit, Qt::QueuedConnection);
    view.resize(450, 360);
    view.show();
    QGuiApplication::exec();
    return 1;
}
