#pragma once

#include <QString>
#include <QTemporaryDir>

// A private data folder of its own for one test; restores the previous folder afterwards.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    QString Path() const { return dir.path(); }
    QString File(const QString& name) const { return dir.filePath(name); }

private:
    QTemporaryDir dir;
    QString previous;
};
