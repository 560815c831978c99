#pragma once

// The views over the flight with the shell's on top: the views it wraps (the cockpit) draw and
// take input as they would alone, and the menu bar and the About panel are painted over them,
// last, into the same window framebuffer. The shell sees keys and the pointer before either (the
// main loop hands them to it first); this only adds its drawing to the frame. Needs the GL
// context current. Main thread only.

#include <memory>

#include "interface/FlightPorts.h"
#include "interface/shell/SkerryvaleApp.h"

namespace skerryvale {

namespace ui {
class UiRenderer;
}

// The window's size, as the shell paints over it.
class ShellCanvas {
public:
    virtual ~ShellCanvas() = default;
    virtual ui::Size points() const = 0;  // the window's size in points
    virtual int pixelWidth() const = 0;   // its framebuffer's size in pixels
    virtual int pixelHeight() const = 0;
};

class ShellViews final : public FlightViews {
public:
    ShellViews(FlightViews& inner, SkerryvaleApp& shell, const ShellCanvas& canvas,
               ui::FontLibrary& fonts);
    ~ShellViews() override;

    void draw(double time) override;
    bool wantsFrame() const override { return inner_.wantsFrame() || shell_.wantsFrame(); }
    bool pointer(const platform::PointerEvent& event) override { return inner_.pointer(event); }
    bool key(const platform::KeyEvent& event) override { return inner_.key(event); }
    void text(const platform::TextEvent& event) override { inner_.text(event); }
    bool hasTextFocus() const override { return inner_.hasTextFocus(); }
    void releaseTextFocus() override { inner_.releaseTextFocus(); }

private:
    FlightViews& inner_;
    SkerryvaleApp& shell_;
    const ShellCanvas& canvas_;
    std::unique_ptr<ui::UiRenderer> renderer_;
};

}  // namespace skerryvale
