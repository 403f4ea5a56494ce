/*
 * Offers QML a question and its two answers: Initialize fills in the content, bindings read the
 * properties again on contentChanged, and a click runs the stored action.
 */
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QString>

#include <functional>

#include "core/PopUpController.h"
#include "platform/Color.h"

// A yes/no question; showing and hiding it is the asking screen's.
class DialogYesNoController : public PopUpController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The asking screen makes its question")
    Q_PROPERTY(QString message READ Message NOTIFY contentChanged)
    Q_PROPERTY(QString yesText READ YesText NOTIFY contentChanged)
    Q_PROPERTY(QString noText READ NoText NOTIFY contentChanged)
    Q_PROPERTY(QColor buttonColor READ ButtonColor NOTIFY contentChanged)
public:
    using Action = std::function<void()>;

    explicit DialogYesNoController(QObject* parent = nullptr);

    // May be called again for another question, replacing the texts, the colour and both actions.
    // The actions are kept until then, also after a click, so what they capture must stay valid
    // that long.
    void Initialize(const QString& message, const QString& buttonYes, const QString& buttonNo,
                    const Color& backgroundColor, Action onYes, Action onNo);

    Q_INVOKABLE void ClickYes();
    Q_INVOKABLE void ClickNo();

    QString Message() const { return message; }
    QString YesText() const { return yesText; }
    QString NoText() const { return noText; }
    QColor ButtonColor() const { return buttonColor; }

signals:
    void contentChanged();

private:
    QString message;
    QString yesText;
    QString noText;
    QColor buttonColor;
    Action onYes;
    Action onNo;
};
