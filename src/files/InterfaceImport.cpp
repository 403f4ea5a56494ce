/*
 * Runs one cage import as a routine and shows how it ended. Start takes the path from the app and
 * launches the routine, and the importer reports the name, the progress and the outcome through
 * callbacks into this scene. A cage that was read is saved first and its files placed afterwards;
 * ShowResult then sets the title, colour and details together. On leaving, a waiting import goes
 * before any other scene.
 */
#include "files/InterfaceImport.h"

#include "cages/UserCage.h"
#include "cages/UserCageManager.h"
#include "core/DrumvoltaApp.h"
#include "core/Scenes.h"
#include "core/StoreMessages.h"
#include "files/UserCageImporterExporter.h"
#include "platform/PreferenceStore.h"
#include "text/TextProvider.h"
#include "tools/Tools.h"

InterfaceImport::InterfaceImport(QObject* parent) : InterfaceScene(parent) {}

void InterfaceImport::Start() {
    InterfaceScene::Start();
    DrumvoltaApp* app = DrumvoltaApp::Instance();
    cagePath = app ? app->CagePathToImport() : QString();
    // -1 stands for nothing stored, which is what OnButtonOk tests. It is reset before the routine
    // starts, so a result cannot be overwritten.
    importedCageIndex = -1;
    StartRoutine(ImportRoutine());
    if (app) {
        app->OnSceneStarted(this);
    }
}

QString InterfaceImport::ScreenTitle() const {
    return TextProvider::GetText(QStringLiteral("ImportTitle"));
}

Routine InterfaceImport::ImportRoutine() {
    loading = true;
    resultsVisible = false;
    textTitle.clear();
    emit changed();
    // Lives in the routine's own frame, so it stays alive while the read is suspended.
    UserCageImporterExporter importer;
    co_await importer.ReadCageFromFile(
        *this, cagePath, [this](const QString& name) { OnImportCageNameRead(name); },
        [this](std::shared_ptr<UserCage> cage, const QStringList& errors,
               const QStringList& warnings) { OnCageImported(std::move(cage), errors, warnings); },
        [this](int read, int toRead) {
            ballsRead = read;
            ballsToRead = toRead;
            // Progress has its own signal, so a step does not announce the title and the result as
            // changed too.
            emit progressChanged();
        });
}

void InterfaceImport::OnImportCageNameRead(const QString& cageName) {
    textTitle = cageName;
    emit changed();
}

void InterfaceImport::OnCageImported(std::shared_ptr<UserCage> cage, QStringList errorMessages,
                                     const QStringList& warningMessages) {
    loading = false;
    resultsVisible = true;
    UserCageManager* store = UserCageManager::Instance();
    if (cage && store) {
        // The present count is used as the new cage's index: with 3 cages stored it is saved at 3.
        const int index = store->GetNumCages();
        // The cage's picture files wait in the staging folder until the store names them; a
        // kill between the two steps is finished at the next start.
        if (store->Save(index, cage)) {
            UserCageImporterExporter::PlaceImportedFiles(*cage);
            // Set only once the save has succeeded, so OK cannot lead to a cage that was not kept.
            importedCageIndex = index;
            if (warningMessages.isEmpty()) {
                ShowResult(ImportResult::Ok, {});
            } else {
                ShowResult(ImportResult::Warning, warningMessages);
            }
            return;
        }
        // The cage was read but could not be stored: reporting success would lose it. The
        // reason goes with the error, and the files written for it go too.
        UserCageImporterExporter::DiscardImportedFiles(*cage);
        const PreferenceStore* preferences = PreferenceStore::Instance();
        ShowResult(ImportResult::Error,
                   {StoreMessages::ChangeNotKept(preferences ? preferences->LastWriteFailure()
                                                             : PreferenceStore::Failure::Other)});
        return;
    }
    // A cage gets this far only when there is no store to take it; its files would otherwise stay
    // behind.
    if (cage) {
        UserCageImporterExporter::DiscardImportedFiles(*cage);
    }
    // An error is shown with at least one reason, even when the importer gave none.
    if (errorMessages.isEmpty()) {
        errorMessages.append(TextProvider::GetText(QStringLiteral("ImportErrorBadFormat")));
    }
    ShowResult(ImportResult::Error, errorMessages);
}

// One line per message: "a" and "b" become "- a" and "- b", each ending in a newline. An empty
// list gives an empty text, which clears the details of a clean import.
QString InterfaceImport::DetailsText(const QStringList& messages) {
    QString details;
    for (const QString& message : messages) {
        details += QStringLiteral("- ") + message + QLatin1Char('\n');
    }
    return details;
}

void InterfaceImport::ShowResult(ImportResult value, const QStringList& messages) {
    result = value;
    switch (value) {
        case ImportResult::Ok:
            resultTitle = TextProvider::GetText(QStringLiteral("ImportTitleResultOk"));
            resultColor = QColor::fromRgbF(0, 1, 0, 1);
            break;
        case ImportResult::Warning:
            resultTitle = TextProvider::GetText(QStringLiteral("ImportTitleResultWarning"));
            resultColor = QColor::fromRgbF(1, 0.92156863f, 0.015686275f, 1);
            break;
        case ImportResult::Error:
            resultTitle = TextProvider::GetText(QStringLiteral("ImportTitleResultError"));
            resultColor = QColor::fromRgbF(1, 0, 0, 1);
            break;
    }
    resultDetails = DetailsText(messages);
    // Sent after all result fields are set, so the view does not pair a new title with old
    // details.
    emit changed();
}

void InterfaceImport::ClickBack() {
    // Files handed to the app during this import are imported next, each on its own.
    DrumvoltaApp* app = DrumvoltaApp::Instance();
    if (app && app->StartNextImport()) {
        return;
    }
    PelmoraApp::LoadAppScene(Scenes::CAGELIST);
}

void InterfaceImport::OnButtonOk() {
    DrumvoltaApp* waiting = DrumvoltaApp::Instance();
    // A waiting import takes precedence even after a success; the cage just stored is kept but not
    // opened.
    if (waiting && waiting->StartNextImport()) {
        return;
    }
    // After a failed import there is no cage to open, so OK acts like the back button.
    if (importedCageIndex == -1) {
        ClickBack();
        return;
    }
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        // Both values are handed over before the scene load, so they are in place when the next
        // scene starts.
        app->SetLastSelectedCageIndex(importedCageIndex);
        app->SetSceneToReturn(Scenes::CAGELIST);
    }
    PelmoraApp::LoadAppScene(Scenes::SPIN);
}
