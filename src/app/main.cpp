#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <utility>

#include "core/AppServices.h"
#include "core/DemoRun.h"
#include "core/DrumvoltaApp.h"
#include "core/NoticeWindow.h"
#include "platform/AppWindow.h"
#include "core/StoreMessages.h"
#include "core/Scenes.h"
#include "files/FileOpenHelper.h"
#include "platform/Files.h"
#include "platform/SpriteImageProvider.h"
#include "platform/SingleInstance.h"
#include "platform/BackKeyFilter.h"
#include "platform/Fonts.h"
#include "platform/FrameDriver.h"
#include "platform/FrameLoop.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/ScreenCapture.h"
#include "platform/TextToSpeechOutput.h"
#include "spin/DrawRecordVerifier.h"
#include "text/PelmoraLanguageTools.h"

Q_IMPORT_QML_PLUGIN(DrumvoltaPlugin)

namespace {

// The data folder is held by an app that does not take files: say so in a window instead of
// running beside it. The running app owns the store, so the device's language is used.
int ShowFolderInUse(QGuiApplication& application, const QString& folder) {
    std::fprintf(stderr, "drumvolta: the data folder %s is in use by an app that does not answer\n",
                 qPrintable(folder));
    const auto window =
        NoticeWindow::ShowFolderInUse(folder, PelmoraLanguageTools::Convert(QLocale::system()));
    if (window) {
        application.exec();
    }
    return 1;
}

// Not even a fresh store can be opened: say why in a window instead of ending with a line on
// stderr. The app's language is in that store, so the device's is used.
int ShowStoreFailure(QGuiApplication& application, PreferenceStore::Failure failure,
                     const QString& folder) {
    const PelmoraLanguage language = StoreMessages::DeviceLanguage();
    qCCritical(lcApp).noquote() << StoreMessages::OpenFailureTitle(language) << "-"
                                << StoreMessages::OpenFailureReason(failure, language)
                                << "- data folder:" << folder;
    const auto window = NoticeWindow::ShowStoreFailure(failure, folder, language);
    if (window) {
        application.exec();
    }
    return 1;
}

// Verifying a record shows nothing and may run where there is no display.
bool AsksToVerify(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--verify" || argument.startsWith("--verify=")) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (AsksToVerify(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Pelmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Drumvolta"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DRUMVOLTA_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    Fonts::Load();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A raffle drum"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption dataDir(QStringLiteral("data-dir"),
                               QStringLiteral("Keep the app's data in <dir>."), QStringLiteral("dir"));
    QCommandLineOption demo(QStringLiteral("demo"),
                            QStringLiteral("Walk the app by itself, saving screenshots in <dir>."),
                            QStringLiteral("dir"));
    QCommandLineOption seed(QStringLiteral("seed"),
                            QStringLiteral("Seed the random generator with <n> to replay a run."),
                            QStringLiteral("n"));
    QCommandLineOption verify(
        QStringLiteral("verify"),
        QStringLiteral("Replay the visit of the draw record <record> and check its draws."),
        QStringLiteral("record"));
    QCommandLineOption verifyCage(
        QStringLiteral("cage"),
        QStringLiteral("With --verify: check the record's cage against the cage file <file>."),
        QStringLiteral("file"));
    parser.addOption(dataDir);
    parser.addOption(demo);
    parser.addOption(seed);
    parser.addOption(verify);
    parser.addOption(verifyCage);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A cage file to import."));
    parser.process(application);

    // A verification stands apart from the app: no window, no store, no claim on a folder.
    if (parser.isSet(verify)) {
        return DrawRecordVerifier::RunCommandLine(
            parser.value(verify), parser.isSet(verifyCage) ? parser.value(verifyCage) : QString());
    }
    if (parser.isSet(verifyCage)) {
        std::fprintf(stderr, "drumvolta: --cage goes with --verify\n");
        return 2;
    }

    AppServices::Options options;
    options.dataFolder = parser.value(dataDir);
    if (!options.dataFolder.isEmpty()) {
        Files::SetDataFolder(options.dataFolder);
    }
    const QStringList positional = parser.positionalArguments();
    const QString fileToOpen =
        positional.isEmpty() ? QString() : QFileInfo(positional.first()).absoluteFilePath();

    // Files opened with the app, this launch's and those later launches hand over, in the
    // order they came; they go to the import screen once the app has started.
    QStringList filesToOpen;
    if (!fileToOpen.isEmpty()) {
        filesToOpen.append(fileToOpen);
    }
    QPointer<QQuickWindow> window;
    const bool isDemo = parser.isSet(demo);
    // One running app per data folder, decided before the store is opened: a second launch
    // hands its file over and ends.
    SingleInstance single(Files::DataFolder());
    SingleInstance::Receiver receiver;
    if (!isDemo) {
        receiver = [&filesToOpen, &window](const QString& path) {
            if (!path.isEmpty()) {
                filesToOpen.append(path);
                if (FrameLoop* frameLoop = FrameLoop::Instance()) {
                    frameLoop->RequestFrame();  // opened at the end of the next frame
                }
            }
            if (window) {
                window->raise();
                window->requestActivate();
            }
        };
    }
    switch (single.ClaimFolder(fileToOpen, std::move(receiver), !isDemo)) {
        case SingleInstance::Claim::Running:
            break;
        case SingleInstance::Claim::HandedOver:
            return 0;
        case SingleInstance::Claim::NotAnswering:
            if (isDemo) {
                std::fprintf(stderr, "drumvolta: the data folder %s is in use by a running app\n",
                             qPrintable(Files::DataFolder()));
                return 1;
            }
            return ShowFolderInUse(application, Files::DataFolder());
        case SingleInstance::Claim::Unlockable:
            // Nothing can be written there either; the store says so when it opens.
            std::fprintf(stderr, "drumvolta: the data folder %s cannot be locked\n",
                         qPrintable(Files::DataFolder()));
            break;
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        const qulonglong value = parser.value(seed).toULongLong(&ok);
        if (!ok) {
            std::fprintf(stderr, "drumvolta: --seed needs a non-negative integer\n");
            return 2;
        }
        options.seed = value;
    }
    // Results are read aloud through the system's speech engine, where it has one. Made
    // before the services, whose start may warm it up, and gone after them.
    TextToSpeechOutput speech;
    SpeechOutput::SetInstance(&speech);
    AppServices services(options);
    if (!services.IsOk()) {
        std::fprintf(stderr, "drumvolta: the app's data cannot be opened\n");
        return ShowStoreFailure(application, services.StoreFailure(), Files::DataFolder());
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    SpriteImageProvider::Install(engine);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Drumvolta/core/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) {
        return 1;
    }

    Screen::SetSize(window->width(), window->height());
    QObject::connect(window, &QWindow::widthChanged, [&window] {
        Screen::SetSize(window->width(), window->height());
    });
    QObject::connect(window, &QWindow::heightChanged, [&window] {
        Screen::SetSize(window->width(), window->height());
    });
    Screen::SetDpi(window->screen() ? float(window->screen()->physicalDotsPerInch()) : 160.0f);
    BackKeyFilter backKeys;
    window->installEventFilter(&backKeys);
    ScreenCapture::SetWindow(window);
    services.Window().SetWindow(window);

    // One frame of the app per rendered frame, rendered only while something needs it.
    FrameLoop& loop = services.Loop();
    FrameDriver frames(*window, loop);

    services.LoadFirstScene(Scenes::START);

    FileOpenHelper& fileOpener = services.Files();
    const FrameLoop::Subscription openFiles = loop.Subscribe(FrameStage::EndOfFrame, [&] {
        if (services.App().IsInitialized() && !filesToOpen.isEmpty()) {
            for (const QString& path : std::exchange(filesToOpen, QStringList())) {
                fileOpener.OnOpenWithUrl(path);
            }
        }
    });

    std::unique_ptr<DemoRun> demoRun;
    FrameLoop::Subscription demoStep;
    FrameLoop::Subscription demoFrames;
    if (parser.isSet(demo)) {
        const QString folder = QDir(parser.value(demo)).absolutePath();
        demoRun = std::make_unique<DemoRun>(
            folder, [](const QString& path) { return ScreenCapture::CaptureToFile(path); });
        DemoRun* run = demoRun.get();
        demoStep = loop.Subscribe(FrameStage::LongLived, [run] { run->RunFrame(); });
        // The walk runs frame by frame, as a person's taps would keep the screen going.
        demoFrames = loop.DemandFramesWhile([run] { return !run->IsFinished(); });
        std::printf("Demo screenshots: %s\n", qPrintable(folder));
        std::fflush(stdout);
    }

    const int code = application.exec();
    demoFrames.Reset();
    demoStep.Reset();
    return code;
}
