/*
 * Collects one share request piece by piece and passes it to the panel on Share. Share leaves the
 * request in place, so without NewRequest first, added files would join those of the request
 * before.
 */
#include "device/DesktopShareSheet.h"

#include "platform/Log.h"

DesktopShareSheet* DesktopShareSheet::Default() {
    static DesktopShareSheet sheet;
    return &sheet;
}

void DesktopShareSheet::NewRequest() {
    files.clear();
    subject.clear();
    text.clear();
}

void DesktopShareSheet::AddFile(const QString& path) {
    if (!path.isEmpty()) {
        files.append(path);
    }
}

void DesktopShareSheet::SetSubject(const QString& value) {
    subject = value;
}

void DesktopShareSheet::SetText(const QString& value) {
    text = value;
}

void DesktopShareSheet::Share() {
    if (files.isEmpty()) {
        qCWarning(lcFiles) << "share request without a file";
        return;
    }
    panel.Show(files, subject, text);
}
