/*
 * Serves a sorted list of distinct numbers to QML and tracks which are drawn. SetTexts resets the
 * model and decides whether there is a board. SetDraws then works out the lit state afresh from
 * the whole history and reports only the cells that changed. Draw orders run from 1 to litCount
 * without gaps, which LitInOrder relies on.
 */
#include "spin/BingoBoardModel.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "tools/PelmoraColorTools.h"

namespace {

QColor ToQColor(const Color& c) {
    return QColor::fromRgbF(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                            std::clamp(c.b, 0.0f, 1.0f), 1.0f);
}

// White, or a dark ink on light colours, by the rule the views' theme uses, so that a number
// reads the same on the board as on the strip of drawn balls.
QColor InkOn(const Color& c) {
    // Undoes the sRGB curve, since the luminance weights below apply to linear light. Pure yellow
    // gives 0.2126 + 0.7152 = 0.9278 and gets dark ink; pure red gives 0.2126 and gets white.
    const auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    const float luminance =
        0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    return luminance > 0.4f ? QColor(0x1d, 0x22, 0x30) : QColor(Qt::white);
}

}  // namespace

BingoBoardModel::BingoBoardModel(QObject* parent) : QAbstractListModel(parent) {}

std::optional<int> BingoBoardModel::WholeNumber(const QString& text) {
    // The digit limit also keeps the sum below in range: the largest value, 999999999, fits a
    // 32-bit int.
    if (text.isEmpty() || text.size() > MAX_DIGITS) {
        return std::nullopt;
    }
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

bool BingoBoardModel::SetTexts(const QStringList& texts) {
    QList<int> numbers;
    for (const QString& text : texts) {
        const std::optional<int> value = WholeNumber(text);
        if (!value) {
            // One unsuitable text discards the numbers collected so far: "1", "2", "A" leaves an
            // empty list and so no board.
            numbers.clear();
            break;
        }
        numbers.append(*value);
    }
    std::sort(numbers.begin(), numbers.end());
    // unique removes only neighbouring duplicates, so the sort must come first. "07" and "7" end
    // up as one cell.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    beginResetModel();
    cells.clear();
    for (const int number : numbers) {
        cells.append(Cell{number, 0, Color::White()});
    }
    // Cleared inside the reset, so that a view reading the model afterwards finds no last index
    // from the old cells.
    litCount = 0;
    lastIndex = -1;
    endResetModel();
    emit numbersChanged();
    emit drawsChanged();
    return HasBoard();
}

void BingoBoardModel::SetDraws(const QList<Draw>& draws) {
    QHash<int, int> indexOf;
    for (int i = 0; i < cells.size(); ++i) {
        indexOf.insert(cells[i].number, i);
    }
    // The new state is built in a copy, so the old one stays available for comparison. Orders
    // restart from 0 because draws holds the full history; a shorter history therefore turns cells
    // off again.
    QList<Cell> next = cells;
    for (Cell& cell : next) {
        cell.drawOrder = 0;
    }
    int lit = 0;
    int last = -1;
    for (const Draw& draw : draws) {
        const std::optional<int> value = WholeNumber(draw.text);
        const auto found = value ? indexOf.constFind(*value) : indexOf.constEnd();
        // A text that is not a whole number and a number not on the board both end here, without
        // using up a draw order.
        if (found == indexOf.constEnd()) {
            continue;
        }
        Cell& cell = next[*found];
        // Draws 5, 12, 5 give 5 the order 1 and 12 the order 2. The third draw only moves the last
        // mark back to 5.
        if (cell.drawOrder == 0) {
            cell.drawOrder = ++lit;
            cell.colour = draw.colour;
        }
        last = *found;
    }
    const int lastBefore = lastIndex;
    // After the swap cells holds the new state and next the old one. This comes before the
    // signals, because their receivers read the new values through data().
    std::swap(cells, next);
    lastIndex = last;
    const bool countChanged = litCount != lit;
    litCount = lit;
    for (int i = 0; i < cells.size(); ++i) {
        // The last mark is compared too, so when it moves from one number to another both rows are
        // reported, even if neither draw order changed.
        if (!SameState(cells[i], next[i], i == lastIndex, i == lastBefore)) {
            emit dataChanged(index(i), index(i));
        }
    }
    if (countChanged || lastBefore != lastIndex) {
        emit drawsChanged();
    }
}

bool BingoBoardModel::SameState(const Cell& a, const Cell& b, int lastA, int lastB) const {
    // Colours are compared in their text form, and only for drawn cells; an undrawn cell may still
    // hold the colour of an earlier draw.
    return a.drawOrder == b.drawOrder && lastA == lastB &&
           (a.drawOrder == 0 || PelmoraColorTools::ColorToString(a.colour) ==
                                    PelmoraColorTools::ColorToString(b.colour));
}

int BingoBoardModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : int(cells.size());
}

QVariant BingoBoardModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= cells.size()) {
        return {};
    }
    const Cell& cell = cells[index.row()];
    switch (role) {
        case Qt::DisplayRole:
        case NumberRole:
            return QString::number(cell.number);
        case LitRole:
            return cell.drawOrder > 0;
        case BallColorRole:
            return ToQColor(cell.colour);
        case InkColorRole:
            return InkOn(cell.colour);
        case LastRole:
            return index.row() == lastIndex;
        case DrawOrderRole:
            return cell.drawOrder;
        default:
            return {};
    }
}

QHash<int, QByteArray> BingoBoardModel::roleNames() const {
    return {{NumberRole, "number"},       {LitRole, "lit"},   {BallColorRole, "ballColor"},
            {InkColorRole, "inkColor"},   {LastRole, "last"}, {DrawOrderRole, "drawOrder"}};
}

QList<int> BingoBoardModel::Numbers() const {
    QList<int> numbers;
    for (const Cell& cell : cells) {
        numbers.append(cell.number);
    }
    return numbers;
}

QList<int> BingoBoardModel::LitInOrder() const {
    QList<int> lit(litCount);
    for (const Cell& cell : cells) {
        if (cell.drawOrder > 0) {
            // Cells are in number order, so the draw order picks the place: 5 with order 2 and 12
            // with order 1 give 12, 5.
            lit[cell.drawOrder - 1] = cell.number;
        }
    }
    return lit;
}

std::optional<int> BingoBoardModel::LastNumber() const {
    // The index is -1 after SetTexts and whenever no draw matched the board.
    if (lastIndex < 0) {
        return std::nullopt;
    }
    return cells[lastIndex].number;
}
