/*
 * Gives the scene names one shared definition, so registration and scene changes can use the same
 * text.
 */
#pragma once

#include <QString>

// The scene names of the app.
namespace Scenes {
// PelmoraApp holds its own constant with this same text, so the two must change together.
inline const QString START = QStringLiteral("Start");
inline const QString CAGELIST = QStringLiteral("CageList");
inline const QString EDITCAGE = QStringLiteral("EditCage");
inline const QString EDITBALL = QStringLiteral("EditBall");
inline const QString FASTCAGE = QStringLiteral("FastCage");
inline const QString STOCKCAGELIST = QStringLiteral("StockCageList");
inline const QString SPIN = QStringLiteral("Spin");
inline const QString IMPORT = QStringLiteral("Import");
inline const QString SETTINGS = QStringLiteral("Settings");
inline const QString ABOUT = QStringLiteral("About");
// This name and the two below also repeat PelmoraApp's constants; differing texts would name
// different scenes.
inline const QString GDPR_SCENE_NAME = QStringLiteral("Agreement");
inline const QString FEEDBACK_SCENE_NAME = QStringLiteral("Feedback");
inline const QString APPS_SCENE_NAME = QStringLiteral("Apps");
}  // namespace Scenes
