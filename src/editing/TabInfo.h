#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <QString>

// One tab button of a tabbed overlay: its label, and how its active image and border show
// whether it is the open tab.
class TabInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Tab frames make their tabs")
    Q_PROPERTY(QString text READ Text NOTIFY changed)
    Q_PROPERTY(QString iconName READ IconName CONSTANT)
    Q_PROPERTY(QColor activeImageColor READ ActiveImageColor NOTIFY changed)
    Q_PROPERTY(QColor textColor READ TextColor NOTIFY changed)
    Q_PROPERTY(bool activeBorderVisible READ ActiveBorderVisible NOTIFY changed)
public:
    // `textId` may be empty for a tab shown by its icon alone; `iconName` tells the view
    // which icon to draw.
    explicit TabInfo(const QString& textId, const QString& iconName, QObject* parent = nullptr);

    QString TextId() const { return textId; }
    QString Text() const;
    QString IconName() const { return iconName; }
    QColor ActiveImageColor() const { return activeImageColor; }
    QColor TextColor() const { return textColor; }
    bool ActiveBorderVisible() const { return activeBorderVisible; }

    // The open tab is drawn in opaque white, the others in white at 160/255.
    void SetActive(bool active);

signals:
    void changed();

private:
    QString textId;
    QString iconName;
    QColor activeImageColor;
    QColor textColor;
    bool activeBorderVisible = false;
};
