// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <type_traits>

// Stars and asteroids are numbered from 1; element 0 of every table exists and is never used.
inline constexpr int STAR_SLOTS = 1000;       ///< star table size, indices 0..999
inline constexpr int ASTEROID_SLOTS = 901;    ///< asteroid table size, indices 0..900
inline constexpr int STAR_SHAPES = 35;        ///< star shapes 1..35 exist (pool indices 0..35)
inline constexpr int ASTEROID_SHAPES = 360;   ///< asteroid shapes 1..360 exist (pool indices 0..360)
inline constexpr int FRAME_MS = 25;           ///< a frame begins at most every 25 ms
inline constexpr int PAN_STEP = 100;          ///< logical units per arrow-key tick
inline constexpr double PI_APPROX = 3.14159;  ///< deliberately not full pi: the results depend on it
inline constexpr int UNIVERSE_WIDTH = 1000;   ///< world units at universeScale 1
inline constexpr int UNIVERSE_HEIGHT = 700;

/// The whole state of the simulation. World units are the window's logical units; x to the right,
/// y downwards; angles in radians clockwise from straight up. Value-initialise it (`WorldState w{};`)
/// so every number starts at 0 and both flags false.
struct WorldState {
    int16_t starStrength[STAR_SLOTS];  ///< attraction: acceleration = strength / distance^2
    float starX[STAR_SLOTS];           ///< world position of the star's centre
    float starY[STAR_SLOTS];
    float starDiameter[STAR_SLOTS];     ///< world units, whole numbers 30..99
    float astDiameter[ASTEROID_SLOTS];  ///< 10 after a start, 5..9 after a respawn; centres the shape
    float astStartX[ASTEROID_SLOTS];    ///< start values of the last start or respawn
    float astStartY[ASTEROID_SLOTS];
    double astStartSpeed[ASTEROID_SLOTS];   ///< world units per motion pass
    float astStartHeading[ASTEROID_SLOTS];  ///< whole radians 1..4
    int32_t lastTick;                       ///< tick count (ms) at which the last frame began
    float astHeading[ASTEROID_SLOTS];       ///< live heading, radians clockwise from up
    float astSpeed[ASTEROID_SLOTS];         ///< live speed, world units per motion pass
    float astX[ASTEROID_SLOTS];             ///< live position of the asteroid's centre
    float astY[ASTEROID_SLOTS];
    bool running;     ///< the frame loop goes on while true
    bool simulating;  ///< a scenario has been started; the passes run
    int32_t viewX;    ///< view offsets added to world coordinates when shapes are placed
    int32_t viewY;
    int16_t universeScale;
    int16_t asteroidCount;
    int16_t starCount;
    float astVx[ASTEROID_SLOTS];  ///< eastward velocity, scratch of the attraction pass
    float astVy[ASTEROID_SLOTS];  ///< northward (screen-up) velocity, scratch of the attraction pass
    float pairDx;                 ///< star minus asteroid, positive when the star is to the right
    float pairDy;                 ///< positive when the star is higher on the screen
    float pairDistance;
    float pairBearing;  ///< kept from pair to pair and frame to frame: reused when pairDy is exactly 0
};

/// Calls `visit(name, field)` for every field of `world` (a WorldState, const or not), in declaration
/// order, each table as a whole array. The one list of the fields: whatever must see all of the state
/// (the state hash, the checks for non-finite numbers) goes through it, so a new field is added here.
template <typename World, typename Visit>
void for_each_field(World& world, Visit&& visit)
{
    static_assert(std::is_same_v<std::remove_const_t<World>, WorldState>);
    visit("starStrength", world.starStrength);
    visit("starX", world.starX);
    visit("starY", world.starY);
    visit("starDiameter", world.starDiameter);
    visit("astDiameter", world.astDiameter);
    visit("astStartX", world.astStartX);
    visit("astStartY", world.astStartY);
    visit("astStartSpeed", world.astStartSpeed);
    visit("astStartHeading", world.astStartHeading);
    visit("lastTick", world.lastTick);
    visit("astHeading", world.astHeading);
    visit("astSpeed", world.astSpeed);
    visit("astX", world.astX);
    visit("astY", world.astY);
    visit("running", world.running);
    visit("simulating", world.simulating);
    visit("viewX", world.viewX);
    visit("viewY", world.viewY);
    visit("universeScale", world.universeScale);
    visit("asteroidCount", world.asteroidCount);
    visit("starCount", world.starCount);
    visit("astVx", world.astVx);
    visit("astVy", world.astVy);
    visit("pairDx", world.pairDx);
    visit("pairDy", world.pairDy);
    visit("pairDistance", world.pairDistance);
    visit("pairBearing", world.pairBearing);
}
