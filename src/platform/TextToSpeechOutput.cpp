#include "platform/TextToSpeechOutput.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QPointer>
#include <QTextToSpeech>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Log.h"

namespace {

// How long the app's exit waits for an engine that is still busy starting.
constexpr int STOP_WAIT_MS = 1000;

// The engine's locale for a language: the tag's own when the engine has it, else another
// of the same language (and script), else none.
std::optional<QLocale> LocaleFor(const QList<QLocale>& available, const QString& languageTag) {
    const QLocale wanted(languageTag);
    std::optional<QLocale> sameLanguage;
    for (const QLocale& locale : available) {
        if (locale.language() != wanted.language()) {
            continue;
        }
        if (locale == wanted) {
            return locale;
        }
        const bool scriptMatches = locale.script() == wanted.script();
        if (!sameLanguage || (scriptMatches && sameLanguage->script() != wanted.script())) {
            sameLanguage = locale;
        }
    }
    return sameLanguage;
}

// The installed engines, the one with voices for most languages first: speech-dispatcher
// speaks every language of the app, flite English alone. Qt lists them in no fixed order.
QStringList EnginesInOrder() {
    QStringList names = QTextToSpeech::availableEngines();
    names.sort();
    if (names.removeAll(QStringLiteral("speechd")) > 0) {
        names.prepend(QStringLiteral("speechd"));
    }
    return names;
}

}  // namespace

// Owns the engine on the speech thread; every call comes queued from the main thread.
class TextToSpeechOutput::Worker : public QObject {
public:
    // Called on the speech thread when no engine would start.
    std::function<void()> onFailed;

    bool EnsureEngine() {
        if (tried) {
            return engine != nullptr;
        }
        tried = true;
        for (const QString& name : EnginesInOrder()) {
            auto candidate = std::make_unique<QTextToSpeech>(name);
            if (candidate->state() != QTextToSpeech::Error) {
                qCInfo(lcAudio) << "speech engine" << name << "ready";
                engine = std::move(candidate);
                return true;
            }
            qCWarning(lcAudio) << "speech engine" << name
                               << "did not start:" << candidate->errorString();
        }
        if (onFailed) {
            onFailed();
        }
        return false;
    }

    void Speak(const QString& text, const QString& languageTag) {
        if (!EnsureEngine()) {
            return;
        }
        if (languageTag != currentTag) {
            currentTag = languageTag;
            // Without a voice of the language the engine's own voice reads it.
            if (const std::optional<QLocale> locale =
                    LocaleFor(engine->availableLocales(), languageTag)) {
                engine->setLocale(*locale);
            } else {
                qCInfo(lcAudio) << "no speech voice for" << languageTag;
            }
        }
        // A new text cuts the one still being read: the room hears the latest draw.
        engine->say(text);
    }

private:
    std::unique_ptr<QTextToSpeech> engine;
    bool tried = false;
    QString currentTag;
};

TextToSpeechOutput::TextToSpeechOutput(QObject* parent) : SpeechOutput(parent) {
    available = !QTextToSpeech::availableEngines().isEmpty();
    if (!available) {
        qCInfo(lcAudio) << "no speech engine installed; results are not read aloud";
        return;
    }
    thread = new QThread();
    thread->setObjectName(QStringLiteral("speech"));
    worker = new Worker();
    // The news goes to the main thread, where the output lives (if it still does).
    const QPointer<TextToSpeechOutput> self(this);
    worker->onFailed = [self] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {
            if (self) {
                self->OnEngineFailed();
            }
        });
    };
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
}

TextToSpeechOutput::~TextToSpeechOutput() {
    if (!thread) {
        return;
    }
    thread->quit();
    if (thread->wait(QDeadlineTimer(STOP_WAIT_MS))) {
        delete thread;
    } else {
        // An engine stuck in its start: leave it to the end of the process rather than hang.
        qCWarning(lcAudio) << "the speech engine did not stop in time";
    }
}

void TextToSpeechOutput::Prepare() {
    if (available && worker) {
        QMetaObject::invokeMethod(worker, [w = worker] { w->EnsureEngine(); });
    }
}

void TextToSpeechOutput::Speak(const QString& text, const QString& languageTag) {
    if (!available || !worker || text.isEmpty()) {
        return;
    }
    QMetaObject::invokeMethod(worker, [w = worker, text, languageTag] { w->Speak(text, languageTag); });
}

void TextToSpeechOutput::OnEngineFailed() {
    if (available) {
        available = false;
        emit availableChanged();
    }
}
