// The views laid out with the game's fonts at their real sizes, in their worst cases: long
// preview texts, a full fleet in the telemetry drawer, the rack's longest level lines. Checked
// on the laid-out boxes: nothing leaves its panel, no two texts overlap, and a text that does
// not fit wraps or shrinks and truncates as its view says.

#include <gtest/gtest.h>

#include <algorithm>

#include "WorkshopRig.h"
#include "interface/UserLocale.h"
#include "interface/kit/Cabinet.h"
#include "interface/workshop/ArsenalRack.h"
#include "interface/workshop/ArsenalStyle.h"
#include "interface/workshop/Progression.h"

namespace skerryvale::testing {
namespace {

using ui::Rect;

struct TextBox {
    std::string text;
    Rect frame;
    const ui::TextLayout* layout;
};

bool inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.maxX() <= outer.maxX() + slack && inner.maxY() <= outer.maxY() + slack;
}
bool overlap(const Rect& a, const Rect& b) {
    const Rect i = a.intersection(b);
    return i.width > 0.5f && i.height > 0.5f;
}
bool truncated(const ui::TextLayout& l) {
    return std::any_of(l.lines.begin(), l.lines.end(),
                       [](const ui::TextLine& t) { return t.ellipsis; });
}

// The texts of the last layout whose frames lie in `area`.
std::vector<TextBox> textsIn(const ui::ViewTree& tree, const Rect& area) {
    std::vector<TextBox> out;
    for (std::int32_t i = 0; i < tree.size(); ++i) {
        const ui::Node& n = tree.node(i);
        if (n.kind != ui::NodeKind::text || n.frame.empty()) continue;
        if (!overlap(n.frame, area)) continue;
        out.push_back({std::string(tree.text(n.text)), n.frame, &tree.textLayout(n.text)});
    }
    return out;
}

void expectApart(const std::vector<TextBox>& texts) {
    for (std::size_t a = 0; a < texts.size(); ++a)
        for (std::size_t b = a + 1; b < texts.size(); ++b)
            EXPECT_FALSE(overlap(texts[a].frame, texts[b].frame))
                << "\"" << texts[a].text << "\" and \"" << texts[b].text << "\"";
}

std::optional<Rect> frameOfControl(const ui::ViewTree& tree, ui::ViewId id) {
    for (std::int32_t i = 0; i < tree.size(); ++i)
        if (tree.node(i).kind == ui::NodeKind::interactive && tree.node(i).id == id)
            return tree.node(i).frame;
    return std::nullopt;
}

std::size_t textLength(const UpgradePreview& p) {
    std::size_t n = p.title.size() + p.category.size();
    for (const std::string& line : p.lines) n += line.size();
    return n;
}

class ViewLayout : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ui::support::gameFontsInstalled())
            GTEST_SKIP() << "scripts/setup has not fetched the fonts";
    }
};

TEST_F(ViewLayout, TheWorkshopWithItsLongestCardsStaysOnTheCanvas) {
    // The build and three offers with the most card text: new weapons that move mounts, with
    // power-surge and starting-mode notes, beside the longest fixed lines.
    const Loadout builds[] = {
        {},
        buildOf({{"lightning", 1}, {"drones", 2}, {"cannonTrigger", 2}}),
        buildOf({{"lightning", 1}, {"laser", 1}, {"drones", 4}, {"laserTrigger", 2}}),
        buildOf({{"cannon", 19}, {"missiles", 15}, {"drones", 3}, {"rapid", 19}}),
    };
    Readout h;
    std::size_t best = 0;
    for (const Loadout& build : builds) {
        std::vector<std::pair<std::size_t, std::string>> lengths;
        for (const Upgrade& u : Loadout::catalog())
            lengths.emplace_back(textLength(UpgradePreview::of(u, build)), u.key);
        std::sort(lengths.rbegin(), lengths.rend());
        const std::size_t total = lengths[0].first + lengths[1].first + lengths[2].first;
        if (total <= best) continue;
        best = total;
        h.build = build;
        h.choices = {lengths[0].second, lengths[1].second, lengths[2].second};
    }
    h.phase = Phase::workshop;
    h.sector = 9999;
    h.credits = Campaign::kMaxCredits;

    for (const int offers : {3, 2, 1}) {
        SCOPED_TRACE(offers);
        Readout shown = h;
        shown.choices.resize(static_cast<std::size_t>(offers));
        WorkshopRig rig;
        Workshop w(rig.ready());
        ui::Screen screen(ui::support::testFonts());
        const ui::ViewTree& tree =
            ui::support::layOut(screen, [&](ui::Ui& ui) { w.viewOf(ui, shown, 0); });
        const Rect canvas{0, 0, ui::kCanvasWidth, ui::kCanvasHeight};
        const auto everything = textsIn(tree, canvas);
        for (const TextBox& t : everything) {
            EXPECT_TRUE(inside(t.frame, {82, 0, ui::kCanvasWidth - 164, ui::kCanvasHeight}))
                << t.text;
        }
        for (int i = 0; i < offers; ++i) {
            const auto card = frameOfControl(tree, Workshop::cardId(static_cast<std::size_t>(i)));
            ASSERT_TRUE(card.has_value());
            EXPECT_GE(card->height, 332);
            EXPECT_TRUE(inside(*card, canvas));
            const auto texts = textsIn(tree, *card);
            EXPECT_GE(texts.size(), 7u);
            for (const TextBox& t : texts) {
                // Inside the card's padding, wrapped rather than cut.
                EXPECT_TRUE(
                    inside(t.frame, {card->x + 22, card->y, card->width - 44, card->height}))
                    << t.text;
                EXPECT_FALSE(truncated(*t.layout)) << t.text;
            }
            expectApart(texts);
        }
    }
}

TEST_F(ViewLayout, TheDrawerWithFourDronesKeepsItsFiguresAndPillsApart) {
    // A full fleet at high levels: lightning on the ship, every other weapon on a drone, the
    // largest damage figures and the longest weapon names.
    Loadout build;
    for (const Upgrade& u : Loadout::catalog())
        if (u.key != "auto") build.levels[u.key] = u.cap;
    Readout h;
    h.phase = Phase::workshop;
    h.build = build;
    h.choices = {"auto"};
    ASSERT_EQ(build.mountList().size(), 5u);
    WorkshopRig rig;
    Workshop w(rig.ready());
    ui::Screen screen(ui::support::testFonts());
    const ui::ViewTree& tree = ui::support::layOut(screen, [&](ui::Ui& ui) { w.viewOf(ui, h, 0); });
    const auto all = textsIn(tree, {0, 0, ui::kCanvasWidth, ui::kCanvasHeight});
    const auto name = std::find_if(all.begin(), all.end(),
                                   [](const TextBox& t) { return t.text == "FLEET DPS"; });
    ASSERT_NE(name, all.end());
    // The drawer's row: from its first figure down to the pills, 82 points in from each side.
    const Rect drawer{82, name->frame.y - 12, ui::kCanvasWidth - 164, 60};
    const auto texts = textsIn(tree, drawer);
    std::size_t pills = 0;
    for (const TextBox& t : texts) {
        EXPECT_TRUE(inside(t.frame, drawer)) << t.text;
        EXPECT_FALSE(truncated(*t.layout)) << t.text;
        EXPECT_EQ(t.layout->lines.size(), 1u) << t.text;
        pills += t.text == "MAIN" || (t.text.size() == 2 && t.text[0] == 'D');
    }
    EXPECT_EQ(pills, 5u);
    expectApart(texts);
}

TEST_F(ViewLayout, RackLevelLinesShrinkToTheirLimitAndNoFurther) {
    // The longest level lines: the cannon at level 20 on all five craft, all four drones, and a
    // shield count of three digits. At the cockpit's widths (710, compact 1042) they fit; a
    // narrower rack makes them shrink, down to 0.8 of their size, and then truncate.
    Readout h;
    h.build = buildOf({{"cannon", 20}, {"drones", 4}});
    h.shields = 100;
    ASSERT_EQ(ArsenalRack::tile(h, "cannon", false).level, "L20 \u00B7 MK6 \u00B7 5 CRAFT");
    enum class Expect { fits, shrinks, truncates };
    struct Layout {
        bool compact;
        float width;
        Expect cannon;
    };
    const Layout layouts[] = {
        {false, 710, Expect::fits}, {false, 560, Expect::shrinks}, {false, 480, Expect::truncates},
        {true, 1042, Expect::fits}, {true, 940, Expect::shrinks},  {true, 760, Expect::truncates},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(std::string(l.compact ? "compact " : "full ") + std::to_string(l.width));
        ui::Screen screen(ui::support::testFonts());
        const ui::ViewTree& tree = ui::support::layOut(screen, [&](ui::Ui& ui) {
            withCompactCabinet(ui, l.compact, [&] {
                ArsenalRack::view(ui, h).frame(l.width, -1).position(640, 500);
            });
        });
        const float tileWidth = (l.width - 6 * 6) / 7;
        const auto boxes = textsIn(tree, {0, 0, ui::kCanvasWidth, ui::kCanvasHeight});
        for (std::string_view key : ArsenalStyle::kKeys) {
            SCOPED_TRACE(key);
            const ArsenalRack::Tile t = ArsenalRack::tile(h, key, l.compact);
            const auto level = std::find_if(boxes.begin(), boxes.end(), [&](const TextBox& b) {
                return b.text == t.level.view();
            });
            ASSERT_NE(level, boxes.end());
            EXPECT_LE(level->layout->lines.size(), 1u);
            EXPECT_GE(level->layout->scale, 0.8f - 1e-4f);
            EXPECT_LE(level->frame.width, tileWidth + 0.5f);
            if (key != "cannon") continue;
            switch (l.cannon) {
                case Expect::fits:
                    EXPECT_FLOAT_EQ(level->layout->scale, 1);
                    EXPECT_FALSE(truncated(*level->layout));
                    break;
                case Expect::shrinks:
                    EXPECT_LT(level->layout->scale, 1);
                    EXPECT_FALSE(truncated(*level->layout));
                    break;
                case Expect::truncates:
                    EXPECT_NEAR(level->layout->scale, 0.8f, 1e-4f);
                    EXPECT_TRUE(truncated(*level->layout));
                    break;
            }
        }
        expectApart(boxes);
    }
}

TEST_F(ViewLayout, ProgressionSideBySideAndStacked) {
    Readout h;
    h.phase = Phase::flight;
    h.rank = 998;
    h.research = 1234567;
    h.cost = 3520;
    h.credits = 4096;
    h.canUpgrade = true;
    h.lifetime = 0;  // the longest reactor text: the most points still to go
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "stacked" : "side by side");
        Progression panel(englishDigits());
        ui::Screen screen(ui::support::testFonts());
        const float width = compact ? 165 : 490;
        const ui::ViewTree& tree = ui::support::layOut(screen, [&](ui::Ui& ui) {
            withCompactCabinet(
                ui, compact, [&] { panel.view(ui, h, [] {}).frame(width, -1).position(400, 500); });
        });
        const Rect panelBox{400 - width / 2, 0, width, ui::kCanvasHeight};
        const auto texts = textsIn(tree, {0, 0, ui::kCanvasWidth, ui::kCanvasHeight});
        EXPECT_FALSE(texts.empty());
        for (const TextBox& t : texts) EXPECT_TRUE(inside(t.frame, panelBox)) << t.text;
        expectApart(texts);
    }
}

TEST(ViewGlyphs, EveryMarkTheseViewsDrawHasAGlyph) {
    // The icons of the style tables and the marks of the texts, in every face they are set in.
    // A character no installed font has would be drawn as the face's missing-glyph box (glyph 0).
    std::vector<std::string_view> marks;
    for (std::string_view icon : ArsenalStyle::allIcons()) marks.push_back(icon);
    for (std::string_view m : {"\u2161", "\u2715", "\u2192", "\u2212", "\u2014", "\u00D7", "\u2026",
                               "\u00B7", "\u00B0", "\u221E"})
        marks.push_back(m);
    for (ui::FaceId face : {ui::FaceId::display, ui::FaceId::displayBold, ui::FaceId::body}) {
        for (std::string_view m : marks) {
            const ui::ShapedText& s = ui::support::testFonts().shape(face, m);
            ASSERT_FALSE(s.glyphs.empty()) << m;
            for (const ui::ShapedGlyph& g : s.glyphs) {
                EXPECT_NE(g.glyph, 0u) << m << " in " << ui::faceFileName(face);
                EXPECT_GT(g.advance, 0) << m << " in " << ui::faceFileName(face);
            }
        }
    }
}

}  // namespace
}  // namespace skerryvale::testing
