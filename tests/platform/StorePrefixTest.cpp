#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>
#include <random>
#include <string>
#include <utility>
#include <variant>

#include "TempDataDir.h"
#include "platform/PreferenceStore.h"

namespace {

using Stored = std::variant<QString, int>;
using Model = QMap<QString, Stored>;

const QString kGroups = QStringLiteral("cages/*/balls/");

// The keys the runs below write: cage fields, balls in groups, and keys beside them.
QStringList KeyUniverse() {
    QStringList keys{QStringLiteral("settings/x"), QStringLiteral("x/a"), QStringLiteral("x/b/c"),
                     QStringLiteral("old/1/balls/0/text"), QStringLiteral("order")};
    for (int c = 0; c < 12; ++c) {
        const QString cage = QStringLiteral("cages/%1/").arg(c);
        keys << cage + QStringLiteral("name") << cage + QStringLiteral("color");
        for (int b = 0; b < 3; ++b) {
            const QString ball = cage + QStringLiteral("balls/%1/").arg(b);
            keys << ball + QStringLiteral("text") << ball + QStringLiteral("copies");
        }
    }
    return keys;
}

// Whole groups that move onto groups, groups that stop being groups, prefixes inside a
// group, prefixes that cut a segment ("cages/1" holds "cages/10/") and keys outside groups.
const char* const kPrefixes[] = {
    "cages/1/",        "cages/2/",        "cages/10/",      "cages/1",  "cages/2",
    "cages/3/balls/",  "cages/4/balls/",  "cages/0/balls/1/", "cages/0/balls/2/",
    "cages/5/balls/0", "x/",              "old/",           "cages/",   "cages/6/b",
};

// What the store must hold after MovePrefix(from, to) on `model`.
bool ModelMove(Model& model, const QString& from, const QString& to) {
    if (from.isEmpty() || to.isEmpty() || (from != to && (from.startsWith(to) || to.startsWith(from)))) {
        return false;
    }
    if (from == to) {
        return true;
    }
    Model next;
    for (auto it = model.constBegin(); it != model.constEnd(); ++it) {
        if (!it.key().startsWith(to) && !it.key().startsWith(from)) {
            next.insert(it.key(), it.value());
        }
    }
    for (auto it = model.constBegin(); it != model.constEnd(); ++it) {
        if (it.key().startsWith(from)) {
            next.insert(to + it.key().mid(from.size()), it.value());
        }
    }
    model = next;
    return true;
}

void ModelRemove(Model& model, const QString& prefix) {
    for (auto it = model.begin(); it != model.end();) {
        it = it.key().startsWith(prefix) ? model.erase(it) : std::next(it);
    }
}

// What the store must hold after ShiftPrefixesDown(prefixes): the first removed, then each
// later prefix moved onto the one before it.
bool ModelShift(Model& model, const QStringList& prefixes) {
    for (qsizetype i = 0; i < prefixes.size(); ++i) {
        for (qsizetype j = 0; j < prefixes.size(); ++j) {
            if (prefixes[i].isEmpty() || (i != j && prefixes[i].startsWith(prefixes[j]))) {
                return false;
            }
        }
    }
    if (!prefixes.isEmpty()) {
        ModelRemove(model, prefixes.front());
    }
    for (qsizetype i = 0; i + 1 < prefixes.size(); ++i) {
        ModelMove(model, prefixes[i + 1], prefixes[i]);
    }
    return true;
}

void ExpectSame(const PreferenceStore& store, const Model& model) {
    QStringList keys = store.Keys();
    keys.sort();
    EXPECT_EQ(keys, QStringList(model.keys()));
    for (auto it = model.constBegin(); it != model.constEnd(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        if (const auto* text = std::get_if<QString>(&it.value())) {
            EXPECT_EQ(store.GetString(it.key(), QStringLiteral("<missing>")), *text);
        } else {
            EXPECT_EQ(store.GetInt(it.key(), -1), std::get<int>(it.value()));
        }
    }
}

// A long random run of writes, reads (which read groups in), moves, shifts and removals, some in
// transactions that commit and some that roll back, checked against a plain map after every
// step, then from the file, opened with and without groups.
// Each run: whether the store keeps groups out of memory, and the seed of its steps.
class StorePrefixRunTest : public ::testing::TestWithParam<std::pair<bool, unsigned>> {};

TEST_P(StorePrefixRunTest, MovesAndRemovalsMatchAPlainMap) {
    const auto [grouped, seed] = GetParam();
    TempDataDir dir;
    const QString path = dir.File(QStringLiteral("prefs.db"));
    const QStringList universe = KeyUniverse();
    std::mt19937 random(seed);
    const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
    // Half the prefixes are those of whole cages or of their balls, as the cage store moves.
    const auto prefix = [&] {
        switch (pick(4)) {
            case 0:
                return QStringLiteral("cages/%1/").arg(pick(12));
            case 1:
                return QStringLiteral("cages/%1/balls/").arg(pick(12));
            default:
                return QString::fromLatin1(kPrefixes[pick(int(std::size(kPrefixes)))]);
        }
    };

    Model model;
    auto store = PreferenceStore::Open(path, nullptr, grouped ? kGroups : QString());
    ASSERT_TRUE(store);
    for (int i = 0; i < universe.size(); i += 2) {
        ASSERT_TRUE(store->SetString(universe[i], QStringLiteral("v%1").arg(i)));
        model.insert(universe[i], QStringLiteral("v%1").arg(i));
    }
    // The groups are read again from the file from here on.
    store.reset();
    store = PreferenceStore::Open(path, nullptr, grouped ? kGroups : QString());
    ASSERT_TRUE(store);

    for (int step = 0; step < 600; ++step) {
        SCOPED_TRACE(step);
        const bool inTransaction = pick(4) == 0;
        const bool commit = pick(2) == 0;
        const Model before = model;
        std::optional<PreferenceStore::Transaction> transaction;
        if (inTransaction) {
            transaction.emplace(*store);
        }
        for (int op = 0, ops = inTransaction ? 1 + pick(5) : 1; op < ops; ++op) {
            const QString key = universe[pick(int(universe.size()))];
            switch (pick(8)) {
                case 0:
                    ASSERT_TRUE(store->SetInt(key, step));
                    model.insert(key, step);
                    break;
                case 1:
                    ASSERT_TRUE(store->DeleteKey(key));
                    model.remove(key);
                    break;
                case 2: {
                    // A read: in a grouped store, it reads the key's group in.
                    const auto found = model.constFind(key);
                    ASSERT_EQ(store->HasKey(key), found != model.constEnd()) << key.toStdString();
                    break;
                }
                case 3:
                case 4: {
                    const QString from = prefix();
                    const QString to = prefix();
                    ASSERT_EQ(store->MovePrefix(from, to), ModelMove(model, from, to))
                        << from.toStdString() << " -> " << to.toStdString();

                    break;
                }
                case 5: {
                    // A whole cage written afresh, so that the moves keep finding keys.
                    const QString cage = QStringLiteral("cages/%1/").arg(pick(12));
                    for (const QString& k : universe) {
                        if (k.startsWith(cage)) {
                            ASSERT_TRUE(store->SetString(k, QStringLiteral("s%1").arg(step)));
                            model.insert(k, QStringLiteral("s%1").arg(step));
                        }
                    }
                    break;
                }
                case 6: {
                    // A run of cage slots closing a gap, as a delete does, or any prefixes.
                    QStringList prefixes;
                    if (pick(2) == 0) {
                        for (int c = pick(12), last = c + pick(5); c <= last; ++c) {
                            prefixes << QStringLiteral("cages/%1/").arg(c);
                        }
                    } else {
                        for (int n = 1 + pick(3); n > 0; --n) {
                            prefixes << prefix();
                        }
                    }
                    ASSERT_EQ(store->ShiftPrefixesDown(prefixes), ModelShift(model, prefixes))
                        << prefixes.join(QLatin1Char(' ')).toStdString();
                    break;
                }
                default: {
                    const QString gone = prefix();
                    ASSERT_TRUE(store->RemovePrefix(gone));
                    ModelRemove(model, gone);
                    break;
                }
            }
        }
        if (transaction) {
            if (commit) {
                ASSERT_TRUE(transaction->Commit());
            } else {
                model = before;
            }
            transaction.reset();
        }
        for (int probe = 0; probe < 3; ++probe) {
            const QString key = universe[pick(int(universe.size()))];
            const auto found = model.constFind(key);
            if (found == model.constEnd()) {
                ASSERT_FALSE(store->HasKey(key)) << key.toStdString();
            } else if (const auto* text = std::get_if<QString>(&*found)) {
                ASSERT_EQ(store->GetString(key), *text) << key.toStdString();
            } else {
                ASSERT_EQ(store->GetInt(key, -1), std::get<int>(*found)) << key.toStdString();
            }
        }
        if (step % 100 == 99) {
            ExpectSame(*store, model);
        }
    }
    ExpectSame(*store, model);
    for (const QString& pattern : {kGroups, QString()}) {
        SCOPED_TRACE(pattern.isEmpty() ? "reopened without groups" : "reopened with groups");
        store.reset();
        store = PreferenceStore::Open(path, nullptr, pattern);
        ASSERT_TRUE(store);
        ExpectSame(*store, model);
    }
}

// Seed 2 once left a group read in during a transaction that rolled back.
INSTANTIATE_TEST_SUITE_P(Stores, StorePrefixRunTest,
                         ::testing::Values(std::pair(false, 11u), std::pair(true, 7u),
                                           std::pair(true, 2u)),
                         [](const auto& info) {
                             return std::string(info.param.first ? "Grouped" : "Flat") +
                                    std::to_string(info.param.second);
                         });

TEST(StorePrefixTest, RefusesPrefixesThatHoldEachOtherAndBadPatterns) {
    TempDataDir dir;
    auto store = PreferenceStore::Open(dir.File(QStringLiteral("prefs.db")), nullptr, kGroups);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetString(QStringLiteral("cages/1/name"), QStringLiteral("one")));
    EXPECT_FALSE(store->MovePrefix(QStringLiteral("cages/"), QStringLiteral("cages/1/")));
    EXPECT_FALSE(store->MovePrefix(QStringLiteral("cages/1/"), QStringLiteral("cages/")));
    EXPECT_FALSE(store->MovePrefix(QString(), QStringLiteral("cages/2/")));
    EXPECT_FALSE(store->RemovePrefix(QString()));
    EXPECT_EQ(store->GetString(QStringLiteral("cages/1/name")), QStringLiteral("one"));

    // A pattern the store cannot use groups nothing; the store works as a flat one.
    for (const char* bad : {"cages/balls/", "*/balls/", "cages/*/balls", "a/*/b/*/"}) {
        SCOPED_TRACE(bad);
        store.reset();
        store = PreferenceStore::Open(dir.File(QStringLiteral("prefs.db")), nullptr,
                                      QLatin1String(bad));
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetString(QStringLiteral("cages/1/name")), QStringLiteral("one"));
    }
}

}  // namespace
