/*
 * Converts and applies the spin speed, picks option colours, and names, writes, deletes and
 * resamples pictures. A stored picture is a pair of files whose small name is derived from the big
 * one, so callers need to keep only the big path. Saving finds a free pair of names and writes
 * both files under one lock; deleting derives the small name again and removes both.
 */
#include "tools/Tools.h"

#include <mutex>

#include "cages/Colors.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Log.h"

namespace {
void SetTimeScale(float scale) {
    if (FrameLoop* loop = FrameLoop::Instance()) {
        loop->SetTimeScale(scale);
    }
}
}  // namespace

QString Tools::SpinSpeedToString(SpinSpeed speed) {
    return speed == SpinSpeed::Fast ? QString(SPIN_SPEED_FAST) : QString(SPIN_SPEED_NORMAL);
}

// Any other text, including an empty one or "Fast" with a capital, falls back to Normal, so an
// unknown stored value does no harm.
Tools::SpinSpeed Tools::StringToSpinSpeed(const QString& text) {
    return text == SPIN_SPEED_FAST ? SpinSpeed::Fast : SpinSpeed::Normal;
}

void Tools::SetFastSpeed() {
    SetTimeScale(2.0f);
}

void Tools::SetNormalSpeed() {
    SetTimeScale(1.0f);
}

Color Tools::GetDefaultOptionColour(int index) {
    const QList<Color>& palette = Colors::GetBallColors();
    // In C++ the remainder of a negative number is negative, so without this step -1 would index
    // before the start of the palette. The palette must not be empty, as its size is the divisor.
    if (index < 0) {
        index = 0;
    }
    return palette.at(index % palette.size());
}

Tools::ImageFilePaths Tools::GetImageFilePathUsingDate(int counter) {
    return GetImageFilePathUsingDate(counter, QDateTime::currentDateTime());
}

// The counter goes before the extension: 2 ends the big name in "-2.png" and the small one in
// "-2_small.png". A negative counter adds nothing.
Tools::ImageFilePaths Tools::GetImageFilePathUsingDate(int counter, const QDateTime& localTime) {
    QString big = Files::DataFolder() + Files::DirectorySeparator() + QStringLiteral("image-") +
                  localTime.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
    if (counter >= 0) {
        big += QLatin1Char('-') + QString::number(counter);
    }
    big += QStringLiteral(".png");
    QString small = GetSmallImageFileNameFromBigImageFilename(big);
    return {big, small};
}

Tools::ImageFilePaths Tools::GetUnusedImageFilePaths() {
    return GetUnusedImageFilePaths(QDateTime::currentDateTime());
}

Tools::ImageFilePaths Tools::GetUnusedImageFilePaths(const QDateTime& localTime) {
    ImageFilePaths paths = GetImageFilePathUsingDate(-1, localTime);
    // Both names must be free, so a leftover small file alone also rules a pair out. The first try
    // has no counter, the next ones end in "-0", "-1" and so on, all with the same localTime.
    for (int counter = 0; Files::Exists(paths.big) || Files::Exists(paths.small); ++counter) {
        paths = GetImageFilePathUsingDate(counter, localTime);
    }
    return paths;
}

QString Tools::SavePicturePair(const Texture& big, const Texture& small) {
    // The names are chosen and taken under one lock, so no other save can pick them between.
    static std::mutex naming;
    // The lock is held until both files are written, because a name counts as taken only once its
    // file exists.
    const std::lock_guard lock(naming);
    const ImageFilePaths paths = GetUnusedImageFilePaths();
    // zlib's fastest level: several times quicker than its default on a photo, for files a
    // sixth larger.
    const auto save = [](const Texture& picture, const QString& path) {
        const QByteArray png = picture.EncodeToPNG(Texture::PNG_FAST_COMPRESSION);
        // An empty encoding means failure and is caught before the write, so it leaves no empty
        // file behind.
        return !png.isEmpty() && Files::WriteBytes(path, png);
    };
    if (!save(big, paths.big)) {
        qCWarning(lcFiles) << "cannot save the picture" << paths.big;
        return {};
    }
    if (!save(small, paths.small)) {
        qCWarning(lcFiles) << "cannot save the small picture" << paths.small;
        // The big file is already on disk here; removing it keeps the rule that a pair exists
        // whole or not at all.
        Files::Delete(paths.big);
        return {};
    }
    return paths.big;
}

QString Tools::GetSmallImageFileNameFromBigImageFilename(const QString& bigPath) {
    const qsizetype dot = bigPath.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        qCWarning(lcFiles) << "picture path without an extension:" << bigPath;
        return bigPath + QStringLiteral("_small");
    }
    return bigPath.left(dot) + QStringLiteral("_small") + bigPath.mid(dot);
}

void Tools::DeleteImageFile(const QString& bigImagePath) {
    // Without this return, an empty path would go on to delete a file called "_small".
    if (bigImagePath.isEmpty()) {
        return;
    }
    // A failure is only logged, so the small file is still tried when the big one cannot be
    // deleted.
    if (!Files::Delete(bigImagePath)) {
        qCWarning(lcFiles) << "cannot delete" << bigImagePath;
    }
    const QString smallPath = GetSmallImageFileNameFromBigImageFilename(bigImagePath);
    if (!Files::Delete(smallPath)) {
        qCWarning(lcFiles) << "cannot delete" << smallPath;
    }
}

bool Tools::SaveTextureAsPng(const Texture& picture, const QString& path) {
    if (picture.IsNull()) {
        return false;
    }
    const QByteArray png = picture.EncodeToPNG();
    if (png.isEmpty()) {
        return false;
    }
    return Files::WriteBytes(path, png);
}

Texture Tools::CreateTexture(int width, int height, const Texture& source, const Color& background,
                             float uMin, float uMax, float vMin, float vMax) {
    if (source.IsNull()) {
        return {};
    }
    // The steps below divide by width - 1 and height - 1, which a side of 1 would make zero.
    if (width < 2 || height < 2) {
        qCWarning(lcPlatform) << "picture too small to sample into:" << width << "x" << height;
        return {};
    }
    Texture result(width, height);
    if (result.IsNull()) {
        return {};
    }
    std::vector<Color32> pixels(std::size_t(width) * std::size_t(height));
    const Color32 backgroundBytes = RoundToColor32(background);
    std::size_t i = 0;
    for (int r = 0; r < height; ++r) {
        // The first row lies exactly on vMin and the last on vMax; columns do the same with u. For
        // a width of 5 and u from -0.5 to 1.5 the columns sample -0.5, 0, 0.5, 1 and 1.5, so the
        // outer two get the background and the middle three the source.
        const float v = (vMax - vMin) * float(r) / float(height - 1) + vMin;
        for (int c = 0; c < width; ++c, ++i) {
            const float u = (uMax - uMin) * float(c) / float(width - 1) + uMin;
            if (u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f) {
                pixels[i] = RoundToColor32(source.GetPixelBilinear(u, v));
            } else {
                pixels[i] = backgroundBytes;
            }
        }
    }
    result.SetPixels32(pixels);
    return result;
}
