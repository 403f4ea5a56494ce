#include "core/NoticeWindow.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QVariantMap>

#include "text/AppTextProvider.h"
#include "text/TextTable.h"

std::unique_ptr<QQmlApplicationEngine> NoticeWindow::ShowFolderInUse(const QString& folder,
                                                                     PelmoraLanguage language) {
    const TextTable& texts = AppTextProvider::Table();
    const auto text = [&](const char* id) { return texts.Text(QString::fromLatin1(id), language); };
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->setInitialProperties({{QStringLiteral("heading"), text("FolderInUseTitle")},
                                  {QStringLiteral("message"), text("FolderInUseMessage")},
                                  {QStringLiteral("folderLabel"), text("FolderInUseFolder")},
                                  {QStringLiteral("folder"), QDir::toNativeSeparators(folder)},
                                  {QStringLiteral("closeText"), text("FolderInUseClose")}});
    engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/core/NoticeWindow.qml")));
    if (engine->rootObjects().isEmpty()) {
        return nullptr;
    }
    return engine;
}
