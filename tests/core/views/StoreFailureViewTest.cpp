/*
 * Shows the store failure view inside a started app, once for each kind of failure and in a
 * different language each time. A controller made by the test carries the failure, the folder and
 * the language to the QML, and its closed signal brings the button's click back.
 */
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>

#include "ViewHarness.h"
#include "core/StoreFailureController.h"
#include "core/StoreMessages.h"

namespace {

// The window shown when the data cannot be opened says why and where, as plain text (the
// folder is the user's own path), and its button closes the app.
TEST(StoreFailureViewTest, SaysWhyAndWhereAndCloses) {
    // The reason is compared as a beginning only, so a case may give just the first words, as the
    // German and Japanese ones do.
    const struct {
        const char* name;
        PreferenceStore::Failure failure;
        PelmoraLanguage language;
        const char* reason;
    } cases[] = {
        {"folder-en", PreferenceStore::Failure::FolderInTheWay, PelmoraLanguage::English,
         "There is a folder where the app keeps its data file."},
        {"read-only-de", PreferenceStore::Failure::ReadOnly, PelmoraLanguage::German,
         "In den Datenordner kann nicht geschrieben werden"},
        {"no-space-ja", PreferenceStore::Failure::NoSpace, PelmoraLanguage::Japanese,
         "ディスクがいっぱい"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an app of its own, so no view or warning is carried over from the case
        // before.
        ViewHarness view;
        ASSERT_TRUE(view.Start("Start"));
        const QString folder = QStringLiteral("/home/someone/<b>data</b>/Drumvolta");
        StoreFailureController controller(c.failure, folder, c.language);
        QQuickItem* item = view.ShowView(QStringLiteral("core/StoreFailureView.qml"), &controller);
        ASSERT_NE(item, nullptr) << qPrintable(view.Warnings().join('\n'));
        view.Frames(2);
        view.SaveShot(QStringLiteral("store-failure-") + QString::fromLatin1(c.name));

        const QObject* reason = view.Find(QStringLiteral("storeFailureReason"));
        const QObject* where = view.Find(QStringLiteral("storeFailureFolder"));
        ASSERT_TRUE(reason && where);
        EXPECT_TRUE(reason->property("text").toString().startsWith(QString::fromUtf8(c.reason)))
            << reason->property("text").toString().toStdString();
        // This follows the wording of StoreMessages, whatever it is. The check after it does not
        // depend on that wording and would catch tags being dropped or escaped there.
        EXPECT_EQ(where->property("text").toString(),
                  StoreMessages::DataFolder(folder, c.language));
        // The markup stays characters: nothing is drawn bold.
        EXPECT_TRUE(where->property("text").toString().contains(QStringLiteral("<b>data</b>")));

        // A spy records only what is emitted after it was made, so it has to come before the
        // click. One click must give exactly one signal.
        QSignalSpy closed(&controller, &StoreFailureController::closed);
        ASSERT_TRUE(view.Click(QStringLiteral("storeFailureClose")));
        EXPECT_EQ(closed.count(), 1);
        EXPECT_TRUE(view.Warnings().isEmpty()) << qPrintable(view.Warnings().join('\n'));
    }
}

}  // namespace
