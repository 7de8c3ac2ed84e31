// The share question's panel and its button.
#include "screens/ShareLoginDialog.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "progress/MapControl.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"

// Asks one question and posts the share on a yes. open() creates the dialog for one share source,
// adds it to the parent and pushes it on the dialog stack; init() builds the text and the button,
// and appear() waits until the enter transition has finished. The button leads to ackCallback(),
// which posts for that source and then closes.
ShareLoginDialog* ShareLoginDialog::open(gx::Node* parent, int z, feedpost::Source source) {
    if (!parent) return nullptr;
    ShareLoginDialog* dialog = gx::createNode<ShareLoginDialog>(source);
    if (!dialog) return nullptr;
    dialog->setName("sharelogin");
    parent->addChild(dialog, z);
    MapControl::getInstance()->getDialogStack().push(dialog);
    return dialog;
}

bool ShareLoginDialog::init() {
    if (!initPanel("Images/dialog/startkuang.png", 252, gx::Size(400, 252), 2, false)) return false;
    gx::Label* text = screenkit::label("Sign in to Facebook\nto share?", 36);
    text->setAlignment(gx::TextHAlignment::Center);
    m_dialogSprite->addChild(text);
    LayoutUtil::layoutParentTop(text, 0, -44);
    gx::MenuItemImage* ok = screenkit::button("Images/dialog/btn-ok.png", "sharelogin.ok",
                                              [this](gx::Ref* sender) { ackCallback(sender); });
    m_menu->addChild(ok);
    LayoutUtil::layoutParentBottom(ok, 0, 15);
    return true;
}

void ShareLoginDialog::onEnterTransitionDidFinish() {
    PanelDialog::onEnterTransitionDidFinish();
    appear();
}

void ShareLoginDialog::ackCallback(gx::Ref* /*sender*/) {
    // A second tap, or one made while the panel is closing, stops here, before the click and the
    // post. m_acked is set ahead of both, so one dialog posts at most once.
    if (m_acked || isClosing()) return;
    m_acked = true;
    AudioUtil::playSound(screenkit::kClick);
    feedpost::post(m_source, false);
    close();
}
