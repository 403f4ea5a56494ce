/*
 * Parses a JSON resource once into a two-level hash and answers lookups from that hash. Loading is
 * tolerant inside a valid file: a bad entry is dropped on its own and the others are kept. Absent
 * ids or codes come back as an empty string or false. Text alone falls back to English; RawText
 * and HasLanguage report exactly what is stored.
 */
#include "text/TextTable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/Log.h"
#include "text/PelmoraLanguageTools.h"

TextTable TextTable::FromFile(const QString& path) {
    TextTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcText) << "text table not found:" << path;
        return table;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A root that is an array parses without error, so the object check is needed as well.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(lcText) << "text table" << path << "is not valid:" << error.errorString() << "at"
                          << error.offset;
        return table;
    }
    const QJsonObject root = document.object();
    for (auto entry = root.constBegin(); entry != root.constEnd(); ++entry) {
        if (entry.key().startsWith(QLatin1Char('_'))) {
            continue;
        }
        if (!entry.value().isObject()) {
            qCWarning(lcText) << "text table" << path << "entry" << entry.key()
                              << "is not an object";
            continue;
        }
        QHash<QString, QString> languages;
        const QJsonObject texts = entry.value().toObject();
        for (auto text = texts.constBegin(); text != texts.constEnd(); ++text) {
            // Values that are not strings are dropped, because toString() would make them empty
            // texts that count as present and hide the English one.
            if (!text.key().startsWith(QLatin1Char('_')) && text.value().isString()) {
                languages.insert(text.key(), text.value().toString());
            }
        }
        // The entry is kept all the same: Contains is true for it, and Text gives an empty string
        // in a language it lacks.
        if (!languages.contains(ENGLISH_CODE)) {
            qCWarning(lcText) << "text table" << path << "entry" << entry.key()
                              << "has no English text";
        }
        table.texts.insert(entry.key(), languages);
    }
    return table;
}

QString TextTable::Text(const QString& id, PelmoraLanguage language) const {
    const auto entry = texts.constFind(id);
    if (entry == texts.constEnd()) {
        return {};
    }
    // English, Latvian and Unknown have no code of their own and read the English text.
    const QString code = PelmoraLanguageTools::LanguageToString(language, ENGLISH_CODE);
    const auto text = entry->constFind(code);
    // Presence decides, not content: a translation stored as "" is returned as it is.
    return text != entry->constEnd() ? *text : entry->value(ENGLISH_CODE);
}

QString TextTable::RawText(const QString& id, const QString& languageCode) const {
    return texts.value(id).value(languageCode);
}

bool TextTable::HasLanguage(const QString& id, const QString& languageCode) const {
    const auto entry = texts.constFind(id);
    return entry != texts.constEnd() && entry->contains(languageCode);
}
