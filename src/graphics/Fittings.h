#pragma once
// The visible equipment of the player's ships, built from data: the weapon gear on the fighter
// ("gear"), the companion drones ("drone") and the armoured chassis (any other model name).
//
// "fittings.json" lists each model's parts (name, weapon, level, placement, colours, material
// values, and where its mesh lies in "fittings.bin"); the build decides which parts show and
// how they look. tick() animates the last gear and chassis built: pulsing glow parts, chassis
// plates easing out to their stage, the spinning reactor.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Loadout.h"
#include "engine/Weapon.h"
#include "platform/scene/Art.h"
#include "platform/scene/Node.h"

namespace skerryvale::graphics {

// Fittings data that decodes but cannot be built: a mesh range outside "fittings.bin", an
// index beyond its part's vertices, a weapon that no part names.
class InvalidFittings : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Vec3d {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3d&, const Vec3d&) = default;
    friend auto operator<=>(const Vec3d&, const Vec3d&) = default;
};

class Fittings {
public:
    struct Part {
        std::string name;
        std::optional<std::string> weapon;
        std::int64_t level = 0;
        Vec3d position, rotation, growth, diffuse, emission;
        bool glow = false;
        double intensity = 0, metal = 0, rough = 0;
        std::int64_t count = 0, vertices = 0, normals = 0, triangles = 0, indexCount = 0;
    };
    struct Pulse {
        std::shared_ptr<scene::Node> node;
        scene::Vec3f scale;
        double phase = 0;
        double amplitude = 0;
    };
    struct Plate {
        std::shared_ptr<scene::Node> node;
        std::int64_t stage = 0;
        double baseX = 0;
    };
    using Model = std::vector<std::pair<Part, std::shared_ptr<scene::Geometry>>>;

    // Reads "fittings.json" and "fittings.bin" from the asset folder. Throws AssetError,
    // FileError, DecodeError (JSON that is malformed or not of the part record's shape) or
    // InvalidFittings.
    explicit Fittings(const scene::Art& art);
    // The same from the two files' bytes.
    Fittings(std::span<const std::uint8_t> json, std::span<const std::uint8_t> bin);

    // A fresh node tree of one model for a build; `mount` is the weapon the ship carries.
    std::shared_ptr<scene::Node> model(std::string_view name, const Loadout& build, Weapon mount);
    void tick(double time, double dt, bool reduceMotion);

    // Models by name, visited in name order.
    const std::map<std::string, Model, std::less<>>& models() const { return models_; }
    const std::map<Weapon, Vec3d>& accents() const { return accents_; }
    const std::vector<Pulse>& pulses() const { return pulses_; }
    const std::vector<Plate>& plates() const { return plates_; }
    const std::shared_ptr<scene::Node>& reactor() const { return reactor_; }
    int stage() const { return stage_; }
    double deployed() const { return deployed_; }

    // The weapon a part's text names: the five raw names, and "multishot" as the cannon.
    static std::optional<Weapon> partWeapon(const std::optional<std::string>& text);

private:
    struct Levels {
        std::int64_t weapon = 0;   // L
        std::int64_t trigger = 0;  // T
    };
    enum class Kind { gear, drone, chassis };

    void build(std::span<const std::uint8_t> json, std::span<const std::uint8_t> bin);
    std::shared_ptr<scene::Material> material(const Part& part, Kind kind, const Loadout& build,
                                              Weapon mount, const Levels& levels) const;
    void fitEquipment(const std::shared_ptr<scene::Node>& node, const Part& part,
                      const Loadout& build, const Levels& levels);

    std::map<std::string, Model, std::less<>> models_;
    std::map<Weapon, Vec3d> accents_;
    std::vector<Pulse> pulses_;
    std::vector<Plate> plates_;
    std::shared_ptr<scene::Node> reactor_;
    int stage_ = 0;
    double deployed_ = 0;
};

}  // namespace skerryvale::graphics
