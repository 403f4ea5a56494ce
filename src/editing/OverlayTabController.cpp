/*
 * Runs a pop-up with tabs whose content is supplied by its owner. Tabs, view and callbacks are set
 * first; Initialize then loads the first tab through the owner's callback, shows the pop-up and
 * hands the view to the overlay host. Closing with OK or back ends in OnBeforePopUpClosed, which
 * calls the matching callback, hides the dimming layer and destroys the overlay root.
 */
#include "editing/OverlayTabController.h"

#include "core/OverlayHost.h"
#include "editing/TabInfo.h"

OverlayTabController::OverlayTabController(QObject* parent) : PopUpController(parent) {
    // The whole overlay goes on close, not only this frame; see OnBeforePopUpClosed.
    SetDestroyWhenClosed(false);
}

TabInfo* OverlayTabController::AddTab(const QString& textId, const QString& iconName) {
    auto* tab = new TabInfo(textId, iconName, this);
    tabInfoList.append(tab);
    return tab;
}

void OverlayTabController::SetView(const QUrl& url, QObject* controller) {
    viewUrl = url;
    viewController = controller;
}

void OverlayTabController::Initialize(TabLoaded onTabLoaded, int initialTabIndex,
                                      const QString& font, QObject* background,
                                      const QString& title) {
    onTabLoadedCallback = std::move(onTabLoaded);
    if (overlayBackground != background) {
        overlayBackground = background;
        emit backgroundDimmedChanged();
    }
    titleFont = font;
    titleText = title;
    emit titleChanged();
    // An index of -1 asks for a single page without tab header, and tab 0 is loaded for it.
    const bool showHeader = initialTabIndex != -1;
    if (tabHeaderVisible != showHeader) {
        tabHeaderVisible = showHeader;
        emit tabHeaderVisibleChanged();
    }
    // Loaded before the pop-up is shown, so the content exists when the view first appears.
    LoadTab(showHeader ? initialTabIndex : 0);
    ShowPopUp();
    if (OverlayHost* host = OverlayHost::Instance(); host && viewUrl.isValid()) {
        host->Show(this, viewUrl, viewController ? viewController.data() : this);
    }
}

void OverlayTabController::LoadTab(int tabIndex) {
    for (int k = 0; k < tabInfoList.size(); ++k) {
        tabInfoList[k]->SetActive(k == tabIndex);
    }
    // The callback runs before currentTabIndex changes, so during it the member still holds the
    // previous tab; the new one comes as the argument. It also runs when the index is unchanged,
    // which ReloadCurrentTab relies on.
    if (onTabLoadedCallback) {
        onTabLoadedCallback(tabIndex);
    }
    if (currentTabIndex != tabIndex) {
        currentTabIndex = tabIndex;
        emit currentTabIndexChanged();
    }
}

void OverlayTabController::ReloadCurrentTab() {
    LoadTab(currentTabIndex);
}

void OverlayTabController::OnTabClick(int index) {
    if (index != currentTabIndex) {
        LoadTab(index);
    }
}

void OverlayTabController::OnClickOk() {
    // Taps that arrive after the pop-up has closed are ignored, so they cannot run the callbacks a
    // second time.
    if (IsVisible()) {
        OnPopUpOk();
    }
}

void OverlayTabController::OnClickBack() {
    if (IsVisible()) {
        OnPopUpCancel();
    }
}

void OverlayTabController::OnBeforePopUpClosed(bool ok) {
    // Close() follows and hides the overlay; destruction waits for the end of the frame, so
    // the callbacks below may still use everything.
    const Action callback = ok ? onOkCallback : onCancelCallback;
    if (callback) {
        callback();
    }
    SetBackgroundVisible(false);
    // Without a root set by the owner, the controller destroys only itself.
    Behaviour* root = overlayRoot ? overlayRoot.data() : this;
    root->DestroyLater();
}

void OverlayTabController::SetBackgroundVisible(bool visible) {
    if (overlayBackground) {
        overlayBackground->setProperty("visible", visible);
    }
}
