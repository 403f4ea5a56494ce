#pragma once

#include <QtQml/qqmlregistration.h>

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include "core/AppAddresses.h"
#include "text/AboutBlock.h"
#include "text/PelmoraLanguage.h"

#include "text/AppLanguageFollower.h"

class TextTable;

// Every text the user sees, looked up by text id in the current language: first the maker's
// common table, then the app's own table through the app controller, with English for a
// language that has no text of its own.
//
// An instance is the component that binds one text widget of a screen to one id: QML binds
// its `text`, or gives it a `textComponent` whose "text" property it writes. It looks the
// text up again when asked (UpdateText) and whenever the app's language changes. QML knows
// it as Drumvolta.TextProvider.
class TextProvider : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString idText READ IdText WRITE SetIdText NOTIFY idTextChanged)
    Q_PROPERTY(QString text READ Text NOTIFY textChanged)
    Q_PROPERTY(QObject* textComponent READ TextComponent WRITE SetTextComponent NOTIFY
                   textComponentChanged)
public:
    // The games service's privacy policy, the maker's list of advertising providers and its
    // address for feedback (AppAddresses keeps them).
    static inline const QString& URL_PRIVACY_GPGS = AppAddresses::PRIVACY_GAMES_SERVICE;
    static inline const QString& URL_PRIVACY_AD_PROVIDERS = AppAddresses::AD_PROVIDERS;
    static inline const QString& APP_EMAIL = AppAddresses::MAKER_EMAIL;
    static inline const QString AD_PROVIDER_NAME = QStringLiteral("AdMob");
    static inline const QString SOUND_FORMATS_SUFFIX = QStringLiteral(" (mp3, wav, ogg)");
    // Characters per line of the Japanese feedback texts.
    static constexpr int IDEOGRAM_CHARS_PER_LINE = 15;

    explicit TextProvider(QObject* parent = nullptr);

    // The id's text in the current language; empty for the empty id and for an id that no
    // table holds. Ids are compared exactly.
    static QString GetText(const QString& idText);
    // The markup in which text widgets show a tappable link.
    static QString FormatLink(const QString& text);
    static QString GetLanguageName(PelmoraLanguage language);

    static QString StoreName();
    static void SetStoreName(const QString& name);

    // The blocks of the About screen, in their order.
    static QList<AboutBlock> GetAboutBlocks(const QString& appName, const QString& thanks,
                                            const QList<AboutBlock>& extraBlocksContent);

    static QString GetApache20LicenseText(const QString& copyright);
    static QString GetMitLicenseText(const QString& title, const QString& copyright);
    static QString GetBSDLicenseText(const QString& title, const QString& copyright);
    static QString GetOpenFontLicenseText();
    // A licence text of the app's assets (assets/text/licenses), by file name.
    static QString GetLicenseFileText(const QString& fileName);

    // The common table as read from its file.
    static const TextTable& CommonTable();

    QString IdText() const { return idText; }
    void SetIdText(const QString& value);
    QString Text() const { return text; }
    QObject* TextComponent() const { return textComponent; }
    void SetTextComponent(QObject* value);

    // Looks the text up again and shows it in the text widget, when there is one.
    Q_INVOKABLE void UpdateText();

signals:
    void idTextChanged();
    void textChanged();
    void textComponentChanged();

private:

    QString idText;
    QString text;
    QPointer<QObject> textComponent;
    AppLanguageFollower language;
};
