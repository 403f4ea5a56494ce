// The stock cages built from the app's texts: the number cages and the truth-or-dare tables
// (assets/text/truthordare.json, one table per language).
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cages/Colors.h"
#include "cages/ResultTextAlignment.h"
#include "cages/UserCage.h"
#include "cages/UserCageBall.h"
#include "core/PelmoraApp.h"
#include "platform/Log.h"
#include "text/AppTextProvider.h"
#include "text/PelmoraLanguageTools.h"

namespace {

// The file is read and parsed once, on the first call, and the result is kept as long as the
// program runs. An unreadable file gives an empty object, and so does broken JSON, though without
// the warning; TruthOrDare then finds no lines for any language.
const QJsonObject& TruthOrDareTables() {
    static const QJsonObject tables = [] {
        QFile file(QStringLiteral(":/assets/text/truthordare.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcText) << "the truth-or-dare tables are missing";
            return QJsonObject();
        }
        return QJsonDocument::fromJson(file.readAll()).object().value("cages").toObject();
    }();
    return tables;
}

PelmoraLanguage CurrentLanguage() {
    PelmoraApp* app = PelmoraApp::Instance();
    return app ? app->Language() : PelmoraLanguage::English;
}

std::shared_ptr<UserCageBall> MakeBall(const QString& text, const Color& colour) {
    return std::make_shared<UserCageBall>(text, colour, QString(), nullptr,
                                          ResultTextAlignment::Id::Middle, 1,
                                          QStringLiteral("000000"));
}

std::shared_ptr<UserCage> TruthOrDare(PelmoraLanguage language) {
    using L = PelmoraLanguage;
    // These six languages read a table under their own code, and all others read the English one.
    // Italian gives "it", while French gives "en" although it has a stored code.
    const bool ownTable = language == L::Catalan || language == L::German ||
                          language == L::Italian || language == L::Portuguese ||
                          language == L::Russian || language == L::Spanish;
    const QString code =
        ownTable ? PelmoraLanguageTools::LanguageToString(language, "en") : QStringLiteral("en");
    const QJsonObject table = TruthOrDareTables().value(code).toObject();
    const QJsonArray lines = table.value("balls").toArray();
    // No table for the code, or one without balls, gives null, so a caller asking GetStockCage for
    // this cage has to check the result.
    if (lines.isEmpty()) {
        return nullptr;
    }
    const QList<Color>& palette = Colors::GetBallColors();
    const Color truth = palette.at(AppTextProvider::STOCK_CAGE_TRUTH_OR_DARE_COLOR_INDEX_TRUTH);
    const Color dare = palette.at(AppTextProvider::STOCK_CAGE_TRUTH_OR_DARE_COLOR_INDEX_DARE);
    UserCage::BallList balls;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        balls.append(MakeBall(lines.at(i).toString(), i % 2 == 0 ? truth : dare));
    }
    return std::make_shared<UserCage>(table.value("name").toString(), balls, QString(),
                                      UserCage::DEFAULT_CAGE_COLOR_NAME);
}

}  // namespace

std::shared_ptr<UserCage> AppTextProvider::GetStockCage(StockCage id) {
    int count = 0;
    switch (id) {
        case StockCage::Numbers50: count = 50; break;
        case StockCage::Numbers100: count = 100; break;
        case StockCage::Numbers200: count = 200; break;
        case StockCage::Numbers300: count = 300; break;
        case StockCage::TruthOrDare: return TruthOrDare(CurrentLanguage());
    }
    UserCage::BallList balls;
    AddNumberBalls(balls, count);
    // With a count of 50 the name is the translated word followed by " 1-50".
    const QString name =
        QStringLiteral("{0} 1-{1}")
            .replace(QLatin1String("{0}"), GetAppSpecificText(QStringLiteral("Numbers")))
            .replace(QLatin1String("{1}"), QString::number(count));
    return std::make_shared<UserCage>(name, balls, QString(), UserCage::DEFAULT_CAGE_COLOR_NAME);
}

// Appends to whatever the list already holds, from 1 up to and including the count; a count of
// zero adds nothing.
void AppTextProvider::AddNumberBalls(QList<std::shared_ptr<UserCageBall>>& choices, int count) {
    // Needs a palette with at least one colour, since at() does not accept an index out of range.
    const Color red = Colors::GetBallColors().at(0);
    for (int k = 1; k <= count; ++k) {
        choices.append(MakeBall(QString::number(k), red));
    }
}
