#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "text/PelmoraLanguage.h"

// Build-level features of an app: its languages and its package metadata.
class AppFeatures {
public:
    virtual ~AppFeatures() = default;

    virtual QList<PelmoraLanguage> GetAvailableLanguages() const = 0;

    virtual QString GetNSPhotoLibraryAddUsageDescription() const { return QString(); }
    virtual QString GetNSPhotoLibraryUsageDescription() const { return QString(); }
    virtual bool DoesLSSupportsOpeningDocumentsInPlace() const { return false; }
    virtual bool HasCFBundleDocumentTypes(QString& typeName, QStringList& contentTypes) const {
        Q_UNUSED(typeName);
        Q_UNUSED(contentTypes);
        return false;
    }
    virtual bool HasUTExportedTypeDeclarations(QString& typeDescription, QString& typeIdentifier,
                                               QStringList& extensions) const {
        Q_UNUSED(typeDescription);
        Q_UNUSED(typeIdentifier);
        Q_UNUSED(extensions);
        return false;
    }

    // The app's own kind of features is registered explicitly by the concrete app.
    using Factory = std::function<std::unique_ptr<AppFeatures>()>;
    static void RegisterSpecificAppFeatures(Factory factory);
    // A new object of the registered kind, or none when the app registered none.
    static std::unique_ptr<AppFeatures> CreateSpecificAppFeatures();

    // The localisation codes of the available languages: no empty or repeated codes, sorted.
    QStringList GetCFBundleLocalizations() const;
};
