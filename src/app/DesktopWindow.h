#pragma once

// The game window as the shell sees it: full screen, minimising, and its size to paint over.

#include "interface/shell/ShellViews.h"
#include "interface/shell/ShellWindow.h"
#include "platform/window/GameWindow.h"

namespace skerryvale::app {

class DesktopWindow final : public ShellWindow, public ShellCanvas {
public:
    explicit DesktopWindow(platform::GameWindow& window) : window_(window) {}

    bool fullScreen() const override { return window_.fullScreen(); }
    void setFullScreen(bool on) override { window_.setFullScreen(on); }
    void minimise() override { window_.minimise(); }

    ui::Size points() const override {
        const platform::PixelSize size = window_.pointSize();
        return {static_cast<float>(size.width), static_cast<float>(size.height)};
    }
    int pixelWidth() const override { return window_.drawableSize().width; }
    int pixelHeight() const override { return window_.drawableSize().height; }

private:
    platform::GameWindow& window_;
};

}  // namespace skerryvale::app
