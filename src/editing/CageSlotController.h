#pragma once

#include <QtQml/qqmlregistration.h>

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class UserCage;

// One slot of a cage list: a stored (or stock) cage with its name and ball count, or the
// "add" slot at the end. The view binds the properties and forwards touches to ClickLoad and
// ClickAdd, which run what the screen wired in.
class CageSlotController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cage lists make their slots")
    Q_PROPERTY(QString name READ TextName NOTIFY contentChanged)
    Q_PROPERTY(QString numBalls READ TextNumBalls NOTIFY contentChanged)
    Q_PROPERTY(QColor cageColor READ CageColor NOTIFY contentChanged)
    Q_PROPERTY(QUrl picture READ Picture NOTIFY contentChanged)
    Q_PROPERTY(bool loadVisible READ LoadVisible NOTIFY partsChanged)
    Q_PROPERTY(bool addVisible READ AddVisible NOTIFY partsChanged)
    Q_PROPERTY(bool addImagesVisible READ AddImagesVisible NOTIFY partsChanged)
    Q_PROPERTY(bool dragHandlerVisible READ DragHandlerVisible NOTIFY partsChanged)
public:
    using Action = std::function<void()>;

    explicit CageSlotController(QObject* parent = nullptr);
    ~CageSlotController() override;

    // The cage's name and "x {0}" with its balls, copies included.
    void Initialize(const std::shared_ptr<UserCage>& cage);
    // The same, with the cage asked for only when its name, count, colour or picture is
    // first read: a list view reads them for the rows it shows, so a long list reads only
    // the cages on the screen.
    using CageSource = std::function<std::shared_ptr<UserCage>()>;
    void InitializeOnDemand(CageSource source);
    void ShowLoad();
    void ShowAdd();
    void ShowNothing();

    void SetOnLoad(Action action) { onLoad = std::move(action); }
    void SetOnAdd(Action action) { onAdd = std::move(action); }
    Q_INVOKABLE void ClickLoad();
    Q_INVOKABLE void ClickAdd();

    // The add part's own image and its icon; off while a drag shows it as an empty place.
    void SetAddImagesVisible(bool visible);
    void SetDragHandlerVisible(bool visible);

    QString TextName() const;
    QString TextNumBalls() const;
    QColor CageColor() const;
    QUrl Picture() const;
    bool LoadVisible() const { return loadVisible; }
    bool AddVisible() const { return addVisible; }
    bool AddImagesVisible() const { return addImagesVisible; }
    bool DragHandlerVisible() const { return dragHandlerVisible; }

signals:
    void contentChanged();
    void partsChanged();

private:
    void SetParts(bool load, bool add);
    // Takes the content from the cage; with `notify`, tells the view.
    void Fill(const std::shared_ptr<UserCage>& cage, bool notify);
    // Reads the cage of an on-demand slot, once.
    void FillOnDemand() const;

    // The content, read on demand: filled in from const readers.
    mutable CageSource source;
    mutable QString textName;
    mutable QString textNumBalls;
    mutable QColor cageColor = Qt::white;
    mutable QUrl picture;
    mutable QString pictureId;  // the picture's name in the image provider, while registered
    bool loadVisible = false;
    bool addVisible = false;
    bool addImagesVisible = true;
    bool dragHandlerVisible = true;
    Action onLoad;
    Action onAdd;
};
