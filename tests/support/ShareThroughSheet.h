#pragma once

#include <QFileInfo>
#include <QStringList>

#include "device/DesktopShareSheet.h"

// Shares `paths` through the desktop share sheet the way the app does: under the first
// file's name, with `text`. The panel that shows them.
inline SharePanelController& ShareThroughSheet(DesktopShareSheet& sheet, const QStringList& paths,
                                               const QString& text = QString()) {
    sheet.NewRequest();
    for (const QString& path : paths) {
        sheet.AddFile(path);
    }
    sheet.SetSubject(paths.isEmpty() ? QString() : QFileInfo(paths.first()).fileName());
    sheet.SetText(text);
    sheet.Share();
    return *sheet.Panel();
}
