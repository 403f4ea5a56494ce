/*
 * Stateless helpers for text, bytes, geometry, widgets and links; each call stands alone and keeps
 * nothing for the next. The Base64 functions turn strings into bytes and back, and answer input
 * that does not decode with an empty or false result and a log line. Rating and mail requests both
 * end in DeviceServices, which opens the finished link; they differ only in how the link is
 * obtained.
 */
#include "tools/PelmoraTools.h"

#include "core/AppFeatures.h"
#include "core/PelmoraApp.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "platform/Base64.h"
#include "platform/DeviceServices.h"
#include "platform/Files.h"
#include "platform/Log.h"

namespace {

// Closing punctuation that must not start a line.
bool IsClosingPunctuation(QChar c) {
    switch (c.unicode()) {
        case 0x3002:  // 。
        case 0xFF0C:  // ，
        case 0x201D:  // ”
        case 0xFF09:  // ）
        case 0x300B:  // 》
        case 0x2022:  // •
        case 0x300D:  // 」
        case 0x3001:  // 、
            return true;
        default:
            return false;
    }
}

// Encodes "&", "=" and "?" as well, so a subject such as "A & B" becomes "A%20%26%20B" and cannot
// end its field early in EmailLink.
QString EscapeForUrl(const QString& text) {
    // Blanks come out as "%20", which every mail program reads; "+" would stay a plus.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace

// A line may grow past charsPerLine by the closing marks that follow it. With 3 per line,
// "ABC。DEF" gives "ABC。\nDEF\n": the break due after C waits for the mark, and the next line still
// gets its full three characters. A charsPerLine of 0 or less adds no breaks.
QString PelmoraTools::FormatChineseOrJapaneseText(const QString& text, int charsPerLine) {
    QString result;
    result.reserve(text.size() + (charsPerLine > 0 ? text.size() / charsPerLine + 1 : 0));
    // Counts the characters that overran their line; subtracting them from the index restarts the
    // column count after a late break. In the example above F has index 6, and (6 - 1) % 3 is 2,
    // so its line is full there.
    qsizetype postponed = 0;
    bool pending = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        result.append(text.at(i));
        const bool breakDue =
            pending || (charsPerLine > 0 && (i - postponed) % charsPerLine == charsPerLine - 1);
        if (!breakDue) {
            pending = false;
            continue;
        }
        // The next character is looked at before breaking, so a run of several closing marks keeps
        // postponing the break until the last of them is appended.
        if (i + 1 < text.size() && IsClosingPunctuation(text.at(i + 1))) {
            ++postponed;
            pending = true;
            continue;
        }
        result.append(QLatin1Char('\n'));
        pending = false;
    }
    return result;
}

QString PelmoraTools::ToBase64(const QString& text) {
    return QString::fromLatin1(Base64::Encode(text.toUtf8()));
}

QString PelmoraTools::FromBase64(const QString& base64) {
    bool ok = false;
    const QByteArray bytes = Base64::Decode(base64.toLatin1(), &ok);
    if (!ok) {
        qCWarning(lcFiles) << "not a Base64 text, length" << base64.size();
        return {};
    }
    return QString::fromUtf8(bytes);
}

QString PelmoraTools::FileToBase64(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    bool ok = false;
    const QByteArray bytes = Files::ReadBytes(path, &ok);
    if (!ok) {
        qCWarning(lcFiles) << "cannot read" << path;
        return {};
    }
    return QString::fromLatin1(Base64::Encode(bytes));
}

bool PelmoraTools::SaveFileFromBase64String(const QString& base64, const QString& path) {
    bool ok = false;
    // Decoding comes before any writing, so a text that is not Base64 leaves an existing file at
    // the path as it was.
    const QByteArray bytes = Base64::Decode(base64.toLatin1(), &ok);
    if (!ok) {
        qCWarning(lcFiles) << "not a Base64 text for" << path;
        return false;
    }
    return Files::WriteBytes(path, bytes);
}

std::int32_t PelmoraTools::ToIntFromBigEndian(QByteArrayView bytes) {
    if (bytes.size() < 4) {
        qCWarning(lcFiles) << "a big-endian integer needs four bytes, got" << bytes.size();
        return 0;
    }
    // The bytes are read as unsigned, since a negative char would spread its sign over the higher
    // bits. 00 00 01 02 gives 258, and FF FF FF FE gives -2 after the final cast.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t value = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) |
                                (std::uint32_t(b[2]) << 8) | std::uint32_t(b[3]);
    return static_cast<std::int32_t>(value);
}

QString PelmoraTools::GetFileNameFromPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// The arc cosine gives only the size of the angle, 0 to 180; the sign comes from the cross
// product. From (1, 0) to (0, 1) the cross product is 1 and the result 90; swapped, it is -1 and
// the result -90. Exactly opposite vectors have a cross product of 0 and give +180.
float PelmoraTools::SignedAngle(const QVector2D& from, const QVector2D& to) {
    const float squares = from.lengthSquared() * to.lengthSquared();
    const auto denominator = static_cast<float>(std::sqrt(double(squares)));
    float angle = 0.0f;
    if (!(denominator < 1e-15f)) {
        // Rounding can push the quotient slightly past 1 for parallel vectors, and acos would then
        // return NaN.
        const float cosine = std::clamp(QVector2D::dotProduct(from, to) / denominator, -1.0f, 1.0f);
        angle = static_cast<float>(std::acos(double(cosine))) * 57.29578f;
    }
    const float cross = from.x() * to.y() - from.y() * to.x();
    return cross < 0.0f ? -angle : angle;
}

void PelmoraTools::DeleteAllChildren(QObject* widget, bool setInactiveBeforeDestroy) {
    if (!widget) {
        return;
    }
    // Collect first: hiding a child may make the parent rearrange its children.
    QList<QPointer<QObject>> children;
    const QObjectList direct = widget->children();
    for (QObject* child : direct) {
        children.append(child);
        // Setting a property the class does not declare would add a dynamic one to the object, so
        // children without "visible" are left alone.
        if (setInactiveBeforeDestroy && child->metaObject()->indexOfProperty("visible") >= 0) {
            child->setProperty("visible", false);
        }
    }
    for (const QPointer<QObject>& child : children) {
        // The QPointer is null when the child has been destroyed since it was collected. The
        // others still belong to the widget on return, as deleteLater waits for the event loop.
        if (child) {
            child->deleteLater();
        }
    }
}

void PelmoraTools::RequestRate() {
    if (PelmoraApp* app = PelmoraApp::Instance()) {
        RequestRate(app->GetAppRateLink());
    }
}

std::unique_ptr<AppFeatures> PelmoraTools::CreateSpecificAppFeatures() {
    return AppFeatures::CreateSpecificAppFeatures();
}

void PelmoraTools::RequestRate(const QString& rateLink) {
    if (rateLink.isEmpty()) {
        return;
    }
    DeviceServices::Instance()->OpenUrl(QUrl(rateLink));
}

QString PelmoraTools::EmailLink(const QString& address, const QString& subject,
                                const QString& body) {
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
           EscapeForUrl(subject) + QStringLiteral("&body=") + EscapeForUrl(body);
}

void PelmoraTools::RequestSendEmail(const QString& address, const QString& subject,
                                    const QString& body) {
    DeviceServices::Instance()->OpenUrl(QUrl(EmailLink(address, subject, body)));
}
