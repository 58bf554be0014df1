// SPDX-License-Identifier: MIT
#include "sim/simulation.h"

#include "platform/text_number.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// floor(r x n): a whole number 0..n-1 from one uniform draw.
double draw_below(platform::RandomSource& random, double n)
{
    return std::floor(static_cast<double>(random.next_uniform()) * n);
}

/// The draws of a start or a respawn after the diameter: x, y, speed, heading, in this order; then the
/// shape shows as a filled silver disc, its outline taking the fill colour read back.
void draw_asteroid_start(WorldState& world, ShapeRecord& shape, int a, double minSpeed,
                         platform::RandomSource& random)
{
    const int scale = world.universeScale;
    world.astStartX[a] = static_cast<float>(draw_below(random, 1000) * scale);
    world.astStartY[a] = static_cast<float>(draw_below(random, 700) * scale);
    world.astStartSpeed[a] = minSpeed + draw_below(random, 3);
    world.astStartHeading[a] = static_cast<float>(draw_below(random, 4) + 1);
    shape.backColor = SILVER;
    shape.borderColor = shape.backColor;
    shape.opaque = true;
    shape.visible = true;
}

/// Puts asteroid `a` at its start values: the shape sized to its diameter, the live speed, heading and
/// position taken from the start tables.
void load_asteroid_start(WorldState& world, ShapeRecord& shape, int a)
{
    shape.width = world.astDiameter[a];
    shape.height = world.astDiameter[a];
    world.astSpeed[a] = static_cast<float>(world.astStartSpeed[a]);
    world.astHeading[a] = world.astStartHeading[a];
    world.astX[a] = world.astStartX[a];
    world.astY[a] = world.astStartY[a];
}

/// x^2 in double precision. Correctly rounded, so the same as raising to the power 2.0.
double square(double x)
{
    return x * x;
}

constexpr double FLOAT_LIMIT = std::numeric_limits<float>::max();

/// How far from the origin the motion pass lets an asteroid go: at half the float range, a distance to
/// any star, and the square root inside it, still fit single precision.
constexpr double POSITION_LIMIT = FLOAT_LIMIT / 2;

/// A velocity before it is stored: eastward and northward parts, world units per motion pass.
struct Velocity {
    double east;
    double north;
};

/// A velocity as the tables keep it: both parts in single precision and the speed rebuilt from them,
/// before its own rounding. `fits` is false when a part or the speed would not be a finite float.
struct StoredVelocity {
    float east = 0;
    float north = 0;
    double speed = 0;
    bool fits = false;
};

StoredVelocity store(const Velocity& v)
{
    if (!(std::fabs(v.east) <= FLOAT_LIMIT && std::fabs(v.north) <= FLOAT_LIMIT)) {
        return {};
    }
    StoredVelocity stored;
    stored.east = static_cast<float>(v.east);
    stored.north = static_cast<float>(v.north);
    stored.speed = std::sqrt(square(stored.east) + square(stored.north));
    stored.fits = stored.speed <= FLOAT_LIMIT;
    return stored;
}

/// One motion step of a coordinate, kept within POSITION_LIMIT; as far as the step goes otherwise.
float step_within_limit(double moved)
{
    return static_cast<float>(std::clamp(moved, -POSITION_LIMIT, POSITION_LIMIT));
}

/// The angle, clockwise from straight up, of a vector with eastward part `east` and northward `north`.
/// A northward part of exactly 0 leaves `angle` as it was.
void update_bearing(float& angle, double east, double north)
{
    if (north > 0) {
        angle = static_cast<float>(std::atan(east / north));
    } else if (north < 0) {
        angle = static_cast<float>(std::atan(east / north) + PI_APPROX);
    }
}

}  // namespace

void hide_bodies(ShapePools& shapes)
{
    for (int s = 1; s <= STAR_SHAPES; ++s) {
        shapes.star[s].visible = false;
    }
    for (int a = 1; a < ASTEROID_SHAPES; ++a) {
        shapes.asteroid[a].visible = false;
    }
}

void start_scenario(WorldState& world, ShapePools& shapes, const Options& options, int32_t tickNow,
                    platform::RandomSource& random)
{
    world.viewX = 0;
    world.viewY = 0;
    world.universeScale = options.universeScale;
    world.asteroidCount = options.asteroidCount;
    world.starCount = options.starCount;
    const int scale = world.universeScale;

    place_border(world, shapes);

    world.lastTick = tickNow;

    // Stars: three draws each, x, y, diameter; the margin of 50 is added after scaling.
    for (int s = 1; s <= world.starCount; ++s) {
        world.starX[s] = static_cast<float>(draw_below(random, 900) * scale + 50);
        world.starY[s] = static_cast<float>(draw_below(random, 600) * scale + 50);
        world.starDiameter[s] = static_cast<float>(draw_below(random, 70) + 30);
        if (options.proportional) {
            const double strength = world.starDiameter[s] * (options.strengthValue / 50.0);
            world.starStrength[s] = static_cast<int16_t>(platform::round_half_even(strength));
        } else {
            world.starStrength[s] = options.fixedStrength;
        }
        shapes.star[s].visible = true;
    }
    for (int s = world.starCount + 1; s <= STAR_SHAPES; ++s) {
        shapes.star[s].visible = false;
    }

    // Asteroids: four draws each, x, y, speed, heading; no margin.
    for (int a = 1; a <= world.asteroidCount; ++a) {
        world.astDiameter[a] = 10;
        draw_asteroid_start(world, shapes.asteroid[a], a, options.minSpeed, random);
    }
    // Through the last shape: one left shown by a larger earlier scenario would stay frozen on screen.
    for (int a = world.asteroidCount + 1; a <= ASTEROID_SHAPES; ++a) {
        shapes.asteroid[a].visible = false;
    }

    world.simulating = true;

    for (int s = 1; s <= world.starCount; ++s) {
        ShapeRecord& star = shapes.star[s];
        star.width = world.starDiameter[s];
        star.height = world.starDiameter[s];
        star.left = static_cast<float>(world.starX[s] - star.width / 2.0);
        star.top = static_cast<float>(world.starY[s] - star.height / 2.0);
    }

    // The asteroid shapes are sized here too: nothing between reads them, so it is as if done first.
    for (int a = 1; a <= world.asteroidCount; ++a) {
        load_asteroid_start(world, shapes.asteroid[a], a);
    }
}

void calcola_attrazione(WorldState& world, ShapePools& shapes, const RespawnRule& respawn)
{
    for (int a = 1; a <= world.asteroidCount; ++a) {
        for (int s = 1; s <= world.starCount; ++s) {
            world.pairDx = static_cast<float>(static_cast<double>(world.starX[s]) - world.astX[a]);
            world.pairDy = static_cast<float>(static_cast<double>(world.astY[a]) - world.starY[s]);
            world.pairDistance = static_cast<float>(std::sqrt(square(world.pairDy) + square(world.pairDx)));

            // Capture: nearer than the star's full width in logical units, read from its shape.
            if (world.pairDistance < shapes.star[s].width) {
                shapes.asteroid[a].visible = false;
                rigenerazione(world, shapes, a, respawn);
            }

            update_bearing(world.pairBearing, world.pairDx, world.pairDy);

            // An asteroid exactly on a star's centre gets no pull from it rather than an infinite one.
            const double distanceSquared = square(world.pairDistance);
            const double g = distanceSquared > 0 ? world.starStrength[s] / distanceSquared : 0.0;

            // Widen before the calls: std::sin of a float is the single-precision sinf.
            const double bearing = world.pairBearing;
            const double speed = world.astSpeed[a];
            const double heading = world.astHeading[a];
            auto pulled = [&](double pull) {
                return Velocity{pull * std::sin(bearing) + speed * std::sin(heading),
                                pull * std::cos(bearing) + speed * std::cos(heading)};
            };
            StoredVelocity v = store(pulled(g));
            // A pull too strong for single precision (an asteroid within some 1e-17 of the centre) counts
            // as none, as on the centre itself: stored, it would become infinite, and then NaN.
            if (!v.fits) {
                v = store(pulled(0.0));
            }
            world.astVx[a] = v.east;
            world.astVy[a] = v.north;
            // Only a speed within a rounding of the float limit could round past it without the pull.
            world.astSpeed[a] = static_cast<float>(std::min(v.speed, FLOAT_LIMIT));
            update_bearing(world.astHeading[a], world.astVx[a], world.astVy[a]);
        }
    }
}

void rigenerazione(WorldState& world, ShapePools& shapes, int a, const RespawnRule& respawn)
{
    ShapeRecord& shape = shapes.asteroid[a];
    if (shape.visible || !respawn.enabled || respawn.random == nullptr) {
        return;
    }
    world.astDiameter[a] = static_cast<float>(draw_below(*respawn.random, 5) + 5);
    draw_asteroid_start(world, shape, a, respawn.minSpeed, *respawn.random);
    // Take up the new start at once, as a start does; otherwise it would reappear where it was caught.
    load_asteroid_start(world, shape, a);
}

void muovi_asteroidi(WorldState& world, ShapePools& shapes)
{
    for (int a = 1; a <= world.asteroidCount; ++a) {
        const double speed = world.astSpeed[a];
        const double heading = world.astHeading[a];
        // Far beyond any star, an asteroid flung by a near-infinite pull stops at the limit rather than
        // overflow to infinity.
        world.astX[a] = step_within_limit(speed * std::sin(heading) + world.astX[a]);
        world.astY[a] = step_within_limit(world.astY[a] - speed * std::cos(heading));
        // Centred on the table diameter, not the shape's width: the two agree in world units.
        const double half = world.astDiameter[a] / 2.0;
        shapes.asteroid[a].left = static_cast<float>(world.viewX + (world.astX[a] - half));
        shapes.asteroid[a].top = static_cast<float>(world.viewY + (world.astY[a] - half));
    }
}

void run_frame(WorldState& world, ShapePools& shapes, const RespawnRule& respawn)
{
    if (!world.simulating) {
        return;
    }
    calcola_attrazione(world, shapes, respawn);
    muovi_asteroidi(world, shapes);
}
