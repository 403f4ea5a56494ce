#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class UserCageBall;

// One row of the cage editor: the ball's colour, its text, its picture's thumbnail and its
// number of copies, with buttons to edit and to delete it. A row keeps the index it was made
// for: after a delete the rows below take over their neighbours' contents, not their places.
class BallListItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the cage editor")
    Q_PROPERTY(QString ballText READ BallText NOTIFY contentChanged)
    // The text is the hint to touch the row, not the ball's own.
    Q_PROPERTY(bool ballTextIsHint READ BallTextIsHint NOTIFY contentChanged)
    Q_PROPERTY(QColor ballColor READ BallColor NOTIFY contentChanged)
    Q_PROPERTY(QString textNumBalls READ TextNumBalls NOTIFY contentChanged)
    Q_PROPERTY(QUrl picture READ Picture NOTIFY pictureChanged)
    Q_PROPERTY(bool pictureBorderVisible READ PictureBorderVisible NOTIFY pictureChanged)
    Q_PROPERTY(bool deleteVisible READ DeleteVisible NOTIFY controlsChanged)
    Q_PROPERTY(bool editEnabled READ EditEnabled NOTIFY controlsChanged)
public:
    explicit BallListItem(QObject* parent = nullptr);
    ~BallListItem() override;

    void SetOnDelete(std::function<void()> action) { onDelete = std::move(action); }
    void SetOnEdit(std::function<void()> action) { onEdit = std::move(action); }
    Q_INVOKABLE void ClickDelete();
    Q_INVOKABLE void ClickEdit();

    // The ball's text (or the hint), disc colour and copies.
    void ShowBall(const UserCageBall& ball, const QString& text, bool textIsHint);
    // What another row shows, except its thumbnail.
    void TakeContentsOf(const BallListItem& other);
    // The small companion of the ball's picture, when it has one that exists; otherwise the
    // row shows neither picture nor border.
    void UpdateThumbnail(const UserCageBall& ball);
    void SetControls(bool deleteVisible, bool editEnabled);

    QString BallText() const { return ballText; }
    bool BallTextIsHint() const { return ballTextIsHint; }
    QColor BallColor() const { return ballColor; }
    QString TextNumBalls() const { return textNumBalls; }
    QUrl Picture() const { return picture; }
    bool PictureBorderVisible() const { return !picture.isEmpty(); }
    bool DeleteVisible() const { return deleteVisible; }
    bool EditEnabled() const { return editEnabled; }

signals:
    void contentChanged();
    void pictureChanged();
    void controlsChanged();

private:
    void ReleaseThumbnail();

    std::function<void()> onDelete;
    std::function<void()> onEdit;
    QString ballText;
    bool ballTextIsHint = false;
    QColor ballColor;
    QString textNumBalls;
    QString thumbnailId;
    QUrl picture;
    bool deleteVisible = false;
    bool editEnabled = false;
};
