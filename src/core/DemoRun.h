#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

#include "platform/Behaviour.h"

// The demo mode: walks the app's main road by itself and saves a screenshot of each step,
// then ends the app. Used by headless runs to show what the app looks like.
class DemoRun : public Behaviour {
    Q_OBJECT
public:
    using Capture = std::function<bool(const QString& path)>;

    DemoRun(QString folder, Capture capture, QObject* parent = nullptr);

    const QStringList& SavedShots() const { return saved; }
    bool IsFinished() const { return finished; }

protected:
    void Start() override;

private:
    Routine Walk();
    Routine Shot(const QString& name);
    // The cage editor on the last cage, and a photo framed for its picture.
    Routine EditLastCage();
    // The first ball of the cage editor in the ball editor, with the sound chooser.
    Routine EditFirstBall();
    // A photo-like picture to frame, written to a folder of the demo's own.
    QString WriteDemoPhoto();
    // The spin screen full screen for a room, its board half filled.
    Routine PresenterView();
    Routine FastCages();
    Routine SettingsInAnotherLanguage();
    Routine InformationScreens();

    QString folder;
    QTemporaryDir photoFolder;
    Capture capture;
    QStringList saved;
    int step = 0;
    bool finished = false;
};
