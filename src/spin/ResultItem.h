#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>

#include "platform/Color.h"

class Sprite;

// One row of the results history: the ball as a disc in its colour, its text, and its
// picture in a frame when it has one.
class ResultItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The history makes its rows")
    Q_PROPERTY(QColor ballImageColor READ BallImageQColor CONSTANT)
    Q_PROPERTY(QString ballText READ BallText CONSTANT)
    Q_PROPERTY(bool pictureBorderVisible READ PictureBorderVisible NOTIFY pictureChanged)
    Q_PROPERTY(QUrl picture READ Picture NOTIFY pictureChanged)
public:
    ResultItem(const Color& ballColour, const QString& text, QObject* parent = nullptr);
    ~ResultItem() override;

    const Color& BallImageColor() const { return ballImageColor; }
    QColor BallImageQColor() const;
    QString BallText() const { return ballText; }
    bool PictureBorderVisible() const { return pictureBorderVisible; }
    void SetPictureBorderVisible(bool visible);
    QUrl Picture() const { return picture; }
    // Shows the sprite; false (and no picture) for no sprite.
    bool SetPicture(const Sprite& sprite);

signals:
    void pictureChanged();

private:
    Color ballImageColor;
    QString ballText;
    bool pictureBorderVisible = false;
    QString pictureId;
    QUrl picture;
};
