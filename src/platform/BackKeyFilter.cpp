/*
 * Posts releases of Escape and the back key to Input and consumes them, even when no Input exists;
 * other events go to the base filter.
 */
#include "platform/BackKeyFilter.h"

#include <QKeyEvent>

#include "platform/Input.h"

bool BackKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back) && !key->isAutoRepeat()) {
            if (Input* input = Input::Instance()) {
                input->PostBackKeyReleased();
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
