#include "text/TextProvider.h"

#include <QFile>
#include <QHash>

#include "core/PelmoraApp.h"
#include "platform/Log.h"
#include "screens/Gdpr.h"
#include "text/AppTextProvider.h"
#include "text/PelmoraLanguageTools.h"
#include "text/TextTable.h"
#include "tools/PelmoraTools.h"

namespace {

const QString kCommonTablePath = QStringLiteral(":/assets/text/common.json");
const QString kApacheTermsPath = QStringLiteral(":/assets/text/licenses/apache-2.0.txt");
const QString kOpenFontLicensePath = QStringLiteral(":/assets/text/licenses/ofl-1.1.txt");

QString& StoreNameValue() {
    static QString name = QStringLiteral("Google Play");
    return name;
}

PelmoraLanguage CurrentLanguage() {
    const PelmoraApp* app = PelmoraApp::Instance();
    return app ? app->Language() : PelmoraLanguage::English;
}

// Puts the values in place of "{0}", "{1}", ... in order.
QString Fill(QString format, const QStringList& values) {
    for (int i = 0; i < values.size(); ++i) {
        format.replace(QLatin1Char('{') + QString::number(i) + QLatin1Char('}'), values.at(i));
    }
    return format;
}

// Turns every "{link}words{/link}" of a table text into the widgets' link markup.
QString MarkLinks(const QString& text) {
    static const QString open = QStringLiteral("{link}");
    static const QString close = QStringLiteral("{/link}");
    QString result;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(open, from);
        const qsizetype end = start < 0 ? -1 : text.indexOf(close, start + open.size());
        if (end < 0) {
            result += text.mid(from);
            return result;
        }
        result += text.mid(from, start - from);
        result +=
            TextProvider::FormatLink(text.mid(start + open.size(), end - start - open.size()));
        from = end + close.size();
    }
}

QString CommonText(const QString& id, PelmoraLanguage language) {
    return TextProvider::CommonTable().Text(id, language);
}

QString AppName() {
    return TextProvider::GetText(QStringLiteral("AppName"));
}

QString ForJapanese(const QString& text, PelmoraLanguage language) {
    return language == PelmoraLanguage::Japanese ? PelmoraTools::FormatChineseOrJapaneseText(
                                                       text, TextProvider::IDEOGRAM_CHARS_PER_LINE)
                                                 : text;
}

QString CopyrightText(const QString& appName, PelmoraLanguage language) {
    return Fill(CommonText(QStringLiteral("AboutCopyright"), language), {appName});
}

// The common texts that are put together when they are asked for, rather than read as
// they stand.
using Composer = QString (*)(PelmoraLanguage);

const QHash<QString, Composer>& Composers() {
    static const QHash<QString, Composer> composers = {
        {QStringLiteral("SoundUserAdd"),
         [](PelmoraLanguage l) {
             const QString text = CommonText(QStringLiteral("SoundUserAdd"), l);
             return l == PelmoraLanguage::Bengali ? text
                                                  : text + TextProvider::SOUND_FORMATS_SUFFIX;
         }},
        {QStringLiteral("ColorStock"),
         [](PelmoraLanguage l) { return CommonText(QStringLiteral("SoundStock"), l); }},
        {QStringLiteral("ColorUser"),
         [](PelmoraLanguage l) { return CommonText(QStringLiteral("SoundUser"), l); }},
        {QStringLiteral("StoreName"), [](PelmoraLanguage) { return TextProvider::StoreName(); }},
        {QStringLiteral("AdProviderName"),
         [](PelmoraLanguage) { return TextProvider::AD_PROVIDER_NAME; }},
        {QStringLiteral("AppEmail"), [](PelmoraLanguage) { return TextProvider::APP_EMAIL; }},
        {QStringLiteral("AboutGpgsActualUrl"),
         [](PelmoraLanguage) { return TextProvider::URL_PRIVACY_GPGS; }},
        {QStringLiteral("AboutPrivacyAdsActualUrl"),
         [](PelmoraLanguage) { return TextProvider::URL_PRIVACY_AD_PROVIDERS; }},
        {QStringLiteral("AboutPrivacyAds"),
         [](PelmoraLanguage) {
             return TextProvider::GetText(QStringLiteral("AdProviderName")) + QStringLiteral(": ") +
                    TextProvider::FormatLink(TextProvider::URL_PRIVACY_AD_PROVIDERS);
         }},
        {QStringLiteral("AppFeedbackSubject"),
         [](PelmoraLanguage l) {
             return Fill(CommonText(QStringLiteral("AppFeedbackSubject"), l), {AppName()});
         }},
        {QStringLiteral("FeedbackRateDesc"),
         [](PelmoraLanguage l) {
             const QString text = Fill(CommonText(QStringLiteral("FeedbackRateDesc"), l),
                                       {TextProvider::StoreName(), AppName()});
             return ForJapanese(text, l);
         }},
        {QStringLiteral("FeedbackContactDesc"),
         [](PelmoraLanguage l) {
             return ForJapanese(CommonText(QStringLiteral("FeedbackContactDesc"), l), l);
         }},
        {QStringLiteral("AboutHelpUs"),
         [](PelmoraLanguage l) {
             return Fill(CommonText(QStringLiteral("AboutHelpUs"), l),
                         {TextProvider::GetText(QStringLiteral("AppEmail"))});
         }},
        {QStringLiteral("AboutCopyright"),
         [](PelmoraLanguage l) { return CopyrightText(AppName(), l); }},
        {QStringLiteral("CopyLogToClipboard"),
         [](PelmoraLanguage l) {
             return MarkLinks(CommonText(QStringLiteral("CopyLogToClipboard"), l));
         }},
    };
    return composers;
}

QString ReadLicenseFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcText) << "licence text not found:" << path;
        return {};
    }
    return QString::fromUtf8(file.readAll()).trimmed();
}

const QString kMitBody = QStringLiteral(
    "Permission is hereby granted, free of charge, to any person obtaining a copy of this "
    "software and associated documentation files (the \"Software\"), to deal in the Software "
    "without restriction, including without limitation the rights to use, copy, modify, merge, "
    "publish, distribute, sublicense, and/or sell copies of the Software, and to permit persons "
    "to whom the Software is furnished to do so, subject to the following conditions:\n\n"
    "The above copyright notice and this permission notice shall be included in all copies or "
    "substantial portions of the Software.\n\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, "
    "INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR "
    "PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE "
    "FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR "
    "OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER "
    "DEALINGS IN THE SOFTWARE.");

const QString kApacheNotice = QStringLiteral(
    "Licensed under the Apache License, Version 2.0 (the \"License\"); you may not use this "
    "file except in compliance with the License. You may obtain a copy of the License at\n\n"
    "http://www.apache.org/licenses/LICENSE-2.0\n\n"
    "Unless required by applicable law or agreed to in writing, software distributed under the "
    "License is distributed on an \"AS IS\" BASIS, WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, "
    "either express or implied. See the License for the specific language governing "
    "permissions and limitations under the License.");

// The components this app is built with, as the About screen credits them.
struct Component {
    const char* idText;
    enum class License { Apache, Mit, Bsd, OpenFont } license;
    const char* title;
    const char* copyright;
};

constexpr Component kComponents[] = {
    {"AboutContentAdsPlugin", Component::License::Apache, "Mobile ads plug-in",
     "Copyright (C) The mobile ads plug-in authors"},
    {"AboutContentNativeSharePlugin", Component::License::Mit, "Native sharing plug-in",
     "Copyright (c) The native sharing plug-in authors"},
    {"AboutContentUiExtensions", Component::License::Bsd, "User interface extensions",
     "Copyright (c) The user interface extensions authors"},
    {"AboutContentOpenSans", Component::License::Apache, "Open Sans",
     "Copyright 2020 The Open Sans Project Authors"},
    {"AboutContentSarabun", Component::License::OpenFont, "Sarabun",
     "Copyright 2015 The Sarabun Project Authors"},
};

QString LicenseText(const Component& component) {
    const QString title = QString::fromUtf8(component.title);
    const QString copyright = QString::fromUtf8(component.copyright);
    switch (component.license) {
        case Component::License::Apache:
            return TextProvider::GetApache20LicenseText(copyright);
        case Component::License::Mit:
            return TextProvider::GetMitLicenseText(title, copyright);
        case Component::License::Bsd:
            return TextProvider::GetBSDLicenseText(title, copyright);
        case Component::License::OpenFont:
            return title + QStringLiteral("\n\n") + copyright + QStringLiteral("\n\n") +
                   TextProvider::GetOpenFontLicenseText();
    }
    return {};
}

}  // namespace

TextProvider::TextProvider(QObject* parent) : QObject(parent) {
    language.Follow(this, &TextProvider::UpdateText);
}

const TextTable& TextProvider::CommonTable() {
    static const TextTable table = TextTable::FromFile(kCommonTablePath);
    return table;
}

QString TextProvider::GetText(const QString& idText) {
    if (idText.isEmpty()) {
        return {};
    }
    const PelmoraLanguage language = CurrentLanguage();
    const auto composer = Composers().constFind(idText);
    if (composer != Composers().constEnd()) {
        return (*composer)(language);
    }
    if (CommonTable().Contains(idText)) {
        return CommonTable().Text(idText, language);
    }
    if (const PelmoraApp* app = PelmoraApp::Instance()) {
        return app->GetAppText(idText);
    }
    // Without a controller (tools run on their own) the app's table is still the one asked.
    return AppTextProvider::GetAppSpecificText(idText);
}

QString TextProvider::FormatLink(const QString& text) {
    return QStringLiteral("<color=aqua>") + text + QStringLiteral("</color>");
}

QString TextProvider::GetLanguageName(PelmoraLanguage language) {
    return PelmoraLanguageTools::GetLanguageName(language);
}

QString TextProvider::StoreName() {
    return StoreNameValue();
}

void TextProvider::SetStoreName(const QString& name) {
    StoreNameValue() = name;
}

QList<AboutBlock> TextProvider::GetAboutBlocks(const QString& appName, const QString& thanks,
                                               const QList<AboutBlock>& extraBlocksContent) {
    const auto block = [](const char* id) { return AboutBlock(GetText(QString::fromUtf8(id))); };
    QList<AboutBlock> blocks;
    blocks.append(AboutBlock(CopyrightText(appName, CurrentLanguage())));
    if (!thanks.isEmpty()) {
        blocks.append(AboutBlock(thanks));
    }
    blocks.append(block("AboutHelpUs"));
    const PelmoraApp* app = PelmoraApp::Instance();
    if (app && app->IsDebugLogEnabled()) {
        blocks.append(
            AboutBlock(GetText(QStringLiteral("CopyLogToClipboard")), AboutBlock::COPY_LOG));
    }
    blocks.append(block("AboutThisAppUses"));
    for (const Component& component : kComponents) {
        blocks.append(
            AboutBlock(GetText(QString::fromUtf8(component.idText)), LicenseText(component)));
    }
    blocks.append(extraBlocksContent);
    blocks.append(block("AboutWarranty"));
    blocks.append(block("AboutAds"));
    blocks.append(block("AboutPrivacy"));
    blocks.append(AboutBlock(GetText(QStringLiteral("AboutPrivacyAds")), QString(),
                             GetText(QStringLiteral("AboutPrivacyAdsActualUrl"))));
    if (Gdpr::AllowChangeConsent()) {
        blocks.append(
            AboutBlock(GetText(QStringLiteral("AboutInfoGdprConsent")), AboutBlock::DETAILS_GDPR));
    }
    blocks.append(block("AboutConflict"));
    return blocks;
}

QString TextProvider::GetApache20LicenseText(const QString& copyright) {
    static const QString terms = ReadLicenseFile(kApacheTermsPath);
    return terms + QStringLiteral("\n\nEND OF TERMS AND CONDITIONS\n\n") + copyright +
           QStringLiteral("\n\n") + kApacheNotice;
}

QString TextProvider::GetMitLicenseText(const QString& title, const QString& copyright) {
    return title + QStringLiteral("\n\n") + copyright + QStringLiteral("\n\n") + kMitBody;
}

QString TextProvider::GetBSDLicenseText(const QString& title, const QString& copyright) {
    // The credited extensions are distributed with the same permission wording.
    return GetMitLicenseText(title, copyright);
}

QString TextProvider::GetOpenFontLicenseText() {
    static const QString text = ReadLicenseFile(kOpenFontLicensePath);
    return text;
}

void TextProvider::SetIdText(const QString& value) {
    if (idText == value) {
        return;
    }
    idText = value;
    emit idTextChanged();
    UpdateText();
}

void TextProvider::SetTextComponent(QObject* value) {
    if (textComponent == value) {
        return;
    }
    textComponent = value;
    emit textComponentChanged();
    UpdateText();
}

void TextProvider::UpdateText() {
    language.Follow(this, &TextProvider::UpdateText);
    const QString newText = GetText(idText);
    if (newText != text) {
        text = newText;
        emit textChanged();
    }
    if (textComponent) {
        textComponent->setProperty("text", text);
    }
}

