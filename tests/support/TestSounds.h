#pragma once

#include <QByteArray>

// The bytes of a 16-bit mono PCM wav file with a sine tone, as a user's own sound file is.
QByteArray ToneWav(double seconds = 0.5, int rate = 22050);
