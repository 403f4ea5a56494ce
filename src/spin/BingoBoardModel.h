#pragma once

#include <QtQml/qqmlregistration.h>

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/Color.h"

// The bingo board of the presenter view: every number of a cage whose ball texts are all
// whole numbers, in ascending order and rows of ten, each lit in the colour of its ball once
// drawn; the number drawn last is marked. A cage with any other text has no board.
class BingoBoardModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The presenter view makes its board")
    Q_PROPERTY(int count READ Count NOTIFY numbersChanged)
    Q_PROPERTY(int columns READ Columns CONSTANT)
    Q_PROPERTY(int rows READ Rows NOTIFY numbersChanged)
    Q_PROPERTY(int litCount READ LitCount NOTIFY drawsChanged)
public:
    static constexpr int COLUMNS = 10;
    // Longer runs of digits are serial numbers or codes rather than numbers to call.
    static constexpr int MAX_DIGITS = 9;

    enum Role {
        NumberRole = Qt::UserRole + 1,  // the number's text
        LitRole,                        // drawn in this visit
        BallColorRole,                  // the drawn ball's colour
        InkColorRole,                   // what reads on that colour
        LastRole,                       // drawn last
        DrawOrderRole,                  // 1 for the first number drawn …, 0 while not drawn
    };
    Q_ENUM(Role)

    // One draw of the visit, as the history holds it.
    struct Draw {
        QString text;
        Color colour;
    };

    explicit BingoBoardModel(QObject* parent = nullptr);

    // The value of a text written as a whole number: ASCII digits only, at most MAX_DIGITS,
    // leading zeros allowed ("07" is 7). No sign, no space, no decimal point, no other
    // script's digits: such a text is shown as it is written, and a board would misquote it.
    static std::optional<int> WholeNumber(const QString& text);

    // The board for these ball texts: every distinct number among them, when every text is a
    // whole number and there is at least one; otherwise no board. Draws are forgotten.
    // True when there is a board.
    bool SetTexts(const QStringList& texts);
    // The draws of the visit so far, oldest first. A draw whose text is not on the board is
    // left out; a number drawn again (a ball with copies) stays lit in its first colour and
    // becomes the last one.
    void SetDraws(const QList<Draw>& draws);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool HasBoard() const { return !cells.isEmpty(); }
    int Count() const { return int(cells.size()); }
    int Columns() const { return COLUMNS; }
    int Rows() const { return (Count() + COLUMNS - 1) / COLUMNS; }
    int LitCount() const { return litCount; }
    // The board's numbers, as laid out.
    QList<int> Numbers() const;
    // The lit numbers in the order they were drawn.
    QList<int> LitInOrder() const;
    // The number marked as drawn last; none before the first draw.
    std::optional<int> LastNumber() const;

signals:
    void numbersChanged();
    void drawsChanged();

private:
    struct Cell {
        int number = 0;
        int drawOrder = 0;
        Color colour;
    };
    bool SameState(const Cell& a, const Cell& b, int lastA, int lastB) const;

    QList<Cell> cells;
    int litCount = 0;
    int lastIndex = -1;
};
