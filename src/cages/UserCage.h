#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "cages/OrderList.h"
#include "cages/UserCageBall.h"
#include "platform/Color.h"

class AudioElement;

// A named, coloured drum with an optional picture and its kinds of balls. `choicesOrder`
// holds the display position of every ball, one entry per ball.
class UserCage {
public:
    using BallList = QList<std::shared_ptr<UserCageBall>>;

    static inline const QString DEFAULT_CAGE_COLOR_NAME = QStringLiteral("FFFFFF");

    // `color` is a hex text ("" is white). Without an order the default order for the
    // balls is made (and not stored).
    UserCage(const QString& name, BallList balls, const QString& picturePath, const QString& color,
             std::optional<OrderList> order = std::nullopt);

    bool HasPicture() const { return !picturePath.isEmpty(); }
    int GetNumberOfBalls() const { return static_cast<int>(balls.size()); }
    // With copies: the number of copies of all balls, in 64 bits, as a stored cage may hold
    // copy counts whose sum does not fit in an int.
    qint64 GetNumBalls(bool includingCopies) const;
    // None for an index out of range.
    std::shared_ptr<UserCageBall> GetBallAt(int index) const;
    // An index out of range is ignored.
    void SetBallAt(int index, std::shared_ptr<UserCageBall> ball);
    // The new ball is shown last.
    void AddBall(std::shared_ptr<UserCageBall> ball);
    // Removes record `index` and order entry `orderIndex`; callers pass matching indices.
    void RemoveBallAt(int index, int orderIndex);
    int GetChoiceAtOrderedPosition(int position) const;
    int GetOrderedPosition(int index) const;
    void ReorderChoices(int from, int to);
    QString GetOrderString() const { return choicesOrder.GetAsString(); }

    // A deep copy: copied balls, the colour through its hex text (alpha 1), a copy of the
    // order. Picture files are not copied.
    std::shared_ptr<UserCage> GetCopy() const;
    // The colour of the last ball, or the first ball-palette colour for an empty cage.
    Color GetNextBallColor() const;
    // The user's own sounds used by the balls, each once (by id), in ball order.
    QList<std::shared_ptr<AudioElement>> GetExternalSounds() const;

    const BallList& Balls() const { return balls; }
    void SetBalls(BallList value) { balls = std::move(value); }
    const QString& Name() const { return name; }
    void SetName(const QString& value) { name = value; }
    const Color& CageColor() const { return cageColor; }
    void SetCageColor(const Color& value) { cageColor = value; }
    const OrderList& ChoicesOrder() const { return choicesOrder; }
    OrderList& ChoicesOrder() { return choicesOrder; }
    void SetChoicesOrder(const OrderList& value) { choicesOrder = value; }
    const QString& PicturePath() const { return picturePath; }
    void SetPicturePath(const QString& value) { picturePath = value; }

    // For diagnostics only.
    QString ToString() const;

private:
    BallList balls;
    QString name;
    Color cageColor;
    QString picturePath;
    OrderList choicesOrder;
};
