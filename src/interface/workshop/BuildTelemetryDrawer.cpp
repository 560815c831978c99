#include "interface/workshop/BuildTelemetryDrawer.h"

#include <charconv>

#include "interface/kit/CabinetText.h"
#include "interface/workshop/ArsenalStyle.h"

namespace skerryvale {
namespace {

// "%.1f" (a decimal point in every locale), with an optional sign in front.
template <std::size_t N>
void appendTenths(InlineText<N>& out, double value) {
    std::array<char, 400> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                       std::chars_format::fixed, 1);
    if (written.ec == std::errc())
        out.append(
            std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data())));
}

// A percentage or count figure: its value, and "+delta" (with the unit) when it rises by 1 or
// more.
void integerFigure(BuildTelemetryDrawer::Figure& f, std::int64_t now,
                   std::optional<std::int64_t> then, std::string_view unit) {
    f.value.appendInteger(now).append(unit);
    if (then && *then - now >= 1) f.delta.append("+").appendInteger(*then - now).append(unit);
}

}  // namespace

BuildTelemetryDrawer::Texts BuildTelemetryDrawer::texts(const BuildTelemetry& now,
                                                        const BuildTelemetry* then) {
    Texts t;
    auto opt = [&](std::int64_t BuildTelemetry::*field) {
        return then ? std::optional<std::int64_t>((*then).*field) : std::nullopt;
    };
    Figure& dps = t.figures[0];
    dps.name = "FLEET DPS";
    appendTenths(dps.value, now.totalDPS);
    if (then && then->totalDPS - now.totalDPS > 0.05) {
        dps.delta.append("+");
        appendTenths(dps.delta, then->totalDPS - now.totalDPS);
    }
    t.figures[1].name = "SHIELDS";
    integerFigure(t.figures[1], now.armor, opt(&BuildTelemetry::armor), "");
    t.figures[2].name = "FIRE RATE";
    integerFigure(t.figures[2], now.fireRatePercent, opt(&BuildTelemetry::fireRatePercent), "%");
    t.figures[3].name = "AMP";
    integerFigure(t.figures[3], now.amplifierPercent, opt(&BuildTelemetry::amplifierPercent), "%");
    t.figures[4].name = "ENGINES";
    integerFigure(t.figures[4], now.speedPercent, opt(&BuildTelemetry::speedPercent), "%");

    for (const MountTelemetry& m : now.mounts) {
        if (t.pillCount == t.pills.size()) break;
        Pill& p = t.pills[t.pillCount];
        if (t.pillCount == 0)
            p.label.append("MAIN");
        else
            p.label.append("D").appendInteger(static_cast<std::int64_t>(t.pillCount));
        const std::string_view raw = rawValue(m.weapon);
        for (char c : raw) {
            const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            p.weapon.append(std::string_view(&upper, 1));
        }
        p.color = ArsenalStyle::colorOf(raw);
        appendTenths(p.dps, m.dps);
        ++t.pillCount;
    }
    return t;
}

void BuildTelemetryDrawer::measure(const Loadout& current,
                                   std::optional<std::string_view> previewKey) {
    const bool samePreview = previewKey.has_value() == previewed_.has_value() &&
                             (!previewKey || *previewKey == *previewed_);
    if (valid_ && samePreview && current == measured_) return;
    measured_ = current;
    if (previewKey)
        previewed_.emplace(*previewKey);
    else
        previewed_.reset();
    const BuildTelemetry now = BuildTelemetry::measure(current);
    if (previewKey) {
        const BuildTelemetry then = BuildTelemetry::measure(current.upgraded(*previewKey));
        texts_ = texts(now, &then);
    } else {
        texts_ = texts(now, nullptr);
    }
    valid_ = true;
}

ui::View BuildTelemetryDrawer::view(ui::Ui& ui, const Loadout& current,
                                    std::optional<std::string_view> previewKey) {
    using namespace ui;
    measure(current, previewKey);
    const Shape shape = Shape::rounded(12);
    // The figures, then the pills pushed to the trailing edge; when a full fleet's pills do not
    // fit beside the figures they go on a row of their own below them.
    return ui
        .adaptiveStack(
            8, Alignment::leading(),
            [&] {
                ui.hstack(20, VAlign::center, [&] {
                    for (const Figure& f : texts_.figures) {
                        ui.vstack(2, HAlign::leading, [&] {
                            CabinetText{f.name, 9, 0x87A7BF, 1.5f, true, false}.view(ui);
                            ui.hstack(5, VAlign::firstBaseline, [&] {
                                CabinetText{f.value, 15, 0xEEF6FF, 0.5f, true, true}.view(ui);
                                if (!f.delta.empty())
                                    CabinetText{f.delta, 11, 0x98FFAE, 0.5f, true, true}.view(ui);
                            });
                        });
                    }
                });
                ui.hstack(8, VAlign::center, [&] {
                      for (std::size_t i = 0; i < texts_.pillCount; ++i) {
                          const Pill& p = texts_.pills[i];
                          ui.hstack(4, VAlign::center,
                                    [&] {
                                        CabinetText{p.label, 9, 0x7C9CB5, 1, true, false}.view(ui);
                                        CabinetText{p.weapon, 10, p.color, 1, true, false}.view(ui);
                                        CabinetText{p.dps, 10, 0xDCEBF7, 0, true, false}.view(ui);
                                    })
                              .fixedSize()
                              .padding(Insets::sym(7, 4))
                              .background(Shape::rect(), Paint::solid(Color::hex(0x0C1B2E)))
                              .clip(Shape::rounded(6));
                      }
                  }).maxWidth(Alignment::trailing());
            })
        .padding(Insets::sym(18, 10))
        .background(Shape::rect(), Paint::solid(Color::hex(0x071222, 0.92f)))
        .clip(shape)
        .border(shape, Color::hex(0x527A96, 0.45f), 1);
}

}  // namespace skerryvale
