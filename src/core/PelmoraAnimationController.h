#pragma once

#include <QObject>

#include <functional>

// Carried by an animated overlay: its animation reports its end here.
class PelmoraAnimationController {
public:
    using Callback = std::function<void(QObject* overlay)>;

    explicit PelmoraAnimationController(QObject* overlay) : overlay(overlay) {}

    void InitializeAnimation(Callback onFinish) { onFinishCallback = std::move(onFinish); }

    void OnAnimationFinished() {
        if (onFinishCallback) {
            // The callback may destroy the overlay, and with it this controller.
            Callback callback = onFinishCallback;
            callback(overlay);
        }
    }

private:
    QObject* overlay;
    Callback onFinishCallback;
};
