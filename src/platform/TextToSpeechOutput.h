#pragma once

#include <QString>

#include "platform/SpeechOutput.h"

class QThread;

// Reads texts aloud through Qt's text-to-speech engines (speech-dispatcher, flite). The
// engine lives on a thread of its own: starting one can take seconds (speech-dispatcher is
// started on first use) and a busy or hung engine must never hold up a frame.
class TextToSpeechOutput : public SpeechOutput {
    Q_OBJECT
public:
    explicit TextToSpeechOutput(QObject* parent = nullptr);
    ~TextToSpeechOutput() override;

    // True while an engine is installed and none has failed to start.
    bool IsAvailable() const override { return available; }
    void Prepare() override;
    void Speak(const QString& text, const QString& languageTag) override;

private:
    class Worker;
    void OnEngineFailed();

    QThread* thread = nullptr;
    Worker* worker = nullptr;
    bool available = false;
};
