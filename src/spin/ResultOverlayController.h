#pragma once

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "platform/Behaviour.h"
#include "platform/QmlList.h"

Q_MOC_INCLUDE("spin/ResultItem.h")

class InterfaceSpin;
class ResultItem;
class UserCageBall;

// The history of the results drawn in this visit, oldest first. It lives with the spin
// screen and is never stored; "Export results" writes the visit's draws as a CSV file and
// shares it with the visit's draw record.
class ResultOverlayController : public Behaviour {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The spin screen makes its history")
    Q_PROPERTY(QQmlListProperty<ResultItem> items READ ItemList NOTIFY itemsChanged)
    Q_PROPERTY(int count READ Count NOTIFY itemsChanged)
    // There is something to export: the visit has drawn a ball.
    Q_PROPERTY(bool exportEnabled READ ExportEnabled NOTIFY exportEnabledChanged)
public:
    static inline const QString TEXT_ID_EXPORT_TEXT = QStringLiteral("SpinExportText");
    static inline const QString TEXT_ID_EXPORT_FAILED = QStringLiteral("SpinExportFailed");
    // The results' file while the visit has no record to put it beside.
    static inline const QString RESULTS_FILE_NAME = QStringLiteral("results.csv");

    explicit ResultOverlayController(InterfaceSpin* owner = nullptr);
    ~ResultOverlayController() override;

    // The action of the OK button, given each time the history is shown.
    void InitializeResultOverlay(std::function<void()> onClose);
    void AddBallToResult(const std::shared_ptr<UserCageBall>& ball);
    Q_INVOKABLE void OnClickOk();
    // Writes the visit's draws as CSV and shares the file, with the draw record when there
    // is one. False when there is nothing to export or the file cannot be written (the user
    // is told).
    Q_INVOKABLE bool OnClickExport();

    bool ExportEnabled() const { return exportEnabled; }
    // Where the results go: beside the record under its name, with ".csv"; without a record,
    // RESULTS_FILE_NAME in the data folder.
    static QString ResultsPath(const QString& recordPath);

    const QList<ResultItem*>& Items() const { return items; }
    QQmlListProperty<ResultItem> ItemList() { return ReadOnlyQmlList(this, &items); }
    int Count() const { return int(items.size()); }
    InterfaceSpin* Owner() const { return interfaceSpin; }

signals:
    void itemsChanged();
    void exportEnabledChanged();

private:
    void UpdateExportEnabled();

    std::function<void()> onCloseAction;
    QObject* itemContainer;
    QList<ResultItem*> items;
    QPointer<InterfaceSpin> interfaceSpin;
    bool exportEnabled = false;
};
