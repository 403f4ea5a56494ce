#pragma once

#include <QObject>
#include <QString>

// Reads texts aloud. The app holds one, made by its main; without one, or while it reports
// itself unavailable, nothing is read and the switches that turn reading on stay hidden.
// Tests put a recording stand-in in its place.
class SpeechOutput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SpeechOutput() override;

    // The output the app reads with; none when it has none.
    static SpeechOutput* Instance();
    static void SetInstance(SpeechOutput* output);
    // True when there is an output and it can speak.
    static bool IsInstanceAvailable();

    virtual bool IsAvailable() const = 0;
    // Gets the engine ready ahead of the first text, without waiting for it.
    virtual void Prepare() {}
    // Asks for `text` to be read in the language of `languageTag` (a BCP 47 tag such as "en",
    // "es" or "zh-Hans"), in a voice of that language where the engine has one. Returns at
    // once; the reading happens elsewhere.
    virtual void Speak(const QString& text, const QString& languageTag) = 0;

signals:
    // IsAvailable() changed (an engine that failed to start is found out late).
    void availableChanged();
};
