/*
 * Holds what one cage slot shows: text and colour copied from a cage, its picture, and which parts
 * are visible. Content arrives through Fill, either at once from Initialize or, after
 * InitializeOnDemand, when a content getter is first read. Content and visible parts have separate
 * signals, and the part setters emit only on a real change. The picture is registered in
 * SpriteImageProvider under an id this slot keeps, so the slot must unregister it when the content
 * is replaced and when it is destroyed.
 */
#include "editing/CageSlotController.h"

#include <QFileInfo>
#include <utility>

#include "cages/UserCage.h"
#include "platform/SpriteImageProvider.h"
#include "tools/PelmoraTextureTools.h"
#include "tools/Tools.h"

CageSlotController::CageSlotController(QObject* parent) : QObject(parent) {}

CageSlotController::~CageSlotController() {
    if (!pictureId.isEmpty()) {
        SpriteImageProvider::Unregister(pictureId);
    }
}

void CageSlotController::Initialize(const std::shared_ptr<UserCage>& cage) {
    // A source still pending from InitializeOnDemand has to go first, or the next getter would
    // replace this cage's content with that one's.
    source = nullptr;
    Fill(cage, true);
}

void CageSlotController::InitializeOnDemand(CageSource cageSource) {
    source = std::move(cageSource);
    // Nothing is loaded yet: the signal makes bound views read the properties again, and that read
    // runs the source.
    emit contentChanged();
}

void CageSlotController::FillOnDemand() const {
    if (source) {
        // Once: a cage that is gone leaves the slot as it was.
        const CageSource once = std::exchange(source, nullptr);
        // No signal here, because a view is in the middle of reading a property; getters read
        // afterwards find the same filled content.
        const_cast<CageSlotController*>(this)->Fill(once(), false);
    }
}

QString CageSlotController::TextName() const {
    FillOnDemand();
    return textName;
}

QString CageSlotController::TextNumBalls() const {
    FillOnDemand();
    return textNumBalls;
}

QColor CageSlotController::CageColor() const {
    FillOnDemand();
    return cageColor;
}

QUrl CageSlotController::Picture() const {
    FillOnDemand();
    return picture;
}

void CageSlotController::Fill(const std::shared_ptr<UserCage>& cage, bool notify) {
    if (!cage) {
        return;
    }
    textName = cage->Name();
    textNumBalls = QStringLiteral("x {0}").replace(QStringLiteral("{0}"),
                                                   QString::number(cage->GetNumBalls(true)));
    const Color& c = cage->CageColor();
    cageColor = QColor::fromRgbF(c.r, c.g, c.b, c.a);
    // Clearing the old picture first means that a cage without one, or one that fails to load,
    // does not keep showing the previous cage's picture.
    picture = QUrl();
    if (!pictureId.isEmpty()) {
        SpriteImageProvider::Unregister(pictureId);
        pictureId.clear();
    }
    if (cage->HasPicture()) {
        // The list shows the small companion; a cage whose picture went missing shows none.
        // It is decoded by the app's own loader, never by the view from the file: a picture
        // file could hold any format the image plug-ins know.
        const QString small = Tools::GetSmallImageFileNameFromBigImageFilename(cage->PicturePath());
        const QString path = QFileInfo::exists(small) ? small : cage->PicturePath();
        const Texture texture =
            PelmoraTextureTools::LoadTexture(path, ExifOrientation::ORIENTATION_NORMAL);
        const QString id = SpriteImageProvider::NewId(QStringLiteral("cage-slot"));
        // The id is kept only once registration has succeeded, so a non-empty pictureId means
        // there is something to unregister.
        if (!texture.IsNull() && SpriteImageProvider::Register(id, texture)) {
            pictureId = id;
            picture = SpriteImageProvider::Url(id);
        }
    }
    if (notify) {
        emit contentChanged();
    }
}

void CageSlotController::ShowLoad() {
    SetParts(true, false);
}
void CageSlotController::ShowAdd() {
    SetParts(false, true);
}
void CageSlotController::ShowNothing() {
    SetParts(false, false);
}

void CageSlotController::SetParts(bool load, bool add) {
    // Both flags are compared together, so going from load to add sends one partsChanged, not two.
    if (loadVisible != load || addVisible != add) {
        loadVisible = load;
        addVisible = add;
        emit partsChanged();
    }
}

void CageSlotController::ClickLoad() {
    if (loadVisible && onLoad) {
        onLoad();
    }
}

void CageSlotController::ClickAdd() {
    if (addVisible && onAdd) {
        onAdd();
    }
}

void CageSlotController::SetAddImagesVisible(bool visible) {
    if (addImagesVisible != visible) {
        addImagesVisible = visible;
        emit partsChanged();
    }
}

void CageSlotController::SetDragHandlerVisible(bool visible) {
    if (dragHandlerVisible != visible) {
        dragHandlerVisible = visible;
        emit partsChanged();
    }
}
