/*
 * Checks the cage file in both directions: what an export writes, line by line, and what an import
 * makes of that text, often after an edit. The usual path builds a UserCage, exports it into the
 * phone's data folder, puts the text outside that folder and lets RunImport drive the reader over
 * frames until it has an ImportOutcome. CageFilePhone holds one phone's folders and sound gallery,
 * and replacing it in the middle of a test gives a phone that knows none of the earlier sounds.
 * Imported pictures and sounds wait in a staging folder until the cage is stored, so the tests
 * look at files in both places.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTime>
#include <functional>

#include "CageFilePhone.h"
#include "TestSounds.h"
#include "audio/AudioElement.h"
#include "audio/DrumvoltaResultAudioElement.h"
#include "cages/UserCageBall.h"
#include "core/PelmoraApp.h"
#include "platform/Base64.h"
#include "platform/Texture.h"
#include "platform/WorkerTask.h"
#include "tools/PelmoraColorTools.h"
#include "tools/PelmoraTools.h"
#include "tools/Tools.h"

namespace {

using Id = ResultTextAlignment::Id;

// Makes the file name function callable from a test, which can then pass a chosen time and compare
// the whole name.
struct Exporter : UserCageImporterExporter {
    using UserCageImporterExporter::GetExportedCageFilename;
};

// User sound ids have no "Stock/" in front, so a ball's sound line shows which kind of sound it
// names.
const char* const kUserSoundId = "0123456789abcdef0123456789abcdef";
const char* const kOtherSoundId = "fedcba9876543210fedcba9876543210";

// Splitting keeps empty pieces, so a newline at the end of the file would appear as an extra empty
// element and fail a comparison of the whole list.
QList<QByteArray> Lines(const QByteArray& text) {
    return text.split('\n');
}

QByteArray ReadAll(const QString& path) {
    return Files::ReadBytes(path);
}

// Only text, colour and sound must be given. A null sound is allowed: the export then names
// Stock/Tada for that ball, as the Dice example shows.
std::shared_ptr<UserCageBall> Ball(const QString& text, const Color& colour,
                                   std::shared_ptr<AudioElement> sound, const QString& picture = {},
                                   Id alignment = Id::Middle, int copies = 1,
                                   const QString& textColour = QStringLiteral("000000")) {
    return std::make_shared<UserCageBall>(text, colour, picture, std::move(sound), alignment,
                                          copies, textColour);
}

// Takes the name without its prefix: Stock("Tada") is the sound that the file calls Stock/Tada.
std::shared_ptr<AudioElement> Stock(const char* name) {
    return DrumvoltaAudioManager::GetResultStockSoundByName(QString::fromLatin1(name));
}

class CageFileTest : public ::testing::Test {
protected:
    // The version goes into the file, so it is pinned before each test; both the expected Dice
    // lines and the edit that empties the appversion line contain 7.3.1 literally.
    void SetUp() override { PelmoraApp::SetCurrentVersionForTesting(QStringLiteral("7.3.1")); }
    void TearDown() override { PelmoraApp::SetCurrentVersionForTesting(QString()); }

    // A white cage "Dice" with two red balls 1 and 2: the file's textbook example.
    static std::shared_ptr<UserCage> Dice() {
        // The edit table further down searches the exported text for literal lines of this cage,
        // such as "order:0,1" or "ball0numcopies:1". If the name, colours or ball count change
        // here, those searches find nothing and the edits leave the text as it was.
        const Color red{1.0f, 0.0f, 0.0f, 1.0f};
        UserCage::BallList balls{Ball(QStringLiteral("1"), red, nullptr),
                                 Ball(QStringLiteral("2"), red, nullptr)};
        return std::make_shared<UserCage>(QStringLiteral("Dice"), balls, QString(),
                                          QStringLiteral("FFFFFF"));
    }

    QString ExportDice() { return UserCageImporterExporter().CreateSharedCageFile(Dice()); }

    // Writes `text` as a file to import, outside the data folder.
    QString FileWith(const QByteArray& text, const QString& name = QStringLiteral("in.vqx")) {
        // Calls with the default name write to the same path, so two texts needed at once must be
        // given different names.
        const QString path = phone->Outside(name);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so does not
        // compile in a function that returns one.
        EXPECT_TRUE(Files::WriteBytes(path, text));
        return path;
    }

    std::shared_ptr<AudioElement> AddUserSound(const char* id, const QString& name,
                                               const QByteArray& contents, const QString& ext) {
        // The file is named after the friendly name, for example Bell.wav. It therefore stays out
        // of the "sound-" files that tests count to see what an import wrote. The result can be
        // null, so callers assert on it before use.
        const QString path = phone->DataFolder() + "/" + name + "." + ext;
        EXPECT_TRUE(Files::WriteBytes(path, contents));
        return phone->Audio().AddNewSoundToExternalGallery(name, path, QString::fromLatin1(id));
    }

    FrameLoop loop;
    // Tests that change phones call reset() before make_unique. A plain assignment would construct
    // the new phone while the old one still exists, and two phones would be alive together. The
    // loop is declared first, so it outlives whichever phone is current.
    std::unique_ptr<CageFilePhone> phone = std::make_unique<CageFilePhone>();
};

TEST_F(CageFileTest, DiceExampleLineByLine) {
    const QString path = ExportDice();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(phone->DataFolder()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(path).fileName().contains(
        QRegularExpression(QStringLiteral("^drumvolta_\\d{14}\\.vqx$"))));
    const QByteArray text = ReadAll(path);
    // The fixed order is five header lines, then name, colour, ball count and order, then seven
    // lines for each ball, and the cage's own picture last: 5 + 4 + 2 * 7 + 1 = 24 lines. Texts
    // are Base64, so a newline or colon in a name cannot break the line format. Colours get FF for
    // alpha at the end, 000000 becoming 000000FF.
    const QList<QByteArray> expected = {"app:es.pelmora.drumvolta",
                                        "fileformat:v1",
                                        "data:cage",
                                        "appversion:7.3.1",
                                        "platform:android",
                                        "name:RGljZQ==",
                                        "color:FFFFFFFF",
                                        "numberofballs:2",
                                        "order:0,1",
                                        "ball0text:MQ==",
                                        "ball0color:FF0000FF",
                                        "ball0picture:",
                                        "ball0sound:Stock/Tada",
                                        "ball0resulttextalignment:middle",
                                        "ball0numcopies:1",
                                        "ball0textcolor:000000FF",
                                        "ball1text:Mg==",
                                        "ball1color:FF0000FF",
                                        "ball1picture:",
                                        "ball1sound:Stock/Tada",
                                        "ball1resulttextalignment:middle",
                                        "ball1numcopies:1",
                                        "ball1textcolor:000000FF",
                                        "picture:"};
    EXPECT_EQ(Lines(text), expected);
    // With no newline at the end, anything appended to the text becomes part of the cage picture's
    // value; the CagePictureNotBase64 edit relies on this.
    EXPECT_FALSE(text.endsWith('\n'));
    EXPECT_FALSE(text.startsWith("\xEF\xBB\xBF"));
}

TEST_F(CageFileTest, NoCageWritesNothing) {
    EXPECT_TRUE(UserCageImporterExporter().CreateSharedCageFile(nullptr).isEmpty());
    // A null cage has to give an empty path and also leave no half-made file behind.
    EXPECT_TRUE(phone->DataFiles(QStringLiteral("drumvolta_")).isEmpty());
}

TEST_F(CageFileTest, ExportNameAtAKnownTime) {
    const QDateTime at(QDate(2024, 1, 31), QTime(17, 45, 2));
    EXPECT_EQ(Exporter::GetExportedCageFilename(at), "drumvolta_20240131174502.vqx");
    // One-digit hours, minutes and seconds keep a leading zero, 7:05:09 becoming 070509. The stamp
    // therefore keeps its 14 digits and the names sort by time.
    EXPECT_EQ(Exporter::GetExportedCageFilename(QDateTime(QDate(2024, 12, 1), QTime(7, 5, 9))),
              "drumvolta_20241201070509.vqx");
}

TEST_F(CageFileTest, UserSoundsAreEmbeddedOnceInFirstUseOrder) {
    // These contents are not real sounds. The export embeds the bytes as they are, and this test
    // does not import them again.
    const auto first = AddUserSound(kUserSoundId, QStringLiteral("Bell"), "RIFFbell", "wav");
    const auto second = AddUserSound(kOtherSoundId, QStringLiteral("Horn"), "ID3horn", "mp3");
    ASSERT_TRUE(first && second);
    const Color c = Color::White();
    // Used as: second, stock, first, second: two entries, "second" first.
    UserCage::BallList balls{Ball("a", c, second), Ball("b", c, Stock("Booo")), Ball("c", c, first),
                             Ball("d", c, second)};
    const auto cage = std::make_shared<UserCage>("S", balls, QString(), "FFFFFF");
    const QList<QByteArray> lines =
        Lines(ReadAll(UserCageImporterExporter().CreateSharedCageFile(cage)));
    // Checked before the iterators below are formed, since a shorter list would put them past its
    // end.
    ASSERT_GT(lines.size(), 14);
    // Elements 0 to 4 are the header. The sound section follows with one count line and four lines
    // for each of the two sounds, 1 + 2 * 4 = 9, which fills elements 5 to 13 and puts the name at
    // 14.
    const QList<QByteArray> section(lines.begin() + 5, lines.begin() + 14);
    const QList<QByteArray> expected = {
        "numberofexternalsounds:2",        QByteArray("externalsound0id:") + kOtherSoundId,
        "externalsound0friendlyname:Horn", "externalsound0contents:" + Base64::Encode("ID3horn"),
        "externalsound0extension:mp3",     QByteArray("externalsound1id:") + kUserSoundId,
        "externalsound1friendlyname:Bell", "externalsound1contents:" + Base64::Encode("RIFFbell"),
        "externalsound1extension:wav"};
    EXPECT_EQ(section, expected);
    EXPECT_TRUE(lines[14].startsWith("name:"));
    // Five header lines, nine sound lines, then name, colour, ball count and order, then the
    // ball's text, colour and picture: element 21 is the sound of ball 0. It names the sound by
    // its id, not by its place in the section.
    EXPECT_EQ(lines[5 + 9 + 4 + 3], QByteArray("ball0sound:") + kOtherSoundId);

    // One sound used twice gives one entry.
    const auto one = std::make_shared<UserCage>(
        "O", UserCage::BallList{Ball("a", c, first), Ball("b", c, first)}, QString(), "FFFFFF");
    const QByteArray text = ReadAll(UserCageImporterExporter().CreateSharedCageFile(one));
    EXPECT_TRUE(text.contains("\nnumberofexternalsounds:1\n"));
    // The count line reads "externalsounds:1", with an s before the colon, so this search can only
    // match a second entry.
    EXPECT_FALSE(text.contains("externalsound1"));
}

// A user sound whose file has gone is left out of the file; on import its ball gets the
// default sound, and the sound after it still arrives.
TEST_F(CageFileTest, AUserSoundWithoutItsFileIsLeftOut) {
    const auto gone = AddUserSound(kUserSoundId, QStringLiteral("Bell"), "RIFFbell", "wav");
    // This one is a real tone because it is imported later, and an embedded sound that does not
    // decode is dropped. The first needs no valid contents, as its file is deleted before the
    // export.
    const auto kept = AddUserSound(kOtherSoundId, QStringLiteral("Horn"), ToneWav(0.05), "wav");
    ASSERT_TRUE(gone && kept);
    // The sound is still in the gallery and on its ball; only its bytes are gone when the export
    // looks for them.
    ASSERT_TRUE(Files::Delete(AudioElement::PathFromFileAddress(gone->Filename())));
    const auto cage = std::make_shared<UserCage>(
        "S", UserCage::BallList{Ball("a", Color::White(), gone), Ball("b", Color::White(), kept)},
        QString(), "FFFFFF");
    const QByteArray text = ReadAll(UserCageImporterExporter().CreateSharedCageFile(cage));
    EXPECT_TRUE(text.contains("\nnumberofexternalsounds:1\n"));
    // Entries are numbered as they are written, so the sound of the second ball becomes entry 0
    // and the count above is 1. A gap in the numbering would keep the reader from matching count
    // and keys.
    EXPECT_TRUE(text.contains(QByteArray("\nexternalsound0id:") + kOtherSoundId + "\n"));
    // Looks for an entry with an empty contents value, which is the other way a lost file could
    // show up in the text.
    EXPECT_FALSE(text.contains("contents:\n"));

    // A fresh phone, so that neither id can be found in a gallery filled earlier in the test.
    phone.reset();
    phone = std::make_unique<CageFilePhone>();
    const ImportOutcome out = RunImport(loop, FileWith(text));
    ASSERT_TRUE(out.cage);
    // Ball 0 still names the lost sound's id in the file, and that is where the warning comes
    // from.
    EXPECT_EQ(out.warnings, QStringList{QStringLiteral("Sound %1 is not available.").arg(kUserSoundId)});
    EXPECT_EQ(out.cage->GetBallAt(0)->ResultSoundId(), "Stock/Tada");
    EXPECT_EQ(out.cage->GetBallAt(1)->ResultSoundId(), kOtherSoundId);
}

// A cage whose embedded files alone pass what an import accepts is refused before any of
// them is read.
TEST_F(CageFileTest, ACageTooLargeForAnImportIsNotWritten) {
    QFile huge(phone->Outside("huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Base64 turns 3 bytes into 4 characters, so a limit of M characters is filled exactly by M /
    // 4 * 3 bytes, and one byte more goes over it. For 1 GiB that is 805,306,369 bytes, which
    // would encode to 1,073,741,828 characters.
    ASSERT_TRUE(huge.resize(UserCageImporterExporter::MAX_FILE_BYTES / 4 * 3 + 1));  // sparse
    huge.close();
    const auto cage = Dice();
    cage->GetBallAt(1)->SetPicturePath(huge.fileName());
    auto error = UserCageImporterExporter::ExportError::None;
    EXPECT_TRUE(UserCageImporterExporter().CreateSharedCageFile(cage, &error).isEmpty());
    EXPECT_EQ(error, UserCageImporterExporter::ExportError::TooLarge);
    EXPECT_TRUE(phone->DataFiles(QStringLiteral("drumvolta_")).isEmpty());
    // With a picture of an ordinary size it is written.
    ASSERT_TRUE(huge.resize(1000));
    // The same error variable is passed again while it still holds TooLarge, so the check below
    // also shows that a successful export resets it. The 1000 bytes are no picture, which does not
    // stop the export.
    EXPECT_FALSE(UserCageImporterExporter().CreateSharedCageFile(cage, &error).isEmpty());
    EXPECT_EQ(error, UserCageImporterExporter::ExportError::None);
}

// Everything a cage can carry, exported on one phone and imported on another.
TEST_F(CageFileTest, RoundTripBetweenTwoPhones) {
    const QByteArray pictureA = MakePng(40, 30, 1);
    const QByteArray pictureB = MakePng(20, 64, 2);
    const QByteArray cagePicture = MakePng(16, 16, 3);
    const QByteArray soundBytes = ToneWav(0.1);
    QByteArray fileText;
    QString soundName;
    // Declared outside the block so that the cage, with the sound its ball shares ownership of,
    // outlives the phone it was made on and can be compared with the import.
    std::shared_ptr<UserCage> original;
    {
        ASSERT_TRUE(Files::WriteBytes(phone->Outside("a.png"), pictureA));
        ASSERT_TRUE(Files::WriteBytes(phone->Outside("b.png"), pictureB));
        ASSERT_TRUE(Files::WriteBytes(phone->Outside("cage.png"), cagePicture));
        const auto mine =
            AddUserSound(kUserSoundId, QStringLiteral("My whistle"), soundBytes, "wav");
        ASSERT_TRUE(mine);
        // The three balls differ in every field: text with markup and non-Latin letters, no text
        // and a text with a colon; all three alignments; 3, 1 and 12 copies; a user sound and two
        // stock sounds; two with a picture and one without. A value that slips to a neighbouring
        // ball is then noticed.
        UserCage::BallList balls{
            Ball(QStringLiteral("Ünïcödé 日本 <b>x</b>"), PelmoraColorTools::GetColor(10, 200, 30),
                 mine, phone->Outside("a.png"), Id::Top, 3, "A0B1C2"),
            Ball(QString(), PelmoraColorTools::GetColor(255, 255, 0), Stock("Booo"), QString(),
                 Id::Bottom, 1, "FFFFFF"),
            Ball(QStringLiteral("third: with colon"), PelmoraColorTools::GetColor(1, 2, 3),
                 Stock("None"), phone->Outside("b.png"), Id::Middle, 12, "123456"),
        };
        OrderList order;
        // An order other than 0,1,2 is needed, since that is what the reader falls back to when it
        // cannot use the order line.
        ASSERT_TRUE(order.LoadFromString(3, QStringLiteral("2,0,1")));
        original =
            std::make_shared<UserCage>(QStringLiteral("Clase 3ºB — fotos"), balls,
                                       phone->Outside("cage.png"), QStringLiteral("3366CC"), order);
        const QString path = UserCageImporterExporter().CreateSharedCageFile(original);
        ASSERT_FALSE(path.isEmpty());
        // The text is kept in memory because the phone that wrote it is gone before the import
        // begins.
        fileText = ReadAll(path);
    }
    phone.reset();
    phone = std::make_unique<CageFilePhone>();  // the other phone
    // The import must bring the sound itself. If this phone already knew the id, the gallery
    // checks below would prove nothing.
    ASSERT_FALSE(phone->Audio().FindAudioElementById(kUserSoundId));

    const ImportOutcome out = RunImport(loop, FileWith(fileText));
    ASSERT_EQ(out.calls, 1);
    ASSERT_TRUE(out.cage);
    EXPECT_TRUE(out.errors.isEmpty());
    EXPECT_TRUE(out.warnings.isEmpty()) << out.warnings.join("|").toStdString();
    // The name is reported once through its own callback, ahead of the result, so a screen can
    // show it while the balls are still being read.
    EXPECT_EQ(out.nameCalls, 1);
    EXPECT_TRUE(out.nameBeforeResult);
    EXPECT_EQ(out.nameRead, original->Name());
    EXPECT_GE(out.frames, 3);  // at most one ball per frame

    const UserCage& cage = *out.cage;
    EXPECT_EQ(cage.Name(), original->Name());
    EXPECT_EQ(PelmoraColorTools::ColorToString(cage.CageColor()), "3366CC");
    EXPECT_EQ(cage.GetOrderString(), "2,0,1");
    ASSERT_EQ(cage.GetNumberOfBalls(), 3);
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        const UserCageBall& got = *cage.GetBallAt(b);
        const UserCageBall& want = *original->GetBallAt(b);
        EXPECT_EQ(got.Text(), want.Text());
        EXPECT_EQ(PelmoraColorTools::ColorToString(got.Colour()),
                  PelmoraColorTools::ColorToString(want.Colour()));
        EXPECT_EQ(PelmoraColorTools::ColorToString(got.TextColour()),
                  PelmoraColorTools::ColorToString(want.TextColour()));
        EXPECT_EQ(got.TextAlignmentForResult(), want.TextAlignmentForResult());
        EXPECT_EQ(got.NumCopies(), want.NumCopies());
        EXPECT_EQ(got.ResultSoundId(), want.ResultSoundId());
        // Only the presence of a picture is compared, because the import writes new files and the
        // paths cannot match. The bytes are compared further down.
        EXPECT_EQ(got.HasPicture(), want.HasPicture());
    }

    // The user's sound arrived in this phone's gallery with its id, name and bytes.
    const auto sound = phone->Audio().FindAudioElementById(kUserSoundId);
    ASSERT_TRUE(sound);
    // Compared as pointers: the ball must hold the gallery's own element, not a second one with
    // the same id.
    EXPECT_EQ(cage.GetBallAt(0)->ResultSound(), sound);
    EXPECT_TRUE(sound->IsLoadTypeDynamicExternal());
    EXPECT_EQ(sound->FriendlyName(), "My whistle");
    EXPECT_EQ(ReadAll(AudioElement::PathFromFileAddress(sound->Filename())), soundBytes);
    EXPECT_EQ(phone->Audio().GetExternalGallery().size(), 1);

    // Pictures are new files of this phone with the same bytes and a 128 x 128 companion.
    const struct {
        QString path;
        QByteArray bytes;
    } pictures[] = {{cage.GetBallAt(0)->PicturePath(), pictureA},
                    {cage.GetBallAt(2)->PicturePath(), pictureB},
                    {cage.PicturePath(), cagePicture}};
    QStringList names;
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.path.toStdString());
        EXPECT_EQ(QFileInfo(p.path).absolutePath(),
                  QFileInfo(phone->DataFolder()).absoluteFilePath());
        EXPECT_TRUE(QFileInfo(p.path).fileName().startsWith("image-"));
        EXPECT_EQ(ReadAll(p.path), p.bytes);
        const Texture small =
            Texture::LoadImageFile(Tools::GetSmallImageFileNameFromBigImageFilename(p.path));
        EXPECT_EQ(small.Width(), 128);
        EXPECT_EQ(small.Height(), 128);
        names << p.path;
    }
    // Removing duplicates must take nothing away, so no two of the three pictures share a file.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 3);
    // Nothing else was written: the pictures, their companions and the sound.
    EXPECT_EQ(phone->DataFiles("image-").size(), 6);
    EXPECT_EQ(phone->DataFiles("sound-").size(), 1);
}

// A JPEG whose size comes only after 128 KB of comments: its header cannot be told from the
// start of the file.
QByteArray JpegWithLongComments(int seed) {
    QImage image(24, 16, QImage::Format_RGB32);
    // The seed changes the red value, so that the pictures of different balls differ in their
    // bytes and a swap is found.
    image.fill(QColor(seed * 50 % 256, 90, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    QByteArray comments;
    for (int i = 0; i < 2; ++i) {
        // FF FE starts a comment segment. Its length field, at the maximum FF FF, is 65,535 and
        // counts its own two bytes, which leaves 65,533 for the text. Two such segments take 2 *
        // 65,537 = 131,074 bytes.
        comments += QByteArray("\xFF\xFE\xFF\xFF", 4) + QByteArray(65533, 'c');
    }
    // A JPEG begins with a two-byte start marker, so offset 2 is the first place where a segment
    // may stand.
    return jpeg.insert(2, comments);
}

// More balls than are ever restored at once, with every kind of picture value: each ball
// keeps its own picture, the picture names count up in ball order (a value that gives no
// picture takes its number too), and the warnings come in ball order.
TEST_F(CageFileTest, ManyBallsKeepTheirOwnPicturesWarningsAndOrder) {
    enum class Kind { Png, None, NotBase64, NotAPicture, LateHeaderJpeg, UnknownSound };
    // The pattern has nine entries and 45 balls run through it five times, so every kind occurs at
    // several distances from the start.
    const Kind kinds[] = {Kind::Png,         Kind::Png,  Kind::None,
                          Kind::NotBase64,   Kind::Png,  Kind::NotAPicture,
                          Kind::LateHeaderJpeg, Kind::Png, Kind::UnknownSound};
    constexpr int kCount = 45;
    UserCage::BallList balls;
    QList<QByteArray> sources;
    for (int b = 0; b < kCount; ++b) {
        const Kind kind = kinds[b % std::size(kinds)];
        QByteArray bytes;
        if (kind == Kind::Png || kind == Kind::UnknownSound) {
            bytes = MakePng(10 + b % 7, 8 + b % 3, b);
        } else if (kind == Kind::LateHeaderJpeg) {
            bytes = JpegWithLongComments(b);
        }
        QString path;
        if (!bytes.isEmpty()) {
            // The source names have no extension, so the kind of picture has to be found from the
            // bytes.
            path = phone->Outside(QStringLiteral("p%1").arg(b));
            ASSERT_TRUE(Files::WriteBytes(path, bytes));
        }
        // Stored for every ball, empty where it has no picture, so that sources[b] stays in step
        // with ball b.
        sources << bytes;
        balls.append(Ball(QString::number(b), Tools::GetDefaultOptionColour(b), Stock("Tada"), path));
    }
    QStringList order;
    for (int b = kCount - 1; b >= 0; --b) {
        // 7 and 45 have no common factor, so b * 7 modulo 45 takes each value from 0 to 44 once
        // and the list is a valid order. It starts with 38, 31, 24, far from the plain sequence.
        order << QString::number((b * 7) % kCount);
    }
    OrderList orderList;
    ASSERT_TRUE(orderList.LoadFromString(kCount, order.join(',')));
    const auto cage = std::make_shared<UserCage>("Many", balls, QString(), "FFFFFF", orderList);
    QByteArray text = ReadAll(UserCageImporterExporter().CreateSharedCageFile(cage));

    QStringList expectedWarnings;
    QList<int> expectedCounter;  // -1: no picture
    int counter = 0;
    for (int b = 0; b < kCount; ++b) {
        // The newline in front and the field name right after the number tie the search to one
        // ball: "\nball1picture" does not match inside ball11picture.
        const QByteArray key = "\nball" + QByteArray::number(b);
        const Kind kind = kinds[b % std::size(kinds)];
        if (kind == Kind::NotBase64) {
            // The newline in the search text demands an empty value, which the export wrote for
            // these balls. "abc" has three characters, not a multiple of four, so it is no
            // complete Base64.
            text.replace(key + "picture:\n", key + "picture:abc\n");
            // Messages count balls from 1 and the code from 0, so ball 3 is reported as option #4.
            expectedWarnings << QStringLiteral("Image for option #%1 could not be loaded.").arg(b + 1);
        } else if (kind == Kind::NotAPicture) {
            // This value decodes but is no picture. Unlike broken Base64 it gives no warning, so
            // nothing is added to the expected list.
            text.replace(key + "picture:\n", key + "picture:" + Base64::Encode("hello world") + "\n");
        } else if (kind == Kind::UnknownSound) {
            text.replace(key + "sound:Stock/Tada\n", key + "sound:Nope" + QByteArray::number(b) + "\n");
            expectedWarnings << QStringLiteral("Sound Nope%1 is not available.").arg(b);
        }
        const bool valued = kind != Kind::None;
        const bool pictured = !sources[b].isEmpty();
        expectedCounter << (pictured ? counter : -1);
        // The number advances for any value in the picture line, even one that gives no picture.
        // In the first nine balls, ball 2 has no value and takes none, ball 3 uses up 2, ball 4
        // gets 3, ball 5 uses up 4 and ball 6 gets 5; ball 9 then starts at 8.
        counter += valued ? 1 : 0;
    }

    const ImportOutcome out = RunImport(loop, FileWith(text));
    ASSERT_TRUE(out.cage);
    EXPECT_EQ(out.warnings, expectedWarnings);
    EXPECT_GE(out.frames, kCount);
    EXPECT_EQ(out.cage->GetOrderString(), order.join(','));
    ASSERT_EQ(out.cage->GetNumberOfBalls(), kCount);
    QStringList named;
    for (int b = 0; b < kCount; ++b) {
        SCOPED_TRACE(b);
        const UserCageBall& ball = *out.cage->GetBallAt(b);
        EXPECT_EQ(ball.Text(), QString::number(b));
        ASSERT_EQ(ball.HasPicture(), expectedCounter[b] >= 0);
        if (!ball.HasPicture()) {
            continue;
        }
        // The dash is part of the ending that is compared, so a name ending in -13.png does not
        // pass for -3.png. The ending is .png for the JPEG balls too.
        EXPECT_TRUE(ball.PicturePath().endsWith(QStringLiteral("-%1.png").arg(expectedCounter[b])))
            << ball.PicturePath().toStdString();
        EXPECT_EQ(ReadAll(ball.PicturePath()), sources[b]);
        const QString small = Tools::GetSmallImageFileNameFromBigImageFilename(ball.PicturePath());
        EXPECT_EQ(Texture::LoadImageFile(small).Width(), 128);
        named << QFileInfo(ball.PicturePath()).fileName() << QFileInfo(small).fileName();
    }
    // Nothing written but what the cage names.
    named.sort();
    EXPECT_EQ(phone->DataFiles("image-"), named);
    EXPECT_TRUE(phone->StagedFiles().isEmpty());
}

TEST_F(CageFileTest, ThumbnailIsTheWholePictureSqueezedOnBlack) {
    // Left half red, right half blue, 200 x 50: squeezed, not cropped.
    QImage image(200, 50, QImage::Format_RGBA8888);
    image.fill(Qt::blue);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) {
            image.setPixelColor(x, y, Qt::red);
        }
    }
    ASSERT_TRUE(image.save(phone->Outside("wide.png")));
    const auto cage = std::make_shared<UserCage>(
        "W", UserCage::BallList{Ball("a", Color::White(), nullptr, phone->Outside("wide.png"))},
        QString(), "FFFFFF");
    const QByteArray text = ReadAll(UserCageImporterExporter().CreateSharedCageFile(cage));
    const ImportOutcome out = RunImport(loop, FileWith(text));
    ASSERT_TRUE(out.cage);
    const Texture small = Texture::LoadImageFile(
        Tools::GetSmallImageFileNameFromBigImageFilename(out.cage->GetBallAt(0)->PicturePath()));
    ASSERT_EQ(small.Width(), 128);
    // The edge between the colours, at column 100 of 200, lands at column 64 of 128. Sampling 2
    // pixels from the sides stays clear of any blending there, so exact 0 and 255 can be expected.
    const Color32 left = small.GetPixel32(2, 64);
    const Color32 right = small.GetPixel32(125, 64);
    EXPECT_EQ(left.r, 255);
    EXPECT_EQ(left.b, 0);
    EXPECT_EQ(right.r, 0);
    EXPECT_EQ(right.b, 255);
}

// A Dice file changed by one edit, and what reading it gives.
struct EditCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    std::function<QByteArray(QByteArray)> edit;
    int balls;  // -1: no cage
    // Can be empty even when no cage results: a file for another app or with another format
    // version ends without any message.
    QStringList errors;
    QStringList warnings;
    // May be left empty. It is called only when there is a cage, after the ball count and order
    // have been checked.
    std::function<void(const UserCage&)> check;
};

// Replaces every occurrence and works on its own copy. A search text that does not occur leaves
// the copy unchanged without a sign, so a misspelt edit behaves like the Unchanged case.
QByteArray Replace(QByteArray text, const char* from, const char* to) {
    return text.replace(from, to);
}
// For replacements put together at run time, such as long Base64 values or a sound section.
QByteArray Replace(QByteArray text, const char* from, const QByteArray& to) {
    return text.replace(from, to);
}

// A text64 value of `text`.
QByteArray Text64(const QString& text) {
    return Base64::Encode(text.toUtf8());
}

// Two user sounds in the file, the first with a refused extension; ball b uses sound b.
QByteArray WithSounds(QByteArray text, const QByteArray& firstExtension, const QByteArray& firstId,
                      const QByteArray& secondName = "Horn") {
    // The section goes between the platform line and the name, where the export puts it. The
    // second entry holds wav data under the extension mp3 and is still expected to arrive.
    text = Replace(text, "platform:android\n",
                   "platform:android\nnumberofexternalsounds:2\nexternalsound0id:" + firstId +
                       "\nexternalsound0friendlyname:Evil\nexternalsound0contents:" +
                       Base64::Encode("evil bytes") + "\nexternalsound0extension:" +
                       firstExtension + "\nexternalsound1id:" + kOtherSoundId +
                       "\nexternalsound1friendlyname:" + secondName +
                       "\nexternalsound1contents:" + Base64::Encode(ToneWav(0.05)) +
                       "\nexternalsound1extension:mp3\n");
    // Both balls must name their sounds, because an embedded sound that no ball uses is not
    // restored.
    text = Replace(text, "ball0sound:Stock/Tada", "ball0sound:" + firstId);
    return Replace(text, "ball1sound:Stock/Tada", QByteArray("ball1sound:") + kOtherSoundId);
}

class CageFileEditTest : public CageFileTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(CageFileEditTest, ReadsAsExpected) {
    const EditCase& c = GetParam();
    // Exported anew for each case, so an edit works on the writer's present output and not on a
    // stored copy of it.
    const QByteArray text = c.edit(ReadAll(ExportDice()));
    const ImportOutcome out = RunImport(loop, FileWith(text));
    ASSERT_EQ(out.calls, 1);
    EXPECT_EQ(out.errors, c.errors);
    EXPECT_EQ(out.warnings, c.warnings);
    // A negative count stands for an import without a cage. Returning here keeps the code below
    // from using a null pointer.
    if (c.balls < 0) {
        EXPECT_FALSE(out.cage);
        return;
    }
    ASSERT_TRUE(out.cage);
    EXPECT_EQ(out.cage->GetNumberOfBalls(), c.balls);
    // The order always fits the balls.
    OrderList check;
    // LoadFromString refuses a list that is not an order of exactly this many balls, so a dropped
    // ball must also have gone from the order.
    EXPECT_TRUE(check.LoadFromString(c.balls, out.cage->GetOrderString()));
    // Calling an empty std::function would throw, and many cases have no check of their own.
    if (c.check) {
        c.check(*out.cage);
    }
}

const auto kSame = [](QByteArray t) { return t; };

// The cases follow a few rules. A wrong or absent header or cage line ends the import without a
// cage. A ball that cannot be read ends the list, so the balls before it are kept, and a failure
// in ball 0 leaves no cage. A bad value in a less vital field falls back to a default, with a
// warning in some cases. Only a file without any text gives an error message here.
INSTANTIATE_TEST_SUITE_P(
    Edits, CageFileEditTest,
    ::testing::Values(
        EditCase{"Unchanged", kSame, 2, {}, {},
                 [](const UserCage& cage) {
                     // The base for all other cases: with no edit the export reads back without a
                     // warning, so whatever another case reports comes from its edit.
                     EXPECT_EQ(cage.Name(), "Dice");
                     EXPECT_EQ(PelmoraColorTools::ColorToString(cage.CageColor()), "FFFFFF");
                     EXPECT_EQ(cage.GetBallAt(1)->Text(), "2");
                     EXPECT_EQ(cage.GetBallAt(1)->ResultSoundId(), "Stock/Tada");
                 }},
        EditCase{"OtherApp", [](QByteArray t) { return Replace(t, "app:es.pelmora.drumvolta", "app:es.pelmora.other"); }, -1, {}, {}, {}},
        EditCase{"FileFormatV2", [](QByteArray t) { return Replace(t, "fileformat:v1", "fileformat:v2"); }, -1, {}, {}, {}},
        EditCase{"DataNotCage", [](QByteArray t) { return Replace(t, "data:cage", "data:deck"); }, -1, {}, {}, {}},
        EditCase{"PlatformMissing", [](QByteArray t) { return Replace(t, "platform:android\n", ""); }, -1, {}, {}, {}},
        EditCase{"AnyVersionAndPlatform", [](QByteArray t) { return Replace(Replace(t, "appversion:7.3.1", "appversion:"), "platform:android", "platform:ios"); }, 2, {}, {}, {}},
        EditCase{"CrLf", [](QByteArray t) { return t.replace("\n", "\r\n"); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.Name(), "Dice"); EXPECT_EQ(cage.GetBallAt(0)->Text(), "1"); }},
        EditCase{"Utf8ByteOrderMark", [](QByteArray t) { return "\xEF\xBB\xBF" + t; }, 2, {}, {}, {}},
        EditCase{"Utf16WithByteOrderMark",
                 [](QByteArray t) {
                     const QString s = QString::fromUtf8(t);
                     // The mark FF FE announces low byte first, which matches the memory layout of
                     // utf16() on a little-endian machine. Each unit takes two bytes, hence size()
                     // * 2.
                     return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
                 },
                 2, {}, {}, {}},
        EditCase{"EmptyFile", [](QByteArray) { return QByteArray(); }, -1, {"File format is not correct."}, {}, {}},
        EditCase{"OnlyAByteOrderMark", [](QByteArray) { return QByteArray("\xEF\xBB\xBF"); }, -1, {"File format is not correct."}, {}, {}},
        EditCase{"NotACageFile", [](QByteArray) { return QByteArray("\x89PNG\r\n\x1a\n garbage", 16); }, -1, {}, {}, {}},
        EditCase{"NoOrderLine", [](QByteArray t) { return Replace(t, "order:0,1\n", ""); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetOrderString(), "0,1"); }},
        EditCase{"OrderKept", [](QByteArray t) { return Replace(t, "order:0,1", "order:1,0"); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetOrderString(), "1,0"); }},
        EditCase{"OrderWithRepeat", [](QByteArray t) { return Replace(t, "order:0,1", "order:1,1"); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetOrderString(), "0,1"); }},
        EditCase{"OrderTooShort", [](QByteArray t) { return Replace(t, "order:0,1", "order:1"); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetOrderString(), "0,1"); }},
        EditCase{"NoTextColourOnFirstBall", [](QByteArray t) { return Replace(Replace(t, "ball0textcolor:000000FF\n", ""), "ball1textcolor:000000FF", "ball1textcolor:FFFFFFFF"); }, 2, {}, {},
                 [](const UserCage& cage) {
                     // The edit also makes the second ball's text colour white. Black here
                     // therefore shows that the default was used, and not that the reader took the
                     // next ball's line for this one.
                     EXPECT_EQ(PelmoraColorTools::ColorToString(cage.GetBallAt(0)->TextColour()), "000000");
                     EXPECT_EQ(PelmoraColorTools::ColorToString(cage.GetBallAt(1)->TextColour()), "FFFFFF");
                 }},
        EditCase{"ThreeAnnouncedTwoPresent", [](QByteArray t) { return Replace(Replace(t, "numberofballs:2", "numberofballs:3"), "order:0,1", "order:2,0,1"); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetOrderString(), "0,1"); }},
        EditCase{"NoBalls", [](QByteArray t) { return Replace(t, "numberofballs:2", "numberofballs:0"); }, -1, {}, {}, {}},
        EditCase{"NegativeBalls", [](QByteArray t) { return Replace(t, "numberofballs:2", "numberofballs:-5"); }, -1, {}, {}, {}},
        EditCase{"BallCountNotInteger", [](QByteArray t) { return Replace(t, "numberofballs:2", "numberofballs:two"); }, -1, {}, {}, {}},
        EditCase{"HugeBallCountWithOrder", [](QByteArray t) { return Replace(t, "numberofballs:2", "numberofballs:2147483647"); }, 2, {}, {"Too many options"}, {}},
        EditCase{"NameMissing", [](QByteArray t) { return Replace(t, "name:RGljZQ==\n", ""); }, -1, {}, {}, {}},
        EditCase{"NameNotBase64", [](QByteArray t) { return Replace(t, "name:RGljZQ==", "name:Dice!"); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.Name(), ""); }},
        EditCase{"ColourMissing", [](QByteArray t) { return Replace(t, "color:FFFFFFFF\n", ""); }, -1, {}, {}, {}},
        EditCase{"CageColourNotHex", [](QByteArray t) { return Replace(t, "color:FFFFFFFF", "color:ZZ00FFFF"); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(PelmoraColorTools::ColorToString(cage.CageColor()), "FFFFFF"); }},
        EditCase{"BallColourNotHex", [](QByteArray t) { return Replace(t, "ball1color:FF0000FF", "ball1color:#F0000FF"); }, 2, {}, {},
                 [](const UserCage& cage) {
                     // The fallback colour depends on the ball's place, so ball 1 gets default
                     // colour 1.
                     EXPECT_EQ(PelmoraColorTools::ColorToString(cage.GetBallAt(1)->Colour()),
                               PelmoraColorTools::ColorToString(Tools::GetDefaultOptionColour(1)));
                 }},
        EditCase{"UnknownAlignment", [](QByteArray t) { return Replace(t, "ball0resulttextalignment:middle", "ball0resulttextalignment:Top"); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetBallAt(0)->TextAlignmentForResult(), Id::Middle); }},
        EditCase{"EmptySoundId", [](QByteArray t) { return Replace(t, "ball1sound:Stock/Tada", "ball1sound:"); }, 2, {}, {"Sound  is not available."},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetBallAt(1)->ResultSoundId(), "Stock/Tada"); }},
        EditCase{"UnknownSoundId", [](QByteArray t) { return Replace(t, "ball0sound:Stock/Tada", "ball0sound:Stock/Nope"); }, 2, {}, {"Sound Stock/Nope is not available."}, {}},
        EditCase{"OtherStockSound", [](QByteArray t) { return Replace(t, "ball0sound:Stock/Tada", "ball0sound:Stock/Shot"); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetBallAt(0)->ResultSoundId(), "Stock/Shot"); }},
        EditCase{"SecondBallCopiesNotInteger", [](QByteArray t) { return Replace(t, "ball1numcopies:1", "ball1numcopies:1.5"); }, 1, {}, {}, {}},
        EditCase{"FirstBallCopiesNotInteger", [](QByteArray t) { return Replace(t, "ball0numcopies:1", "ball0numcopies:x"); }, -1, {}, {}, {}},
        EditCase{"SecondBallKeyOutOfPlace", [](QByteArray t) { return Replace(t, "ball1text:", "ball2text:"); }, 1, {}, {}, {}},
        EditCase{"DroppedBallStillWarnsForItsSound", [](QByteArray t) { return Replace(Replace(t, "ball1sound:Stock/Tada", "ball1sound:gone"), "ball1numcopies:1", "ball1numcopies:"); }, 1, {}, {"Sound gone is not available."}, {}},
        EditCase{"CagePictureNotBase64", [](QByteArray t) { return t + "!!"; }, 2, {}, {"Couldn't read the image"}, {}},
        EditCase{"BallPictureNotBase64", [](QByteArray t) { return Replace(t, "ball1picture:", "ball1picture:abc"); }, 2, {}, {"Image for option #2 could not be loaded."},
                 [](const UserCage& cage) { EXPECT_FALSE(cage.GetBallAt(1)->HasPicture()); }},
        EditCase{"BallPictureNotAPicture", [](QByteArray t) { return Replace(t, "ball0picture:", "ball0picture:aGVsbG8gd29ybGQ="); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_FALSE(cage.GetBallAt(0)->HasPicture()); }},
        EditCase{"SoundCountNotIntegerIsSkipped", [](QByteArray t) { return Replace(t, "platform:android\n", "platform:android\nnumberofexternalsounds:x\n"); }, 2, {}, {}, {}},
        // Copy counts: every ball can be drawn, and none takes more than the drum holds.
        EditCase{"CopiesLimited", [](QByteArray t) { return Replace(Replace(t, "ball0numcopies:1", "ball0numcopies:0"), "ball1numcopies:1", "ball1numcopies:2147483647"); }, 2, {},
                 {"copies of ball 1 set to 1", "copies of ball 2 set to 500"},
                 [](const UserCage& cage) {
                     // 0 is raised to 1, and 2147483647, the largest 32-bit integer, is lowered to
                     // 500. One more, 2147483648, no longer parses as an integer and is treated
                     // like text: the balls end there, as CopiesOverflowingStopTheBalls expects.
                     EXPECT_EQ(cage.GetBallAt(0)->NumCopies(), 1);
                     EXPECT_EQ(cage.GetBallAt(1)->NumCopies(), 500);
                 }},
        EditCase{"NegativeCopies", [](QByteArray t) { return Replace(t, "ball1numcopies:1", "ball1numcopies:-5"); }, 2, {}, {"copies of ball 2 set to 1"},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetBallAt(1)->NumCopies(), 1); }},
        EditCase{"CopiesAtTheLimitsKept", [](QByteArray t) { return Replace(t, "ball1numcopies:1", "ball1numcopies:500"); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetBallAt(1)->NumCopies(), 500); }},
        EditCase{"CopiesOverflowingStopTheBalls", [](QByteArray t) { return Replace(t, "ball1numcopies:1", "ball1numcopies:2147483648"); }, 1, {}, {}, {}},
        // Long texts are cut, with a warning each.
        EditCase{"NameOfTheLongestLengthKept", [](QByteArray t) { return Replace(t, "name:RGljZQ==", "name:" + Text64(QString(1000, 'n'))); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.Name(), QString(1000, 'n')); }},
        EditCase{"LongNameCut", [](QByteArray t) { return Replace(t, "name:RGljZQ==", "name:" + Text64(QString(1001, 'n'))); }, 2, {}, {"The cage name was cut to 1000 characters."},
                 [](const UserCage& cage) { EXPECT_EQ(cage.Name(), QString(1000, 'n')); }},
        EditCase{"HugeNameCut", [](QByteArray t) { return Replace(t, "name:RGljZQ==", "name:" + Text64(QString(300000, QChar(0x65E5)))); }, 2, {}, {"The cage name was cut to 1000 characters."},
                 [](const UserCage& cage) { EXPECT_EQ(cage.Name(), QString(1000, QChar(0x65E5))); }},
        EditCase{"LongNameCutBeforeASurrogatePair", [](QByteArray t) { return Replace(t, "name:RGljZQ==", "name:" + Text64(QString(999, 'n') + QStringLiteral("\U0001F600") + QString(500, 'n'))); }, 2, {}, {"The cage name was cut to 1000 characters."},
                 [](const UserCage& cage) { EXPECT_EQ(cage.Name(), QString(999, 'n')); }},
        EditCase{"LongNameNotBase64AtItsEnd", [](QByteArray t) { return Replace(t, "name:RGljZQ==", "name:" + Text64(QString(30000, 'n')) + "!!!!"); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.Name(), ""); }},
        EditCase{"LongNamePaddedInside", [](QByteArray t) { return Replace(t, "name:RGljZQ==", "name:" + Text64(QString(20000, 'n')) + "YQ==" + Text64(QString(20000, 'n'))); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.Name(), ""); }},
        EditCase{"LongBallTextCut", [](QByteArray t) { return Replace(t, "ball1text:Mg==", "ball1text:" + Text64(QString(5000, QChar(0xE9)))); }, 2, {}, {"The text of ball 2 was cut to 1000 characters."},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetBallAt(1)->Text(), QString(1000, QChar(0xE9))); }},
        // The order is read as far as the announced balls, and no further.
        EditCase{"OrderReadAsFarAsTheBalls", [](QByteArray t) { return Replace(t, "order:0,1", "order:1,0" + QByteArray(100000, ',') + "7,x"); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetOrderString(), "1,0"); }},
        EditCase{"OrderWithEmptyPieces", [](QByteArray t) { return Replace(t, "order:0,1", "order:,, 1 ,,0" + QByteArray(100000, ',')); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetOrderString(), "1,0"); }},
        EditCase{"OrderOfCommasOnly", [](QByteArray t) { return Replace(t, "order:0,1", "order:" + QByteArray(100000, ',')); }, 2, {}, {},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetOrderString(), "0,1"); }},
        // A refused sound is skipped and the next one read; its ball gets the default sound.
        EditCase{"RefusedSoundBeforeAGoodOne", [](QByteArray t) { return WithSounds(t, "exe", kUserSoundId); }, 2, {},
                 {QStringLiteral("Sound %1 is not available.").arg(kUserSoundId)},
                 [](const UserCage& cage) {
                     // Only the ball of the refused entry falls back. The second entry is found
                     // under its own number, so the refusal does not shift it.
                     EXPECT_EQ(cage.GetBallAt(0)->ResultSoundId(), "Stock/Tada");
                     EXPECT_EQ(cage.GetBallAt(1)->ResultSoundId(), kOtherSoundId);
                 }},
        EditCase{"SoundIdTooLongIsSkipped", [](QByteArray t) { return WithSounds(t, "mp3", QByteArray(1001, 'a')); }, 2, {},
                 {"Sound " + QString(1000, 'a') + " is not available."},
                 [](const UserCage& cage) {
                     // An id of 1001 characters is refused whole, not shortened and then accepted.
                     // The warning quotes just its first 1000 characters.
                     EXPECT_EQ(cage.GetBallAt(0)->ResultSoundId(), "Stock/Tada");
                     EXPECT_EQ(cage.GetBallAt(1)->ResultSoundId(), kOtherSoundId);
                 }},
        EditCase{"LongSoundNameCut", [](QByteArray t) { return WithSounds(t, "exe", kUserSoundId, QByteArray(3000, 'h')); }, 2, {},
                 {QStringLiteral("Sound %1 is not available.").arg(kUserSoundId), "The name of sound 2 was cut to 1000 characters."},
                 [](const UserCage& cage) { EXPECT_EQ(cage.GetBallAt(1)->ResultSound()->FriendlyName(), QString(1000, 'h')); }},
        EditCase{"SoundSectionWithEmptyField", [](QByteArray t) { return Replace(t, "platform:android\n", "platform:android\nnumberofexternalsounds:1\nexternalsound0id:\nexternalsound0friendlyname:n\nexternalsound0contents:QQ==\nexternalsound0extension:mp3\n"); }, 2, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CageFileTest, MissingOrUnreadableFileIsAnError) {
    const QStringList noFile{"File could not be read."};
    // Three ways to have no readable file: a path where nothing exists, an empty path and a
    // folder.
    for (const QString& path : {phone->Outside("none.vqx"), QString(), phone->DataFolder()}) {
        SCOPED_TRACE(path.toStdString());
        const ImportOutcome out = RunImport(loop, path);
        EXPECT_EQ(out.calls, 1);
        EXPECT_FALSE(out.cage);
        EXPECT_EQ(out.errors, noFile);
        // The name callback must stay silent, as no cage name was ever read.
        EXPECT_EQ(out.nameCalls, 0);
    }
}

TEST_F(CageFileTest, FileOverOneGibibyteIsRefusedUnread) {
    QFile big(phone->Outside("big.vqx"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // The file starts as a valid export, so its size is the only reason left to refuse it.
    big.write(ReadAll(ExportDice()));
    // Sparse: no disk is used, and reading it would take seconds.
    ASSERT_TRUE(big.resize(UserCageImporterExporter::MAX_FILE_BYTES + 1));
    big.close();
    const ImportOutcome out = RunImport(loop, big.fileName());
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.cage);
    EXPECT_EQ(out.errors, QStringList{"The file is too large to import (over 1 GiB)"});
    // Refusing by size takes one frame at most.
    EXPECT_LE(out.frames, 1);
}

TEST_F(CageFileTest, SixHundredBallsGiveFiveHundredAndNoCagePicture) {
    UserCage::BallList balls;
    for (int b = 0; b < 600; ++b) {
        // Without sounds and pictures the 600 balls stay cheap, and the ball limit is the only one
        // the file meets.
        balls.append(Ball(QString::number(b), Tools::GetDefaultOptionColour(b), nullptr));
    }
    ASSERT_TRUE(Files::WriteBytes(phone->Outside("cage.png"), MakePng(8, 8, 5)));
    const auto cage =
        std::make_shared<UserCage>("Many", balls, phone->Outside("cage.png"), "FFFFFF");
    const QByteArray text = ReadAll(UserCageImporterExporter().CreateSharedCageFile(cage));
    const ImportOutcome out = RunImport(loop, FileWith(text));
    ASSERT_TRUE(out.cage);
    EXPECT_EQ(out.cage->GetNumberOfBalls(), 500);
    // The last ball kept is number 499, so the surplus is cut from the end.
    EXPECT_EQ(out.cage->GetBallAt(499)->Text(), "499");
    EXPECT_EQ(out.warnings, QStringList{"Too many options"});
    // The cage picture is the last line, behind all 600 balls. Once the limit cuts the balls short
    // it is not taken, and its file must not be written either.
    EXPECT_FALSE(out.cage->HasPicture());
    EXPECT_TRUE(phone->DataFiles("image-").isEmpty());
    // 499 commas separate 500 numbers, so the order was cut together with the balls.
    EXPECT_EQ(out.cage->GetOrderString().count(','), 499);
    EXPECT_GE(out.frames, 500);
}

TEST_F(CageFileTest, SoundAlreadyInTheGalleryIsNotWrittenAgain) {
    // "bytes" would not decode as sound. If the import went to the embedded contents instead of
    // the gallery, the ball would get the default sound and a warning.
    const auto mine = AddUserSound(kUserSoundId, QStringLiteral("Mine"), "bytes", "mp3");
    const auto cage = std::make_shared<UserCage>(
        "G", UserCage::BallList{Ball("a", Color::White(), mine)}, QString(), "FFFFFF");
    const QByteArray text = ReadAll(UserCageImporterExporter().CreateSharedCageFile(cage));
    const QString path = FileWith(text);
    // Taken after the file to import is written, so that this file does not count as something the
    // import added.
    const QStringList before = phone->AllFiles();
    const ImportOutcome out = RunImport(loop, path);
    ASSERT_TRUE(out.cage);
    EXPECT_TRUE(out.warnings.isEmpty());
    EXPECT_EQ(out.cage->GetBallAt(0)->ResultSound(), mine);
    EXPECT_EQ(phone->AllFiles(), before);
    EXPECT_EQ(phone->Audio().GetExternalGallery().size(), 1);
}

// Pads with zeros to the 32 characters of the other test ids: 7777 becomes 28 zeros followed by
// 7777.
QByteArray NumberedSoundId(int i) {
    return QByteArray::number(i).rightJustified(32, '0');
}

// Dice with `sounds` embedded as wav files (sound i has the id NumberedSoundId(i) and the
// name "Sound i"), its ball b using sound uses[b].
QByteArray WithEmbeddedSounds(QByteArray dice, const QList<QByteArray>& sounds,
                              const QList<int>& uses) {
    QByteArray section = "numberofexternalsounds:" + QByteArray::number(sounds.size()) + "\n";
    for (int i = 0; i < sounds.size(); ++i) {
        const QByteArray key = "externalsound" + QByteArray::number(i);
        section += key + "id:" + NumberedSoundId(i) + "\n" + key + "friendlyname:Sound " +
                   QByteArray::number(i) + "\n" + key + "contents:" + Base64::Encode(sounds[i]) +
                   "\n" + key + "extension:wav\n";
    }
    dice.replace("platform:android\n", "platform:android\n" + section);
    // The list may be shorter than the number of balls; the remaining balls keep Stock/Tada. With
    // {7777}, ball 0 changes and ball 1 does not.
    for (int b = 0; b < uses.size(); ++b) {
        const QByteArray key = "ball" + QByteArray::number(b) + "sound:";
        dice.replace(key + "Stock/Tada", key + NumberedSoundId(uses[b]));
    }
    return dice;
}

// Of 10,000 embedded sounds the one a ball uses is restored; it waits in the staging folder
// and joins the gallery when the cage is stored.
TEST_F(CageFileTest, TenThousandSoundsForOneBallAddOneWhenTheCageIsStored) {
    // The copies share one buffer until they are changed, so the list itself costs little memory.
    // Each id is different, so to the reader these are 10,000 separate sounds.
    const QList<QByteArray> sounds(10000, ToneWav(0.01, 8000));
    const QString path = FileWith(WithEmbeddedSounds(ReadAll(ExportDice()), sounds, {7777}));
    // Leave keeps RunImport from storing the cage, so that the state between reading and storing
    // can be looked at.
    const ImportOutcome out = RunImport(loop, path, 60.0, AfterImport::Leave);
    ASSERT_TRUE(out.cage);
    EXPECT_TRUE(out.warnings.isEmpty()) << out.warnings.join("|").toStdString();
    const auto sound = out.cage->GetBallAt(0)->ResultSound();
    ASSERT_TRUE(sound);
    // The ball already holds a complete element while the gallery does not know it yet.
    EXPECT_EQ(sound->Id(), NumberedSoundId(7777));
    EXPECT_EQ(sound->FriendlyName(), "Sound 7777");
    EXPECT_EQ(out.cage->GetBallAt(1)->ResultSoundId(), "Stock/Tada");
    // Read but not stored yet: one file, staged, and nothing in the gallery.
    EXPECT_TRUE(phone->GalleryFiles().isEmpty());
    EXPECT_TRUE(phone->DataFiles("sound-").isEmpty());
    ASSERT_EQ(phone->StagedFiles().size(), 1);
    // The staged name ends with the sound's number in the file, which shows that the right one of
    // 10,000 equal contents was written.
    EXPECT_TRUE(phone->StagedFiles()[0].endsWith("-7777.wav")) << phone->StagedFiles()[0].toStdString();

    EXPECT_TRUE(UserCageImporterExporter::PlaceImportedFiles(*out.cage));
    // Storing puts the very element the ball holds into the gallery; the ball needs no new
    // pointer.
    EXPECT_EQ(phone->Audio().FindAudioElementById(sound->Id()), sound);
    EXPECT_EQ(phone->GalleryFiles().size(), 1);
    // The data folder and the gallery must name the same files, so there is neither a file without
    // an entry nor an entry without a file.
    EXPECT_EQ(phone->DataFiles("sound-"), phone->GalleryFiles());
    EXPECT_EQ(ReadAll(AudioElement::PathFromFileAddress(sound->Filename())), sounds[7777]);
    EXPECT_TRUE(phone->StagedFiles().isEmpty());
    // One entry in the store, as the next start reads the gallery.
    const PreferenceStore& store = *PreferenceStore::Instance();
    EXPECT_EQ(store.GetString(PelmoraAudioManager::GetGalleryKey(0, PelmoraAudioManager::GALLERY_ID)),
              sound->Id());
    // The entries are numbered from 0, so a missing key at 1 means that the store holds one sound.
    EXPECT_FALSE(store.HasKey(PelmoraAudioManager::GetGalleryKey(1, PelmoraAudioManager::GALLERY_ID)));
}

// An import that ends without a cage, or whose cage is not stored, adds no sound and leaves
// no sound file.
TEST_F(CageFileTest, AnImportThatIsNotStoredAddsNoSound) {
    // Both sounds have the same bytes under different ids. They count as two and give two staged
    // files below.
    const QByteArray text =
        WithEmbeddedSounds(ReadAll(ExportDice()), {ToneWav(0.05), ToneWav(0.05)}, {0, 1});
    {
        SCOPED_TRACE("no cage");
        const ImportOutcome out =
            RunImport(loop, FileWith(QByteArray(text).replace("ball0numcopies:1", "ball0numcopies:x")));
        EXPECT_FALSE(out.cage);
        EXPECT_TRUE(phone->GalleryFiles().isEmpty());
        EXPECT_TRUE(phone->DataFiles("sound-").isEmpty());
        EXPECT_TRUE(phone->StagedFiles().isEmpty());
    }
    {
        SCOPED_TRACE("a cage that is not stored");
        const ImportOutcome out = RunImport(loop, FileWith(text), 60.0, AfterImport::Leave);
        ASSERT_TRUE(out.cage);
        EXPECT_EQ(phone->StagedFiles().size(), 2);
        // The counterpart of PlaceImportedFiles: whoever receives a cage and does not store it has
        // to call this, or its staged files stay behind.
        UserCageImporterExporter::DiscardImportedFiles(*out.cage);
        EXPECT_TRUE(phone->GalleryFiles().isEmpty());
        EXPECT_TRUE(phone->DataFiles("sound-").isEmpty());
        EXPECT_TRUE(phone->StagedFiles().isEmpty());
    }
}

// An embedded sound the decoder does not read as sound is not added: every ball that uses it
// gets the default sound with the warning.
TEST_F(CageFileTest, EmbeddedSoundsThatDoNotDecodeAreDropped) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool added;
    } cases[] = {
        {"a tone", ToneWav(0.05), true},
        {"text", "not a sound, only text", false},
        {"a picture", MakePng(8, 8, 1), false},
        {"a wav header without samples", ToneWav(0.0), false},
        {"a wav at 655,350 Hz", ToneWav(0.01, 655350), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new phone for each case, since all of them use the same id and a tone added earlier
        // would be found in the gallery.
        phone.reset();
        phone = std::make_unique<CageFilePhone>();
        const ImportOutcome out =
            RunImport(loop, FileWith(WithEmbeddedSounds(ReadAll(ExportDice()), {c.bytes}, {0, 0})));
        ASSERT_TRUE(out.cage);
        const QString id = QString::fromLatin1(NumberedSoundId(0));
        const auto first = out.cage->GetBallAt(0)->ResultSound();
        // One pointer for both balls, whether it is the added sound or the shared default.
        EXPECT_EQ(out.cage->GetBallAt(1)->ResultSound(), first);
        EXPECT_TRUE(phone->StagedFiles().isEmpty());
        if (c.added) {
            EXPECT_TRUE(out.warnings.isEmpty());
            EXPECT_EQ(first->Id(), id);
            EXPECT_EQ(phone->GalleryFiles().size(), 1);
            EXPECT_EQ(phone->DataFiles("sound-"), phone->GalleryFiles());
        } else {
            const QString warning = QStringLiteral("Sound %1 is not available.").arg(id);
            // The same warning appears twice, because it is given per ball and not per sound.
            EXPECT_EQ(out.warnings, (QStringList{warning, warning}));
            EXPECT_EQ(first->Id(), "Stock/Tada");
            EXPECT_TRUE(phone->GalleryFiles().isEmpty());
            EXPECT_TRUE(phone->DataFiles("sound-").isEmpty());
        }
    }
}

TEST_F(CageFileTest, FirstBallFailingDeletesItsPictureFiles) {
    ASSERT_TRUE(Files::WriteBytes(phone->Outside("a.png"), MakePng(32, 32, 7)));
    const auto cage = std::make_shared<UserCage>(
        "P", UserCage::BallList{Ball("a", Color::White(), nullptr, phone->Outside("a.png"))},
        QString(), "FFFFFF");
    QByteArray text = ReadAll(UserCageImporterExporter().CreateSharedCageFile(cage));
    // The picture line comes before the copy count within a ball, so the reader has met a good
    // picture by the time the ball fails. Files made from it have to be removed again.
    text.replace("ball0numcopies:1", "ball0numcopies:many");
    const ImportOutcome out = RunImport(loop, FileWith(text));
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.cage);
    EXPECT_TRUE(out.warnings.isEmpty());
    EXPECT_TRUE(phone->DataFiles("image-").isEmpty());
}

TEST_F(CageFileTest, ImportsInTheSameSecondNeverShareAPictureFile) {
    ASSERT_TRUE(Files::WriteBytes(phone->Outside("a.png"), MakePng(32, 32, 8)));
    const auto cage = std::make_shared<UserCage>(
        "P", UserCage::BallList{Ball("a", Color::White(), nullptr, phone->Outside("a.png"))},
        QString(), "FFFFFF");
    const QString path = FileWith(ReadAll(UserCageImporterExporter().CreateSharedCageFile(cage)));
    const ImportOutcome first = RunImport(loop, path);
    // The same file is read again at once, so nothing in the text sets the two imports apart; the
    // names themselves must differ.
    const ImportOutcome second = RunImport(loop, path);
    ASSERT_TRUE(first.cage && second.cage);
    EXPECT_NE(first.cage->GetBallAt(0)->PicturePath(), second.cage->GetBallAt(0)->PicturePath());
    // Each import leaves a picture and its small companion, 2 * 2 = 4 files. A shared name would
    // give fewer.
    EXPECT_EQ(phone->DataFiles("image-").size(), 4);
}

TEST_F(CageFileTest, StoppingTheImportHalfwayLeavesNoPictures) {
    UserCage::BallList balls;
    for (int b = 0; b < 6; ++b) {
        const QString source = phone->Outside(QStringLiteral("p%1.png").arg(b));
        ASSERT_TRUE(Files::WriteBytes(source, MakePng(300, 300, b)));
        balls.append(Ball(QString::number(b), Color::White(), nullptr, source));
    }
    const auto cage = std::make_shared<UserCage>("Stop", balls, QString(), "FFFFFF");
    const QString path = FileWith(ReadAll(UserCageImporterExporter().CreateSharedCageFile(cage)));
    bool called = false;
    {
        // At the end of the block the reader is destroyed first and then the host, with the
        // routine still unfinished. Neither may be needed by a job that is still running on the
        // worker.
        RoutineHost host(loop);
        UserCageImporterExporter reader;
        host.StartRoutine(
            reader.ReadCageFromFile(host, path, nullptr,
                                    [&called](std::shared_ptr<UserCage>, const QStringList&,
                                              const QStringList&) { called = true; }));
        // Until a picture has been written; then the screen goes away.
        QElapsedTimer timer;
        timer.start();
        // One ball gives two files, so the third shows that a second ball is under way, while all
        // six balls would give twelve. The 20 seconds keep a stuck import from hanging the test.
        while (phone->StagedFiles().size() < 3 && timer.elapsed() < 20000) {
            loop.Tick(1.0 / 60.0);
        }
        // Fails here if the loop ended by its time limit, as nothing would then have been stopped
        // halfway.
        ASSERT_GE(phone->StagedFiles().size(), 3);
        EXPECT_TRUE(phone->DataFiles("image-").isEmpty());
    }
    // A job still on the worker cleans up after itself when it ends.
    GetWorkerPool(WorkerPool::Disk).waitForDone();
    EXPECT_FALSE(called);
    EXPECT_TRUE(phone->StagedFiles().isEmpty()) << phone->StagedFiles().join(" ").toStdString();
    EXPECT_TRUE(phone->DataFiles("image-").isEmpty())
        << phone->DataFiles("image-").join(" ").toStdString();
}

// Hostile extensions of an embedded sound: only mp3, wav and ogg (any case) name a file,
// and nothing is ever written outside the data folder.
TEST_F(CageFileTest, SoundExtensionsFromTheFileCannotEscape) {
    const struct {
        // A byte array with an explicit size can hold a zero byte. As a plain string the case
        // "mp3\0x" would end after mp3 and be a valid extension.
        QByteArray extension;
        bool accepted;
    } cases[] = {
        {"mp3", true},
        {"WAV", true},
        {"Ogg", true},
        {"../x", false},
        {"mp3/../../x", false},
        {"/tmp/evil", false},
        {"..", false},
        {"exe", false},
        {"ogg.exe", false},
        {"mp3\\..\\x", false},
        {QByteArray("mp3\0x", 5), false},
        {QByteArray(5000, 'a'), false},
        {"mp3 x", false},
        {"\xEF\xBD\x8D\xEF\xBD\x90\x33", false},  // full-width "mp3"
    };
    int accepted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension.left(40).toStdString());
        // Makes an id for each case from its index and the number accepted so far: the case at
        // index 3 comes after three accepted ones and gets 303, padded to 32 digits. Distinct ids
        // matter because the phone is kept, and a repeated id would be answered from the gallery.
        const QString id =
            QStringLiteral("%1").arg(accepted + 100 * (&c - cases), 32, 10, QLatin1Char('0'));
        QByteArray text = ReadAll(ExportDice());
        text.replace(
            "platform:android\n",
            "platform:android\nnumberofexternalsounds:1\nexternalsound0id:" + id.toLatin1() +
                "\nexternalsound0friendlyname:Evil\nexternalsound0contents:" +
                Base64::Encode(ToneWav(0.05)) + "\nexternalsound0extension:" + c.extension + "\n");
        text.replace("ball0sound:Stock/Tada", "ball0sound:" + id.toLatin1());
        const QString path = FileWith(text);
        // Lists the whole phone and not just its data folder, so a file written elsewhere under
        // the root is noticed too.
        const QStringList before = phone->AllFiles();
        const ImportOutcome out = RunImport(loop, path);
        ASSERT_TRUE(out.cage);
        const auto sound = phone->Audio().FindAudioElementById(id);
        EXPECT_EQ(bool(sound), c.accepted);
        QStringList added = phone->AllFiles();
        // What is left after removing the earlier files is what this import added.
        for (const QString& f : before) {
            added.removeAll(f);
        }
        if (c.accepted) {
            ++accepted;
            ASSERT_EQ(added.size(), 1) << added.join(" ").toStdString();
            EXPECT_TRUE(added[0].startsWith("data/sound-")) << added[0].toStdString();
            // The extension is written in lower case, so "WAV" gives a name ending in .wav.
            EXPECT_TRUE(added[0].endsWith("." + QString::fromLatin1(c.extension).toLower()));
            EXPECT_EQ(ReadAll(phone->Root() + "/" + added[0]), ToneWav(0.05));
            EXPECT_TRUE(out.warnings.isEmpty());
        } else {
            EXPECT_TRUE(added.isEmpty()) << added.join(" ").toStdString();
            EXPECT_EQ(out.warnings, QStringList{"Sound " + id + " is not available."});
        }
    }
    EXPECT_EQ(phone->Audio().GetExternalGallery().size(), accepted);
}

// A real file with pictures and a sound, cut after every line and inside the picture and
// sound lines: the reader always ends with exactly one result, and without a cage it leaves
// no picture and adds no sound; with one, the sound is there exactly when a ball uses it.
TEST_F(CageFileTest, TruncatedFilesNeverCrashOrLeaveFiles) {
    UserCage::BallList balls;
    const auto mine = AddUserSound(kUserSoundId, QStringLiteral("Mine"), ToneWav(0.05), "wav");
    for (int b = 0; b < 3; ++b) {
        const QString source = phone->Outside(QStringLiteral("p%1.png").arg(b));
        ASSERT_TRUE(Files::WriteBytes(source, MakePng(24, 24, b)));
        // Only the middle ball uses the sound. Cuts before it, inside it and after it then differ
        // in whether the sound may appear.
        balls.append(Ball(QString::number(b), Color::White(), b == 1 ? mine : nullptr, source));
    }
    ASSERT_TRUE(Files::WriteBytes(phone->Outside("cage.png"), MakePng(10, 10, 9)));
    const auto cage = std::make_shared<UserCage>("T", balls, phone->Outside("cage.png"), "FFFFFF");
    const QByteArray full = ReadAll(UserCageImporterExporter().CreateSharedCageFile(cage));
    // Imported on a phone that does not know the sound yet.
    phone.reset();
    phone = std::make_unique<CageFilePhone>();

    QList<qsizetype> cuts;
    for (qsizetype at = full.indexOf('\n'); at >= 0; at = full.indexOf('\n', at + 1)) {
        // Each line end is cut twice, before and after its newline, since a complete line without
        // its terminator may be read differently from one that has it.
        cuts << at << at + 1;
    }
    for (qsizetype at = full.indexOf("picture:"); at >= 0; at = full.indexOf("picture:", at + 1)) {
        // "picture:" has 8 characters, so 12 of the value remain. That is three complete Base64
        // groups: the value decodes, but to 9 bytes, which is no whole picture.
        cuts << at + 20;  // inside a picture's Base64
    }
    // "contents:" has 9 characters, which leaves 31 of the value. As 31 is not a multiple of 4,
    // the last Base64 group is incomplete.
    cuts << full.indexOf("contents:") + 40;  // inside the sound's
    int soundsAdded = 0;
    int cagesMade = 0;
    for (const qsizetype cut : cuts) {
        SCOPED_TRACE(cut);
        const ImportOutcome out = RunImport(loop, FileWith(full.left(cut)));
        ASSERT_EQ(out.calls, 1);
        // An error message and a cage exclude each other; a cut file may also give neither.
        EXPECT_TRUE(out.errors.isEmpty() || !out.cage);
        QStringList expected;
        if (out.cage) {
            ++cagesMade;
            for (const auto& ball : out.cage->Balls()) {
                if (ball->HasPicture()) {
                    expected << QFileInfo(ball->PicturePath()).fileName()
                             << QFileInfo(Tools::GetSmallImageFileNameFromBigImageFilename(
                                              ball->PicturePath()))
                                    .fileName();
                }
            }
            if (out.cage->HasPicture()) {
                expected << QFileInfo(out.cage->PicturePath()).fileName()
                         << QFileInfo(Tools::GetSmallImageFileNameFromBigImageFilename(
                                          out.cage->PicturePath()))
                                .fileName();
            }
        }
        expected.sort();
        // Exactly the pictures the cage names: none without a cage, no orphans with one.
        EXPECT_EQ(phone->DataFiles("image-").join(" ").toStdString(),
                  expected.join(" ").toStdString());
        EXPECT_TRUE(phone->StagedFiles().isEmpty());
        // The ball count is tested first because a short file may give just one ball, and
        // GetBallAt(1) would then ask for one that is not there.
        const bool ballUsesTheSound =
            out.cage && out.cage->GetNumberOfBalls() > 1 &&
            out.cage->GetBallAt(1)->ResultSoundId() == QLatin1String(kUserSoundId);
        EXPECT_EQ(phone->GalleryFiles().size(), ballUsesTheSound ? 1 : 0);
        EXPECT_EQ(phone->DataFiles("sound-"), phone->GalleryFiles());
        soundsAdded += ballUsesTheSound ? 1 : 0;
        // Clears the files of this cut, so that the next one is compared with an empty folder.
        for (const QString& name : phone->DataFiles("image-") + phone->DataFiles("sound-")) {
            Files::Delete(phone->DataFolder() + "/" + name);
        }
        // The gallery entry has to go as well. Otherwise the next import would find the sound
        // there and write no file, and the counts above would no longer fit.
        phone->Audio().RemoveSoundFromExternalGallery(QString::fromLatin1(kUserSoundId));
    }
    // Guards the loop itself. Some cuts must give a cage and some none, and some cages must come
    // with the sound and some without; otherwise a branch of the checks above would have passed
    // without ever being used.
    EXPECT_GT(cagesMade, 0);
    EXPECT_LT(cagesMade, cuts.size());
    EXPECT_GT(soundsAdded, 0);
    EXPECT_LT(soundsAdded, cagesMade);
}

}  // namespace
