/*
 * Keeps a set of flags for each line of a text document, and for each flag bit the number of lines
 * that have it. `states` has one entry per text block, in order, and `counts` is their sum, so the
 * two must change together. Attach picks the document and counts it whole; after that each
 * contentsChange signal reclassifies just the lines it touched. When a change cannot be placed,
 * everything is counted again.
 */
#include "platform/TextLines.h"

#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextDocument>

#include <bit>

TextLines::TextLines(Classifier classifier, QObject* parent)
    : QObject(parent), classifier(std::move(classifier)), ownDocument(new QTextDocument()) {
    Attach(ownDocument.get());
}

TextLines::~TextLines() {
    // QObject would disconnect only after the members here are gone, and a late signal would then
    // reach destroyed state.
    disconnect(contentsConnection);
}

void TextLines::Follow(QQuickTextDocument* quickDocument) {
    // Null goes back to the own document, with whatever text it last had.
    QTextDocument* followed = quickDocument ? quickDocument->textDocument() : nullptr;
    Attach(followed ? followed : ownDocument.get());
    emit changed();
}

void TextLines::Attach(QTextDocument* value) {
    // Otherwise changes in the previous document would be applied to the new one's states.
    disconnect(contentsConnection);
    document = value;
    contentsConnection = connect(value, &QTextDocument::contentsChange, this,
                                 &TextLines::OnContentsChange);
    ClassifyAll();
}

void TextLines::SetText(const QString& text) {
    if (!document) {
        return;
    }
    document->setPlainText(text);
    if (document == ownDocument.get()) {
        // A document without a layout reports no contentsChange.
        ClassifyAll();
        emit changed();
    }
}

QString TextLines::Text() const {
    QString text;
    if (!document) {
        return text;
    }
    text.reserve(document->characterCount());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block != document->begin()) {
            text += u'\n';
        }
        // The raw text of the line: no-break spaces stay what they are.
        text += block.text();
    }
    return text;
}

int TextLines::LinesWith(Flags flag) const {
    if (flag == 0) {
        return 0;
    }
    // The bit's position is the index: flag 4 reads counts[2]. Of several bits only the lowest is
    // looked up.
    return counts[std::size_t(std::countr_zero(unsigned(flag)))];
}

void TextLines::Count(Flags flags, int sign) {
    for (std::size_t bit = 0; bit < counts.size(); ++bit) {
        if (flags & (1u << bit)) {
            counts[bit] += sign;
        }
    }
}

void TextLines::ClassifyAll() {
    states.clear();
    counts.fill(0);
    if (!document) {
        return;
    }
    states.reserve(std::size_t(document->blockCount()));
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Without a classifier a line still gets an entry, so that indexes match line numbers.
        const Flags flags = classifier ? classifier(block.text()) : Flags(0);
        states.push_back(flags);
        Count(flags, +1);
    }
}

void TextLines::OnContentsChange(int position, int, int charsAdded) {
    if (!document) {
        return;
    }
    // Lines before the one holding `position` and after the one holding the end of the added
    // text are untouched; they keep their numbers at the front and their places at the back.
    const QTextBlock first = document->findBlock(position);
    QTextBlock last = document->findBlock(position + charsAdded);
    if (!last.isValid()) {
        last = document->lastBlock();
    }
    const int newCount = document->blockCount();
    const int firstNumber = first.isValid() ? first.blockNumber() : 0;
    const int tail = newCount - 1 - last.blockNumber();
    const int oldTouched = int(states.size()) - firstNumber - tail;
    if (!first.isValid() || firstNumber > last.blockNumber() || oldTouched < 0 ||
        firstNumber + oldTouched > int(states.size())) {
        // Not a change this bookkeeping can place: count everything again.
        ClassifyAll();
        emit changed();
        return;
    }
    const auto from = states.begin() + firstNumber;
    // The old flags must be subtracted before they are erased, as nothing else records what these
    // lines added.
    for (auto it = from; it != from + oldTouched; ++it) {
        Count(*it, -1);
    }
    std::vector<Flags> fresh;
    fresh.reserve(std::size_t(last.blockNumber() - firstNumber + 1));
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const Flags flags = classifier ? classifier(block.text()) : Flags(0);
        fresh.push_back(flags);
        Count(flags, +1);
        if (block == last) {
            break;
        }
    }
    // Erasing invalidates `from`, so the insertion uses the returned position.
    const auto at = states.erase(from, from + oldTouched);
    states.insert(at, fresh.begin(), fresh.end());
    if (int(states.size()) != newCount) {
        ClassifyAll();
    }
    emit changed();
}
