/*
 * Keeps one speech output for the whole program in a guarded pointer that does not own it, so
 * Instance() returns null once that object is destroyed.
 */
#include "platform/SpeechOutput.h"

#include <QPointer>

namespace {

QPointer<SpeechOutput>& Current() {
    static QPointer<SpeechOutput> current;
    return current;
}

}  // namespace

SpeechOutput::~SpeechOutput() = default;

SpeechOutput* SpeechOutput::Instance() {
    return Current().data();
}

void SpeechOutput::SetInstance(SpeechOutput* output) {
    Current() = output;
}

bool SpeechOutput::IsInstanceAvailable() {
    const SpeechOutput* output = Instance();
    return output && output->IsAvailable();
}
