// The leave question's panel and its button.
#include "screens/BackAckDialog.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "screens/ScreenFlow.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"

BackAckDialog* BackAckDialog::create() { return gx::createNode<BackAckDialog>(); }

bool BackAckDialog::init() {
    // The base panel comes first: the lines below use m_dialogSprite and m_menu, and a failed
    // panel ends init() before they are touched.
    if (!initPanel("Images/dialog/startkuang.png", 252, gx::Size(400, 252), 2, false)) return false;
    gx::Label* text = screenkit::label("You will lost a life\nAre you sure?", 36);
    text->setAlignment(gx::TextHAlignment::Center);
    m_dialogSprite->addChild(text);
    LayoutUtil::layoutParentTop(text, 0, -44);
    gx::MenuItemImage* ok = screenkit::button("Images/dialog/btn-ok.png", "leave.ok",
                                              [this](gx::Ref* sender) { ackCallback(sender); });
    m_menu->addChild(ok);
    LayoutUtil::layoutParentBottom(ok, 0, 15);
    return true;
}

// The pop-up starts only once the enter transition has finished, after the base class has handled
// that event.
void BackAckDialog::onEnterTransitionDidFinish() {
    PanelDialog::onEnterTransitionDidFinish();
    appear();
}

void BackAckDialog::ackCallback(gx::Ref* /*sender*/) {
    // The leave request goes out once: a second tap, or a tap while the panel is closing, ends
    // here.
    if (m_acked || isClosing()) return;
    m_acked = true;
    ScreenFlow::request(ScreenChange::LeaveConfirm);
    AudioUtil::playSound(screenkit::kClick);
}
