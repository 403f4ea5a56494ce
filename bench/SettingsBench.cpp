// One change of language on the settings screen, as a tap on a language row does it: the
// language stored, every text of the screen's view looked up again, and the stock cage
// catalogue rebuilt. The view is loaded (without a window), so the figure includes its
// bindings.

#include <benchmark/benchmark.h>

#include <QtQml/qqmlextensionplugin.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <memory>

#include "BenchApp.h"
#include "HeadlessApp.h"
#include "cages/StockCageManager.h"
#include "cages/UserCage.h"
#include "core/AppServices.h"
#include "core/DrumvoltaApp.h"
#include "platform/SceneManager.h"
#include "screens/InterfaceSettings.h"

Q_IMPORT_QML_PLUGIN(DrumvoltaPlugin)

namespace {

void BM_ChangeLanguage(benchmark::State& state) {
    HeadlessApp::Options options;
    options.firstScene = QStringLiteral("Settings");
    options.firstFrames = 2;
    HeadlessApp services(options);
    auto* settings = qobject_cast<InterfaceSettings*>(services.Scenes().CurrentController());
    if (!settings || settings->LanguageGroup()->ToggleControllers().size() < 7) {
        state.SkipWithError("no settings screen");
        return;
    }

    PrepareQuickOnce();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine,
                            QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/screens/SettingsView.qml")));
    std::unique_ptr<QObject> view(component.createWithInitialProperties(
        {{QStringLiteral("controller"), QVariant::fromValue<QObject*>(settings)}}));
    auto* item = qobject_cast<QQuickItem*>(view.get());
    if (!item) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    item->setSize(QSizeF(450, 800));

    const auto& rows = settings->LanguageGroup()->ToggleControllers();
    // English and German in turn, so that every change is a real one.
    int round = 0;
    for (auto _ : state) {
        rows.at(++round % 2 ? 6 : 0)->OnClickLabel();
    }
    // The last change was to German (an even count of rounds ends on English).
    const bool german = round % 2 == 1;
    auto* title = item->findChild<QQuickItem*>(QStringLiteral("startScreenLabel"));
    if (!title || (title->property("text").toString() == QStringLiteral("Startbildschirm")) != german ||
        services.StockCages().GetStockCage(0)->Name() !=
            (german ? QStringLiteral("Zahlen 1-50") : QStringLiteral("Numbers 1-50"))) {
        state.SkipWithError("the texts or the catalogue did not follow");
    }
}
BENCHMARK(BM_ChangeLanguage)->Unit(benchmark::kMillisecond);

}  // namespace
