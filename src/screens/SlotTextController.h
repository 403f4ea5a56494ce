#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

// A line of text between the apps of the apps screen.
class SlotTextController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the apps screen")
    Q_PROPERTY(QString text READ Text NOTIFY textChanged)
public:
    explicit SlotTextController(QObject* parent = nullptr);

    void InitializeSlotText(const QString& value);
    QString Text() const { return text; }

signals:
    void textChanged();

private:
    QString text;
};
