/*
 * Builds one line of the About screen, adding the link to its text only when the details are
 * neither empty nor an action marker.
 */
#include "text/AboutBlock.h"

#include "core/PelmoraApp.h"
#include "text/TextProvider.h"

namespace {

bool IsRealDetails(const QString& details) {
    return !details.isEmpty() && details != AboutBlock::DETAILS_GDPR &&
           details != AboutBlock::COPY_LOG;
}

}  // namespace

AboutBlock::AboutBlock(const QString& text, const QString& detailsText, const QString& url)
    : Text(text), DetailsText(detailsText), Url(url) {
    if (IsRealDetails(DetailsText)) {
        Text += QStringLiteral(" - ") +
                TextProvider::FormatLink(TextProvider::GetText(QStringLiteral("AboutViewDetails")));
    }
    // Having both is only logged; the two fields keep their values.
    if (!DetailsText.isEmpty() && !Url.isEmpty()) {
        // A tap can only do one of the two; the details win (the About screen's rule).
        if (PelmoraApp* app = PelmoraApp::Instance()) {
            // The parameter is logged, without the link that Text may have gained above.
            app->AddLineToLog(QStringLiteral("AboutBlock. Error for ") + text);
        }
    }
}

bool AboutBlock::HasRealDetails() const {
    return IsRealDetails(DetailsText);
}
