#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>

#include "core/InterfaceScene.h"
#include "screens/AboutBlockManager.h"

// The About screen: the credits, the licences of what the app ships and the legal notes, as
// a column of blocks; a block's details show in an overlay over the column. Back closes the
// details first, then returns to the screen the app names (the settings).
class InterfaceAbout : public InterfaceScene {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the scene manager")
    Q_PROPERTY(AboutBlockManager* aboutBlockManager READ Manager CONSTANT)
    Q_PROPERTY(QColor backgroundColor READ BackgroundColor CONSTANT)
public:
    explicit InterfaceAbout(QObject* parent = nullptr);

    Q_INVOKABLE void OnClickBack();
    void OnSceneBack() override;

    AboutBlockManager* Manager() const { return aboutBlockManager; }
    QColor BackgroundColor() const { return backgroundColor; }

protected:
    void Start() override;

private:
    AboutBlockManager* aboutBlockManager;
    QColor backgroundColor;
};
