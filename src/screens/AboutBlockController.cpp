/*
 * Holds one block of the About screen, chooses what a tap on it does and turns its link markup
 * into escaped styled text. InitializeBlock replaces block and callback before its signal, so
 * listeners read the new values.
 */
#include "screens/AboutBlockController.h"

#include <QUrl>

#include "platform/DeviceServices.h"

AboutBlockController::AboutBlockController(QObject* parent) : QObject(parent) {}

void AboutBlockController::InitializeBlock(const AboutBlock& block, ShowDetails showDetails) {
    aboutBlock = block;
    onShowDetails = std::move(showDetails);
    emit blockChanged();
}

void AboutBlockController::OnClick() {
    if (!aboutBlock.DetailsText.isEmpty()) {
        // Without a callback the tap does nothing, even when the block also has an address.
        if (onShowDetails) {
            onShowDetails(aboutBlock.DetailsText);
        }
    } else if (!aboutBlock.Url.isEmpty()) {
        DeviceServices::Instance()->OpenUrl(QUrl(aboutBlock.Url));
    }
}

bool AboutBlockController::IsTappable() const {
    return !aboutBlock.DetailsText.isEmpty() || !aboutBlock.Url.isEmpty();
}

QString AboutBlockController::StyledText() const { return ToStyledText(aboutBlock.Text); }

QString AboutBlockController::ToStyledText(const QString& text) {
    static const QString open = QStringLiteral("<color=");
    static const QString close = QStringLiteral("</color>");
    const auto escape = [](const QString& plain) {
        // Escaping comes first, or the inserted break tags would be escaped too.
        return plain.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    };
    QString styled;
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(open, from);
        const qsizetype nameEnd = start < 0 ? -1 : text.indexOf(QLatin1Char('>'), start);
        const qsizetype end = nameEnd < 0 ? -1 : text.indexOf(close, nameEnd);
        // An unfinished tag leaves end negative, and the rest is shown as plain escaped text.
        if (end < 0) {
            return styled + escape(text.mid(from));
        }
        styled += escape(text.mid(from, start - from));
        // The colour named in the markup is dropped: "<color=aqua>us</color>" becomes "us" in
        // LINK_COLOR.
        styled += QStringLiteral("<font color=\"") + LINK_COLOR + QStringLiteral("\">") +
                  escape(text.mid(nameEnd + 1, end - nameEnd - 1)) + QStringLiteral("</font>");
        from = end + close.size();
    }
}
