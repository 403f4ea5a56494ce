#pragma once

#include <QString>
#include <QStringList>

#include "device/SharePanelController.h"
#include "device/ShareSheet.h"

// The share sheet of a desktop: the share panel of the app's window, which offers to save a
// copy of the file, copy it and open its folder.
class DesktopShareSheet : public ShareSheet {
public:
    DesktopShareSheet() = default;

    // The one the app uses when no other share sheet is installed.
    static DesktopShareSheet* Default();

    // What the app's window shows (SharePanelView).
    SharePanelController* Panel() { return &panel; }

    void NewRequest() override;
    void AddFile(const QString& path) override;
    void SetSubject(const QString& value) override;
    void SetText(const QString& value) override;
    void Share() override;

private:
    QStringList files;
    QString subject;
    QString text;
    SharePanelController panel;
};
