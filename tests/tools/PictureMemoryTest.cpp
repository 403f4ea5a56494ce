/*
 * Measures how much memory it takes to load very large or unusual pictures. Each picture is
 * written to disk and loaded by a separate child process, which prints the resulting size and its
 * peak memory; the parent then checks both against the expected result and a bound based on the
 * file size.
 */
#include <gtest/gtest.h>

#include "TestChild.h"
#include "TestPictures.h"

#include <QFileInfo>
#include <QUrl>
#include <cstdio>
#include <iostream>

#include "TempDataDir.h"
#include "platform/Files.h"
#include "tools/PelmoraTextureTools.h"

namespace {

// Loads the picture at arguments[0] as every screen does; prints what came out.
int LoadOnePicture(const QStringList& arguments) {
    // value(0) gives an empty path when no argument was passed, which prints 0x0 instead of
    // failing on the index.
    const Texture picture = PelmoraTextureTools::LoadTexture(arguments.value(0),
                                                             ExifOrientation::ORIENTATION_NORMAL);
    std::printf("picture: %dx%d\n", picture.IsNull() ? 0 : picture.Width(),
                picture.IsNull() ? 0 : picture.Height());
    ReportPeakMemory();
    return 0;
}
// The initialiser registers the child before main runs, so the new process can find it by name.
[[maybe_unused]] const bool kLoadOnePictureRegistered =
    RegisterTestChild("load-one-picture", LoadOnePicture);

// Hostile pictures decode in a fresh process within twice the file's size plus 300 MB of
// peak memory: refused from their headers, or decoded scaled down.
TEST(PictureMemoryTest, HostilePicturesStayWithinTheMemoryBound) {
    TempDataDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
        const char* result;
    } cases[] = {
        {"progressive-45000.jpg", TestPictures::FlatJpeg(45000, 45000, true, false), "0x0"},
        {"colour-20000.jpg", TestPictures::FlatJpeg(20000, 20000, false), "4096x4096"},
        {"progressive-8000.jpg", TestPictures::FlatJpeg(8000, 8000, true), "0x0"},
        {"local-picture.png",
         TestPictures::SvgShowing(QUrl::fromLocalFile(dir.File(QStringLiteral("secret.png")))
                                      .toString()),
         "0x0"},
    };
    // The referenced picture really exists, so 0x0 can't be explained by a missing file.
    ASSERT_TRUE(Files::WriteBytes(dir.File(QStringLiteral("secret.png")),
                                  TestPictures::RandomTexture(64, 64, 4, true).EncodeToPNG()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.File(QString::fromLatin1(c.name));
        ASSERT_TRUE(Files::WriteBytes(path, c.bytes));
        // Peak memory never falls within a process, so a shared one would carry one case's peak
        // into the next.
        const TestChildRun run = RunTestChild("load-one-picture", {path});
        ASSERT_TRUE(run.finished && !run.crashed) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.output.contains(QStringLiteral("picture: ") + QLatin1String(c.result)))
            << run.output.toStdString();
        // A 1 MB file may use 302 MB, or 309248 kB.
        const qint64 boundKilobytes = (2 * c.bytes.size() + 300LL * 1024 * 1024) / 1024;
        // Without this, a peak that was not reported would pass the upper bound as zero.
        ASSERT_GT(run.peakKilobytes, 0) << run.output.toStdString();
        EXPECT_LE(run.peakKilobytes, boundKilobytes);
        std::cout << c.name << " (" << c.bytes.size() << " bytes): peak " << run.peakKilobytes / 1024
                  << " MB\n";
        RecordProperty(c.name, std::to_string(run.peakKilobytes) + " kB");
    }
}

}  // namespace
