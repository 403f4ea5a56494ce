#pragma once

#include <QLatin1String>
#include <QList>
#include <QString>
#include <memory>

#include "cages/OrderList.h"
#include "cages/ResultTextAlignment.h"
#include "cages/UserCage.h"
#include "platform/Behaviour.h"
#include "platform/Color.h"

class AudioElement;
class PreferenceStore;

// The user's cages: loaded from the preference store once per run, handed to the screens,
// and written back at once on every change. List index i is the cage's slot i in the store;
// `cageOrder` is the order in which the cage list shows them.
//
// Every change that writes more than one key is one store transaction, so a crash leaves
// the state before or after it. When a commit fails, the failure is logged, the operation
// answers false, and the manager leaves its records as they were: the same objects, which
// the screens hold, with what it changed in them put back. A record that a caller edited
// itself before a failed save keeps the caller's edits (the caller may save it again).
// Picture files are deleted only once the store no longer names them.
class UserCageManager : public Behaviour {
    Q_OBJECT
public:
    static constexpr int MAX_BALLS = 500;
    // A ball never needs more copies than the drum holds balls.
    static constexpr int MAX_BALL_COPIES = MAX_BALLS;
    // The longest cage name, ball text or sound name: longer texts only cost memory and
    // layout time on every screen that shows them.
    static constexpr int MAX_TEXT_LENGTH = 1000;

    static constexpr QLatin1String ROUTE_ORDER{"order"};
    static constexpr QLatin1String ROUTE_CAGES{"cages"};
    static constexpr QLatin1String FIELD_NAME{"name"};
    static constexpr QLatin1String FIELD_COLOR{"color"};
    static constexpr QLatin1String FIELD_ORDER{"order"};
    static constexpr QLatin1String FIELD_PICTURE{"picture"};
    static constexpr QLatin1String FIELD_TEXT{"text"};
    static constexpr QLatin1String FIELD_SOUND{"sound"};
    static constexpr QLatin1String FIELD_RESULT_TEXT_ALIGNMENT{"resulttextalignment"};
    static constexpr QLatin1String FIELD_NUMBER_OF_COPIES{"numberofcopies"};
    static constexpr QLatin1String FIELD_TEXT_COLOR{"textcolor"};
    static constexpr QLatin1String DEFAULT_BALL_TEXT_COLOR{"000000"};

    // The first manager becomes Instance; a later one destroys itself. The cages live in
    // `preferences`, which outlives the manager; without one nothing is loaded or written.
    explicit UserCageManager(PreferenceStore* preferences, QObject* parent = nullptr);
    ~UserCageManager() override;

    static UserCageManager* Instance();

    // "cages/<cageIndex>/<field>" and "cages/<cageIndex>/balls/<ballIndex>/<field>".
    static QString CageKey(int cageIndex, QLatin1String field);
    static QString BallKey(int cageIndex, int ballIndex, QLatin1String field);

    // The preference store's key groups for the cages (see PreferenceStore::Open): the balls
    // of a cage are read from the file when that cage is first read.
    static QString StoreKeyGroups();

    // Forgets everything and finds the stored cages; each is read from the store when it
    // is first asked for.
    void InitializeUserCageManager();

    // After a damaged store came back in part: loading stops at the first missing name or
    // ball text, so the cages that survived are moved down into dense slots and their balls
    // into dense indices, keeping their stored orders. Keys of a cage that lost its name and
    // of balls that lost their text are removed. One transaction; answers how many cages
    // the store now holds.
    static int RepairSalvagedSlots(PreferenceStore& store);

    int GetNumCages() const { return static_cast<int>(cages.size()); }
    // None, with an error line, for an index that holds no cage. The first call for a cage
    // reads it from the store.
    std::shared_ptr<UserCage> GetCage(int index) const;
    int GetCageIndexAtOrderedPosition(int position) const;
    const OrderList& CageOrder() const { return cageOrder; }

    // Moves the cage shown at list position `from` to `to` and writes the order.
    bool ReorderCage(int from, int to);
    bool AddNewCage(std::shared_ptr<UserCage> cage);
    // Replaces slot `cageIndex`, or appends when it is the number of cages.
    bool Save(int cageIndex, std::shared_ptr<UserCage> cage);
    // Later cages move down one slot; the balls' pictures are deleted, the cage's own
    // picture is kept (duplicated cages share it).
    bool Delete(int cageIndex);
    bool DeleteAll();
    // Every ball whose sound has `oldId` gets `newAudioElement`.
    bool ReplaceSound(const QString& oldId, std::shared_ptr<AudioElement> newAudioElement);

    // The cage and ball selected in the cage app controller.
    std::shared_ptr<UserCage> GetCurrentEditingCage() const;
    std::shared_ptr<UserCageBall> GetCurrentEditingBall() const;

    // Each changes one field of the selected cage or ball and writes only its key. A failed
    // write leaves the record as it was.
    bool EditCageName(const QString& title);
    bool EditCageColor(const Color& color);
    bool EditCagePicture(const QString& picturePath);
    bool EditBallText(const QString& text);
    bool EditBallColor(const Color& colour);
    bool EditBallTextColor(const Color& colour);
    bool EditBallTextAlignment(ResultTextAlignment::Id textAlignment);
    bool EditBallNumCopies(int numCopies);
    bool EditBallSound(std::shared_ptr<AudioElement> resultSound);
    bool EditBallPicture(const QString& picturePath);

private:
    void LoadCages();
    // Whether `index` names a stored cage; says so in the log when it does not.
    bool IsCageIndex(int index) const;
    // The cage stored in `slot` (whose name key exists). With `writeBackOrder` a ball order
    // that does not fit is replaced by the default one in the store as well.
    std::shared_ptr<UserCage> ReadCage(const PreferenceStore& store, int slot,
                                       bool writeBackOrder) const;
    // Leaves slot `slot` holding exactly the keys a save of `cage` writes. Run inside a
    // transaction.
    void WriteSlot(PreferenceStore& store, int slot, const UserCage& cage);
    // The number of balls whose text keys a clear of `slot` would follow (0 without a name).
    int StoredBallCount(const PreferenceStore& store, int slot) const;
    void DeleteBallKeys(PreferenceStore& store, int slot, int ballIndex);

    struct Selection {
        int cageIndex = -1;
        std::shared_ptr<UserCage> cage;
        int ballIndex = -1;
        std::shared_ptr<UserCageBall> ball;
    };
    Selection SelectedCage() const;
    Selection SelectedBall() const;
    // One key written for an edit; false (and logged) when there is a store and it failed.
    bool WriteEditString(const QString& key, const QString& value);
    bool WriteEditInt(const QString& key, int value);

    PreferenceStore* preferences;
    bool duplicate = false;
    // One per slot; none for a cage not read yet.
    mutable QList<std::shared_ptr<UserCage>> cages;
    OrderList cageOrder;
};
