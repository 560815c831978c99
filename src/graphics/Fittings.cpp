#include "graphics/Fittings.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "graphics/JsonFields.h"
#include "platform/scene/Material.h"

namespace skerryvale::graphics {

namespace js = jsonfields;
using scene::Color;
using scene::Geometry;
using scene::Material;
using scene::Node;
using scene::Semantic;
using scene::Vec3f;

namespace {

// Bound on the index checks at load time, so that parts that all repeat one large range can
// never make loading take unbounded time.
constexpr std::int64_t maxCheckedIndices = std::int64_t{1} << 26;

Vec3d vector3(const js::Json& value, const std::string& where) {
    const js::Json& list = js::array(value, where);
    if (list.size() != 3) throw DecodeError("expected three numbers at " + where);
    return {js::number(list[0], js::element(where, 0)), js::number(list[1], js::element(where, 1)),
            js::number(list[2], js::element(where, 2))};
}

Fittings::Part decodePart(const js::Json& p, const std::string& at) {
    js::object(p, at);
    auto field = [&](const char* key) -> const js::Json& { return js::required(p, key, at); };
    auto where = [&](const char* key) { return js::member(at, key); };
    Fittings::Part part;
    part.name = js::string(field("name"), where("name"));
    if (const js::Json* w = js::optional(p, "weapon"))
        part.weapon = js::string(*w, where("weapon"));
    part.level = js::integer(field("level"), where("level"));
    part.position = vector3(field("position"), where("position"));
    part.rotation = vector3(field("rotation"), where("rotation"));
    part.growth = vector3(field("growth"), where("growth"));
    part.diffuse = vector3(field("diffuse"), where("diffuse"));
    part.emission = vector3(field("emission"), where("emission"));
    part.glow = js::boolean(field("glow"), where("glow"));
    part.intensity = js::number(field("intensity"), where("intensity"));
    part.metal = js::number(field("metal"), where("metal"));
    part.rough = js::number(field("rough"), where("rough"));
    part.count = js::integer(field("count"), where("count"));
    part.vertices = js::integer(field("vertices"), where("vertices"));
    part.normals = js::integer(field("normals"), where("normals"));
    part.triangles = js::integer(field("triangles"), where("triangles"));
    part.indexCount = js::integer(field("indexCount"), where("indexCount"));
    return part;
}

Color color(const Vec3d& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z), 1};
}

Vec3f floats(const Vec3d& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

Vec3d toward(const Vec3d& from, const Vec3d& to, double t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
            from.z + (to.z - from.z) * t};
}

// The upgrade keys that shape a weapon's equipment.
std::vector<std::string_view> tuningKeys(Weapon weapon) {
    switch (weapon) {
        case Weapon::cannon:
            return {"alignment"};
        case Weapon::laser:
            return {"prism", "lens"};
        case Weapon::missiles:
            return {"guidance", "blast"};
        case Weapon::lightning:
            return {"chain", "reach"};
        case Weapon::plasma:
            return {"area", "velocity"};
    }
    return {};
}

double level(const Loadout& build, std::string_view key) {
    return static_cast<double>(build.usableLevel(key));
}

int stageOf(double investment) {
    if (investment >= 52) return 3;
    if (investment >= 26) return 2;
    if (investment >= 10) return 1;
    return 0;
}

// Every input of a part's material: parts that agree on all of them share one material.
using MaterialKey =
    std::tuple<std::optional<std::string>, double, Vec3d, Vec3d, bool, double, double>;

MaterialKey keyOf(const Fittings::Part& p) {
    return {p.weapon, p.intensity, p.diffuse, p.emission, p.glow, p.metal, p.rough};
}

}  // namespace

std::optional<Weapon> Fittings::partWeapon(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    if (*text == "multishot") return Weapon::cannon;
    return weaponFromRawValue(*text);
}

Fittings::Fittings(const scene::Art& art) {
    std::vector<std::uint8_t> json = scene::readFile(art.url("fittings.json"));
    std::vector<std::uint8_t> bin = scene::readFile(art.url("fittings.bin"));
    build(json, bin);
}

Fittings::Fittings(std::span<const std::uint8_t> json, std::span<const std::uint8_t> bin) {
    build(json, bin);
}

void Fittings::build(std::span<const std::uint8_t> jsonBytes,
                     std::span<const std::uint8_t> binBytes) {
    std::map<std::string, std::vector<Part>, std::less<>> decoded;
    try {
        js::Json root = js::parse(jsonBytes);
        js::object(root, "the top level");
        for (auto it = root.begin(); it != root.end(); ++it) {
            const js::Json& list = js::array(it.value(), it.key());
            std::vector<Part>& parts = decoded[it.key()];
            for (std::size_t i = 0; i < list.size(); ++i) {
                parts.push_back(decodePart(list[i], js::element(it.key(), i)));
            }
        }
    } catch (const DecodeError& e) {
        throw DecodeError(std::string("Cannot read fittings.json: ") + e.what());
    }

    auto bin = std::make_shared<const scene::ByteBuffer>(binBytes.begin(), binBytes.end());
    const auto size = static_cast<std::int64_t>(bin->size());
    auto inside = [size](std::int64_t offset, std::int64_t count, std::int64_t width) {
        return offset >= 0 && count >= 0 && offset <= size && count <= size &&
               count * width <= size - offset;
    };
    std::int64_t checked = 0;
    for (auto& [name, parts] : decoded) {
        Model model;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Part& part = parts[i];
            const std::string where = name + "[" + std::to_string(i) + "] \"" + part.name + "\"";
            if (!inside(part.vertices, part.count, 12) || !inside(part.normals, part.count, 12) ||
                !inside(part.triangles, part.indexCount, 4)) {
                throw InvalidFittings("Invalid fittings data: " + where +
                                      " lies outside fittings.bin");
            }
            scene::GeometryElement element{bin, static_cast<std::size_t>(part.triangles),
                                           static_cast<std::size_t>(part.indexCount / 3), 4};
            checked += part.indexCount;
            if (checked > maxCheckedIndices) {
                throw InvalidFittings("Invalid fittings data: too many triangles");
            }
            for (std::size_t k = 0; k < element.indexCount(); ++k) {
                if (element.index(k) >= static_cast<std::uint64_t>(part.count)) {
                    throw InvalidFittings("Invalid fittings data: " + where +
                                          " has an index beyond its vertices");
                }
            }
            if (std::optional<Weapon> w = partWeapon(part.weapon)) accents_[*w] = part.emission;
            auto geometry = std::make_shared<Geometry>();
            geometry->name = part.name;
            const auto count = static_cast<std::size_t>(part.count);
            geometry->sources.push_back(
                {Semantic::vertex, bin, count, 3, static_cast<std::size_t>(part.vertices), 12});
            geometry->sources.push_back(
                {Semantic::normal, bin, count, 3, static_cast<std::size_t>(part.normals), 12});
            geometry->elements.push_back(element);
            geometry->computeBounds();
            model.emplace_back(part, std::move(geometry));
        }
        models_[name] = std::move(model);
    }
    for (Weapon w : kAllWeapons) {
        if (!accents_.contains(w)) {
            throw InvalidFittings("Invalid fittings data: no part belongs to the " +
                                  std::string(rawValue(w)));
        }
    }
}

std::shared_ptr<Material> Fittings::material(const Part& part, Kind kind, const Loadout& build,
                                             Weapon mount, const Levels& levels) const {
    Vec3d d = part.diffuse, e = part.emission;
    double intensity = part.intensity;
    const Vec3d& accent = accents_.at(mount);
    const double weaponLevel = static_cast<double>(levels.weapon);
    const double triggerLevel = static_cast<double>(levels.trigger);
    switch (kind) {
        case Kind::gear: {
            double u = 0;
            if (std::optional<Weapon> w = partWeapon(part.weapon)) {
                for (std::string_view key : tuningKeys(*w)) u += level(build, key);
            }
            const double w = std::min((weaponLevel + 0.55 * (u + 1.4 * triggerLevel)) / 20, 1.0);
            if (part.glow) {
                d = toward(d, {1, 1, 1}, 0.08 * w);
                intensity = 0.85 + 0.7 * w;
            } else if (part.intensity == 0.06) {
                d = toward(d, e, 0.13 + 0.17 * w);
                intensity = 0.06 + 0.42 * w;
            } else {
                d = toward(d, e, 0.06 + 0.13 * w);
                intensity = 0.1 + 0.55 * w;
            }
            break;
        }
        case Kind::drone: {
            const double k = std::min(level(build, rawValue(mount)) / 20, 1.0);
            if (part.intensity == 0.08) {
                d = toward(d, accent, 0.28 * k);
                intensity = 0.08 + 0.12 * k;
            } else if (part.intensity > 1) {
                d = accent;
                e = accent;
                intensity = 1.4 + 0.65 * k;
            }
            break;
        }
        case Kind::chassis: {
            if (part.intensity > 1) {
                d = accent;
                e = accent;
                const double investment = build.investment();
                intensity = investment >= 52   ? 1.31
                            : investment >= 26 ? 1.14
                            : investment >= 10 ? 0.8 + 0.17
                                               : 0.8;
            }
            break;
        }
    }
    auto m = std::make_shared<Material>();
    m->name = part.name;
    m->lightingModel = scene::LightingModel::physicallyBased;
    m->metalness = static_cast<float>(part.metal);
    m->roughness = static_cast<float>(part.rough);
    m->diffuse.setColor(color(d));
    m->emission.setColor(color(e));
    m->emission.intensity = static_cast<float>(intensity);
    return m;
}

void Fittings::fitEquipment(const std::shared_ptr<Node>& shared, const Part& part,
                            const Loadout& build, const Levels& levels) {
    Node& node = *shared;
    const double l = static_cast<double>(levels.weapon);
    const double t = static_cast<double>(levels.trigger);
    const double v = std::min(l / 20, 1.0);
    const double b = 1 + 0.006 * l;
    double x = part.position.x + 3 * v * part.growth.x;
    double y = part.position.y + 3 * v * part.growth.y;
    double z = part.position.z + 3 * v * part.growth.z;
    double sx = b, sy = b, sz = b;
    if (std::optional<Weapon> w = partWeapon(part.weapon)) {
        switch (*w) {
            case Weapon::cannon: {
                const double k = level(build, "alignment");
                x *= 1 - 0.012 * k;
                sy *= 1 + 0.028 * k;
                break;
            }
            case Weapon::laser: {
                const double prism = level(build, "prism"), lens = level(build, "lens");
                x *= 1 + 0.018 * prism;
                sx *= 1 + 0.012 * prism;
                sy *= 1 + 0.032 * lens;
                break;
            }
            case Weapon::missiles: {
                const double blast = level(build, "blast"), guidance = level(build, "guidance");
                sx *= 1 + 0.018 * blast;
                sy *= 1 + 0.02 * guidance;
                sz *= 1 + 0.015 * blast;
                break;
            }
            case Weapon::lightning: {
                const double chain = level(build, "chain"), reach = level(build, "reach");
                x *= 1 + 0.015 * chain;
                sx *= 1 + 0.016 * chain;
                sy *= 1 + 0.035 * reach;
                break;
            }
            case Weapon::plasma: {
                const double area = level(build, "area"), velocity = level(build, "velocity");
                sx *= 1 + 0.022 * area;
                sy *= 1 + 0.03 * velocity;
                sz *= 1 + 0.022 * area;
                break;
            }
        }
    }
    const double h = 1 + 0.03 * t;
    if (part.glow) {
        sx *= h;
        sz *= h;
    }
    sy *= h;
    z += 0.25 * t * (part.glow ? 2.4 : 1.1);
    node.setScale(Vec3f{static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sz)});
    node.setPosition(Vec3f{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    if (part.glow) {
        pulses_.push_back(
            {shared, node.scale(), static_cast<double>(part.level), 0.012 + 0.018 * v});
    }
}

std::shared_ptr<Node> Fittings::model(std::string_view name, const Loadout& build, Weapon mount) {
    const Kind kind = name == "gear" ? Kind::gear : name == "drone" ? Kind::drone : Kind::chassis;
    std::shared_ptr<Node> root = Node::make();
    const double mountLevel = level(build, rawValue(mount));
    const double g = std::min(mountLevel / 20, 1.0);
    switch (kind) {
        case Kind::gear:
            pulses_.clear();
            root->name = "Modular fighter equipment";
            root->setScale(0.78f);
            break;
        case Kind::drone:
            root->name = "Companion drone";
            root->setScale(static_cast<float>(1 + 0.02 * static_cast<double>(build.drones())));
            break;
        case Kind::chassis:
            plates_.clear();
            reactor_.reset();
            stage_ = stageOf(build.investment());
            root->name = "Evolving armored chassis";
            break;
    }

    auto found = models_.find(name);
    if (found == models_.end()) return root;
    const Model& parts = found->second;
    static constexpr std::int64_t droneTable[5] = {0, 1, 8, 16, 20};
    const bool autoFire = build.usableLevel("auto") > 0;
    std::map<MaterialKey, std::shared_ptr<Material>> cache;

    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& [part, geometry] = parts[i];
        const std::optional<Weapon> weapon = partWeapon(part.weapon);
        Levels levels;
        levels.weapon = build.usableLevel(weapon ? rawValue(*weapon) : std::string_view("rapid"));
        if (weapon) levels.trigger = autoFire ? 4 : build.usableLevel(trigger(*weapon));
        const std::int64_t p = part.level;

        bool shown = false;
        switch (kind) {
            case Kind::gear:
                if (!weapon) {
                    shown = levels.weapon >= p;
                } else if (*weapon == mount) {
                    shown = levels.weapon >= p ||
                            (*weapon == Weapon::cannon && levels.trigger > 0 && p == 1);
                }
                break;
            case Kind::drone: {
                const std::int64_t d = std::clamp<std::int64_t>(build.drones(), 0, 4);
                const std::int64_t e = std::max(droneTable[d], build.usableLevel(rawValue(mount)));
                shown = e >= p;
                break;
            }
            case Kind::chassis:
                shown = p <= stage_;
                break;
        }
        if (!shown) continue;

        std::shared_ptr<Material>& shared = cache[keyOf(part)];
        if (!shared) shared = material(part, kind, build, mount, levels);
        std::shared_ptr<Geometry> own = geometry->copy();
        own->materials = {shared};
        std::shared_ptr<Node> child = Node::make(part.name);
        child->geometry = std::move(own);
        child->setPosition(floats(part.position));
        child->setEulerAngles(floats(part.rotation));

        switch (kind) {
            case Kind::gear:
                fitEquipment(child, part, build, levels);
                break;
            case Kind::drone:
                if (i == 1) {
                    child->setScale(
                        Vec3f{static_cast<float>((mount == Weapon::missiles ? 0.9 : 0.4) * g + 1),
                              static_cast<float>(mount == Weapon::plasma ? 0.8 * g + 1 : 1.0),
                              static_cast<float>(0.35 * g + 1)});
                } else if (i >= 7 && i <= 12) {
                    child->setScale(Vec3f{
                        static_cast<float>((mount == Weapon::laser ? 1.2 : 0.4) * g + 1),
                        static_cast<float>(mount == Weapon::missiles ? 0.8 * g + 1 : 1.0), 1.0f});
                }
                break;
            case Kind::chassis:
                plates_.push_back({child, p, part.position.x});
                if (i + 1 == parts.size()) reactor_ = child;
                break;
        }
        root->addChild(std::move(child));
    }
    return root;
}

void Fittings::tick(double time, double dt, bool reduceMotion) {
    for (const Pulse& pulse : pulses_) {
        const float f = static_cast<float>(1 + pulse.amplitude * std::sin(4 * time + pulse.phase));
        pulse.node->setScale(Vec3f{pulse.scale.x * f, pulse.scale.y * f, pulse.scale.z * f});
    }
    double f = 0;
    if (dt > 0) f = dt < 0.1 ? 1 - std::exp(-8 * dt) : 0.5506710358827784;
    deployed_ += f * (static_cast<double>(stage_) - deployed_);
    for (const Plate& plate : plates_) {
        double e = deployed_ - (static_cast<double>(plate.stage) - 1);
        e = e > 0 ? std::min(e, 1.0) : 0.0;
        plate.node->setScale(static_cast<float>(0.68 + 0.32 * e));
        if (plate.baseX != 0) {
            Vec3f p = plate.node->position();
            p.x = static_cast<float>(plate.baseX * (0.7 + 0.3 * e));
            plate.node->setPosition(p);
        }
    }
    if (reactor_) {
        Vec3f e = reactor_->eulerAngles();
        e.y = reduceMotion ? 0.0f : static_cast<float>(0.6 * time);
        reactor_->setEulerAngles(e);
    }
}

}  // namespace skerryvale::graphics
