#pragma once

#include <QList>
#include <QString>

#include "platform/SpeechOutput.h"

// Stands in for the app's speech output while it lives: it records every text it is asked to
// read, and can be told that it has no engine.
class RecordingSpeechOutput : public SpeechOutput {
public:
    struct Request {
        QString text;
        QString languageTag;
        bool operator==(const Request&) const = default;
    };

    explicit RecordingSpeechOutput(bool available = true) : available(available) {
        SetInstance(this);
    }
    ~RecordingSpeechOutput() override {
        if (Instance() == this) {
            SetInstance(nullptr);
        }
    }

    bool IsAvailable() const override { return available; }
    void Prepare() override { ++prepares; }
    void Speak(const QString& text, const QString& languageTag) override {
        requests.append({text, languageTag});
    }

    // An engine that fails after the start, as a real one can.
    void SetAvailable(bool value) {
        if (available != value) {
            available = value;
            emit availableChanged();
        }
    }

    QList<Request> requests;
    int prepares = 0;

private:
    bool available;
};
