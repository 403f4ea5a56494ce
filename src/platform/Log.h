#pragma once

#include <QLoggingCategory>

// Logging categories of the platform layer and of the system. Enable a category with
// QT_LOGGING_RULES, e.g. "drumvolta.store.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcScenes)
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcCages)
Q_DECLARE_LOGGING_CATEGORY(lcFiles)
Q_DECLARE_LOGGING_CATEGORY(lcPhysics)
Q_DECLARE_LOGGING_CATEGORY(lcText)
