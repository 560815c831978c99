/*
 * Talks to an X server over one Xlib connection to type keys, average the colour of a screen
 * rectangle, and time the upload of a picture into an off-screen pixmap. The constructor leaves
 * the connection null on failure, and the other operations use it unchecked, so ok() must be true
 * before any of them is called. The upload keeps its pixmap, image and pixel buffer between calls
 * and rebuilds them when the requested size changes.
 */
#include "XProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace skerryvale::bench {

struct XProbe::State {
    Display* display = nullptr;
    Pixmap copyTarget = 0;
    int copyWidth = 0, copyHeight = 0;
    std::vector<char> pixels;
    XImage* image = nullptr;
};

XProbe::XProbe() : state_(std::make_unique<State>()) {
    state_->display = XOpenDisplay(nullptr);
    if (state_->display == nullptr) return;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(state_->display, &event, &error, &major, &minor)) {
        // Closing here keeps a null display as the single sign of failure, which ok() and the
        // destructor both test.
        XCloseDisplay(state_->display);
        state_->display = nullptr;
    }
}

XProbe::~XProbe() {
    if (state_->display == nullptr) return;
    if (state_->image != nullptr) {
        state_->image->data = nullptr;  // the vector owns the pixels
        XDestroyImage(state_->image);
    }
    if (state_->copyTarget != 0) XFreePixmap(state_->display, state_->copyTarget);
    XCloseDisplay(state_->display);
}

bool XProbe::ok() const {
    return state_->display != nullptr;
}

void XProbe::tap(const char* name) {
    Display* d = state_->display;
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(name));
    // Press and release are queued with no delay between them; XFlush sends them without waiting
    // for the server to handle them.
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
}

std::array<double, 3> XProbe::meanColour(int x, int y, int width, int height) {
    Display* d = state_->display;
    XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    std::array<double, 3> sum{};
    // A failed read gives zeros, the same result as a black area.
    if (image == nullptr) return sum;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const unsigned long p = XGetPixel(image, i, j);
            // The shifts expect eight bits a channel with red in bits 16 to 23: pixel 0x030813
            // adds 3, 8 and 19. The means therefore run from 0 to 255.
            sum[0] += static_cast<double>((p & image->red_mask) >> 16);
            sum[1] += static_cast<double>((p & image->green_mask) >> 8);
            sum[2] += static_cast<double>(p & image->blue_mask);
        }
    }
    XDestroyImage(image);
    for (double& c : sum) c /= width * height;
    return sum;
}

double XProbe::copyIntoWindow(int width, int height) {
    State& s = *state_;
    Display* d = s.display;
    if (s.copyTarget == 0 || s.copyWidth != width || s.copyHeight != height) {
        if (s.copyTarget != 0) XFreePixmap(d, s.copyTarget);
        const int screen = DefaultScreen(d);
        // A pixmap of the window's size and depth takes the same copy without covering
        // anything on the screen.
        s.copyTarget = XCreatePixmap(d, DefaultRootWindow(d), static_cast<unsigned>(width),
                                     static_cast<unsigned>(height),
                                     static_cast<unsigned>(DefaultDepth(d, screen)));
        // Finishes creating the pixmap before the clock starts, so that a change of size does not
        // add to the measured copy.
        XSync(d, False);
        s.copyWidth = width;
        s.copyHeight = height;
        // Four bytes a pixel, so 1280 x 720 takes 3,686,400 bytes. The image created below points
        // straight into this buffer, which must not be resized while that image is in use.
        s.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0x40);
        if (s.image != nullptr) {
            // XDestroyImage frees whatever data points to, and this memory belongs to the vector,
            // so the pointer is cleared first.
            s.image->data = nullptr;
            XDestroyImage(s.image);
        }
        s.image = XCreateImage(
            d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap, 0,
            s.pixels.data(), static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    }
    const GC gc = DefaultGC(d, DefaultScreen(d));
    const auto start = std::chrono::steady_clock::now();
    XPutImage(d, s.copyTarget, gc, s.image, 0, 0, 0, 0, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    // XPutImage returns without waiting for the server; this round trip makes the time include the
    // server's handling of the copy.
    XSync(d, False);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace skerryvale::bench
