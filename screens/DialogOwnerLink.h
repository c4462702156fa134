// DialogOwnerLink: the game screen that opened a dialog (pause, game over)
// and the kind it gave, kept the same way by every dialog. The dialog acts
// on its owner only when the kind is one of the game screens' kinds.
// Depends on: screens/DialogOwnerKinds.h.
#pragma once
#include "screens/DialogOwnerKinds.h"

class IDialogOwner;

class DialogOwnerLink {
public:
    // The game screen that opened this dialog and its kind (0 classic,
    // 1 rotate, 3 bomb, 4 hex); any other kind leaves the owner alone.
    void setOwner(IDialogOwner* owner, int kind) {
        owner_ = owner;
        ownerKind_ = kind;
    }
    IDialogOwner* getOwner() const { return owner_; }
    int getOwnerKind() const { return ownerKind_; }

protected:
    // The owner, when its kind is a game screen's; null otherwise.
    IDialogOwner* liveOwner() const { return screens::isOwnerKind(ownerKind_) ? owner_ : nullptr; }

    IDialogOwner* owner_ = nullptr;
    int ownerKind_ = 1;
};
