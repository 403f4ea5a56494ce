#pragma once

#include <QtQml/qqmlregistration.h>

#include <functional>

#include "platform/Behaviour.h"

// The full-screen cover over the first screen while the app decides where to go: armed by
// the start screen, it calls back once, on the first frame after it was armed.
class StartCoverController : public Behaviour {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The start screen makes its cover")
    Q_PROPERTY(bool visible READ IsVisible NOTIFY visibleChanged)
public:
    using Callback = std::function<void(StartCoverController*)>;

    explicit StartCoverController(QObject* parent = nullptr);

    void InitializeCallback(Callback callback);
    void Show();
    void Hide();
    bool IsVisible() const { return visible; }
    bool IsArmed() const { return makeChecks; }

signals:
    void visibleChanged();

protected:
    void Update() override;

private:
    void SetVisible(bool value);

    Callback callback;
    bool makeChecks = false;
    qint64 armedInFrame = -1;
    bool visible = false;
};
