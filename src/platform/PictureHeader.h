#pragma once

#include <QByteArray>
#include <QSize>

class QIODevice;

// What a picture file says about itself before any pixel is decoded: its format (only PNG
// and JPEG are pictures to us), its size, and for JPEG how much the decoder must hold at
// once. Read from the file's own bytes, so that a format the image plug-ins would guess from
// the content (SVG, GIF, ...) never reaches a decoder.
class PictureHeader {
public:
    enum class Format { None, Png, Jpeg };

    // Reads the header from the device's current position and seeks back to it.
    static PictureHeader Read(QIODevice& device);
    static PictureHeader Read(const QByteArray& bytes);

    Format GetFormat() const { return format; }
    bool IsPicture() const { return format != Format::None && size.isValid() && !size.isEmpty(); }
    // The size the header declares (invalid when it could not be read).
    QSize Size() const { return size; }
    qint64 Pixels() const { return qint64(size.width()) * qint64(size.height()); }
    // Progressive and multi-scan JPEG files are decoded through a buffer of every DCT
    // coefficient of the whole picture, whatever size the output is scaled to; 0 for a
    // picture that decodes a row of blocks at a time.
    qint64 CoefficientBufferBytes() const { return coefficientBytes; }
    // The reader plug-in's format name ("png", "jpeg"), empty for none.
    QByteArray ReaderFormat() const;

private:
    static PictureHeader ReadPng(QIODevice& device);
    static PictureHeader ReadJpeg(QIODevice& device);

    Format format = Format::None;
    QSize size;
    qint64 coefficientBytes = 0;
};
