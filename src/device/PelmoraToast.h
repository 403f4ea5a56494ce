#pragma once

#include <QString>
#include <deque>

#include "platform/Behaviour.h"

// Short messages at the bottom of the screen. Requests queue up and are shown one after
// another, each with its own message and duration; the app's window shows the current one
// through the `message` and `visible` properties. Long-lived: the first one is Instance and
// a later one destroys itself.
class PelmoraToast : public Behaviour {
    Q_OBJECT
    Q_PROPERTY(QString message READ Message NOTIFY messageChanged)
    Q_PROPERTY(bool visible READ IsVisible NOTIFY visibleChanged)
public:
    static constexpr double SHORT_SECONDS = 2.0;
    static constexpr double LONG_SECONDS = 3.5;
    // A moment between two toasts, so the view can let the first one go before the next.
    static constexpr double GAP_SECONDS = 0.25;

    explicit PelmoraToast(QObject* parent = nullptr);
    ~PelmoraToast() override;

    static PelmoraToast* Instance();

    // Returns at once; the message shows as soon as the toasts before it have gone.
    Q_INVOKABLE void ShowToast(const QString& message, bool shortToast);

    QString Message() const { return message; }
    bool IsVisible() const { return visible; }
    int PendingCount() const { return static_cast<int>(pending.size()); }

signals:
    void messageChanged();
    void visibleChanged();

protected:
    void Update() override;

private:
    struct Request {
        QString message;
        double seconds;
    };
    static double Now();
    void ShowNext(double now);
    void SetVisible(bool value);

    std::deque<Request> pending;
    QString message;
    bool visible = false;
    double hideAt = 0.0;
    double nextAllowedAt = 0.0;
    bool duplicate = false;
};
