#pragma once

#include <QString>

// The picture an editor currently shows for its cage or ball: the path of the big file of a
// picture pair, or "" for none.
class PictureHolder {
public:
    const QString& FilePath() const { return filePath; }
    void SetFilePath(const QString& value) { filePath = value; }

private:
    QString filePath;
};
