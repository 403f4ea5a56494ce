#pragma once

#include <QObject>

// Installed on the app's window: turns releases of Escape and the platform's back key into
// back-key releases for the frame loop. Auto-repeats of a held key are not releases.
class BackKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override;
};
