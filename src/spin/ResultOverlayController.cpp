#include "spin/ResultOverlayController.h"

#include "cages/UserCageBall.h"
#include "platform/Log.h"
#include "spin/InterfaceSpin.h"
#include "spin/ResultItem.h"
#include "tools/PelmoraTextureTools.h"
#include "tools/Tools.h"

ResultOverlayController::ResultOverlayController(InterfaceSpin* owner)
    : Behaviour(owner), itemContainer(new QObject(this)), interfaceSpin(owner) {}

ResultOverlayController::~ResultOverlayController() = default;

void ResultOverlayController::InitializeResultOverlay(std::function<void()> onClose) {
    onCloseAction = std::move(onClose);
}

void ResultOverlayController::AddBallToResult(const std::shared_ptr<UserCageBall>& ball) {
    if (!ball) {
        qCWarning(lcCages) << "No ball to add to the results";
        return;
    }
    auto* row = new ResultItem(ball->Colour(), ball->Text(), itemContainer);
    items.append(row);
    row->SetPictureBorderVisible(false);
    if (ball->HasPicture()) {
        // The row is small: the 128-pixel companion is enough and quick to read.
        const QString small = Tools::GetSmallImageFileNameFromBigImageFilename(ball->PicturePath());
        const Texture picture =
            PelmoraTextureTools::LoadTexture(small, ExifOrientation::ORIENTATION_NORMAL);
        if (!picture.IsNull() &&
            row->SetPicture(PelmoraTextureTools::TextureToSprite(picture, QVector2D(0.5f, 0.5f)))) {
            row->SetPictureBorderVisible(true);
        }
    }
    emit itemsChanged();
}

void ResultOverlayController::OnClickOk() {
    if (onCloseAction) {
        const std::function<void()> action = onCloseAction;
        action();
    }
}

