#include "HeadlessFlight.h"

#include <epoxy/gl.h>

#include <utility>

#include "platform/gl/Objects.h"

namespace skerryvale::tools {
namespace {

// 9 March 2026, 12:00 UTC: every headless screen flies the same seed.
constexpr Date kScreenDate{1773057600.0};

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

class MemoryReplays final : public ReplayArchive {
public:
    std::optional<FlightReplay> load() override { return kept_; }
    void save(const FlightReplay& replay) override { kept_ = replay; }

private:
    std::optional<FlightReplay> kept_;
};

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
    void copyPng(std::string, Completion done) override {
        if (done) done(true);
    }
    void pump() override {}

private:
    std::optional<std::string> text_;
};

class NoSaveDialog final : public platform::SaveDialog {
public:
    bool askForPng(const std::string&, Completion done) override {
        if (done) done(platform::SaveChoice{});
        return true;
    }
    void pump() override {}
    bool isOpen() const override { return false; }
};

class SequentialIds final : public IdentifierSource {
public:
    Identifier next() override {
        Identifier id;
        ++count_;
        for (int i = 0; i < 8; ++i) id.bytes[15 - i] = static_cast<std::uint8_t>(count_ >> (8 * i));
        return id;
    }

private:
    std::uint64_t count_ = 0;
};

// Time that moves only with the frames drawn.
class SteppedClock final : public platform::MonotonicClock {
public:
    explicit SteppedClock(const double& time) : time_(time) {}
    double now() override { return time_; }
    void sleepUntil(double) override {}

private:
    const double& time_;
};

}  // namespace

// The backdrop scene at once, or the failure a screen asks for.
class HeadlessFlight::Builder final : public SceneBuilder {
public:
    explicit Builder(ui::SceneImage& image) : image_(image) {}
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

HeadlessFlight::HeadlessFlight(ui::FontLibrary& fonts, float width, float height,
                               float pixelsPerPoint)
    : fonts_(fonts),
      clock_(kScreenDate),
      identifiers_(std::make_unique<SequentialIds>()),
      sound_(std::make_unique<QuietSound>()),
      replays_(std::make_unique<MemoryReplays>()),
      clipboard_(std::make_unique<KeptClipboard>()),
      saveDialog_(std::make_unique<NoSaveDialog>()),
      photos_(std::make_unique<MemoryPhotos>()),
      monotonic_(std::make_unique<SteppedClock>(time_)),
      view_(true),
      painter_(fonts),
      builder_(std::make_unique<Builder>(painter_.sceneImage())) {
    view_.resize(width, height, pixelsPerPoint);
    start(std::nullopt);
}

HeadlessFlight::~HeadlessFlight() {
    cockpit_.reset();
    if (flight_) flight_->detach();
}

void HeadlessFlight::start(std::optional<std::string> sceneError) {
    cockpit_.reset();
    if (flight_) flight_->detach();
    flight_.reset();
    builder_->error = std::move(sceneError);
    flight_ = std::make_unique<FlightController>(
        FlightServices{store_, clock_, *identifiers_, *sound_, *replays_, *clipboard_, *saveDialog_,
                       reduceMotion_, *photos_, nullptr, monotonic_.get(), false});
    flight_->attach(view_, *builder_);
    cockpit_ = std::make_unique<Cockpit>(*flight_, view_, fonts_);
    cockpit_->setReduceMotion(reduceMotion_.reduced);
    frames(1);
}

void HeadlessFlight::restart(std::optional<std::string> sceneError) {
    start(std::move(sceneError));
}

void HeadlessFlight::resize(float width, float height, float pixelsPerPoint) {
    view_.resize(width, height, pixelsPerPoint);
    frames(1);
}

void HeadlessFlight::setReduceMotion(bool reduced) {
    reduceMotion_.reduced = reduced;
    flight_->reduceMotionChanged();
    cockpit_->setReduceMotion(reduced);
}

void HeadlessFlight::frames(int count, double dt) {
    for (int i = 0; i < count; ++i) {
        time_ += dt;
        painter_.prepareScene(view_);
        flight_->draw(time_);
        cockpit_->update(time_);
    }
}

bool HeadlessFlight::fly(double seconds, std::optional<Phase> until) {
    const double end = time_ + seconds;
    while (time_ < end) {
        if (until && flight_->game().phase == *until) break;
        time_ += kFrame;
        painter_.prepareScene(view_);
        flight_->draw(time_);
    }
    cockpit_->update(time_);
    return !until || flight_->game().phase == *until;
}

ui::Point HeadlessFlight::windowPoint(ui::Point canvas) const {
    const ui::StageGeometry& g = view_.stage();
    return {g.stage.x + canvas.x * g.scale, g.stage.y + canvas.y * g.scale};
}

void HeadlessFlight::hover(ui::Point canvas) {
    cockpit_->pointerMoved(windowPoint(canvas));
    frames(1);
}

void HeadlessFlight::click(ui::Point canvas) {
    const ui::Point at = windowPoint(canvas);
    cockpit_->pointerMoved(at);
    cockpit_->pointerPressed(at);
    cockpit_->pointerReleased(at);
    frames(1);
}

WindowPicture HeadlessFlight::render() {
    WindowPicture picture;
    const float scale = view_.pixelsPerPoint();
    picture.width = std::max(1, static_cast<int>(std::lround(view_.windowWidth() * scale)));
    picture.height = std::max(1, static_cast<int>(std::lround(view_.windowHeight() * scale)));
    gl::Texture target = gl::createTexture2D(GL_SRGB8_ALPHA8, picture.width, picture.height);
    gl::Framebuffer framebuffer = gl::createFramebuffer(target);
    painter_.paint(*cockpit_, framebuffer.get(), picture.width, picture.height, false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glFinish();
    picture.rgba = gl::readTextureBytes(target, picture.width, picture.height, 4);
    return picture;
}

}  // namespace skerryvale::tools
