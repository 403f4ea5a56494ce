#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

#include "screens/AppInfo.h"

// An app of the apps screen: its icon, name and description, and a button to its store page.
class SlotAppController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the apps screen")
    Q_PROPERTY(QString imageIcon READ ImageIcon NOTIFY appInfoChanged)
    Q_PROPERTY(QString textName READ TextName NOTIFY appInfoChanged)
    Q_PROPERTY(QString textDescription READ TextDescription NOTIFY appInfoChanged)
public:
    explicit SlotAppController(QObject* parent = nullptr);

    void InitializeSlotApp(const AppInfo& info);
    // Opens the app's page in the phone store.
    Q_INVOKABLE void OnClick();

    const AppInfo& Info() const { return appInfo; }
    QString ImageIcon() const { return appInfo.image; }
    QString TextName() const { return appInfo.name; }
    QString TextDescription() const { return appInfo.description; }

signals:
    void appInfoChanged();

private:
    AppInfo appInfo;
};
