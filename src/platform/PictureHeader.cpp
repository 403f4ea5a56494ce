#include "platform/PictureHeader.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>
#include <array>

namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
// Real files carry a few dozen segments before the first scan; a file of thousands is
// built to keep the reader busy.
constexpr int kMaxJpegSegments = 4096;
// Bytes that may stand between two JPEG markers before the decoder gives up on them too.
constexpr int kMaxJpegFill = 65536;

quint32 BigEndian32(const char* p) {
    const auto* b = reinterpret_cast<const uchar*>(p);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

int BigEndian16(const char* p) {
    const auto* b = reinterpret_cast<const uchar*>(p);
    return (int(b[0]) << 8) | int(b[1]);
}

bool ReadExactly(QIODevice& device, char* to, qint64 count) {
    return device.read(to, count) == count;
}

bool ReadByte(QIODevice& device, uchar& byte) {
    char c = 0;
    if (!device.getChar(&c)) {
        return false;
    }
    byte = static_cast<uchar>(c);
    return true;
}

bool IsStartOfFrame(uchar marker) {
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
           marker != 0xCC;
}

bool IsProgressive(uchar marker) {
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

// Restores the device's position when the reading is done, whatever it found.
class PositionGuard {
public:
    explicit PositionGuard(QIODevice& device) : device(device), start(device.pos()) {}
    ~PositionGuard() { device.seek(start); }
    PositionGuard(const PositionGuard&) = delete;
    PositionGuard& operator=(const PositionGuard&) = delete;

private:
    QIODevice& device;
    qint64 start;
};

}  // namespace

PictureHeader PictureHeader::Read(QIODevice& device) {
    if (!device.isOpen() || !device.isReadable()) {
        return {};
    }
    const QByteArray start = device.peek(8);
    if (start.startsWith(QByteArrayView(kPngSignature, 8))) {
        PositionGuard guard(device);
        return ReadPng(device);
    }
    if (start.startsWith("\xFF\xD8\xFF")) {
        PositionGuard guard(device);
        return ReadJpeg(device);
    }
    return {};
}

PictureHeader PictureHeader::Read(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Read(buffer);
}

QByteArray PictureHeader::ReaderFormat() const {
    switch (format) {
        case Format::Png: return QByteArrayLiteral("png");
        case Format::Jpeg: return QByteArrayLiteral("jpeg");
        case Format::None: break;
    }
    return {};
}

PictureHeader PictureHeader::ReadPng(QIODevice& device) {
    // Signature, then the IHDR chunk, which must come first: length 13, type, width, height.
    char head[8 + 8 + 13];
    PictureHeader header;
    if (!ReadExactly(device, head, sizeof(head)) || BigEndian32(head + 8) != 13 ||
        QByteArrayView(head + 12, 4) != "IHDR") {
        return header;
    }
    const quint32 width = BigEndian32(head + 16);
    const quint32 height = BigEndian32(head + 20);
    header.format = Format::Png;
    if (width > 0 && height > 0 && width <= 0x7fffffffU && height <= 0x7fffffffU) {
        header.size = QSize(int(width), int(height));
    }
    return header;
}

PictureHeader PictureHeader::ReadJpeg(QIODevice& device) {
    PictureHeader header;
    header.format = Format::Jpeg;
    // Until the first scan is reached the decoder would give up too: no size then.
    auto noPicture = [&header] {
        header.size = QSize();
        header.coefficientBytes = 0;
        return header;
    };
    device.skip(2);  // SOI

    struct Component {
        int h = 1;
        int v = 1;
    };
    std::array<Component, 4> components{};
    int componentCount = 0;
    bool progressive = false;
    bool haveFrame = false;

    for (int segment = 0; segment < kMaxJpegSegments; ++segment) {
        // A marker is 0xFF, any number of 0xFF fill bytes, then a code; like the decoder,
        // put up with a little garbage before it.
        uchar byte = 0;
        int skipped = 0;
        do {
            if (!ReadByte(device, byte) || ++skipped > kMaxJpegFill) {
                return noPicture();
            }
        } while (byte != 0xFF);
        do {
            if (!ReadByte(device, byte)) {
                return noPicture();
            }
        } while (byte == 0xFF);
        const uchar marker = byte;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue;  // stuffed byte, TEM and restart markers carry no length
        }
        if (marker == 0xD8 || marker == 0xD9) {
            return noPicture();  // a second SOI, or the end before any scan: no picture
        }
        char lengthBytes[2];
        if (!ReadExactly(device, lengthBytes, 2)) {
            return noPicture();
        }
        const int length = BigEndian16(lengthBytes) - 2;
        if (length < 0) {
            return noPicture();
        }

        if (IsStartOfFrame(marker)) {
            char frame[6 + 3 * 4];
            if (haveFrame || length < 6 || !ReadExactly(device, frame, 6)) {
                return noPicture();
            }
            const int height = BigEndian16(frame + 1);
            const int width = BigEndian16(frame + 3);
            componentCount = static_cast<uchar>(frame[5]);
            // The decoder reads one to four components, each sampled 1..4 times per block.
            if (componentCount < 1 || componentCount > 4 || length < 6 + 3 * componentCount ||
                !ReadExactly(device, frame + 6, 3 * componentCount)) {
                return noPicture();
            }
            for (int c = 0; c < componentCount; ++c) {
                const auto sampling = static_cast<uchar>(frame[6 + 3 * c + 1]);
                components[c] = {sampling >> 4, sampling & 0x0f};
                if (components[c].h < 1 || components[c].h > 4 || components[c].v < 1 ||
                    components[c].v > 4) {
                    return noPicture();
                }
            }
            const qint64 rest = length - 6 - 3 * componentCount;
            if (device.skip(rest) != rest) {
                return noPicture();
            }
            progressive = IsProgressive(marker);
            haveFrame = true;
            // A height of 0 (given later by a DNL marker) is not decoded: the size stays
            // invalid.
            if (width > 0 && height > 0) {
                header.size = QSize(width, height);
            }
            continue;
        }

        if (marker == 0xDA) {  // the first scan: everything the decoder plans with is known
            uchar scanComponents = 0;
            if (!haveFrame || length < 1 || !ReadByte(device, scanComponents)) {
                return noPicture();
            }
            if (progressive || scanComponents < componentCount) {
                int hMax = 1;
                int vMax = 1;
                for (int c = 0; c < componentCount; ++c) {
                    hMax = std::max(hMax, components[c].h);
                    vMax = std::max(vMax, components[c].v);
                }
                // Per component: its blocks across and down, rounded up to whole sampling
                // units, each block 64 coefficients of 2 bytes.
                qint64 bytes = 0;
                for (int c = 0; c < componentCount; ++c) {
                    const qint64 across =
                        (qint64(header.size.width()) * components[c].h + 8 * hMax - 1) / (8 * hMax);
                    const qint64 down =
                        (qint64(header.size.height()) * components[c].v + 8 * vMax - 1) /
                        (8 * vMax);
                    const qint64 roundedAcross =
                        (across + components[c].h - 1) / components[c].h * components[c].h;
                    const qint64 roundedDown =
                        (down + components[c].v - 1) / components[c].v * components[c].v;
                    bytes += roundedAcross * roundedDown * 64 * 2;
                }
                header.coefficientBytes = bytes;
            }
            return header;
        }

        if (device.skip(length) != length) {
            return noPicture();
        }
    }
    // Too many segments before the first scan.
    return noPicture();
}
