#pragma once

#include <QString>

// The system's share sheet: one share request at a time, made with NewRequest, then given
// one or more files, a subject and a text, and handed over with Share. The default instance is the
// desktop's share panel; another platform installs its own with SetInstance.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    // The installed share sheet, or the process-wide desktop one when none is.
    static ShareSheet* Instance();
    // Installs `sheet` (not owned); nullptr goes back to the desktop share sheet.
    static void SetInstance(ShareSheet* sheet);

    virtual void NewRequest() = 0;
    // No MIME type: the share sheet works it out from the file. Each call adds one file to
    // the request, in order.
    virtual void AddFile(const QString& path) = 0;
    virtual void SetSubject(const QString& subject) = 0;
    virtual void SetText(const QString& text) = 0;
    // Opens the share sheet with the request.
    virtual void Share() = 0;
};
