#pragma once

#include <QList>
#include <QString>

#include <memory>

#include "cages/StockCage.h"

class TextTable;
class UserCage;
class UserCageBall;

// The raffle-cage app's own texts, in the languages it offers; any other language reads
// the English texts.
class AppTextProvider {
public:
    AppTextProvider() = delete;

    // The id's text in the current language; empty for an id the table does not hold.
    static QString GetAppSpecificText(const QString& id);

    // Ball palette entries of the truth-or-dare cage's truths and dares.
    static constexpr int STOCK_CAGE_TRUTH_OR_DARE_COLOR_INDEX_TRUTH = 0;
    static constexpr int STOCK_CAGE_TRUTH_OR_DARE_COLOR_INDEX_DARE = 7;

    // A newly built stock cage in the current language, or none when the language's
    // catalogue has no such cage.
    static std::shared_ptr<UserCage> GetStockCage(StockCage id);
    // Appends balls labelled 1..count.
    static void AddNumberBalls(QList<std::shared_ptr<UserCageBall>>& choices, int count);

    // The table as read from its file.
    static const TextTable& Table();
};
