#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QQuickTextDocument;
class QTextDocument;

// The lines of a multi-line text input, followed as they are edited. Each line gets a few flag
// bits from a classifier, and the number of lines carrying each flag is kept up to date. An
// edit classifies again only the lines it touched and the view's text is never copied while
// typing, so a pasted block of thousands of lines stays cheap to type in.
class TextLines : public QObject {
    Q_OBJECT
public:
    using Flags = std::uint8_t;
    using Classifier = std::function<Flags(QStringView line)>;

    explicit TextLines(Classifier classifier, QObject* parent = nullptr);
    ~TextLines() override;

    // Follows the document of a view's text input (a TextArea's textDocument) instead of the
    // one of its own; none goes back to its own, empty document.
    void Follow(QQuickTextDocument* document);
    // Replaces the whole text: for runs without a view, and shown by a followed view too. A
    // carriage return, alone or before a line feed, ends a line as a line feed does.
    void SetText(const QString& text);
    // The whole text, the lines joined by "\n", read from the document when asked.
    QString Text() const;

    // How many lines carry the flag (one bit).
    int LinesWith(Flags flag) const;
    int LineCount() const { return int(states.size()); }

signals:
    // After every edit, once the counts are up to date.
    void changed();

private:
    void Attach(QTextDocument* document);
    void OnContentsChange(int position, int charsRemoved, int charsAdded);
    void ClassifyAll();
    void Count(Flags flags, int sign);

    Classifier classifier;
    std::unique_ptr<QTextDocument> ownDocument;
    QPointer<QTextDocument> document;
    QMetaObject::Connection contentsConnection;
    std::vector<Flags> states;  // one per line of the document, in order
    std::array<int, 8> counts{};  // lines with bit i set
};
