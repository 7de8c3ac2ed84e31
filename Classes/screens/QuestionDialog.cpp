// The question's panel and its button.
#include "screens/QuestionDialog.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "progress/MapControl.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"

// Asks one question on a panel and runs the caller's action once OK is tapped. open() builds the
// dialog, hangs it on the parent and pushes it on the open-dialog list; init() lays out the text
// and the button, and appear() waits until the enter transition has finished. ackCallback() takes
// a single answer.
QuestionDialog* QuestionDialog::open(gx::Node* parent, int z, const std::string& type,
                                     const std::string& text, std::function<void()> onOk) {
    if (!parent) return nullptr;
    QuestionDialog* dialog = gx::createNode<QuestionDialog>(type, text, std::move(onOk));
    if (!dialog) return nullptr;
    dialog->setName(type);
    parent->addChild(dialog, z);
    MapControl::getInstance()->getDialogStack().push(dialog);
    return dialog;
}

bool QuestionDialog::init() {
    if (!initPanel("Images/dialog/startkuang.png", 252, gx::Size(400, 252), 2, false)) return false;
    gx::Label* text = screenkit::label(m_text, 36);
    text->setAlignment(gx::TextHAlignment::Center);
    m_dialogSprite->addChild(text);
    LayoutUtil::layoutParentTop(text, 0, -44);
    gx::MenuItemImage* ok = screenkit::button("Images/dialog/btn-ok.png", m_type + ".ok",
                                              [this](gx::Ref* sender) { ackCallback(sender); });
    m_menu->addChild(ok);
    LayoutUtil::layoutParentBottom(ok, 0, 15);
    return true;
}

void QuestionDialog::onEnterTransitionDidFinish() {
    PanelDialog::onEnterTransitionDidFinish();
    appear();
}

void QuestionDialog::ackCallback(gx::Ref* /*sender*/) {
    if (m_acked || isClosing()) return;
    // Set before the dialog closes and the action runs, so a second tap on OK cannot run it twice.
    m_acked = true;
    AudioUtil::playSound(screenkit::kClick);
    // Copied to a local, because the call after close() must not read a member of a dialog that
    // may be gone by then.
    std::function<void()> action = m_onOk;
    close();
    if (action) action();
}
