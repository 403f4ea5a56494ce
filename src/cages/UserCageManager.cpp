/*
 * Keeps the user's cages in numbered slots of a preference store and mirrors them as shared
 * records in memory. Loading just counts the slots; GetCage reads a record when it is first asked
 * for and caches it. Saving, deleting and replacing a sound group their store writes in a
 * transaction, and the records follow its outcome, while the edit methods write one key of the
 * selected cage or ball and then change the record. Slots and balls must be numbered from 0
 * without gaps, since reading stops at the first missing name or text. RepairSalvagedSlots
 * restores that numbering in the store alone, so it belongs before loading.
 */
#include "cages/UserCageManager.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "audio/AudioElement.h"
#include "audio/PelmoraAudioManager.h"
#include "core/DrumvoltaApp.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "tools/PelmoraColorTools.h"
#include "tools/Tools.h"

namespace {

UserCageManager* g_instance = nullptr;

// None when there is no audio manager or no sound of that id.
std::shared_ptr<AudioElement> FindSound(const QString& id) {
    const PelmoraAudioManager* manager = PelmoraAudioManager::Instance();
    return manager ? manager->FindAudioElementById(id) : nullptr;
}

// The trailing slash matters when keys are matched by prefix: "cages/1/" does not match the keys
// of slot 10.
QString CagePrefix(int cageIndex) {
    return QLatin1String("cages/") + QString::number(cageIndex) + QLatin1Char('/');
}

QString BallPrefix(int cageIndex, int ballIndex) {
    return CagePrefix(cageIndex) + QLatin1String("balls/") + QString::number(ballIndex) +
           QLatin1Char('/');
}

// DeleteBallKeys clears exactly these fields. A new ball field has to be added here too, or its
// key would stay behind when a ball is removed.
const QLatin1String kBallFields[] = {
    UserCageManager::FIELD_TEXT,
    UserCageManager::FIELD_COLOR,
    UserCageManager::FIELD_PICTURE,
    UserCageManager::FIELD_SOUND,
    UserCageManager::FIELD_RESULT_TEXT_ALIGNMENT,
    UserCageManager::FIELD_NUMBER_OF_COPIES,
    UserCageManager::FIELD_TEXT_COLOR,
};

}  // namespace

UserCageManager::UserCageManager(PreferenceStore* preferences, QObject* parent)
    : Behaviour(parent), preferences(preferences) {
    if (g_instance) {
        // A scene that carries its own copy was loaded again: keep the first one.
        duplicate = true;
        DestroyLater();
        return;
    }
    g_instance = this;
}

UserCageManager::~UserCageManager() {
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

UserCageManager* UserCageManager::Instance() {
    return g_instance;
}

QString UserCageManager::CageKey(int cageIndex, QLatin1String field) {
    return CagePrefix(cageIndex) + field;
}

QString UserCageManager::BallKey(int cageIndex, int ballIndex, QLatin1String field) {
    return BallPrefix(cageIndex, ballIndex) + field;
}

QString UserCageManager::StoreKeyGroups() {
    return QLatin1String("cages/*/balls/");
}

namespace {

// The slot (or ball index) written in a key: decimal digits without padding.
std::optional<int> KeyNumber(const QString& text) {
    // Nine digits fit an int, so toInt cannot overflow. Padding is refused so that "7" and "07"
    // cannot both claim slot 7 and overwrite each other in the map of stored keys.
    if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text.startsWith('0'))) {
        return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 ? std::optional<int>(value) : std::nullopt;
}

// A stored order of positions, carried over to the items kept: the positions they had,
// ranked again from 0. Empty when the old text does not cover every kept item.
QString RankedOrder(const QString& oldOrder, const std::vector<int>& keptItems) {
    // For example, the old order "2,0,3,1" with items 0, 2 and 3 kept gives the pairs (2,0), (3,1)
    // and (1,2). Sorted, they rank item 2 first, then item 0, then item 1, and the text becomes
    // "1,2,0".
    const QStringList parts = oldOrder.split(QLatin1Char(','));
    std::vector<std::pair<int, int>> positions;  // (old position, new item index)
    for (int item = 0; item < int(keptItems.size()); ++item) {
        bool ok = false;
        const int position =
            keptItems[item] < parts.size() ? parts[keptItems[item]].trimmed().toInt(&ok) : 0;
        // ok is also false when the old text has too few parts, since that branch of the
        // conditional never touches it.
        if (!ok) {
            return {};
        }
        positions.emplace_back(position, item);
    }
    // Pairs compare by position and then by item, so two items with the same stored position still
    // get different ranks.
    std::stable_sort(positions.begin(), positions.end());
    QStringList ranked(int(keptItems.size()));
    for (int rank = 0; rank < int(positions.size()); ++rank) {
        ranked[positions[rank].second] = QString::number(rank);
    }
    return ranked.join(QLatin1Char(','));
}

}  // namespace

// Closes the gaps that lost keys leave in the numbering. A slot survives if its name key exists
// and a ball if its text key exists, the same keys that loading looks for. The first half only
// sorts the keys and plans what moves and what goes; the store is changed afterwards, inside one
// transaction. Returns how many consecutive slots the store then holds.
int UserCageManager::RepairSalvagedSlots(PreferenceStore& store) {
    // slot -> (ball index or -1 for the cage's own keys) -> field -> key
    std::map<int, std::map<int, std::map<QString, QString>>> stored;
    QStringList outside;  // keys under "cages/" that no cage or ball can hold
    const QString cagesPrefix = QString(ROUTE_CAGES) + QLatin1Char('/');
    for (const QString& key : store.Keys()) {
        if (!key.startsWith(cagesPrefix)) {
            continue;
        }
        // A key such as "cages/3/balls/1/f" has five parts and gives slot 3, ball 1, field "f";
        // "cages/3/f" has three and stays with ball -1. Other shapes reset the ball and are thrown
        // out below.
        const QStringList parts = key.split(QLatin1Char('/'));
        const std::optional<int> slot = KeyNumber(parts.value(1));
        std::optional<int> ball = -1;
        QString field = parts.value(2);
        if (parts.size() == 5 && parts[2] == QLatin1String("balls")) {
            ball = KeyNumber(parts[3]);
            field = parts[4];
        } else if (parts.size() != 3) {
            ball.reset();
        }
        if (!slot || !ball) {
            qCWarning(lcCages) << "removing a key outside the cage layout:" << key;
            outside << key;
            continue;
        }
        stored[*slot][*ball][field] = key;
    }

    // What moves where: old key -> new key, and keys that go.
    std::vector<std::pair<QString, QString>> moves;
    QStringList removed = outside;
    std::vector<int> keptSlots;
    QHash<QString, QString> newOrders;  // new order key -> text ("" removes it)
    for (auto& [slot, keys] : stored) {
        // The count test must come first, because operator[] would insert an empty group for the
        // cage's own keys.
        const bool named = keys.count(-1) && keys[-1].count(QString(FIELD_NAME));
        if (!named) {
            qCWarning(lcCages) << "removing the keys of slot" << slot << "whose name was lost";
            for (const auto& [ball, fields] : keys) {
                for (const auto& [field, key] : fields) {
                    removed << key;
                }
            }
            continue;
        }
        // Numbers are handed out only to slots that stay, in ascending order because the map is
        // sorted: named slots 0, 2 and 5 become 0, 1 and 2. Balls are renumbered the same way
        // below.
        const int newSlot = int(keptSlots.size());
        keptSlots.push_back(slot);
        std::vector<int> keptBalls;
        for (const auto& [ball, fields] : keys) {
            if (ball < 0) {
                continue;
            }
            if (!fields.count(QString(FIELD_TEXT))) {
                for (const auto& [field, key] : fields) {
                    removed << key;
                }
                continue;
            }
            const int newBall = int(keptBalls.size());
            keptBalls.push_back(ball);
            for (const auto& [field, key] : fields) {
                moves.emplace_back(key, BallPrefix(newSlot, newBall) + field);
            }
        }
        for (const auto& [field, key] : keys[-1]) {
            // The order key cannot move unchanged: its entries are indexed by old ball numbers, so
            // it is ranked again for the kept balls below.
            if (field != QLatin1String(FIELD_ORDER)) {
                moves.emplace_back(key, CagePrefix(newSlot) + field);
            }
        }
        const QString orderKey = CageKey(slot, FIELD_ORDER);
        if (store.HasKey(orderKey)) {
            // One position per stored ball: more positions than balls means balls were lost.
            const QString text = store.GetString(orderKey);
            if (text.split(QLatin1Char(',')).size() != qsizetype(keptBalls.size())) {
                qCWarning(lcCages) << "cage in slot" << slot << "lost balls; kept"
                                   << keptBalls.size();
            }
            newOrders.insert(CageKey(newSlot, FIELD_ORDER), RankedOrder(text, keptBalls));
            removed << orderKey;
        }
    }

    // keptSlots is ascending and without repeats, so it is exactly 0..n-1 when its last entry plus
    // one equals its size: 0,1,2 passes with 3 and 3, while 0,2 fails with 3 against 2.
    const bool slotsDense = keptSlots.empty() || keptSlots.back() + 1 == int(keptSlots.size());
    const bool moving =
        std::any_of(moves.begin(), moves.end(), [](const auto& m) { return m.first != m.second; });
    // An order is in place when its key keeps its name and ranking it again gave the very text
    // already stored.
    const bool ordersInPlace = std::all_of(
        newOrders.keyBegin(), newOrders.keyEnd(), [&](const QString& key) {
            return removed.contains(key) && store.GetString(key) == newOrders.value(key);
        });
    // Each stored order key added one entry to both lists, so equal sizes mean that nothing else
    // has to be removed. The store is then left without a single write.
    if (!moving && slotsDense && ordersInPlace && removed.size() == newOrders.size()) {
        return int(keptSlots.size());  // nothing was lost in between
    }
    for (auto it = newOrders.constBegin(); it != newOrders.constEnd(); ++it) {
        removed.removeAll(it.key());  // written again below, not deleted after
    }

    PreferenceStore::Transaction transaction(store);
    // Read every value before anything is written: new keys may be old keys of other cages.
    // A stored text never holds a lone surrogate, so one marks "not a text".
    const QString notText(1, QChar(0xD800));
    std::vector<std::pair<QString, std::variant<QString, int>>> values;
    for (const auto& [from, to] : moves) {
        const QString text = store.GetString(from, notText);
        // An integer field, such as the copy count, comes back as the marker and is read again as
        // a number, so it keeps its type when written under the new key.
        values.emplace_back(to, text == notText ? std::variant<QString, int>(store.GetInt(from))
                                                : std::variant<QString, int>(text));
    }
    // All old keys go before any new one is written. If slot 2 moves to 1 and slot 1 to 0,
    // deleting slot 1's old keys after the writes would erase what had just arrived from slot 2.
    for (const auto& [from, to] : moves) {
        store.DeleteKey(from);
    }
    for (const QString& key : removed) {
        store.DeleteKey(key);
    }
    // These keys were taken off the removal list, so they are cleared here. An order whose new
    // text is empty then stays absent, and ReadCage falls back to the default order.
    for (auto it = newOrders.constBegin(); it != newOrders.constEnd(); ++it) {
        store.DeleteKey(it.key());
    }
    for (const auto& [key, value] : values) {
        if (const auto* text = std::get_if<QString>(&value)) {
            store.SetString(key, *text);
        } else {
            store.SetInt(key, std::get<int>(value));
        }
    }
    for (auto it = newOrders.constBegin(); it != newOrders.constEnd(); ++it) {
        if (!it.value().isEmpty()) {
            store.SetString(it.key(), it.value());
        }
    }
    // The cage order is indexed by slot, so it is ranked again with the kept slots as its items.
    // If it does not cover them all it is dropped, and LoadCages writes a default one.
    if (!slotsDense && store.HasKey(ROUTE_ORDER)) {
        const QString order = RankedOrder(store.GetString(ROUTE_ORDER), keptSlots);
        if (order.isEmpty()) {
            store.DeleteKey(ROUTE_ORDER);
        } else {
            store.SetString(ROUTE_ORDER, order);
        }
    }
    if (!transaction.Commit()) {
        qCWarning(lcCages) << "could not renumber the cages that came back";
    }
    // Counted from the store rather than from keptSlots, so the result also holds when the commit
    // failed.
    int count = 0;
    while (store.HasKey(CageKey(count, FIELD_NAME))) {
        ++count;
    }
    return count;
}

void UserCageManager::InitializeUserCageManager() {
    cages.clear();
    cageOrder = OrderList();
    LoadCages();
}

// Counting ends at the first slot without a name: with names in slots 0, 1 and 3, two cages are
// loaded. The null entries stand for cages not read yet, which keeps list index and slot number
// equal.
void UserCageManager::LoadCages() {
    cages.clear();
    if (!preferences) {
        qCWarning(lcCages) << "no preference store: no cages loaded";
        cageOrder = OrderList();
        return;
    }
    // Only the slots are counted now; each cage is read when it is first asked for.
    for (int slot = 0; preferences->HasKey(CageKey(slot, FIELD_NAME)); ++slot) {
        cages.append(nullptr);
    }
    // A cage order that does not fit is written back.
    cageOrder.LoadFromStore(GetNumCages(), ROUTE_ORDER);
}

std::shared_ptr<UserCage> UserCageManager::ReadCage(const PreferenceStore& store, int slot,
                                                    bool writeBackOrder) const {
    // A ball order that does not fit is written back as the cage is read.
    const QString cagePrefix = CagePrefix(slot);
    const QString name = store.GetString(cagePrefix + FIELD_NAME, QString());
    const QString colorText = store.GetString(cagePrefix + FIELD_COLOR, QString());

    UserCage::BallList balls;
    // Reading ends at the first ball without a text key or at MAX_BALLS. The order is checked
    // against the balls actually read, so one written for more balls is replaced by the default.
    for (int j = 0; balls.size() < MAX_BALLS; ++j) {
        const QString prefix = BallPrefix(slot, j);
        const QString textKey = prefix + FIELD_TEXT;
        if (!store.HasKey(textKey)) {
            break;
        }
        const QString text = store.GetString(textKey, QString());
        const QString colour = store.GetString(prefix + FIELD_COLOR, QString());
        const QString picture = store.GetString(prefix + FIELD_PICTURE, QString());
        const QString sound = store.GetString(prefix + FIELD_SOUND, QString());
        const QString alignment = store.GetString(prefix + FIELD_RESULT_TEXT_ALIGNMENT, QString());
        const int copies = store.GetInt(prefix + FIELD_NUMBER_OF_COPIES, 1);
        const QString textColour =
            store.GetString(prefix + FIELD_TEXT_COLOR, QString(DEFAULT_BALL_TEXT_COLOR));
        // FindSound gives null for an unknown id, and the ball's constructor then tries the
        // default result sound. The stored id is not changed by this.
        balls.append(std::make_shared<UserCageBall>(
            text, PelmoraColorTools::StringToColor(colour), picture, FindSound(sound),
            ResultTextAlignment::StringToAlignment(alignment), copies, textColour));
    }

    OrderList order;
    const int numBalls = static_cast<int>(balls.size());
    // LoadFromStore works on PreferenceStore::Instance() and not on the `store` argument, so this
    // branch suits only a call whose store is that instance. The other branch reads from `store`
    // and writes nothing.
    if (writeBackOrder) {
        order.LoadFromStore(numBalls, cagePrefix + FIELD_ORDER);
    } else if (!order.LoadFromString(numBalls,
                                     store.GetString(cagePrefix + FIELD_ORDER, QString()))) {
        order.SetDefaultOrder(numBalls, QString());
    }
    const QString picture = store.GetString(cagePrefix + FIELD_PICTURE, QString());
    return std::make_shared<UserCage>(name, std::move(balls), picture, colorText, order);
}

// Unlike ReadCage, this does not stop at MAX_BALLS, so WriteSlot also finds surplus balls beyond
// that limit. A slot without a name counts as empty even if it has ball keys.
int UserCageManager::StoredBallCount(const PreferenceStore& store, int slot) const {
    if (!store.HasKey(CageKey(slot, FIELD_NAME))) {
        return 0;
    }
    int count = 0;
    while (store.HasKey(BallKey(slot, count, FIELD_TEXT))) {
        ++count;
    }
    return count;
}

void UserCageManager::DeleteBallKeys(PreferenceStore& store, int slot, int ballIndex) {
    const QString prefix = BallPrefix(slot, ballIndex);
    for (QLatin1String field : kBallFields) {
        store.DeleteKey(prefix + field);
    }
}

void UserCageManager::WriteSlot(PreferenceStore& store, int slot, const UserCage& cage) {
    // The same end state as clearing the slot and writing it afresh, but keys that keep
    // their value are not rewritten: moving cages down a slot then costs only what differs.
    const int storedBalls = StoredBallCount(store, slot);
    const QString prefix = CagePrefix(slot);
    // The results of the single writes are not looked at here. Save calls this inside a
    // transaction and judges the whole slot by Commit.
    store.SetString(prefix + FIELD_NAME, cage.Name());
    store.SetString(prefix + FIELD_COLOR, PelmoraColorTools::ColorToString(cage.CageColor()));
    const int numBalls = cage.GetNumberOfBalls();
    for (int j = 0; j < numBalls; ++j) {
        const std::shared_ptr<UserCageBall>& ball = cage.Balls().at(j);
        const QString ballPrefix = BallPrefix(slot, j);
        if (!ball) {
            // A hole in the list cannot be stored; the balls after it would be lost on load.
            qCWarning(lcCages) << "cage" << slot << "has no record for ball" << j;
            DeleteBallKeys(store, slot, j);
            continue;
        }
        store.SetString(ballPrefix + FIELD_TEXT, ball->Text());
        store.SetString(ballPrefix + FIELD_COLOR, PelmoraColorTools::ColorToString(ball->Colour()));
        store.SetString(ballPrefix + FIELD_PICTURE, ball->PicturePath());
        store.SetString(ballPrefix + FIELD_SOUND, ball->ResultSoundId());
        store.SetString(ballPrefix + FIELD_RESULT_TEXT_ALIGNMENT,
                        ResultTextAlignment::AlignmentToString(ball->TextAlignmentForResult()));
        store.SetInt(ballPrefix + FIELD_NUMBER_OF_COPIES, ball->NumCopies());
        store.SetString(ballPrefix + FIELD_TEXT_COLOR,
                        PelmoraColorTools::ColorToString(ball->TextColour()));
    }
    // Drops what a longer earlier cage left: with five balls stored and three written, the keys of
    // balls 3 and 4 go. storedBalls had to be counted before the loop above, which adds text keys
    // of its own.
    for (int j = numBalls; j < storedBalls; ++j) {
        DeleteBallKeys(store, slot, j);
    }
    store.SetString(prefix + FIELD_ORDER, cage.GetOrderString());
    store.SetString(prefix + FIELD_PICTURE, cage.PicturePath());
}

bool UserCageManager::IsCageIndex(int index) const {
    if (index < 0 || index >= GetNumCages()) {
        qCWarning(lcCages).noquote()
            << QStringLiteral("Cage out of bounds: %1 (only %2)").arg(index).arg(GetNumCages());
        return false;
    }
    return true;
}

// Although const, this fills the cache through the reference into `cages`, so every later call for
// the slot returns the same object and edits made to it are seen by all holders. The first read
// may also write a corrected ball order to the store. Gives null for a bad index or without a
// store.
std::shared_ptr<UserCage> UserCageManager::GetCage(int index) const {
    if (!IsCageIndex(index)) {
        return nullptr;
    }
    std::shared_ptr<UserCage>& cage = cages[index];
    if (!cage) {
        if (!preferences) {
            qCWarning(lcCages) << "no preference store: cage" << index << "cannot be read";
            return nullptr;
        }
        cage = ReadCage(*preferences, index, true);
    }
    return cage;
}

int UserCageManager::GetCageIndexAtOrderedPosition(int position) const {
    return cageOrder.GetIndexAtOrderedPosition(position);
}

// The move is tried on a copy, and cageOrder takes it over only once the store has accepted it, so
// memory and store stay in step after a failed write. Positions out of range leave the copy as it
// was, which is saved again and reported as success.
bool UserCageManager::ReorderCage(int from, int to) {
    if (from == to) {
        return true;
    }
    OrderList reordered = cageOrder;
    reordered.ReorderList(from, to);
    if (!reordered.SaveToStore(ROUTE_ORDER)) {
        qCWarning(lcCages) << "could not store the cage order after moving" << from << "to" << to;
        return false;
    }
    cageOrder = reordered;
    return true;
}

bool UserCageManager::AddNewCage(std::shared_ptr<UserCage> cage) {
    return Save(GetNumCages(), std::move(cage));
}

// An index equal to the number of cages appends, which is how AddNewCage uses it; a larger one is
// refused, as it would leave a gap in the slots. The manager keeps the caller's object itself, so
// later changes to it show up in the cached record.
bool UserCageManager::Save(int cageIndex, std::shared_ptr<UserCage> cage) {
    if (!cage || cageIndex < 0 || cageIndex > GetNumCages()) {
        qCWarning(lcCages) << "cannot save" << (cage ? "a cage" : "no cage") << "into slot"
                           << cageIndex << "of" << GetNumCages();
        return false;
    }
    if (!preferences) {
        qCWarning(lcCages) << "no preference store: cage" << cageIndex << "not saved";
        return false;
    }
    const bool replacing = cageIndex < GetNumCages();
    OrderList order = cageOrder;
    {
        PreferenceStore::Transaction transaction(*preferences);
        // The longer order is written in the same transaction as the cage, so the two cannot come
        // apart. It is built on a copy, and cageOrder changes only after the commit.
        if (!replacing) {
            order.AddItem(ROUTE_ORDER);
        }
        WriteSlot(*preferences, cageIndex, *cage);
        if (!transaction.Commit()) {
            // The screens hold the records: the slot keeps the one it had, untouched, even
            // when the caller edited that very record before saving it.
            qCWarning(lcCages) << "saving cage" << cageIndex << "failed; the store is unchanged";
            return false;
        }
    }
    if (replacing) {
        cages[cageIndex] = std::move(cage);
    } else {
        cages.append(std::move(cage));
        cageOrder = order;
    }
    return true;
}

bool UserCageManager::Delete(int cageIndex) {
    if (!IsCageIndex(cageIndex)) {
        return false;
    }
    if (!preferences) {
        qCWarning(lcCages) << "no preference store: cage" << cageIndex << "not deleted";
        return false;
    }
    // The balls' pictures: from the record when it has been read, else straight from the
    // store, without building the whole cage that is about to go.
    QStringList pictures;
    if (const std::shared_ptr<UserCage>& cage = cages[cageIndex]) {
        for (const auto& ball : cage->Balls()) {
            if (ball && ball->HasPicture()) {
                pictures.append(ball->PicturePath());
            }
        }
    } else {
        // Uses the same limits as ReadCage, so both ways of collecting look at the same balls.
        for (int j = 0; j < MAX_BALLS && preferences->HasKey(BallKey(cageIndex, j, FIELD_TEXT));
             ++j) {
            const QString picture = preferences->GetString(BallKey(cageIndex, j, FIELD_PICTURE));
            if (!picture.isEmpty()) {
                pictures.append(picture);
            }
        }
    }

    const int last = GetNumCages() - 1;
    OrderList order = cageOrder;
    {
        // Every later cage moves down a slot in one step of the store, its keys renamed as
        // they are, over the deleted cage's keys; the last slot is left empty.
        PreferenceStore::Transaction transaction(*preferences);
        QStringList prefixes;
        // With four cages and slot 1 deleted, the prefixes are those of slots 1, 2 and 3: the keys
        // of slot 2 end up under 1, those of slot 3 under 2, and slot 3 holds nothing.
        for (int slot = cageIndex; slot <= last; ++slot) {
            prefixes.append(CagePrefix(slot));
        }
        preferences->ShiftPrefixesDown(prefixes);
        order.DeleteItem(cageIndex, ROUTE_ORDER);
        if (!transaction.Commit()) {
            qCWarning(lcCages) << "deleting cage" << cageIndex << "failed; the store is unchanged";
            return false;
        }
    }
    // Removing the entry shifts the cached records just as the store shifted its slots, unread
    // null entries included. Every index above the deleted one now means a different cage, so
    // callers must not reuse an old index.
    cages.removeAt(cageIndex);
    cageOrder = order;

    // Only now does no stored cage name these files any more.
    for (const QString& picture : pictures) {
        Tools::DeleteImageFile(picture);
    }
    return true;
}

// Stops at the first failure; cages deleted before that are gone, and the rest keep their slots
// because only the end of the list was cut.
bool UserCageManager::DeleteAll() {
    // Deleting from the last slot ends with the same store as deleting slot 0 each time,
    // without moving every remaining cage down once per deletion.
    while (GetNumCages() > 0) {
        if (!Delete(GetNumCages() - 1)) {
            return false;
        }
    }
    return true;
}

// Walks all cages through GetCage, so cages not read yet are loaded by this call. Balls are
// changed while the transaction is still open, and the old sound of each is kept so that a failed
// commit can be undone in memory. A null new sound stores an empty id and leaves the balls without
// one.
bool UserCageManager::ReplaceSound(const QString& oldId,
                                   std::shared_ptr<AudioElement> newAudioElement) {
    struct Replaced {
        std::shared_ptr<UserCageBall> ball;
        std::shared_ptr<AudioElement> before;
    };
    QList<Replaced> replaced;
    // Optional because without a store there is nothing to commit; the balls are then changed in
    // memory alone.
    std::optional<PreferenceStore::Transaction> transaction;
    if (preferences) {
        transaction.emplace(*preferences);
    }
    const QString newId = newAudioElement ? newAudioElement->Id() : QString();
    for (int i = 0; i < GetNumCages(); ++i) {
        const std::shared_ptr<UserCage> cage = GetCage(i);
        if (!cage) {
            continue;
        }
        const UserCage::BallList& balls = cage->Balls();
        for (int j = 0; j < balls.size(); ++j) {
            const std::shared_ptr<UserCageBall>& ball = balls.at(j);
            if (!ball || !ball->ResultSound() || ball->ResultSound()->Id() != oldId) {
                continue;
            }
            // The old sound is copied into the list before the setter replaces it; taken
            // afterwards, it would be the new one.
            replaced.append({ball, ball->ResultSound()});
            ball->SetResultSound(newAudioElement);
            if (preferences) {
                preferences->SetString(BallKey(i, j, FIELD_SOUND), newId);
            }
        }
    }
    if (transaction && !transaction->Commit()) {
        qCWarning(lcCages) << "replacing sound" << oldId << "failed; the balls keep it";
        for (const Replaced& r : replaced) {
            r.ball->SetResultSound(r.before);
        }
        return false;
    }
    // The callback captures the list by value, since it may run after this method has returned;
    // its shared pointers keep the balls and their old sounds alive until then.
    if (preferences && !replaced.isEmpty()) {
        // Within a larger group that is rolled back, the balls keep their sound after all.
        preferences->OnRollBack([replaced] {
            for (const Replaced& r : replaced) {
                r.ball->SetResultSound(r.before);
            }
        });
    }
    return true;
}

// The app holds just the selected indices, so the records are looked up anew each time. An index
// that fits no cage leaves `cage` null, which the edit methods treat as a failed edit.
UserCageManager::Selection UserCageManager::SelectedCage() const {
    Selection selection;
    if (DrumvoltaApp* app = DrumvoltaApp::Instance()) {
        selection.cageIndex = app->LastSelectedCageIndex();
        selection.cage = GetCage(selection.cageIndex);
    }
    return selection;
}

UserCageManager::Selection UserCageManager::SelectedBall() const {
    Selection selection = SelectedCage();
    if (selection.cage) {
        // The app needs no null check here: a cage is set only when SelectedCage found the app.
        selection.ballIndex = DrumvoltaApp::Instance()->LastSelectedBallIndex();
        selection.ball = selection.cage->GetBallAt(selection.ballIndex);
    }
    return selection;
}

std::shared_ptr<UserCage> UserCageManager::GetCurrentEditingCage() const {
    return SelectedCage().cage;
}

std::shared_ptr<UserCageBall> UserCageManager::GetCurrentEditingBall() const {
    return SelectedBall().ball;
}

// Every text edit goes through here before the record is touched, so a failed write leaves both
// sides at the old value. Without a store it reports success, and the edit then lives in memory
// only.
bool UserCageManager::WriteEditString(const QString& key, const QString& value) {
    if (preferences && !preferences->SetString(key, value)) {
        qCWarning(lcCages) << "could not write" << key << "; the record is unchanged";
        return false;
    }
    return true;
}

bool UserCageManager::WriteEditInt(const QString& key, int value) {
    if (preferences && !preferences->SetInt(key, value)) {
        qCWarning(lcCages) << "could not write" << key << "; the record is unchanged";
        return false;
    }
    return true;
}

// All edit methods share this pattern: find the selection, write the key, then change the record.
// The || stops at a missing cage or ball, so no key is written for a selection that does not
// exist.
bool UserCageManager::EditCageName(const QString& title) {
    const Selection s = SelectedCage();
    if (!s.cage || !WriteEditString(CageKey(s.cageIndex, FIELD_NAME), title)) {
        return false;
    }
    s.cage->SetName(title);
    return true;
}

// The store gets the hex text while the record keeps the colour as given, alpha included, so the
// two can differ in alpha until the cage is read again.
bool UserCageManager::EditCageColor(const Color& color) {
    const Selection s = SelectedCage();
    if (!s.cage || !WriteEditString(CageKey(s.cageIndex, FIELD_COLOR),
                                    PelmoraColorTools::ColorToString(color))) {
        return false;
    }
    s.cage->SetCageColor(color);
    return true;
}

bool UserCageManager::EditCagePicture(const QString& picturePath) {
    const Selection s = SelectedCage();
    if (!s.cage || !WriteEditString(CageKey(s.cageIndex, FIELD_PICTURE), picturePath)) {
        return false;
    }
    s.cage->SetPicturePath(picturePath);
    return true;
}

bool UserCageManager::EditBallText(const QString& text) {
    const Selection s = SelectedBall();
    if (!s.ball || !WriteEditString(BallKey(s.cageIndex, s.ballIndex, FIELD_TEXT), text)) {
        return false;
    }
    s.ball->SetText(text);
    return true;
}

bool UserCageManager::EditBallColor(const Color& colour) {
    const Selection s = SelectedBall();
    if (!s.ball || !WriteEditString(BallKey(s.cageIndex, s.ballIndex, FIELD_COLOR),
                                    PelmoraColorTools::ColorToString(colour))) {
        return false;
    }
    s.ball->SetColour(colour);
    return true;
}

bool UserCageManager::EditBallTextColor(const Color& colour) {
    const Selection s = SelectedBall();
    if (!s.ball || !WriteEditString(BallKey(s.cageIndex, s.ballIndex, FIELD_TEXT_COLOR),
                                    PelmoraColorTools::ColorToString(colour))) {
        return false;
    }
    s.ball->SetTextColour(colour);
    return true;
}

// The store holds the word and not the enumerator's number, because ReadCage turns it back with
// StringToAlignment.
bool UserCageManager::EditBallTextAlignment(ResultTextAlignment::Id textAlignment) {
    const Selection s = SelectedBall();
    if (!s.ball || !WriteEditString(BallKey(s.cageIndex, s.ballIndex, FIELD_RESULT_TEXT_ALIGNMENT),
                                    ResultTextAlignment::AlignmentToString(textAlignment))) {
        return false;
    }
    s.ball->SetTextAlignmentForResult(textAlignment);
    return true;
}

// Copy counts are stored as integers, matching the GetInt in ReadCage, hence the separate write
// helper.
bool UserCageManager::EditBallNumCopies(int numCopies) {
    const Selection s = SelectedBall();
    if (!s.ball ||
        !WriteEditInt(BallKey(s.cageIndex, s.ballIndex, FIELD_NUMBER_OF_COPIES), numCopies)) {
        return false;
    }
    s.ball->SetNumCopies(numCopies);
    return true;
}

bool UserCageManager::EditBallSound(std::shared_ptr<AudioElement> resultSound) {
    const Selection s = SelectedBall();
    // The id is taken before the pointer is moved into the ball. A null sound is allowed and
    // stored as an empty id; the setter does not put the default sound in its place.
    const QString id = resultSound ? resultSound->Id() : QString();
    if (!s.ball || !WriteEditString(BallKey(s.cageIndex, s.ballIndex, FIELD_SOUND), id)) {
        return false;
    }
    s.ball->SetResultSound(std::move(resultSound));
    return true;
}

// Changes the path alone; no picture file is created or deleted by this call.
bool UserCageManager::EditBallPicture(const QString& picturePath) {
    const Selection s = SelectedBall();
    if (!s.ball ||
        !WriteEditString(BallKey(s.cageIndex, s.ballIndex, FIELD_PICTURE), picturePath)) {
        return false;
    }
    s.ball->SetPicturePath(picturePath);
    return true;
}
