/*
 * Builds a window that tells the user why the app can't run, with a QML engine of its own. The two
 * public methods pick the heading and message, and Show loads the window with them. The caller
 * must keep the returned engine, since the window goes away with it.
 */
#include "core/NoticeWindow.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QVariantMap>

#include "core/StoreMessages.h"
#include "text/AppTextProvider.h"
#include "text/TextTable.h"

namespace {

QString Text(const char* id, PelmoraLanguage language) {
    // The language is passed in, so the lookup asks no app controller for the current one.
    return AppTextProvider::Table().Text(QString::fromLatin1(id), language);
}

}  // namespace

std::unique_ptr<QQmlApplicationEngine> NoticeWindow::ShowFolderInUse(const QString& folder,
                                                                     PelmoraLanguage language) {
    return Show(Text("FolderInUseTitle", language), Text("FolderInUseMessage", language), folder,
                language);
}

std::unique_ptr<QQmlApplicationEngine> NoticeWindow::ShowStoreFailure(
    PreferenceStore::Failure failure, const QString& folder, PelmoraLanguage language) {
    return Show(StoreMessages::OpenFailureTitle(language),
                StoreMessages::OpenFailureReason(failure, language), folder, language);
}

std::unique_ptr<QQmlApplicationEngine> NoticeWindow::Show(const QString& heading,
                                                          const QString& message,
                                                          const QString& folder,
                                                          PelmoraLanguage language) {
    auto engine = std::make_unique<QQmlApplicationEngine>();
    // Lets the engine find the QML modules built into the app's resources.
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Must come before load, because the root object gets these values while it is being created.
    engine->setInitialProperties({{QStringLiteral("heading"), heading},
                                  {QStringLiteral("message"), message},
                                  {QStringLiteral("folderLabel"), Text("FolderInUseFolder", language)},
                                  {QStringLiteral("folder"), QDir::toNativeSeparators(folder)},
                                  {QStringLiteral("closeText"), Text("FolderInUseClose", language)}});
    engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/core/NoticeWindow.qml")));
    // A failed load shows only as an empty root list; returning null then also frees the engine.
    if (engine->rootObjects().isEmpty()) {
        return nullptr;
    }
    return engine;
}
