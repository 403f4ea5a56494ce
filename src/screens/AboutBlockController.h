#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <functional>

#include "text/AboutBlock.h"

// One block of the About screen: its line, and what a tap on it does (show its details, or
// open its address).
class AboutBlockController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the About screen")
    Q_PROPERTY(QString text READ Text NOTIFY blockChanged)
    Q_PROPERTY(QString styledText READ StyledText NOTIFY blockChanged)
    Q_PROPERTY(bool tappable READ IsTappable NOTIFY blockChanged)
public:
    using ShowDetails = std::function<void(const QString& details)>;

    // Links show in this colour: the texts' "aqua", dark enough to read on the white blocks.
    static inline const QString LINK_COLOR = QStringLiteral("#00838f");

    explicit AboutBlockController(QObject* parent = nullptr);

    void InitializeBlock(const AboutBlock& block, ShowDetails onShowDetails);
    // Details first, then the address; a block with neither does nothing.
    Q_INVOKABLE void OnClick();

    const AboutBlock& Block() const { return aboutBlock; }
    // The block's line as the texts give it, with their link markup.
    QString Text() const { return aboutBlock.Text; }
    // The line for a styled text label: every character of it escaped, its links coloured and
    // its line breaks kept, so nothing in it can style the screen or fetch anything.
    QString StyledText() const;
    bool IsTappable() const;

    // The styled form of a text with "<color=...>" link markup.
    static QString ToStyledText(const QString& text);

signals:
    void blockChanged();

private:
    AboutBlock aboutBlock;
    ShowDetails onShowDetails;
};
