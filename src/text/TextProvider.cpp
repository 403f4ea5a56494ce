/*
 * Looks up the text for an id in the app's current language and hands it to a bound component. A
 * lookup asks the composed texts first, then the common table, then the app's own texts, so an id
 * found early hides the same id further on. Each TextProvider object repeats the lookup when its
 * id or component changes or when UpdateText is called from outside. GetAboutBlocks uses the same
 * lookup and adds the licence texts of the component table. The common table, the composers and
 * the store name are shared by the whole program.
 */
#include "text/TextProvider.h"

#include <QFile>
#include <QHash>

#include "core/PelmoraApp.h"
#include "platform/Fonts.h"
#include "platform/Log.h"
#include "screens/Gdpr.h"
#include "text/AppTextProvider.h"
#include "text/PelmoraLanguageTools.h"
#include "text/TextTable.h"
#include "tools/PelmoraTools.h"

namespace {

const QString kCommonTablePath = QStringLiteral(":/assets/text/common.json");
const QString kLicenseFolder = QStringLiteral(":/assets/text/licenses/");
// Built from kLicenseFolder, so it has to stay below it: constants of one source file are
// initialised in the order they are written.
const QString kApacheTermsPath = kLicenseFolder + QStringLiteral("apache-2.0.txt");
const QString kOpenFontLicensePath = kLicenseFolder + QStringLiteral("ofl-1.1.txt");

// Hands out a reference to the single stored name, which StoreName reads and SetStoreName
// overwrites.
QString& StoreNameValue() {
    static QString name = QStringLiteral("Google Play");
    return name;
}

// Without an app controller the texts come out in English.
PelmoraLanguage CurrentLanguage() {
    const PelmoraApp* app = PelmoraApp::Instance();
    return app ? app->Language() : PelmoraLanguage::English;
}

// Puts the values in place of "{0}", "{1}", ... in order.
QString Fill(QString format, const QStringList& values) {
    for (int i = 0; i < values.size(); ++i) {
        // "{0} / {1}" with the values A and B becomes "A / B". A value already put in is searched
        // again for the later numbers, so a first value containing "{1}" would be changed too.
        // Placeholders beyond the number of values stay as they are.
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
        // The closing mark is looked for only behind the opening one, so a stray "{/link}" before
        // it cannot pair with it.
        const qsizetype end = start < 0 ? -1 : text.indexOf(close, start + open.size());
        // No further complete pair: the rest is copied as it stands, including an opening mark
        // that is never closed.
        if (end < 0) {
            result += text.mid(from);
            return result;
        }
        // In "Tap {link}here{/link} now" the opening mark starts at 4 and the closing one at 14.
        // "Tap " is copied, the 14 - 4 - 6 = 4 characters from 10 on are formatted as the link,
        // and the search goes on at 14 + 7 = 21 with " now".
        result += text.mid(from, start - from);
        result +=
            TextProvider::FormatLink(text.mid(start + open.size(), end - start - open.size()));
        from = end + close.size();
    }
}

// Reads the table directly and passes by the composers. A composer that needs the table text of
// its own id has to use this, because GetText would call the same composer again without end.
QString CommonText(const QString& id, PelmoraLanguage language) {
    return TextProvider::CommonTable().Text(id, language);
}

QString AppName() {
    return TextProvider::GetText(QStringLiteral("AppName"));
}

// Only Japanese is reformatted here; Chinese passes unchanged like any other language, although
// the formatter's name covers both.
QString ForJapanese(const QString& text, PelmoraLanguage language) {
    return language == PelmoraLanguage::Japanese ? PelmoraTools::FormatChineseOrJapaneseText(
                                                       text, TextProvider::IDEOGRAM_CHARS_PER_LINE)
                                                 : text;
}

// Takes the app's name as a parameter because the About page passes its own, while the composed
// "AboutCopyright" text uses AppName.
QString CopyrightText(const QString& appName, PelmoraLanguage language) {
    return Fill(CommonText(QStringLiteral("AboutCopyright"), language), {appName});
}

// The common texts that are put together when they are asked for, rather than read as
// they stand.
using Composer = QString (*)(PelmoraLanguage);

// Maps an id to the function that puts its text together; the table is built once, on first use.
// The lambdas capture nothing, as they have to convert to plain function pointers, so whatever
// varies is passed in or looked up at the call. "ColorStock" and "ColorUser" borrow the texts of
// "SoundStock" and "SoundUser", so an edit to those table entries changes both uses.
const QHash<QString, Composer>& Composers() {
    static const QHash<QString, Composer> composers = {
        {QStringLiteral("SoundUserAdd"),
         [](PelmoraLanguage l) {
             const QString text = CommonText(QStringLiteral("SoundUserAdd"), l);
             // The Bengali text is used as it stands, and each other language gets the list of
             // formats appended.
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
             // The provider's name comes from its own composer, and the address behind it is
             // marked as a link.
             return TextProvider::GetText(QStringLiteral("AdProviderName")) + QStringLiteral(": ") +
                    TextProvider::FormatLink(TextProvider::URL_PRIVACY_AD_PROVIDERS);
         }},
        {QStringLiteral("AppFeedbackSubject"),
         [](PelmoraLanguage l) {
             return Fill(CommonText(QStringLiteral("AppFeedbackSubject"), l), {AppName()});
         }},
        {QStringLiteral("FeedbackRateDesc"),
         [](PelmoraLanguage l) {
             // The table's text has to use {0} for the store and {1} for the app, in every
             // language.
             const QString text = Fill(CommonText(QStringLiteral("FeedbackRateDesc"), l),
                                       {TextProvider::StoreName(), AppName()});
             // Formatted after filling in, so that the names are part of the text the formatter
             // works on.
             return ForJapanese(text, l);
         }},
        {QStringLiteral("FeedbackContactDesc"),
         [](PelmoraLanguage l) {
             return ForJapanese(CommonText(QStringLiteral("FeedbackContactDesc"), l), l);
         }},
        {QStringLiteral("AboutHelpUs"),
         [](PelmoraLanguage l) {
             // The address goes through GetText and so through the "AppEmail" composer, which
             // keeps it the same wherever it is shown.
             return Fill(CommonText(QStringLiteral("AboutHelpUs"), l),
                         {TextProvider::GetText(QStringLiteral("AppEmail"))});
         }},
        {QStringLiteral("AboutCopyright"),
         [](PelmoraLanguage l) { return CopyrightText(AppName(), l); }},
        {QStringLiteral("CopyLogToClipboard"),
         [](PelmoraLanguage l) {
             // This table text carries link marks, which would show up as plain "{link}" without
             // this step.
             return MarkLinks(CommonText(QStringLiteral("CopyLogToClipboard"), l));
         }},
    };
    return composers;
}

// A file that cannot be opened is logged and gives an empty string, so the About page still
// appears, with a gap in that licence. Trimming removes the file's outer line breaks, as the
// callers put their own blank lines between the parts.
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

// What the app is built with and ships, as the About screen credits it. The copyright lines
// and the licence statements are those of the Debian packages the build uses; the licence
// texts are assets copied from the same packages (scripts/make-licenses).
struct Component {
    // An id for GetText, so the label on the About page is translated, while the title below it
    // heads the licence text and is the same in all languages.
    const char* idText;
    const char* title;
    const char* copyright;
    // Which licence applies and how; none when the licence text says it all.
    const char* statement;
    // The licence texts, in order; an Apache component gets its notice after its copyright.
    enum class License { Apache, Files } license;
    // Names inside the licence folder, at most two, with nullptr for an unused place. They are not
    // read for an Apache component.
    const char* files[2];
    // A font is shipped only when its file is with the app; empty for the libraries.
    const char* fontFamily;
};

// The order here is the order on the About page. A new entry needs a text for its id and its
// licence files among the assets; a font also needs the family name by which its presence is
// checked.
const Component kComponents[] = {
    {"AboutContentQt", "Qt 6",
     "Copyright (C) 2016-2022 The Qt Company Ltd. and other contributors.\n"
     "Qt Quick 3D: Copyright (C) 2019-2021 The Qt Company Ltd., "
     "Copyright (C) 2008-2014 NVIDIA Corporation.",
     "This app uses the Qt modules Core, Gui, Network, Qml, Quick, Quick Controls, Sensors and "
     "Text to Speech "
     "under the GNU Lesser General Public License version 3, and Qt Quick 3D and Qt Shader "
     "Tools under the GNU General Public License version 3. Qt is used as the system's own "
     "shared libraries, which can be replaced by other versions of them. The texts of both "
     "licences follow.",
     Component::License::Files, {"lgpl-3.0.txt", "gpl-3.0.txt"}, ""},
    {"AboutContentBullet", "Bullet Physics SDK",
     "Copyright (C) 2001, 2002 Russell L. Smith; 2000-2006 Lee Thomason; 2003-2006 Gino van den "
     "Bergen; 2003-2006, 2008 Stan Melax; 2006-2007 Erin Catto; 2006 Simon Hobbs; 2007 "
     "Starbreeze Studios; 2007 Francisco Leon Najera; 2006, 2007 Sony Computer Entertainment "
     "Inc.; 2001-2008 Pierre Terdiman; 2006-2009, 2011 Charlie C; 2012 Advanced Micro Devices, "
     "Inc.; 2011 Apple Inc.; 2011 Ole Kniemeyer, MAXON; 2011-2013 Steven Thompson; 2003-2020 "
     "Erwin Coumans; 2015 Google Inc.; 2002-2006 Marcus Geelnard; 2006-2016 Camilla Löwy.",
     nullptr, Component::License::Files, {"zlib.txt", nullptr}, ""},
    {"AboutContentOpenAlSoft", "OpenAL Soft",
     "Copyright (C) 1999-2014 the OpenAL team; 2008-2015 Christopher Fitzgerald; 2009-2015 "
     "Chris Robinson; 2013 Anis A. Hireche; 2013 Nasca Octavian Paul; 2013 Mike Gorchak; 2014 "
     "Timothy Arceri.",
     "This library is free software; you can redistribute it and/or modify it under the terms "
     "of the GNU Library General Public License as published by the Free Software Foundation; "
     "either version 2 of the License, or (at your option) any later version.\n\n"
     "This library is distributed in the hope that it will be useful, but WITHOUT ANY "
     "WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A "
     "PARTICULAR PURPOSE. See the GNU Library General Public License for more details.",
     Component::License::Files, {"lgpl-2.0.txt", nullptr}, ""},
    {"AboutContentLibsndfile", "libsndfile",
     "Copyright (C) 1999-2022 Erik de Castro Lopo <erikd@mega-nerd.com>; 2021-2022 David "
     "Seifert; 2021-2022 Arthur Taylor; 2021-2022 evpobr.",
     "This package is free software; you can redistribute it and/or modify it under the terms "
     "of the GNU Lesser General Public License as published by the Free Software Foundation; "
     "either version 2.1 of the License, or (at your option) any later version.\n\n"
     "This package is distributed in the hope that it will be useful, but WITHOUT ANY "
     "WARRANTY; without even the implied warranty of MERCHANTABILITY or FITNESS FOR A "
     "PARTICULAR PURPOSE. See the GNU Lesser General Public License for more details.",
     Component::License::Files, {"lgpl-2.1.txt", nullptr}, ""},
    {"AboutContentSqlite", "SQLite",
     "D. Richard Hipp and the SQLite contributors have dedicated SQLite to the public domain.",
     nullptr, Component::License::Files, {"sqlite-blessing.txt", nullptr}, ""},
    {"AboutContentSpeechDispatcher", "Speech Dispatcher",
     "Copyright (C) 2001-2012 Brailcom, o.p.s.; 2008 Bohdan R. Rau; 2009 Marco Skambraks; 2009 "
     "Rui Batista; 1995-2012 Free Software Foundation, Inc.",
     "Results are read aloud through Speech Dispatcher, the system's speech service, where it "
     "is installed. Its client library, libspeechd, is free software; you can redistribute it "
     "and/or modify it under the terms of the GNU Lesser General Public License as published by "
     "the Free Software Foundation; either version 2.1 of the License, or (at your option) any "
     "later version. The service itself is a program of its own under the GNU General Public "
     "License as published by the Free Software Foundation; either version 2 of the License, or "
     "(at your option) any later version.\n\n"
     "Both are distributed in the hope that they will be useful, but WITHOUT ANY WARRANTY; "
     "without even the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. "
     "The texts of both licences follow.",
     Component::License::Files, {"lgpl-2.1.txt", "gpl-2.0.txt"}, ""},
    {"AboutContentOpenSans", "Open Sans",
     "Digitized data copyright (c) 2010-2011, Google Corporation.", nullptr,
     Component::License::Apache, {nullptr, nullptr}, "Open Sans"},
    {"AboutContentIpaGothic", "IPA P Gothic (IPAPGothic)",
     "Copyright (C) 2020-2021 Japanese Character Information Technology Promotion Council "
     "(CITPC).\n\"IPA Font\" is a registered trademark of IPA in Japan.",
     nullptr, Component::License::Files, {"ipa-1.0.txt", nullptr}, "IPAPGothic"},
    {"AboutContentDejaVu", "DejaVu fonts",
     "Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved. Bitstream Vera is a trademark "
     "of Bitstream, Inc.\nDejaVu changes are in public domain.",
     nullptr, Component::License::Files, {"bitstream-vera.txt", nullptr}, "DejaVu Sans"},
};

QString LicenseText(const Component& component) {
    const QString title = QString::fromUtf8(component.title);
    const QString copyright = QString::fromUtf8(component.copyright);
    // Returns early with the shared Apache text, so a statement or files given for such a
    // component would not appear.
    if (component.license == Component::License::Apache) {
        return title + QStringLiteral("\n\n") + TextProvider::GetApache20LicenseText(copyright);
    }
    QStringList parts = {title, copyright};
    if (component.statement) {
        parts.append(QString::fromUtf8(component.statement));
    }
    for (const char* file : component.files) {
        if (file) {
            parts.append(TextProvider::GetLicenseFileText(QString::fromUtf8(file)));
        }
    }
    return parts.join(QStringLiteral("\n\n"));
}

// Libraries have an empty family and are always credited. A font is credited only when Fonts finds
// its family, so the list can differ between installations.
bool IsShipped(const Component& component) {
    const QString family = QString::fromUtf8(component.fontFamily);
    return family.isEmpty() || Fonts::IsAvailable(family);
}

}  // namespace

TextProvider::TextProvider(QObject* parent) : QObject(parent) {
    // Registers UpdateText with the language member, so the text can be renewed without the owner
    // asking.
    language.Follow(this, &TextProvider::UpdateText);
}

const TextTable& TextProvider::CommonTable() {
    // The table is read on the first use and then kept, holding the texts of all languages; a
    // change of language does not read it again.
    static const TextTable table = TextTable::FromFile(kCommonTablePath);
    return table;
}

// Gives the text for an id in the current language, or an empty string for an empty id.
// "ColorStock", for example, is found among the composers and returns the common text of
// "SoundStock", without the common table being asked for "ColorStock" itself.
QString TextProvider::GetText(const QString& idText) {
    if (idText.isEmpty()) {
        return {};
    }
    const PelmoraLanguage language = CurrentLanguage();
    const auto composer = Composers().constFind(idText);
    if (composer != Composers().constEnd()) {
        return (*composer)(language);
    }
    // Asked before reading, so that an id the common table does not have goes on to the app's
    // texts.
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
    // The colour tag is the widgets' own markup. The text is put in unescaped, so tags inside it
    // stay in force.
    return QStringLiteral("<color=aqua>") + text + QStringLiteral("</color>");
}

QString TextProvider::GetLanguageName(PelmoraLanguage language) {
    return PelmoraLanguageTools::GetLanguageName(language);
}

QString TextProvider::StoreName() {
    return StoreNameValue();
}

void TextProvider::SetStoreName(const QString& name) {
    // Only stores the name. Texts already on screen keep the old one until they are looked up
    // again.
    StoreNameValue() = name;
}

// Builds the whole About page from top to bottom in the current language. The blocks are finished
// strings, so the list has to be built again after a change of language.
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
    // The block for copying the log appears only with an app controller whose debug log is on.
    if (app && app->IsDebugLogEnabled()) {
        blocks.append(
            AboutBlock(GetText(QStringLiteral("CopyLogToClipboard")), AboutBlock::COPY_LOG));
    }
    blocks.append(block("AboutThisAppUses"));
    for (const Component& component : kComponents) {
        if (IsShipped(component)) {
            // The translated label is the block's text, and the complete licence goes with it as
            // the second argument.
            blocks.append(
                AboutBlock(GetText(QString::fromUtf8(component.idText)), LicenseText(component)));
        }
    }
    // The caller's blocks follow the app's own components and stand before the warranty, so
    // further credits stay together with the others.
    blocks.append(extraBlocksContent);
    blocks.append(block("AboutWarranty"));
    // Without advertising, the advertising texts would tell the user something untrue.
    const bool advertising = Gdpr::AppShowsAdvertising();
    if (advertising) {
        blocks.append(block("AboutAds"));
    }
    blocks.append(block("AboutPrivacy"));
    if (advertising) {
        // The second argument is left empty to reach the third, the address. It comes from its own
        // id, apart from the visible text, which contains link markup.
        blocks.append(AboutBlock(GetText(QStringLiteral("AboutPrivacyAds")), QString(),
                                 GetText(QStringLiteral("AboutPrivacyAdsActualUrl"))));
    }
    // Asked separately from the advertising check, so this block can appear with or without the
    // advertising texts.
    if (Gdpr::AllowChangeConsent()) {
        blocks.append(
            AboutBlock(GetText(QStringLiteral("AboutInfoGdprConsent")), AboutBlock::DETAILS_GDPR));
    }
    blocks.append(block("AboutConflict"));
    return blocks;
}

QString TextProvider::GetApache20LicenseText(const QString& copyright) {
    // Kept after the first read because several components may share the terms. A failed read is
    // kept as well: the terms then stay empty until the program restarts.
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
    // Read once and kept, an empty result included.
    static const QString text = ReadLicenseFile(kOpenFontLicensePath);
    return text;
}

QString TextProvider::GetLicenseFileText(const QString& fileName) {
    // Takes a bare file name such as "zlib.txt" and reads the file on each call, without keeping
    // it.
    return ReadLicenseFile(kLicenseFolder + fileName);
}

void TextProvider::SetIdText(const QString& value) {
    // Setting the same id again does nothing, so a binding that is evaluated repeatedly causes no
    // signals or lookups.
    if (idText == value) {
        return;
    }
    idText = value;
    emit idTextChanged();
    // Comes after the new id is stored, since UpdateText reads the member.
    UpdateText();
}

void TextProvider::SetTextComponent(QObject* value) {
    if (textComponent == value) {
        return;
    }
    textComponent = value;
    emit textComponentChanged();
    // The new component gets the text at once instead of waiting for the next change of id or
    // language. A component that is replaced keeps the text it was last given.
    UpdateText();
}

// Looks the id up again and passes the result on. ReloadSceneTexts calls it by name after a change
// of language, so it has to stay invokable under this name.
void TextProvider::UpdateText() {
    // Called here as well as in the constructor, so Follow has to accept the same receiver and
    // method repeatedly.
    language.Follow(this, &TextProvider::UpdateText);
    const QString newText = GetText(idText);
    // The signal is sent only when the text really differs, which spares bindings needless work.
    if (newText != text) {
        text = newText;
        emit textChanged();
    }
    // Stands outside the comparison on purpose of order: a component that was just set needs the
    // text even when it has not changed.
    if (textComponent) {
        // Set by property name, so any object with a "text" property will do; on one without it,
        // Qt adds a dynamic property that shows nothing.
        textComponent->setProperty("text", text);
    }
}

