#pragma once

#include <QString>

// One picked file: a readable copy's path and the original extension in lowercase.
class FileOpenHelperFileData {
public:
    FileOpenHelperFileData() = default;
    FileOpenHelperFileData(const QString& path, const QString& originalExtension)
        : Path(path), OriginalExtension(originalExtension.toLower()) {}

    // From the picker's "extension*path" text; a text without exactly one "*" gives an
    // empty description.
    static FileOpenHelperFileData CreateFromString(const QString& text);

    QString Path;
    QString OriginalExtension;
};
