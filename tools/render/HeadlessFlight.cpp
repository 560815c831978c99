/*
 * Runs the flight controller and the cockpit without a window on screen, painting into a texture
 * that can be read back as a picture. The services around them are silent, kept in memory or
 * answer at once, and the date is fixed, so a screen can be set up the same way again. Time is one
 * number that moves when a frame is stepped; flying, pointer input and resizing all go through
 * that step. The texture must exist before the controller and cockpit are started, because the
 * cockpit is given its framebuffer then.
 */
#include "HeadlessFlight.h"

#include <epoxy/gl.h>

#include <utility>

#include "platform/gl/Objects.h"

namespace skerryvale::tools {
namespace {

// 9 March 2026, 12:00 UTC: every headless screen flies the same seed.
constexpr Date kScreenDate{1773057600.0};

// Remembers the muted flag, so switching it can be seen in what muted() returns, and reports all
// levels as 0.
class QuietSound final : public FlightSound {
public:
    bool muted() const override { return muted_; }
    void setMuted(bool muted) override { muted_ = muted; }
    void prepare() override {}
    void activate() override {}
    void suspend() override {}
    void event(std::string_view, double, bool) override {}
    void update(double, const Combat&) override {}
    double kick() const override { return 0; }
    double intensityValue() const override { return 0; }
    int tierValue() const override { return 0; }
    bool running() const override { return false; }

private:
    bool muted_ = false;
};

// Holds one replay, the last saved. It belongs to the HeadlessFlight and not to the controller, so
// it is still there after a restart.
class MemoryReplays final : public ReplayArchive {
public:
    std::optional<FlightReplay> load() override { return kept_; }
    void save(const FlightReplay& replay) override { kept_ = replay; }

private:
    std::optional<FlightReplay> kept_;
};

// Reports success and discards the data.
class MemoryPhotos final : public PhotoFiles {
public:
    bool write(const std::filesystem::path&, std::string_view) override { return true; }
};

class KeptClipboard final : public platform::Clipboard {
public:
    bool setText(std::string_view text) override {
        text_ = std::string(text);
        return true;
    }
    std::optional<std::string> text() override { return text_; }
    // The picture is dropped and success reported before the call returns, so there is nothing
    // left for pump to deliver.
    void copyPng(std::string, Completion done) override {
        if (done) done(true);
    }
    void pump() override {}

private:
    std::optional<std::string> text_;
};

class SequentialIds final : public IdentifierSource {
public:
    Identifier next() override {
        Identifier id;
        ++count_;
        // Writes the count into the last 8 bytes, highest byte first: the first identifier ends in
        // 1, and the 256th has 1 in byte 14 and 0 in byte 15.
        for (int i = 0; i < 8; ++i) id.bytes[15 - i] = static_cast<std::uint8_t>(count_ >> (8 * i));
        return id;
    }

private:
    std::uint64_t count_ = 0;
};

// Time that moves only with the frames drawn.
class SteppedClock final : public platform::MonotonicClock {
public:
    // Refers to the flight's own time and keeps no copy, so a step is seen here at once; the
    // flight must outlive the clock.
    explicit SteppedClock(const double& time) : time_(time) {}
    double now() override { return time_; }
    // Returns at once: waiting would be endless, since time moves only when a frame is stepped.
    void sleepUntil(double) override {}

private:
    const double& time_;
};

}  // namespace

// A save dialog that answers at once with the choice a screen set (cancelled by default).
class HeadlessFlight::SaveAnswer final : public platform::SaveDialog {
public:
    // Calls back before it returns, so the answer has to be set before the dialog is asked for.
    // The same answer serves later requests until it is replaced.
    bool askForPng(const std::string&, Completion done) override {
        if (done) done(answer);
        return true;
    }
    void pump() override {}
    bool isOpen() const override { return false; }
    platform::SaveChoice answer;
};

// The backdrop scene at once, or the failure a screen asks for.
class HeadlessFlight::Builder final : public SceneBuilder {
public:
    explicit Builder(ui::SceneImage& image) : image_(image) {}
    // Completes within the call. The error stays in force until the next start sets or clears it.
    void build(Completion done) override {
        if (error) {
            done(Result{nullptr, *error});
        } else {
            done(Result{std::make_unique<BackdropScene>(image_), {}});
        }
    }
    std::optional<std::string> error;

private:
    ui::SceneImage& image_;
};

// The texture painted into, with its size in pixels, not points.
struct HeadlessFlight::Window {
    gl::Texture colour;
    gl::Framebuffer framebuffer;
    int width = 0;
    int height = 0;
};

HeadlessFlight::HeadlessFlight(ui::FontLibrary& fonts, float width, float height,
                               float pixelsPerPoint)
    : fonts_(fonts),
      clock_(kScreenDate),
      identifiers_(std::make_unique<SequentialIds>()),
      sound_(std::make_unique<QuietSound>()),
      replays_(std::make_unique<MemoryReplays>()),
      clipboard_(std::make_unique<KeptClipboard>()),
      saveDialog_(std::make_unique<SaveAnswer>()),
      photos_(std::make_unique<MemoryPhotos>()),
      monotonic_(std::make_unique<SteppedClock>(time_)),
      view_(true),
      painter_(fonts),
      builder_(std::make_unique<Builder>(painter_.sceneImage())) {
    // The order matters: makeWindow reads the view's size, and start hands the finished
    // framebuffer to the cockpit.
    view_.resize(width, height, pixelsPerPoint);
    makeWindow();
    start(std::nullopt);
}

void HeadlessFlight::makeWindow() {
    auto window = std::make_unique<Window>();
    const float scale = view_.pixelsPerPoint();
    // Points times scale, rounded and at least 1, as a texture needs a size: 390.5 points at a
    // scale of 2 give 781 pixels.
    window->width = std::max(1, static_cast<int>(std::lround(view_.windowWidth() * scale)));
    window->height = std::max(1, static_cast<int>(std::lround(view_.windowHeight() * scale)));
    window->colour = gl::createTexture2D(GL_SRGB8_ALPHA8, window->width, window->height);
    window->framebuffer = gl::createFramebuffer(window->colour);
    window_ = std::move(window);
    // On the first call there is no cockpit yet; start gives it the target later. After a resize
    // the target must be replaced, since the old framebuffer is gone.
    if (cockpit_)
        cockpit_->setPaintTarget(
            {window_->framebuffer.get(), window_->width, window_->height, false});
}

HeadlessFlight::~HeadlessFlight() {
    // The cockpit and the overlays were built on the controller, so they go before it; the
    // controller is then detached while the view and the builder still exist.
    cockpit_.reset();
    overlays_.reset();
    if (flight_) flight_->detach();
}

// Tears down the old controller and its views in the same order as the destructor, then builds new
// ones on the services that were kept. Replays, clipboard contents and the elapsed time therefore
// carry over.
void HeadlessFlight::start(std::optional<std::string> sceneError) {
    cockpit_.reset();
    overlays_.reset();
    if (flight_) flight_->detach();
    flight_.reset();
    // Set before attach, which is given the builder; passing no error clears one left from an
    // earlier start.
    builder_->error = std::move(sceneError);
    flight_ = std::make_unique<FlightController>(
        FlightServices{store_, clock_, *identifiers_, *sound_, *replays_, *clipboard_, *saveDialog_,
                       reduceMotion_, *photos_, nullptr, monotonic_.get(), false});
    overlays_ =
        std::make_unique<Overlays>(*flight_, OverlayServices{*clipboard_, clock_, textCase_});
    cockpit_ = std::make_unique<Cockpit>(*flight_, view_, fonts_);
    cockpit_->setPainter(&painter_);
    cockpit_->setOverlays(overlays_.get());
    cockpit_->setClock(monotonic_.get());
    cockpit_->setPaintTarget({window_->framebuffer.get(), window_->width, window_->height, false});
    cockpit_->setReduceMotion(reduceMotion_.reduced);
    flight_->attachViews(*cockpit_);
    flight_->attach(view_, *builder_);
    frames(1);
}

void HeadlessFlight::restart(std::optional<std::string> sceneError) {
    start(std::move(sceneError));
}

void HeadlessFlight::resize(float width, float height, float pixelsPerPoint) {
    view_.resize(width, height, pixelsPerPoint);
    makeWindow();
    // The new texture has not been painted yet, so a frame is stepped for it.
    frames(1);
}

void HeadlessFlight::setReduceMotion(bool reduced) {
    // Stored as well as passed on, so that a later start gives the new cockpit the same setting.
    reduceMotion_.reduced = reduced;
    flight_->reduceMotionChanged();
    cockpit_->setReduceMotion(reduced);
}

void HeadlessFlight::frames(int count, double dt) {
    for (int i = 0; i < count; ++i) frame(dt, true);
}

// Time moves even if nothing is drawn, which lets the loop in fly come to an end while the view
// wants no frames. A frame the view asks for goes through the controller; otherwise the cockpit is
// drawn alone, and only when views is set.
void HeadlessFlight::frame(double dt, bool views) {
    time_ += dt;
    painter_.prepareScene(view_);
    if (view_.wantsFrame()) {
        view_.frameDrawn();
        flight_->draw(time_);
    } else if (views && cockpit_->wantsFrame()) {
        // The clock is stopped: the interface alone is painted again over the last image.
        cockpit_->draw(time_);
    }
}

// Steps until the time is up or the phase is reached. The phase is tested before a step, so a
// flight already in it skips the loop. The result is judged after the closing frame and is true
// when no phase was asked for.
bool HeadlessFlight::fly(double seconds, std::optional<Phase> until) {
    // The interface is still built every frame (its animations keep their times) but painted
    // only at the end.
    cockpit_->setPainter(nullptr);
    const double end = time_ + seconds;
    while (time_ < end) {
        if (until && flight_->game().phase == *until) break;
        frame(kFrame, false);
    }
    // The painter has to be back before the closing frame, or the texture would still show the
    // picture from before the flight.
    cockpit_->setPainter(&painter_);
    frames(1);
    return !until || flight_->game().phase == *until;
}

ui::Point HeadlessFlight::windowPoint(ui::Point canvas) const {
    const ui::StageGeometry& g = view_.stage();
    // Canvas units to window points: with the stage at (100, 0) and a scale of 0.5, canvas (200,
    // 50) lands on (200, 25).
    return {g.stage.x + canvas.x * g.scale, g.stage.y + canvas.y * g.scale};
}

void HeadlessFlight::hover(ui::Point canvas) {
    pointer(platform::PointerEvent::Kind::moved, windowPoint(canvas));
    frames(1);
}

void HeadlessFlight::click(ui::Point canvas) {
    const ui::Point at = windowPoint(canvas);
    // Moved there first, as a real pointer would be, before the press. All three events share one
    // moment, and a single frame follows them.
    pointer(platform::PointerEvent::Kind::moved, at);
    pointer(platform::PointerEvent::Kind::pressed, at);
    pointer(platform::PointerEvent::Kind::released, at);
    frames(1);
}

void HeadlessFlight::scroll(ui::Point canvas, double points) {
    const ui::Point at = windowPoint(canvas);
    pointer(platform::PointerEvent::Kind::moved, at);
    // Built here because the pointer helper has no scroll amount to pass.
    platform::PointerEvent event;
    event.kind = platform::PointerEvent::Kind::scrolled;
    event.x = at.x;
    event.y = at.y;
    event.scroll = points;
    flight_->pointer(event, view_.pointerStage());
    frames(1);
}

void HeadlessFlight::answerSaveDialog(platform::SaveChoice choice) {
    saveDialog_->answer = std::move(choice);
}

void HeadlessFlight::pointer(platform::PointerEvent::Kind kind, ui::Point at) {
    platform::PointerEvent event;
    event.kind = kind;
    event.x = at.x;
    event.y = at.y;
    // Button 1 goes with a press and a release; a plain move carries 0.
    event.button = kind == platform::PointerEvent::Kind::moved ? 0 : 1;
    flight_->pointer(event, view_.pointerStage());
}

// Draws without advancing the time, so taking a picture does not change the flight.
WindowPicture HeadlessFlight::render() {
    // Painted once more from the last drawing, so the picture is the frame now.
    cockpit_->draw(time_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Waits for the drawing to complete before the texture is read.
    glFinish();
    WindowPicture picture;
    picture.width = window_->width;
    picture.height = window_->height;
    picture.rgba = gl::readTextureBytes(window_->colour, picture.width, picture.height, 4);
    return picture;
}

}  // namespace skerryvale::tools
