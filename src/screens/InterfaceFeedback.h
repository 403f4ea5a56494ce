#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QString>

#include "core/InterfaceScene.h"

// The feedback screen behind the start screen's heart: rate the app, or write to its maker.
// Either one means the user has answered, so the heart does not come back.
class InterfaceFeedback : public InterfaceScene {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the scene manager")
    Q_PROPERTY(QString imageFeedback READ ImageFeedback NOTIFY imageFeedbackChanged)
    Q_PROPERTY(QColor backgroundColor READ BackgroundColor CONSTANT)
public:
    explicit InterfaceFeedback(QObject* parent = nullptr);

    void Initialize();
    Q_INVOKABLE void OnRate();
    Q_INVOKABLE void OnContact();
    void RemoveFeedbackHeart();
    Q_INVOKABLE void OnClickBack();
    void OnSceneBack() override { OnClickBack(); }

    // The name of the icon the screen shows.
    QString ImageFeedback() const { return imageFeedback; }
    QColor BackgroundColor() const { return backgroundColor; }

signals:
    void imageFeedbackChanged();

protected:
    void Start() override;

private:
    QString imageFeedback;
    QColor backgroundColor;
};
