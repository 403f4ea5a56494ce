/*
 * Brings up the app's services and its QML root window inside a test, then lets the test step
 * frames, click items, lay extra views over the window and take pictures. The constructor builds
 * the services, Start loads the scene and the window, and the calls that need a window give null,
 * false or an empty image before that. QML messages are gathered in file-wide state through a Qt
 * message handler, so only one harness may live at a time.
 */
#include "ViewHarness.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include "platform/AppWindow.h"
#include "platform/BackKeyFilter.h"
#include "platform/Fonts.h"
#include "platform/FrameLoop.h"
#include "platform/Screen.h"
#include "platform/ScreenCapture.h"
#include "platform/SpriteImageProvider.h"

namespace {

// Guards the list because Qt calls the message handler on whichever thread logs.
QMutex warningsLock;
QStringList collectedWarnings;
QtMessageHandler previousHandler = nullptr;

void CollectQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool fromQml =
        QByteArray(context.category ? context.category : "").startsWith("qt.qml") ||
        QByteArray(context.category ? context.category : "") == "qml" ||
        message.contains(QLatin1String(".qml:"));
    // Debug and info messages are left out even when they come from QML. A message in another
    // category still counts when it quotes a position such as "Main.qml:12".
    if (type != QtDebugMsg && type != QtInfoMsg && fromQml) {
        QMutexLocker lock(&warningsLock);
        collectedWarnings.append(message);
    }
    if (previousHandler) {
        previousHandler(type, context, message);
    }
}

}  // namespace

ViewHarness::ViewHarness(AppServices::Options options) {
    {
        QMutexLocker lock(&warningsLock);
        collectedWarnings.clear();
    }
    // Installed before the style, fonts and services are set up, so that QML warnings from those
    // steps are collected too.
    previousHandler = qInstallMessageHandler(CollectQmlWarnings);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    Fonts::Load();
    options.dataFolder = data.Path();
    if (!options.seed) {
        options.seed = 7;
    }
    services = std::make_unique<AppServices>(options);
}

ViewHarness::~ViewHarness() {
    // Screen capture lets go of the window first, because the engine owns it and deletes it. The
    // engine goes before the services its QML may still use, and the handler stays until last to
    // catch warnings from the teardown.
    ScreenCapture::SetWindow(nullptr);
    engine.reset();
    services.reset();
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

bool ViewHarness::Start(const QString& firstScene) {
    services->LoadFirstScene(firstScene);
    engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine needs its factory before it loads any QML; one set later could miss the first
    // requests.
    if (networkFactory) {
        engine->setNetworkAccessManagerFactory(networkFactory);
    }
    SpriteImageProvider::Install(*engine);
    engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/core/Main.qml")));
    if (engine->rootObjects().isEmpty()) {
        return false;
    }
    window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
    if (!window) {
        return false;
    }
    Screen::SetSize(window->width(), window->height());
    ScreenCapture::SetWindow(window);
    services->Window().SetWindow(window);
    backKeys = std::make_unique<BackKeyFilter>();
    window->installEventFilter(backKeys.get());
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        return false;
    }
    Frames(2);
    return true;
}

void ViewHarness::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        // Time comes from the count and not from the clock: Frames(60) hands the loop steps that
        // add up to 1.0.
        services->Loop().Tick(1.0 / 60.0);
        QCoreApplication::processEvents();
    }
    if (window) {
        window->update();
        QCoreApplication::processEvents();
    }
}

QImage ViewHarness::Grab() {
    return window ? window->grabWindow() : QImage();
}

QString ViewHarness::ShotsFolder() {
    QString folder = qEnvironmentVariable("DRUMVOLTA_SHOTS_DIR");
    if (folder.isEmpty()) {
        folder = QDir(QCoreApplication::applicationDirPath())
                     .absoluteFilePath(QStringLiteral("../view-shots"));
    }
    QDir().mkpath(folder);
    return folder;
}

QString ViewHarness::SaveShot(const QString& name) {
    const QString path = QDir(ShotsFolder()).filePath(name + QStringLiteral(".png"));
    Grab().save(path);
    return path;
}

namespace {
// Puts an item made by `component` over the whole window; null, with its errors logged, when
// it could not be made.
QQuickItem* PlaceOver(QQuickWindow* window, QQmlComponent& component,
                      const QVariantMap& properties) {
    QObject* object = component.createWithInitialProperties(properties);
    // The cast gives null both when creation failed and when the root object is no visual item; in
    // the second case the object exists and has to be deleted here.
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        for (const QQmlError& error : component.errors()) {
            qWarning().noquote() << error.toString();
        }
        delete object;
        return nullptr;
    }
    // The QObject parent owns the item and deletes it with the window, while the parent item is
    // what gets it drawn. The size is copied once and does not follow a later resize.
    item->setParent(window->contentItem());
    item->setParentItem(window->contentItem());
    item->setSize(window->contentItem()->size());
    return item;
}
}  // namespace

QQuickItem* ViewHarness::ShowView(const QString& file, QObject* controller) {
    if (!engine || !window) {
        return nullptr;
    }
    QQmlComponent component(engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/") + file));
    return PlaceOver(window, component,
                     {{QStringLiteral("controller"), QVariant::fromValue(controller)}});
}

QQuickItem* ViewHarness::ShowQml(const QByteArray& source) {
    if (!engine || !window) {
        return nullptr;
    }
    QQmlComponent component(engine.get());
    component.setData(source, QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/test/Gallery.qml")));
    return PlaceOver(window, component, {});
}

QStringList ViewHarness::Warnings() const {
    QMutexLocker lock(&warningsLock);
    return collectedWarnings;
}

namespace {
// Searches depth first, the item before its children, so with duplicate names the first in child
// order wins.
QQuickItem* FindItem(QQuickItem* item, const QString& objectName) {
    if (item->objectName() == objectName) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = FindItem(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}
}  // namespace

QObject* ViewHarness::Find(const QString& objectName) const {
    return window ? FindItem(window->contentItem(), objectName) : nullptr;
}

bool ViewHarness::Click(const QString& objectName) {
    auto* item = qobject_cast<QQuickItem*>(Find(objectName));
    if (!item || !item->isVisible()) {
        return false;
    }
    // Mapping to the scene takes in the offsets of the parents: an unscaled 40 x 20 item at (100,
    // 50) is clicked at (120, 60). The press goes to the window, so an item lying on top at that
    // point may take it.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QCoreApplication::processEvents();
    return true;
}
