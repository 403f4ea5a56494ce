#pragma once

#include <QString>

// One line of the About screen: the text shown, and either a long text for the details
// overlay (or one of the two action markers) or a web address to open.
class AboutBlock {
public:
    // The details of a block that reopens the advertising consent form.
    static inline const QString DETAILS_GDPR = QStringLiteral("{link/gdpr}");
    // The details of a block that copies the debug log to the clipboard.
    static inline const QString COPY_LOG = QStringLiteral("{link/log}");

    AboutBlock() = default;
    // A block with real details gets " - " and a "view details" link after its text.
    AboutBlock(const QString& text, const QString& detailsText = QString(),
               const QString& url = QString());

    QString Text;
    QString DetailsText;
    QString Url;

    bool HasRealDetails() const;

    bool operator==(const AboutBlock& other) const = default;
};
