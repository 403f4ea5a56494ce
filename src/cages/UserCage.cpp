/*
 * Implements a cage as two parallel lists: the ball records, and an order with the display
 * position of each. AddBall and RemoveBallAt change both together, while SetBallAt and
 * ReorderChoices touch just one. SetBalls leaves the order alone, so a caller that changes the
 * number of balls must set a fitting order too. Records are shared pointers and may be null, which
 * the methods that walk the list check for.
 */
#include "cages/UserCage.h"

#include <QSet>

#include "audio/AudioElement.h"
#include "cages/Colors.h"
#include "tools/PelmoraColorTools.h"

UserCage::UserCage(const QString& name, BallList balls, const QString& picturePath,
                   const QString& color, std::optional<OrderList> order)
    : balls(std::move(balls)),
      name(name),
      cageColor(
          PelmoraColorTools::StringToColor(color.isEmpty() ? DEFAULT_CAGE_COLOR_NAME : color)),
      picturePath(picturePath) {
    if (order) {
        choicesOrder = std::move(*order);
    } else {
        // The count comes from the member list, filled by now; the parameter of the same name was
        // moved from. The empty key keeps this order out of the store.
        choicesOrder.SetDefaultOrder(GetNumberOfBalls(), QString());
    }
}

qint64 UserCage::GetNumBalls(bool includingCopies) const {
    if (!includingCopies) {
        return GetNumberOfBalls();
    }
    qint64 total = 0;
    for (const auto& ball : balls) {
        if (ball) {
            total += ball->NumCopies();
        }
    }
    return total;
}

std::shared_ptr<UserCageBall> UserCage::GetBallAt(int index) const {
    if (index < 0 || index >= GetNumberOfBalls()) {
        return nullptr;
    }
    return balls.at(index);
}

void UserCage::SetBallAt(int index, std::shared_ptr<UserCageBall> ball) {
    if (index < 0 || index >= GetNumberOfBalls()) {
        return;
    }
    balls[index] = std::move(ball);
}

void UserCage::AddBall(std::shared_ptr<UserCageBall> ball) {
    balls.append(std::move(ball));
    choicesOrder.AddItem(QString());
}

void UserCage::RemoveBallAt(int index, int orderIndex) {
    if (index >= 0 && index < GetNumberOfBalls()) {
        balls.removeAt(index);
    }
    choicesOrder.DeleteItem(orderIndex, QString());
}

int UserCage::GetChoiceAtOrderedPosition(int position) const {
    return choicesOrder.GetIndexAtOrderedPosition(position);
}

int UserCage::GetOrderedPosition(int index) const {
    return choicesOrder.GetOrderedPosition(index);
}

void UserCage::ReorderChoices(int from, int to) {
    if (from != to) {
        choicesOrder.ReorderList(from, to);
    }
}

std::shared_ptr<UserCage> UserCage::GetCopy() const {
    BallList copies;
    copies.reserve(balls.size());
    for (const auto& ball : balls) {
        copies.append(ball ? ball->GetCopy() : nullptr);
    }
    // Passing the order along keeps the constructor from making a default one, so the copy shows
    // its balls in the same sequence.
    return std::make_shared<UserCage>(name, std::move(copies), picturePath,
                                      PelmoraColorTools::ColorToString(cageColor),
                                      choicesOrder.GetCopy());
}

Color UserCage::GetNextBallColor() const {
    // A null last record falls back to the palette just like an empty cage.
    if (!balls.isEmpty() && balls.last()) {
        return balls.last()->Colour();
    }
    return Colors::GetBallColors().first();
}

QList<std::shared_ptr<AudioElement>> UserCage::GetExternalSounds() const {
    QList<std::shared_ptr<AudioElement>> sounds;
    QSet<QString> ids;
    for (const auto& ball : balls) {
        // The conditional makes a temporary shared pointer, and binding it to the reference keeps
        // it alive for the whole iteration.
        const std::shared_ptr<AudioElement>& sound = ball ? ball->ResultSound() : nullptr;
        if (!sound || !sound->IsLoadTypeDynamicExternal() || ids.contains(sound->Id())) {
            continue;
        }
        // Ids are compared rather than pointers, so two element objects with one id yield a single
        // entry, the first in ball order.
        ids.insert(sound->Id());
        sounds.append(sound);
    }
    return sounds;
}

QString UserCage::ToString() const {
    QString text = QStringLiteral("UserCage '%1' color %2 order %3 balls %4:")
                       .arg(name, PelmoraColorTools::ColorToString(cageColor), GetOrderString())
                       .arg(balls.size());
    for (const auto& ball : balls) {
        if (!ball) {
            text += QStringLiteral(" [none]");
            continue;
        }
        text += QStringLiteral(" ['%1' %2 x%3 %4]")
                    .arg(ball->Text(), PelmoraColorTools::ColorToString(ball->Colour()))
                    .arg(ball->NumCopies())
                    .arg(ball->ResultSoundId());
    }
    return text;
}
