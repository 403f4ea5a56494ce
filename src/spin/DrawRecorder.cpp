#include "spin/DrawRecorder.h"

#include <QFileInfo>

#include "platform/DurableFile.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "spin/DrawRecord.h"

DrawRecorder::DrawRecorder(const VisitLog& visit) : visit(visit) {}

QString DrawRecorder::PathFor(const QDateTime& utc) {
    return Files::InDataFolder(FOLDER + QLatin1Char('/') +
                               utc.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) +
                               QStringLiteral(".json"));
}

void DrawRecorder::OnInputAdded() {
    if (!visit.inputs.empty() && visit.inputs.back().kind == VisitInput::Kind::Load) {
        Begin();
    }
}

void DrawRecorder::OnDrawAdded() {
    if (!path.isEmpty()) {
        Write();
    }
}

void DrawRecorder::Finish() {
    if (!path.isEmpty()) {
        Write();
    }
}

void DrawRecorder::Begin() {
    // A temporary file is left only by an app killed while it wrote; one app holds the
    // folder, so none is being written now.
    for (const QString& file : Files::FilesIn(Files::InDataFolder(FOLDER))) {
        if (file.endsWith(QLatin1String(".json.part"))) {
            Files::Delete(file);
        }
    }
    QString next = PathFor(QDateTime::currentDateTimeUtc());
    // Two visits within a millisecond (or a clock set back) must not share a file.
    for (int n = 2; Files::Exists(next) || next == path; ++n) {
        next = PathFor(QDateTime::currentDateTimeUtc());
        next.insert(next.size() - 5, QStringLiteral("-%1").arg(n));
    }
    path = next;
    written = false;
    tooLarge = false;
    Write();
}

void DrawRecorder::Write() {
    if (tooLarge) {
        return;
    }
    QString reason;
    if (!DrawRecord::Fits(visit, &reason)) {
        // Written on, it would be a record no reader takes: the last one that fits stays.
        tooLarge = true;
        qCWarning(lcFiles).noquote() << "The visit no longer fits a draw record (" << reason
                                     << "); its record stays as it was:" << path;
        return;
    }
    const QByteArray json = DrawRecord::Of(visit).ToJson();
    QString error;
    lastWriteOk = Files::MakeFolder(QFileInfo(path).absolutePath()) &&
                  DurableFile::Replace(path, json, &error);
    if (!lastWriteOk) {
        qCWarning(lcFiles).noquote() << "The draw record could not be written:" << path
                                     << (error.isEmpty() ? QStringLiteral("no folder") : error);
        return;
    }
    written = true;
}
