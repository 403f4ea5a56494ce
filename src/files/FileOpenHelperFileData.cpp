#include "files/FileOpenHelperFileData.h"

#include <QStringList>

FileOpenHelperFileData FileOpenHelperFileData::CreateFromString(const QString& text) {
    const QStringList pieces = text.split(QLatin1Char('*'));
    if (pieces.size() != 2) {
        return {};
    }
    const QString& path = pieces.at(1);
    QString extension = pieces.at(0);
    if (extension.isEmpty()) {
        const QString name = path.section(QLatin1Char('/'), -1);
        // Searches the name alone, so "/a.b/photo" has no extension.
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        extension = dot >= 0 ? name.mid(dot + 1) : QString();
    }
    return FileOpenHelperFileData(path, extension);
}
