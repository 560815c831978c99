#include "interface/workshop/Progression.h"

#include "interface/UserLocale.h"
#include "interface/kit/Cabinet.h"
#include "interface/kit/CabinetLine.h"
#include "interface/kit/CabinetText.h"

namespace skerryvale {

Progression::Texts Progression::texts(const Readout& h, const std::locale& digits) {
    Texts t;
    const bool maximum = h.rank == kMaximumRank;
    t.count = h.practice ? 0 : h.credits;
    t.progress = maximum ? 1.0 : static_cast<double>(h.research) / static_cast<double>(h.cost);
    if (h.practice) {
        t.headerLeft = "FULL ARSENAL";
    } else if (maximum) {
        t.headerLeft = "MAXIMUM RANK";
    } else if (h.credits > 0) {
        t.headerLeft = "UPGRADE READY";
    } else {
        t.headerLeft = "NEXT UPGRADE CREDIT";
    }
    t.headerRight =
        maximum ? std::string("MAX")
                : groupedInteger(h.research, digits) + " / " + groupedInteger(h.cost, digits);
    if (h.practice) {
        t.tag = "PRACTICE";
    } else if (h.phase == Phase::dying) {
        t.tag = "FIGHTER LOST";
    } else {
        t.tag = "ARSENAL SAVED";
    }
    t.rank.append("RANK ").appendInteger(h.rank);
    t.reactor = h.reactor(digits);
    t.enabled = h.canUpgrade;
    return t;
}

const Progression::Texts& Progression::textsFor(const Readout& h) {
    const Key key{h.rank,     h.credits,  h.research,   h.cost,
                  h.lifetime, h.practice, h.canUpgrade, h.phase};
    if (!valid_ || !(key == key_)) {
        texts_ = texts(h, digits_);
        key_ = key;
        valid_ = true;
    }
    return texts_;
}

ui::View Progression::build(ui::Ui& ui, const Readout& h) {
    using namespace ui;
    const bool compact = compactCabinet(ui);
    const Texts& t = textsFor(h);
    const InlineText<24> count = [&] {
        InlineText<24> c;
        c.appendInteger(t.count);
        return c;
    }();

    auto groupA = [&] {
        ui.vstack(7, HAlign::center, [&] {
            const Shape shape = Shape::rounded(7);
            const float badge = compact ? 27.f : 17.f;
            View button =
                ui.hstack(
                      4, VAlign::center,
                      [&] {
                          CabinetText{"UPGRADES", compact ? 20.f : 9.f, 0xBFFFEE, 1, true, true}
                              .view(ui);
                          CabinetText{count, compact ? 16.f : 9.f, 0x06241F, 0, true, true}
                              .view(ui)
                              .fixedSize()
                              .padding(Insets::sym(4, 0))
                              .frame(FlexFrame{badge, -1, -1, badge, -1, -1, Alignment::center()})
                              .background(
                                  Shape::capsule(),
                                  Paint::solid(Color::hex(h.canUpgrade ? 0x8CFBDC : 0x78939B)));
                      })
                    .frame(compact ? 165.f : 104.f, compact ? 49.f : 29.f)
                    .background(shape, Paint::solid(Color::hex(0x0C2734, 0.91f)))
                    .border(shape, Color::hex(0x70D9D9, 0.4f), 1);
            if (!t.enabled) button = button.opacity(kDisabledOpacity);
            button.control(kUpgradesId, t.enabled).tooltip("Spend banked upgrades \u00B7 U");
            CabinetText{t.rank, compact ? 19.f : 15.f, 0xA0F9D3, 0, true, false}.view(ui);
        });
    };
    auto groupB = [&] {
        ui.vstack(7, HAlign::center, [&] {
              if (!compact) {
                  ui.hstack(Ui::kDefaultSpacing, VAlign::center, [&] {
                      CabinetText{t.headerLeft, 9, 0x9DB3C1, 0.7f, true, false}.view(ui);
                      ui.spacer();
                      CabinetText{t.headerRight, 9, 0x9DB3C1, 0.7f, true, false}.view(ui);
                  });
              }
              CabinetLine{t.progress, 7, 0x60C7ED, 0xA7FFD2, 0x183342}.view(ui);
              if (!compact) {
                  ui.hstack(0, VAlign::center, [&] {
                      CabinetTextOptions oneLine;
                      oneLine.lineLimit = 1;
                      CabinetText{t.reactor, 9, 0x92B9B0, 1, true, false}.view(ui, oneLine);
                      ui.spacer(4);
                      CabinetText{t.tag, 9, 0x9BB9CC, 1, false, false}.view(ui);
                  });
              }
          }).hitTesting(false);
    };
    if (compact) {
        return ui.vstack(8, HAlign::center, [&] {
            groupA();
            groupB();
        });
    }
    return ui.hstack(14, VAlign::top, [&] {
        groupA();
        groupB();
    });
}

}  // namespace skerryvale
