#include <QtQml/qqmlextensionplugin.h>

#include <QGuiApplication>
#include <QtPlugin>

#include <gtest/gtest.h>

#include "TestChild.h"

// The app's QML module is a static library: its types register only when its plugin is
// linked in, which this does for every test program.
Q_IMPORT_QML_PLUGIN(DrumvoltaPlugin)

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Tests never need a sound card: mix in memory, which tests can read back.
    if (qEnvironmentVariableIsEmpty("DRUMVOLTA_AUDIO")) {
        qputenv("DRUMVOLTA_AUDIO", "loopback");
    }
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Pelmora");
    QCoreApplication::setApplicationName("DrumvoltaTests");
    if (const std::optional<int> code = RunRequestedTestChild()) {
        return *code;
    }
    return RUN_ALL_TESTS();
}
