// Writes the fuzzer's seed corpus: real cage files exported by the app (with pictures, a
// JPEG among them, and user sounds) and hand-made variants of the reader's edge cases.
//     cagefile_corpus_generator OUTPUT_DIR
// The pictures are tiny so that the fuzzer spends its time in the reader, not in zlib.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "audio/DrumvoltaAudioManager.h"
#include "audio/DrumvoltaResultAudioElement.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "core/PelmoraApp.h"
#include "files/UserCageImporterExporter.h"
#include "platform/Files.h"
#include "platform/PreferenceStore.h"
#include "tools/Tools.h"

namespace {

using Id = ResultTextAlignment::Id;

// Red comes from x and seed, green from y, blue from seed alone. The remainder keeps each within
// QColor's 0 to 255: at x = 7 with seed 3, red is 280 + 210 = 490, taken as 234.
QByteArray Picture(int width, int height, int seed, const char* format) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixelColor(
                x, y, QColor((x * 40 + seed * 70) % 256, (y * 30) % 256, (seed * 90) % 256));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A wav file of a few milliseconds of a rising 16-bit mono ramp, so that the sound decodes.
QByteArray Wav(int frames) {
    QByteArray data;
    // Appends the low bytes of the value, lowest first, as RIFF needs whatever the machine's byte
    // order: 8000 over four bytes becomes 40 1F 00 00.
    const auto put = [&data](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            data.append(char((value >> (8 * i)) & 0xFF));
        }
    };
    data.append("RIFF");
    // The RIFF size leaves out its own tag and size field, eight bytes in all. For 40 frames it is
    // 36 + 80 = 116, in a file of 124 bytes.
    put(36 + quint32(frames) * 2, 4);
    data.append("WAVEfmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(8000, 4);
    put(16000, 4);
    put(2, 2);
    put(16, 2);
    data.append("data");
    put(quint32(frames) * 2, 4);
    for (int i = 0; i < frames; ++i) {
        // The ramp ends at 39 * 300 = 11700 for 40 frames. From i = 110 the value passes 32767 and
        // would read as a negative sample.
        put(quint32(i * 300), 2);
    }
    return data;
}

std::shared_ptr<AudioElement> Stock(const char* name) {
    return DrumvoltaAudioManager::GetResultStockSoundByName(QString::fromLatin1(name));
}

// The index only picks colours: a default one for the ball, and black text for even or white for
// odd. Ball 0 must keep black text, because no-textcolor.vqx is made by searching for that exact
// line.
std::shared_ptr<UserCageBall> Ball(const QString& text, int index,
                                   std::shared_ptr<AudioElement> sound, const QString& picture,
                                   Id alignment = Id::Middle, int copies = 1) {
    return std::make_shared<UserCageBall>(
        text, Tools::GetDefaultOptionColour(index), picture, std::move(sound), alignment, copies,
        index % 2 ? QStringLiteral("FFFFFF") : QStringLiteral("000000"));
}

QByteArray Export(const std::shared_ptr<UserCage>& cage) {
    return Files::ReadBytes(UserCageImporterExporter().CreateSharedCageFile(cage));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    // Qt picks its platform plugin when QGuiApplication is constructed, so this has to be set
    // before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DRUMVOLTA_AUDIO", "null");
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());

    QTemporaryDir root;
    Files::SetDataFolder(root.path());
    const auto store = PreferenceStore::Open(root.filePath(QStringLiteral("prefs.db")));
    // The instance is a bare pointer while store keeps ownership, so it is cleared at the end of
    // main, before store is destroyed.
    PreferenceStore::SetInstance(store.get());
    DrumvoltaAudioManager audio;
    audio.InitializeAudio();
    PelmoraApp::SetCurrentVersionForTesting(QStringLiteral("1.0.0"));

    // Sources: three pictures (one of them a JPEG) and two user sounds, of which only the wav
    // is a sound that decodes.
    const QString png1 = root.filePath(QStringLiteral("p1.png"));
    const QString png2 = root.filePath(QStringLiteral("p2.png"));
    const QString jpg = root.filePath(QStringLiteral("p3.jpg"));
    Files::WriteBytes(png1, Picture(6, 4, 1, "PNG"));
    Files::WriteBytes(png2, Picture(3, 7, 2, "PNG"));
    Files::WriteBytes(jpg, Picture(8, 8, 3, "JPG"));
    const QString wav = root.filePath(QStringLiteral("bell.wav"));
    const QString mp3 = root.filePath(QStringLiteral("horn.mp3"));
    Files::WriteBytes(wav, Wav(40));
    // The explicit length keeps the zero bytes: without it the array would end at the first one,
    // after four bytes.
    Files::WriteBytes(mp3, QByteArray("ID3\x03\0\0\0\0\0\0", 10));
    const auto bell = audio.AddNewSoundToExternalGallery(
        QStringLiteral("Bell"), wav, QStringLiteral("0123456789abcdef0123456789abcdef"));
    const auto horn = audio.AddNewSoundToExternalGallery(
        QStringLiteral("Horn ♪"), mp3, QStringLiteral("fedcba9876543210fedcba9876543210"));

    int written = 0;
    const auto save = [&](const char* name, const QByteArray& bytes) {
        Files::WriteBytes(out.filePath(QString::fromLatin1(name)), bytes);
        ++written;
    };

    // Real exports.
    const auto dice = std::make_shared<UserCage>(
        QStringLiteral("Dice"),
        UserCage::BallList{Ball(QStringLiteral("1"), 0, Stock("Tada"), QString()),
                           Ball(QStringLiteral("2"), 1, Stock("Tada"), QString())},
        QString(), QStringLiteral("FFFFFF"));
    const QByteArray diceText = Export(dice);
    save("dice.vqx", diceText);

    OrderList order;
    order.LoadFromString(4, QStringLiteral("3,1,0,2"));
    // One cage covers several cases: horn is shared by two balls, png2 by a ball and the cage, one
    // text is empty, and the balls differ in alignment and copies.
    const auto full = std::make_shared<UserCage>(
        QStringLiteral("Clase 3ºB — fotos"),
        UserCage::BallList{Ball(QStringLiteral("Ana"), 0, horn, png1, Id::Top, 2),
                           Ball(QStringLiteral("Bruno 日本"), 1, bell, jpg, Id::Bottom, 1),
                           Ball(QString(), 2, Stock("Booo"), QString(), Id::Middle, 5),
                           Ball(QStringLiteral("Carla: x"), 3, horn, png2, Id::Middle, 1)},
        png2, QStringLiteral("3366CC"), order);
    const QByteArray fullText = Export(full);
    save("pictures-and-sounds.vqx", fullText);

    UserCage::BallList many;
    // 501 is one ball past the 500 that the fuzzer accepts in an imported cage.
    for (int b = 0; b < 501; ++b) {
        many.append(Ball(QString::number(b), b, Stock("Shot"), QString()));
    }
    save("too-many-balls.vqx", Export(std::make_shared<UserCage>(QStringLiteral("Many"), many, png1,
                                                                 QStringLiteral("FF8800"))));

    // Edge cases made from the exports.
    const auto edit = [](QByteArray text, const char* from, const char* to) {
        return text.replace(from, to);
    };
    save("crlf.vqx", QByteArray(fullText).replace("\n", "\r\n"));
    save("bom.vqx", "\xEF\xBB\xBF" + diceText);
    save("no-order.vqx", edit(diceText, "order:0,1\n", ""));
    save("bad-order.vqx", edit(diceText, "order:0,1", "order:1,1"));
    save("no-textcolor.vqx", edit(diceText, "ball0textcolor:000000FF\n", ""));
    save("three-announced-two-present.vqx", edit(diceText, "numberofballs:2", "numberofballs:3"));
    save("other-app.vqx", edit(diceText, "app:es.pelmora.drumvolta", "app:es.pelmora.other"));
    save("fileformat-v2.vqx", edit(diceText, "fileformat:v1", "fileformat:v2"));
    save("empty-sound-id.vqx", edit(diceText, "ball1sound:Stock/Tada", "ball1sound:"));
    save("copies-not-integer.vqx", edit(fullText, "ball0numcopies:2", "ball0numcopies:x"));
    // Only the key is matched, so #Z lands in front of the old value instead of taking its place;
    // bad-picture.vqx puts !! there in the same way.
    save("colour-not-hex.vqx", edit(diceText, "ball0color:", "ball0color:#Z"));
    // Used in a file name, this extension would lead out of the data folder, where the fuzzer
    // allows no file from the reader.
    save("bad-extension.vqx", edit(fullText, "extension:mp3", "extension:../../x"));
    save("bad-picture.vqx", edit(fullText, "ball0picture:", "ball0picture:!!"));
    // The balls that played bell or horn now name a stock sound, and the fuzzer fails if a gallery
    // sound is left that no ball plays.
    save("sounds-unused.vqx",
         edit(edit(fullText, "sound:0123456789abcdef0123456789abcdef", "sound:Stock/Tada"),
              "sound:fedcba9876543210fedcba9876543210", "sound:Stock/Tada"));
    save("zero-balls.vqx", edit(diceText, "numberofballs:2", "numberofballs:0"));
    // Zero, and the largest 32-bit signed integer: adding even one more ball's copy to it no
    // longer fits in 32 signed bits.
    save("copies-out-of-range.vqx",
         edit(edit(fullText, "ball0numcopies:2", "ball0numcopies:0"), "ball2numcopies:5",
              "ball2numcopies:2147483647"));
    // The name is stored as Base64 of UTF-8. This character takes 3 bytes, so 1500 of them make
    // 4500 bytes and 6000 Base64 characters.
    save("long-name.vqx",
         QByteArray(diceText).replace("name:RGljZQ==",
                                      "name:" + QString(1500, QChar(0x65E5)).toUtf8().toBase64()));
    save("empty.vqx", QByteArray());

    std::printf("wrote %d files to %s\n", written, qPrintable(out.path()));
    PreferenceStore::SetInstance(nullptr);
    return 0;
}
