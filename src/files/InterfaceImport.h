/*
 * Gives QML a read-only view of one cage import: every property has a getter and a notify signal
 * but no setter, so state changes only from C++. The state falls into two groups with a signal
 * each, one for the texts, loading flag and result, the other for the two ball counters.
 * OnImportCageNameRead and OnCageImported take the values that the importer passes to its name and
 * end callbacks; the name, when it comes, arrives before the balls are read.
 */
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QStringList>

#include <memory>

#include "core/InterfaceScene.h"

class UserCage;

// The import screen: reads one cage file, shows how the import went, stores the new cage
// and offers to spin it.
class InterfaceImport : public InterfaceScene {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Screens are made by the scene manager")
    Q_PROPERTY(QString title READ Title NOTIFY changed)
    Q_PROPERTY(bool loading READ IsLoading NOTIFY changed)
    Q_PROPERTY(bool resultsVisible READ ResultsVisible NOTIFY changed)
    Q_PROPERTY(QString resultTitle READ ResultTitle NOTIFY changed)
    Q_PROPERTY(QString resultDetails READ ResultDetails NOTIFY changed)
    Q_PROPERTY(QColor resultColor READ ResultColor NOTIFY changed)
    Q_PROPERTY(ImportResult result READ Result NOTIFY changed)
    Q_PROPERTY(QString screenTitle READ ScreenTitle NOTIFY changed)
    // Progress of a long import: balls read so far and balls to read (0 before the count).
    Q_PROPERTY(int ballsRead READ BallsRead NOTIFY progressChanged)
    Q_PROPERTY(int ballsToRead READ BallsToRead NOTIFY progressChanged)
public:
    enum class ImportResult { Ok = 0, Warning = 1, Error = 2 };
    Q_ENUM(ImportResult)

    explicit InterfaceImport(QObject* parent = nullptr);

    Q_INVOKABLE void ClickBack();
    Q_INVOKABLE void OnButtonOk();
    // The scene's own back action takes the same path as the back button, so both leave the screen
    // in the same way.
    void OnSceneBack() override { ClickBack(); }

    void OnImportCageNameRead(const QString& cageName);
    // The cage is null when none could be made, and errorMessages may be empty even then: a file
    // with another app's or version's header ends the import without a message. The errors come by
    // value, so the list can be extended here without touching the importer's.
    void OnCageImported(std::shared_ptr<UserCage> cage, QStringList errorMessages,
                        const QStringList& warningMessages);

    QString Title() const { return textTitle; }
    bool IsLoading() const { return loading; }
    bool ResultsVisible() const { return resultsVisible; }
    QString ResultTitle() const { return resultTitle; }
    QString ResultDetails() const { return resultDetails; }
    QColor ResultColor() const { return resultColor; }
    ImportResult Result() const { return result; }
    int ResultValue() const { return static_cast<int>(result); }
    QString ScreenTitle() const;
    int ImportedCageIndex() const { return importedCageIndex; }
    int BallsRead() const { return ballsRead; }
    int BallsToRead() const { return ballsToRead; }
    QString CagePath() const { return cagePath; }

    // One line per message, each "- " + message + line feed.
    static QString DetailsText(const QStringList& messages);

signals:
    // Has to follow a change to any field behind the properties that name it, or QML bindings keep
    // showing the old value.
    void changed();
    // Kept apart from changed so that a step of the ball counter does not make QML read the result
    // texts again.
    void progressChanged();

protected:
    void Start() override;

private:
    Routine ImportRoutine();
    void ShowResult(ImportResult value, const QStringList& messages);

    QString cagePath;
    int importedCageIndex = -1;
    QString textTitle;
    bool loading = false;
    bool resultsVisible = false;
    QString resultTitle;
    QString resultDetails;
    QColor resultColor;
    ImportResult result = ImportResult::Ok;
    int ballsRead = 0;
    int ballsToRead = 0;
};
