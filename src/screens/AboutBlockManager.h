#pragma once

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QObject>
#include <QQmlListProperty>
#include <QString>

#include "screens/AboutBlockController.h"

// The column of blocks of the About screen and the overlay that shows a block's details. Two
// markers in place of details are actions: one reopens the advertising consent form, the
// other copies the debug log to the clipboard.
class AboutBlockManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the About screen")
    Q_PROPERTY(QQmlListProperty<AboutBlockController> blocks READ Blocks NOTIFY blocksChanged)
    Q_PROPERTY(bool detailsVisible READ IsShowingDetailsOverlay NOTIFY detailsChanged)
    Q_PROPERTY(QString detailsText READ DetailsText NOTIFY detailsChanged)
public:
    static inline const QString& DETAILS_GDPR = AboutBlock::DETAILS_GDPR;
    static inline const QString& COPY_LOG = AboutBlock::COPY_LOG;

    explicit AboutBlockManager(QObject* parent = nullptr);

    // One block per entry of the app controller's About blocks, in their order.
    void InitializeBlocks();
    bool IsShowingDetailsOverlay() const { return detailsVisible; }
    // Also the overlay's close button.
    Q_INVOKABLE void CloseDetailsOverlay();
    void OnShowDetails(const QString& details);

    const QList<AboutBlockController*>& BlockControllers() const { return controllers; }
    QQmlListProperty<AboutBlockController> Blocks();
    QString DetailsText() const { return detailsText; }

signals:
    void blocksChanged();
    void detailsChanged();

private:
    QList<AboutBlockController*> controllers;
    bool detailsVisible = false;
    QString detailsText;
};
