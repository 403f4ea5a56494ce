/*
 * Declares the app's answers to the AppFeatures hooks and holds the name, identifier and extension
 * of its file type, which both file-type hooks share.
 */
#pragma once

#include "core/AppFeatures.h"

class DrumvoltaAppFeatures : public AppFeatures {
public:
    QList<PelmoraLanguage> GetAvailableLanguages() const override;
    QString GetNSPhotoLibraryAddUsageDescription() const override;
    QString GetNSPhotoLibraryUsageDescription() const override;
    /* With this on, iOS hands over the user's original file instead of a copy. */
    bool DoesLSSupportsOpeningDocumentsInPlace() const override { return true; }
    bool HasCFBundleDocumentTypes(QString& typeName, QStringList& contentTypes) const override;
    bool HasUTExportedTypeDeclarations(QString& typeDescription, QString& typeIdentifier,
                                       QStringList& extensions) const override;

    static inline const QString FILE_TYPE_NAME = QStringLiteral("Drumvolta File");
    static inline const QString FILE_TYPE_IDENTIFIER = QStringLiteral("es.pelmora.drumvolta.data");
    /* Kept without the leading dot. */
    static inline const QString FILE_EXTENSION = QStringLiteral("vqx");
};
