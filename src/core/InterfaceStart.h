#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>

#include "core/InterfaceScene.h"
#include "core/StartCoverController.h"
#include "platform/Routine.h"

// The start screen: play, settings and the feedback heart.
class InterfaceStart : public InterfaceScene {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are made by the scene manager")
    Q_PROPERTY(QColor backgroundColor READ BackgroundColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor panelColor READ PanelColor NOTIFY appearanceChanged)
    Q_PROPERTY(bool feedbackHeartVisible READ FeedbackHeartVisible NOTIFY appearanceChanged)
    Q_PROPERTY(StartCoverController* cover READ Cover CONSTANT)
    // The screen's decorative motion (the turning drum, the breathing play button): it runs
    // for a while after the screen starts, then rests, so that a screen nobody touches draws
    // nothing.
    Q_PROPERTY(bool attracting READ Attracting NOTIFY attractingChanged)
public:
    static constexpr double ATTRACT_SECONDS = 4.0;

    explicit InterfaceStart(QObject* parent = nullptr);

    bool IsInterfaceStart() const override { return true; }

    Q_INVOKABLE void ClickPlay();
    Q_INVOKABLE void ClickSettings();
    Q_INVOKABLE void OnClickFeedback();
    void ShowFeedbackHeart(bool show);
    // Run once per app run by the start cover: consent first, then the start screen or,
    // when the user turned it off, straight on to the cage list.
    void ProcessInitialRedirects(StartCoverController* startCoverController);
    StartCoverController* Cover() const { return cover; }

    QColor BackgroundColor() const { return backgroundColor; }
    QColor PanelColor() const { return panelColor; }
    bool FeedbackHeartVisible() const { return feedbackHeartVisible; }
    bool Attracting() const { return attracting; }

signals:
    void appearanceChanged();
    void attractingChanged();

protected:
    void Start() override;
    void Update() override;

private:
    Routine Attract();

    QColor backgroundColor;
    QColor panelColor;
    bool feedbackHeartVisible = false;
    bool attracting = true;
    StartCoverController* cover = nullptr;
};
