// The sandbox store's confirmation sheet: what a phone's store slides up before it takes money
// (the product, its price, buy or cancel), drawn over whatever screen the game shows.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Layer.h"

// Takes every touch and the Back key while shown. Buy, cancel, a tap above the sheet or Back end
// it once: it leaves the screen and tells its owner (true: bought). A sheet that leaves with its
// screen before that tells its owner nothing but that it is gone.
class SandboxStoreSheet : public gx::Layer {
public:
    static constexpr int kZOrder = 100000;  // above every dialog of the game

    static SandboxStoreSheet* create(const std::string& product, std::function<void(bool bought)> chosen,
                                     std::function<void()> gone);
    SandboxStoreSheet(std::string product, std::function<void(bool)> chosen, std::function<void()> gone)
        : m_product(std::move(product)), m_chosen(std::move(chosen)), m_gone(std::move(gone)) {}
    bool init() override;
    void onExit() override;
    // The owner went first: no more news for it.
    void abandon();

    // What the store's catalogue shows for a product id.
    static std::string title(const std::string& product);
    static std::string price(const std::string& product);

private:
    void choose(bool bought);
    std::string m_product;
    std::function<void(bool)> m_chosen;
    std::function<void()> m_gone;
    gx::Node* m_sheet = nullptr;
};
