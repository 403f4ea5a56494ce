#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QString>

#include "core/InterfaceScene.h"

// The passage to the first consent check: a dialog of three panels explains why the app asks,
// while the consent service's own form, shown over it, takes the choice. As soon as the check
// has finished the app goes on to the start screen. Back only moves between the panels.
class InterfaceAgreement : public InterfaceScene {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the scene manager")
    Q_PROPERTY(Panel panel READ ShownPanel NOTIFY panelChanged)
    Q_PROPERTY(bool personalizedOffered READ PersonalizedOffered CONSTANT)
    Q_PROPERTY(bool safeAreaPanelVisible READ SafeAreaPanelVisible NOTIFY safeAreaPanelChanged)
    Q_PROPERTY(QColor backgroundColor READ BackgroundColor CONSTANT)
public:
    enum class Panel { ChooseAds, Partners, NonPersonalized };
    Q_ENUM(Panel)

    explicit InterfaceAgreement(QObject* parent = nullptr);

    Q_INVOKABLE void ClickPartners();
    Q_INVOKABLE void ClickNonPersonalized();
    // The back button of the partners and non-personalized panels.
    Q_INVOKABLE void ClickPanelBack();
    Q_INVOKABLE void ClickPrivacyPolicy();
    Q_INVOKABLE void ClickAdProviders();
    void OnSceneBack() override;

    Panel ShownPanel() const { return panel; }
    // Whether the app may show personalized advertisements (else only the others).
    bool PersonalizedOffered() const;
    bool SafeAreaPanelVisible() const { return safeAreaPanelVisible; }
    QColor BackgroundColor() const { return backgroundColor; }

signals:
    void panelChanged();
    void safeAreaPanelChanged();

protected:
    void Start() override;

private:
    void Show(Panel value);

    Panel panel = Panel::ChooseAds;
    bool safeAreaPanelVisible = true;
    QColor backgroundColor;
};
