#pragma once

#include <QDateTime>
#include <QLatin1String>
#include <QString>

#include "platform/Color.h"
#include "platform/Texture.h"

// The cage app's own static tools: spin speed, option colours, picture files.
class Tools {
public:
    Tools() = delete;

    enum class SpinSpeed { Normal = 0, Fast = 1 };

    static constexpr QLatin1String SPIN_SPEED_NORMAL{"normal"};
    static constexpr QLatin1String SPIN_SPEED_FAST{"fast"};

    static QString SpinSpeedToString(SpinSpeed speed);
    // Fast only for exactly "fast".
    static SpinSpeed StringToSpinSpeed(const QString& text);

    // The global time scale: 2 while a cage spins fast, 1 otherwise. Without a frame loop
    // (some tests) nothing happens.
    static void SetFastSpeed();
    static void SetNormalSpeed();

    // The ball palette's colour for an option index, cycling; negative counts as 0.
    static Color GetDefaultOptionColour(int index);

    struct ImageFilePaths {
        QString big;
        QString small;
    };
    // A new picture pair in the data folder named after the local time to the second, with
    // "-" and the counter when it is 0 or more (callers making several pictures within one
    // second pass distinct counters).
    static ImageFilePaths GetImageFilePathUsingDate(int counter);
    static ImageFilePaths GetImageFilePathUsingDate(int counter, const QDateTime& localTime);
    // A new pair that no file holds yet: the name without a counter, or, when a picture of the
    // same second has it, the first free counter from 0 on. A single new picture takes this,
    // so two pictures made within one second never share a file.
    static ImageFilePaths GetUnusedImageFilePaths();
    static ImageFilePaths GetUnusedImageFilePaths(const QDateTime& localTime);
    // Saves a picture and its small companion under GetUnusedImageFilePaths, each written
    // through a temporary file and a rename. The big path, or "" when either cannot be
    // written; then neither file is left. Safe on any thread: saves running at the same time
    // get different names.
    static QString SavePicturePair(const Texture& big, const Texture& small);
    // The big path with "_small" before its last ".".
    static QString GetSmallImageFileNameFromBigImageFilename(const QString& bigPath);
    // Deletes the big picture and its small companion; missing files are fine.
    static void DeleteImageFile(const QString& bigImagePath);

    // Writes the picture as PNG, creating or replacing the file; false when there is no
    // picture, it cannot be encoded or the file cannot be written.
    static bool SaveTextureAsPng(const Texture& picture, const QString& path);

    // A width x height picture of the source's region u in uMin..uMax, v in vMin..vMax
    // (v = 0 is the bottom), sampled bilinearly; pixels outside the source get the
    // background. None without a source or with a side below 2.
    static Texture CreateTexture(int width, int height, const Texture& source,
                                 const Color& background, float uMin, float uMax, float vMin,
                                 float vMax);
};
