#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector2D>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/Random.h"
#include "platform/RandomGenerator.h"

class AppFeatures;

// General static tools shared by the maker's apps: lists, text, Base64, links.
class PelmoraTools {
public:
    PelmoraTools() = delete;

    // Reorders the first `maxSize` elements (-1: all) in place with the global generator.
    // Each step swaps the current last element with one strictly before it, so the result
    // is always a single cycle: with two or more elements none stays in place.
    template <typename List>
    static void Shuffle(List& list, int maxSize = -1) {
        const int count = static_cast<int>(list.size());
        if (maxSize < 0 || maxSize > count) {
            maxSize = count;
        }
        while (maxSize > 1) {
            --maxSize;
            const int k = Random::Range(0, maxSize);
            using std::swap;
            swap(list[k], list[maxSize]);
        }
    }

    // Every order of the first `maxSize` elements equally likely (Fisher-Yates): unlike
    // Shuffle, an element may stay where it was. For draws, where Shuffle's one-short pick
    // would make some orders impossible.
    template <typename List>
    static void ShuffleUniform(List& list, int maxSize = -1) {
        ShuffleUniformBy(list, maxSize, [](int from, int to) { return Random::Range(from, to); });
    }
    // The same with a generator of its own.
    template <typename List>
    static void ShuffleUniform(List& list, RandomGenerator& random, int maxSize = -1) {
        ShuffleUniformBy(list, maxSize, [&random](int from, int to) { return random.Range(from, to); });
    }

    template <typename T, typename Container>
    static bool In(const T& value, const Container& values) {
        for (const auto& candidate : values) {
            if (candidate == value) {
                return true;
            }
        }
        return false;
    }
    template <typename T>
    static bool In(const T& value, std::initializer_list<std::type_identity_t<T>> values) {
        return In<T, std::initializer_list<T>>(value, values);
    }

    // The integers in plain decimal joined by `glue`, in list order.
    template <typename IntList>
    static QString ImplodeIntegerList(const QString& glue, const IntList& items) {
        QString text;
        bool first = true;
        for (const auto item : items) {
            if (!first) {
                text += glue;
            }
            text += QString::number(item);
            first = false;
        }
        return text;
    }

    // Breaks a text without spaces into lines of `charsPerLine` characters, keeping closing
    // punctuation on the end of the line it closes. Each full line ends with "\n".
    static QString FormatChineseOrJapaneseText(const QString& text, int charsPerLine);

    // Base64 of the text's UTF-8 bytes.
    static QString ToBase64(const QString& text);
    // The UTF-8 text held by a Base64 text (bad sequences become U+FFFD); empty when the
    // text is not valid Base64.
    static QString FromBase64(const QString& base64);
    // Base64 of a file's bytes; empty when the path is empty or the file cannot be read.
    static QString FileToBase64(const QString& path);
    // Decodes and writes the bytes, creating or replacing the file.
    static bool SaveFileFromBase64String(const QString& base64, const QString& path);

    // A signed 32-bit integer from its first four bytes, most significant first; 0 (and a
    // log line) when fewer are given.
    static std::int32_t ToIntFromBigEndian(QByteArrayView bytes);

    // The part after the last "/", or the whole path.
    static QString GetFileNameFromPath(const QString& path);

    // Angle in degrees from `from` to `to`, counter-clockwise positive, in -180..180;
    // 0 when either vector is zero.
    static float SignedAngle(const QVector2D& from, const QVector2D& to);

    // Destroys the direct children of `widget` (at the end of the current event round),
    // hiding each first when asked.
    static void DeleteAllChildren(QObject* widget, bool setInactiveBeforeDestroy);

    // Opens the app's rating page (the app controller's GetAppRateLink()); without a
    // controller or with an empty link nothing happens.
    static void RequestRate();
    static void RequestRate(const QString& rateLink);
    // Opens a "mailto:" link; subject and body are percent-encoded (blanks as "%20"), the
    // address is used as it is.
    static void RequestSendEmail(const QString& address, const QString& subject,
                                 const QString& body);
    // The "mailto:" link that RequestSendEmail opens.
    static QString EmailLink(const QString& address, const QString& subject, const QString& body);

    static bool IsIosWithAppTrackingTransparencySupport() { return false; }

    // A new object of the app's own features class, registered by the concrete app; none
    // when the app registered none.
    static std::unique_ptr<AppFeatures> CreateSpecificAppFeatures();

private:
    template <typename List, typename Range>
    static void ShuffleUniformBy(List& list, int maxSize, Range range) {
        const int count = static_cast<int>(list.size());
        if (maxSize < 0 || maxSize > count) {
            maxSize = count;
        }
        while (maxSize > 1) {
            --maxSize;
            const int k = range(0, maxSize + 1);
            using std::swap;
            swap(list[k], list[maxSize]);
        }
    }
};
