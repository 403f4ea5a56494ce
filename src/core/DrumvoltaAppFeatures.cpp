/*
 * Supplies the answers the app gives about itself: the languages it offers, the photo permission
 * texts and its own file type. The two file-type hooks fill the caller's variables and return
 * true, both from the constants in the header.
 */
#include "core/DrumvoltaAppFeatures.h"

QList<PelmoraLanguage> DrumvoltaAppFeatures::GetAvailableLanguages() const {
    using L = PelmoraLanguage;
    return {L::English, L::Spanish, L::French,  L::Italian, L::Portuguese,
            L::Japanese, L::German, L::Polish, L::Russian, L::Catalan};
}

QString DrumvoltaAppFeatures::GetNSPhotoLibraryAddUsageDescription() const {
    return QStringLiteral("The application needs permission to write photos.");
}

QString DrumvoltaAppFeatures::GetNSPhotoLibraryUsageDescription() const {
    return QStringLiteral("Select an image");
}

bool DrumvoltaAppFeatures::HasCFBundleDocumentTypes(QString& typeName,
                                                    QStringList& contentTypes) const {
    typeName = FILE_TYPE_NAME;
    // Appended, so identifiers already in the caller's list stay, while typeName is overwritten.
    contentTypes.append(FILE_TYPE_IDENTIFIER);
    return true;
}

bool DrumvoltaAppFeatures::HasUTExportedTypeDeclarations(QString& typeDescription,
                                                         QString& typeIdentifier,
                                                         QStringList& extensions) const {
    typeDescription = FILE_TYPE_NAME;
    // The same identifier as in HasCFBundleDocumentTypes; it ties the document type to this
    // exported declaration.
    typeIdentifier = FILE_TYPE_IDENTIFIER;
    extensions.append(FILE_EXTENSION);
    return true;
}
