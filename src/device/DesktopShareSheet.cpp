#include "device/DesktopShareSheet.h"

#include "platform/Log.h"

DesktopShareSheet* DesktopShareSheet::Default() {
    static DesktopShareSheet sheet;
    return &sheet;
}

void DesktopShareSheet::NewRequest() {
    file.clear();
    subject.clear();
    text.clear();
}

void DesktopShareSheet::AddFile(const QString& path) {
    file = path;
}

void DesktopShareSheet::SetSubject(const QString& value) {
    subject = value;
}

void DesktopShareSheet::SetText(const QString& value) {
    text = value;
}

void DesktopShareSheet::Share() {
    if (file.isEmpty()) {
        qCWarning(lcFiles) << "share request without a file";
        return;
    }
    panel.Show(file, subject, text);
}
