#pragma once

// The simulation of one run. Plain state, read by the scene, the audio and the heads-up display;
// changed only by its own operations, which the controller calls on the main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Campaign.h"
#include "engine/Clock.h"
#include "engine/FlightRandom.h"
#include "engine/FlightRecords.h"
#include "engine/Hull.h"
#include "engine/IdSet.h"
#include "engine/Loadout.h"
#include "engine/Playfield.h"
#include "engine/Point.h"
#include "engine/RamWarning.h"
#include "engine/RepeatCache.h"
#include "engine/RunMode.h"
#include "engine/Weapon.h"

namespace skerryvale {

class Combat {
public:
    // Silent caps: surplus objects are simply not created.
    static constexpr std::size_t kMaxShots = 260;
    static constexpr std::size_t kMaxPlayerShots = 196;
    static constexpr std::size_t kMaxHostileShots = 48;
    static constexpr std::size_t kMaxEnemies = 72;
    static constexpr std::size_t kMaxPickups = 10;
    static constexpr std::int64_t kMaxShields = 100;

    // Builds the simulation for a campaign; no flight starts until a start operation. The clock
    // gives today's date for the challenge seeds; it must outlive the Combat.
    Combat(Campaign campaign, const Clock& clock);

    // The first boss, in array order, that is still alive; none otherwise. The pointer is valid
    // until the enemies change.
    const Enemy* boss() const;

    // ---- Run control ------------------------------------------------------------------------
    // A campaign flight, or a practice flight from sector 1.
    void start(const Campaign& given, bool practiceRun);
    // A run of any mode. Every mode but the campaign starts from a fresh record.
    void startMode(const Campaign& given, RunMode mode, std::int64_t startSector,
                   std::optional<std::uint32_t> customSeed, std::optional<Loadout> presetBuild);
    // Fresh fighter, empty field, phase flight.
    void resetFlightState();
    // Mounts, fire clocks and drones from the build.
    void syncMounts();
    // Offers upgrade cards when allowed.
    void openWorkshop();
    // Leaves the workshop for the phase it was opened from; the offer is dropped. Nothing
    // outside the workshop.
    void closeWorkshop();
    // Flight to paused, and paused back to flight; nothing in any other phase.
    void pause();
    void resume();
    // While dying, runs the death clock down by dt seconds; when it runs out the run is lost and
    // the workshop offered (openWorkshop). True when it ran out now; nothing outside dying.
    bool runDeathClock(double dt);
    // Installs the card at an index of `choices`.
    void install(std::int64_t index);
    // Drops queued follow-up volleys and blocks fire until it is released or pressed anew.
    void releaseFire();
    // The sector's encounter name.
    std::string_view encounter() const;

    // ---- Sectors ----------------------------------------------------------------------------
    // Builds the sector given by campaign.wave.
    void beginSector();
    // Appends one enemy, or nothing when the field is full.
    void spawn(Hull hull, double lane, double delay, std::int64_t formation,
               std::optional<Elite> elite, bool swarm, bool gunner);
    // The threat level sum and the expected damage per second of a build.
    static double threatLevel(const Loadout& build);
    static double expectedDamageRate(const Loadout& build);

    // ---- The step ---------------------------------------------------------------------------
    // Advances the flight by one sub-step of at most 1/120 s. Does nothing for a step that is
    // not a positive finite number.
    void step(double dt, const Control& input);

    // ---- Enemies ----------------------------------------------------------------------------
    void updateEnemies(double dt);
    void updateLance(double dt, double velocityY);
    void fly(Enemy& enemy, double dt);
    void eliteAttack(Enemy& enemy, double dt);
    void updateBoss(Enemy& enemy, double dt);
    void aimed(const Enemy& enemy, std::int64_t count, double spread, double speed);
    void ram(std::size_t index);

    // ---- Weapons and rounds -----------------------------------------------------------------
    void updateFire(const Control& input, double dt);
    void discharge(Weapon weapon, Point muzzle, std::int64_t owner);
    void updateShots(double dt);

    // ---- Hits and awards --------------------------------------------------------------------
    void hit(std::size_t index, double damage, std::optional<Point> at, bool big);
    void takeDamage(std::int64_t amount);
    void destroy();
    void clearHostiles();
    void earn(std::int64_t amount, std::int64_t researchAmount);
    void drop(Point position);

    // ---- Ram warnings -----------------------------------------------------------------------
    // The enemies that would cost shields on contact, most urgent first, at most 6.
    std::vector<RamWarning> ramWarnings() const;
    // The same into a caller's list (cleared first), for callers that ask every frame: with
    // room for 72 reserved it allocates nothing.
    void ramWarnings(std::vector<RamWarning>& out) const;

    // Drone home slot i for a fighter at `fighter`.
    static Point droneSlot(std::size_t index, Point fighter);
    // Fixed builds of the run modes.
    static const Loadout& practiceBuild();
    static const Loadout& bossRushBuild();

    // ---- State, in the order the rules name it --------------------------------------------
    Campaign campaign;
    Phase phase = Phase::hangar;
    Phase returnPhase = Phase::hangar;
    bool practice = false;
    bool bossRush = false;
    RunMode runMode = RunMode::campaign;
    std::optional<std::string> challengeSeedCode;
    Point player = kPlayerStart;
    std::vector<Point> drones;
    std::int64_t shields = 0;
    std::int64_t combo = 0;
    std::int64_t kills = 0;
    std::int64_t roster = 0;
    double elapsed = 0;
    double immunity = 0;
    double respawn = 0;
    double clearTime = 0;
    double comboTime = 0;
    std::string banner;
    double bannerTime = 0;
    double deathTime = 0;
    std::vector<Enemy> enemies;
    std::vector<Shot> shots;
    std::vector<Pickup> pickups;
    std::optional<Lance> lance;
    std::vector<Effect> events;    // visual outbox, emptied by the controller every frame
    std::vector<Upgrade> choices;  // the workshop's offer, at most three cards
    std::vector<Weapon> mounts{Weapon::cannon};
    std::vector<FireClock> clocks;
    FlightRandom rng;
    std::int64_t nextID = 0;
    std::int64_t saveRevision = 0;
    double power = 0;
    double entryDamageRate = 0;
    double flockTime = 8;
    std::int64_t bonusFlocks = 0;
    std::int64_t dryKills = 0;
    IdSet contacts;
    IdSet stepContacts;
    std::vector<SoundCue> soundCues;  // sound outbox, emptied by the controller every frame
    std::int64_t reactor = 0;
    std::int64_t escaped = 0;
    std::int64_t bestCombo = 0;
    std::int64_t choiceVersion = 0;
    std::int64_t rosterStart = 0;
    std::int64_t rosterEnd = 0;
    double playerVelocityY = 0;
    bool fireHeld = false;
    bool fireBlocked = false;
    std::optional<RamImpact> ramImpact;

private:
    void setBanner(const char* text, double seconds);
    void cue(const char* name, Point position, bool big);
    // Live (not expired) rounds of one side; a volley counts once and adds as it fires.
    std::size_t liveRounds(bool hostile) const;
    // Brings a campaign that came from outside (a stored file, a caller) into the bounds the
    // rules rely on, so no stored value can make the step divide by zero, overflow or loop.
    static void bound(Campaign& campaign);

    const Clock* clock_;

    // The build's figures that every sub-step reads, taken again whenever the build's levels
    // differ from the ones they were taken from (comparing the small map is far cheaper than
    // the dozens of lookups it replaces). Each figure is the Loadout function's own result.
    struct BuildStats {
        Loadout::Levels levels;
        bool taken = false;
        double speedFactor = 1;
        double scale = 1;
        double droneLevel = 0;
        bool fullAuto = false;
        double cycle[kWeaponCount] = {};
        double damage[kWeaponCount] = {};
        std::int64_t rounds[kWeaponCount] = {};
        std::int64_t triggerLevel[kWeaponCount] = {};
        std::int64_t lightning = 0;
        std::int64_t reach = 0;
        std::int64_t chain = 0;
        double rapid = 0;
        double alignment = 0;
        double velocity = 0;
        double laser = 0;
        double plasma = 0;
        double area = 0;
        double guidance = 0;
        double blast = 0;
    };
    const BuildStats& buildStats();
    BuildStats buildStats_;
    // Set while a step runs: nothing in a step changes the build, so its figures are checked
    // against the levels once, at the start, and trusted until the step returns.
    bool statsPinned_ = false;

    // Hulls a player round may strike in this sub-step, sorted by x; rebuilt by every
    // updateShots in storage reserved at construction.
    struct StrikeCandidate {
        double x;
        double y;
        double radius;
        std::size_t index;
    };
    std::vector<StrikeCandidate> strikeCandidates_;
    // Hulls a missile may home on in this sub-step, sorted by x likewise.
    std::vector<StrikeCandidate> homingCandidates_;
    double strikeRadius_ = 0;  // the widest strike candidate

    // Parts of the round update: the first hull a player round strikes on its way, a missile
    // turning toward the nearest hull, and what a round that strikes does there.
    struct RoundFigures;
    // (A plain pair, returned in registers; kNoTarget when nothing is struck.)
    static constexpr std::size_t kNoTarget = static_cast<std::size_t>(-1);
    struct Strike {
        std::size_t target;
        double time;  // fraction of the sub-step's path
    };
    Strike firstStrike(const Shot& shot, Point from, Point to, double dt,
                       const RoundFigures& figures) const;
    void steerMissile(Shot& shot, double dt, double guidance) const;
    void strike(const Shot& shot, std::size_t target, Point impact, const RoundFigures& figures);
    // The last sines and easing factor asked for by the ships' flight (see RepeatCache).
    RepeatCache weaveSine_;
    RepeatCache driftSine_;
    RepeatCache evadeEase_;
};

}  // namespace skerryvale
