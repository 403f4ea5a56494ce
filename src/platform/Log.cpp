/*
 * Defines the logging categories the other sources write to. Each starts at QtInfoMsg, so debug
 * messages stay hidden until a logging rule enables them, while info and warnings show.
 */
#include "platform/Log.h"

Q_LOGGING_CATEGORY(lcPlatform, "drumvolta.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStore, "drumvolta.store", QtInfoMsg)
Q_LOGGING_CATEGORY(lcScenes, "drumvolta.scenes", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAudio, "drumvolta.audio", QtInfoMsg)
Q_LOGGING_CATEGORY(lcApp, "drumvolta.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCages, "drumvolta.cages", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFiles, "drumvolta.files", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPhysics, "drumvolta.physics", QtInfoMsg)
Q_LOGGING_CATEGORY(lcText, "drumvolta.text", QtInfoMsg)
