// The play screen's bottom bar opens panels that belong to the screens (the dialog that sells
// three of a tool, the settings panel) through this one listener slot, which the screens fill;
// the board never includes them. Without an installed set the bar logs the request and carries
// on (tests, tools).
#pragma once

class GlimBottomLayer;

class BottomBarPanels {
public:
    virtual ~BottomBarPanels() = default;

    // A tool with none left was tapped: the dialog that sells three of it (`toolIndex` 0 hammer,
    // 1 scissors, 2 magic wand, 3 bomb). The bar's parent is the play layer the dialog joins; a
    // purchase shows its new count through GlimBottomLayer::showToolCount.
    virtual void openToolPurchase(GlimBottomLayer& bar, int toolIndex) = 0;
    // The pause button: the play screen's settings panel.
    virtual void openSettings(GlimBottomLayer& bar) = 0;

    // Registering replaces the previous set; nullptr leaves the bar without them.
    static void install(BottomBarPanels* panels);
    static BottomBarPanels* installed();
};
