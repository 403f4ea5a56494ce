#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "text/PelmoraLanguage.h"

// One table of texts read from a JSON resource: text id -> language code -> text. Keys that
// start with "_" are notes for translators and are skipped.
class TextTable {
public:
    static inline const QString ENGLISH_CODE = QStringLiteral("en");

    TextTable() = default;
    // Reads and parses the file; a missing or malformed file gives an empty table and a
    // log line, so every lookup in it falls through.
    static TextTable FromFile(const QString& path);

    bool Contains(const QString& id) const { return texts.contains(id); }
    // The id's text in the language, or its English text when that language has none;
    // empty when the id is not in the table.
    QString Text(const QString& id, PelmoraLanguage language) const;
    // The text stored for one language code only; empty when there is none.
    QString RawText(const QString& id, const QString& languageCode) const;
    bool HasLanguage(const QString& id, const QString& languageCode) const;
    QStringList Ids() const { return texts.keys(); }
    QStringList LanguageCodes(const QString& id) const { return texts.value(id).keys(); }
    bool IsEmpty() const { return texts.isEmpty(); }

private:
    QHash<QString, QHash<QString, QString>> texts;
};
