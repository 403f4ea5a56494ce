/*
 * Holds two scene names and compares pairs without regard to direction.
 */
#pragma once

#include <QString>

// A pair of scene names; a listed transition matches in both directions.
class SceneTransition {
public:
    SceneTransition(QString sceneFrom, QString sceneTo)
        : sceneFrom(std::move(sceneFrom)), sceneTo(std::move(sceneTo)) {}

    const QString& SceneFrom() const { return sceneFrom; }
    const QString& SceneTo() const { return sceneTo; }

    bool Matches(const SceneTransition* other) const {
        // Null counts as no match, so a caller without a current transition needs no check of its
        // own.
        if (!other) {
            return false;
        }
        // Start to Spin matches Spin to Start, but not Start to Settings.
        return (sceneFrom == other->sceneFrom && sceneTo == other->sceneTo) ||
               (sceneTo == other->sceneFrom && sceneFrom == other->sceneTo);
    }

private:
    QString sceneFrom;
    QString sceneTo;
};
