#pragma once

#include <QObject>
#include <QString>
#include <memory>

class AudioSource;

// Marks an audio source of a screen as an ambient sound. Screens that have them create these
// as QObject children (at any depth) of their controller before their first frame; the audio
// manager finds them when the screen starts and plays them. No behaviour of its own.
class AmbientSound : public QObject {
    Q_OBJECT
public:
    AmbientSound(QString id, std::shared_ptr<AudioSource> audioSource, bool loop,
                 QObject* parent = nullptr);
    ~AmbientSound() override;

    QString Id() const { return id; }
    bool Loop() const { return loop; }
    const std::shared_ptr<AudioSource>& GetAudioSource() const { return audioSource; }

private:
    std::shared_ptr<AudioSource> audioSource;
    QString id;
    bool loop;
};
