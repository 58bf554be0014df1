// SPDX-License-Identifier: MIT
#include "tests/support/state_hash.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace fixtures {

namespace {

class Fnv1a {
  public:
    explicit Fnv1a(uint64_t start = 14695981039346656037ull) : m_hash(start) {}

    template <typename T>
    void add(const T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char byte : bytes) {
            m_hash = (m_hash ^ byte) * 1099511628211ull;
        }
    }

    template <typename T, std::size_t N>
    void add(const T (&table)[N])
    {
        for (const T& value : table) {
            add(value);
        }
    }

    void add(const Rgb& colour)
    {
        add(colour.r);
        add(colour.g);
        add(colour.b);
    }

    void add(const ShapeRecord& shape)
    {
        add(shape.left);
        add(shape.top);
        add(shape.width);
        add(shape.height);
        add(shape.visible);
        add(shape.backColor);
        add(shape.opaque);
        add(shape.borderColor);
        add(shape.borderWidth);
    }

    uint64_t value() const { return m_hash; }

  private:
    uint64_t m_hash;
};

void add_world(Fnv1a& h, const WorldState& w)
{
    for_each_field(w, [&h](const char* /*name*/, const auto& field) { h.add(field); });
}

void add_shapes(Fnv1a& h, const ShapePools& shapes)
{
    for (const ShapeRecord& star : shapes.star) {
        h.add(star);
    }
    for (const ShapeRecord& asteroid : shapes.asteroid) {
        h.add(asteroid);
    }
    h.add(shapes.bordo);
}

}  // namespace

uint64_t hash_world(const WorldState& world)
{
    Fnv1a h;
    add_world(h, world);
    return h.value();
}

uint64_t hash_shapes(const ShapePools& shapes)
{
    Fnv1a h;
    add_shapes(h, shapes);
    return h.value();
}

uint64_t hash_state(const WorldState& world, const ShapePools& shapes)
{
    Fnv1a h;
    add_world(h, world);
    add_shapes(h, shapes);
    return h.value();
}

}  // namespace fixtures
