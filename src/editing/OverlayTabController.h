#pragma once

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

#include "core/PopUpController.h"
#include "platform/QmlList.h"

class TabInfo;
Q_MOC_INCLUDE("editing/TabInfo.h")

// The frame of a tabbed overlay: a title, a row of tab buttons over a body, OK and back.
// Its owner fills the body whenever a tab is loaded. OK and cancel (the back button, or the
// back key while the overlay is the screen's top pop-up) call the owner's callbacks, hide
// the dimming layer and destroy the overlay.
class OverlayTabController : public PopUpController {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Overlays make their tab frames")
    Q_PROPERTY(QString titleText READ TitleText NOTIFY titleChanged)
    Q_PROPERTY(QString titleFont READ TitleFont NOTIFY titleChanged)
    Q_PROPERTY(bool tabHeaderVisible READ TabHeaderVisible NOTIFY tabHeaderVisibleChanged)
    Q_PROPERTY(int currentTabIndex READ CurrentTabIndex NOTIFY currentTabIndexChanged)
    Q_PROPERTY(QQmlListProperty<TabInfo> tabs READ TabList CONSTANT)
    Q_PROPERTY(bool backgroundDimmed READ BackgroundDimmed NOTIFY backgroundDimmedChanged)
public:
    using TabLoaded = std::function<void(int tabIndex)>;
    using Action = std::function<void()>;

    explicit OverlayTabController(QObject* parent = nullptr);

    // A tab button, in order; the owner adds its tabs before Initialize.
    TabInfo* AddTab(const QString& textId, const QString& iconName);
    // The object destroyed on close (the whole overlay); the controller itself by default.
    void SetOverlayRoot(Behaviour* root) { overlayRoot = root; }
    // The view the app window shows for this overlay, bound to `viewController`.
    void SetView(const QUrl& url, QObject* viewController);
    void SetOnOkCallback(Action callback) { onOkCallback = std::move(callback); }
    void SetOnCancelCallback(Action callback) { onCancelCallback = std::move(callback); }

    // Keeps the callback and the dimming layer (any object with a "visible" property, or
    // none), sets the title, and shows the overlay on tab `initialTabIndex`; -1 hides the
    // tab row, lets the body reach the top edge, and uses tab 0. An empty font keeps the
    // view's own font.
    void Initialize(TabLoaded onTabLoaded, int initialTabIndex, const QString& titleFont,
                    QObject* overlayBackground, const QString& titleText);
    void LoadTab(int tabIndex);
    void ReloadCurrentTab();

    Q_INVOKABLE void OnTabClick(int index);
    Q_INVOKABLE void OnClickOk();
    Q_INVOKABLE void OnClickBack();

    QString TitleText() const { return titleText; }
    QString TitleFont() const { return titleFont; }
    bool TabHeaderVisible() const { return tabHeaderVisible; }
    int CurrentTabIndex() const { return currentTabIndex; }
    QList<TabInfo*> TabInfoList() const { return tabInfoList; }
    QQmlListProperty<TabInfo> TabList() { return ReadOnlyQmlList(this, &tabInfoList); }
    bool BackgroundDimmed() const { return overlayBackground != nullptr; }

    void OnBeforePopUpClosed(bool ok) override;

signals:
    void titleChanged();
    void tabHeaderVisibleChanged();
    void currentTabIndexChanged();
    void backgroundDimmedChanged();

private:
    void SetBackgroundVisible(bool visible);

    QList<TabInfo*> tabInfoList;
    TabLoaded onTabLoadedCallback;
    Action onOkCallback;
    Action onCancelCallback;
    QPointer<QObject> overlayBackground;
    QPointer<Behaviour> overlayRoot;
    QUrl viewUrl;
    QPointer<QObject> viewController;
    QString titleText;
    QString titleFont;
    bool tabHeaderVisible = true;
    int currentTabIndex = 0;
};
