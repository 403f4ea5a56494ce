/*
 * Turns the app's About entries into block controllers and decides what a click on a block's
 * details does. InitializeBlocks gives each controller a callback into OnShowDetails, which
 * compares the details string with two markers: a match runs an action and leaves the overlay
 * alone, while other strings become the overlay's text. The view follows through blocksChanged and
 * detailsChanged.
 */
#include "screens/AboutBlockManager.h"

#include "core/PelmoraApp.h"
#include "device/PelmoraToast.h"
#include "device/PelmoraToolsPlugin.h"
#include "screens/UmpManager.h"
#include "text/TextProvider.h"

AboutBlockManager::AboutBlockManager(QObject* parent) : QObject(parent) {}

void AboutBlockManager::InitializeBlocks() {
    // The view may still hold the old blocks until it hears of the new ones.
    for (AboutBlockController* old : controllers) {
        old->deleteLater();
    }
    controllers.clear();
    // Without an app the list stays empty, and the signal below still tells the view to drop the
    // old blocks.
    if (const PelmoraApp* app = PelmoraApp::Instance()) {
        for (const AboutBlock& block : app->GetAppAboutBlocks()) {
            auto* controller = new AboutBlockController(this);
            controller->InitializeBlock(block,
                                        [this](const QString& details) { OnShowDetails(details); });
            controllers.append(controller);
        }
    }
    emit blocksChanged();
}

void AboutBlockManager::OnShowDetails(const QString& details) {
    PelmoraApp* app = PelmoraApp::Instance();
    if (details == DETAILS_GDPR) {
        if (UmpManager* consent = app ? app->GetUmpManager() : nullptr) {
            consent->ShowConsentFormEvenIfObtained = true;
            consent->ShowConsentForm();
        }
        return;
    }
    if (details == COPY_LOG) {
        // With no app an empty string goes to the clipboard.
        PelmoraToolsPlugin::CopyToClipboard(app ? app->GetLogContents() : QString());
        if (PelmoraToast* toast = PelmoraToast::Instance()) {
            toast->ShowToast(TextProvider::GetText(QStringLiteral("LogCopiedToClipboard")), true);
        }
        return;
    }
    detailsText = details;
    detailsVisible = true;
    emit detailsChanged();
}

void AboutBlockManager::CloseDetailsOverlay() {
    // Closing a closed overlay emits nothing. detailsText keeps its last value after closing, so
    // only the flag says whether it shows.
    if (!detailsVisible) {
        return;
    }
    detailsVisible = false;
    emit detailsChanged();
}

QQmlListProperty<AboutBlockController> AboutBlockManager::Blocks() {
    // The property borrows the member list instead of copying it, so it must not outlive this
    // object. With only a count and an element function, QML can read the list but not append or
    // clear.
    return QQmlListProperty<AboutBlockController>(
        this, &controllers,
        [](QQmlListProperty<AboutBlockController>* list) {
            return static_cast<QList<AboutBlockController*>*>(list->data)->size();
        },
        [](QQmlListProperty<AboutBlockController>* list, qsizetype index) {
            return static_cast<QList<AboutBlockController*>*>(list->data)->at(index);
        });
}
