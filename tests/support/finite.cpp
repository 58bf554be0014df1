// SPDX-License-Identifier: MIT
#include "tests/support/finite.h"

#include <cmath>
#include <cstddef>
#include <type_traits>

namespace fixtures {

namespace {

void add_box(std::vector<std::string>& found, const std::string& name, const ShapeRecord& shape)
{
    const std::pair<const char*, float> box[] = {
        {"left", shape.left}, {"top", shape.top}, {"width", shape.width}, {"height", shape.height}};
    for (const auto& [part, value] : box) {
        if (!std::isfinite(value)) {
            found.push_back(name + " " + part);
        }
    }
}

}  // namespace

std::vector<std::string> non_finite_values(const WorldState& world, const ShapePools* shapes,
                                           const LogicalScale* scale)
{
    std::vector<std::string> found;
    for_each_field(world, [&found](const char* name, const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_floating_point_v<std::remove_extent_t<Field>>) {
            if constexpr (std::is_array_v<Field>) {
                for (size_t i = 0; i < std::extent_v<Field>; ++i) {
                    if (!std::isfinite(field[i])) {
                        found.push_back(std::string(name) + "[" + std::to_string(i) + "]");
                    }
                }
            } else if (!std::isfinite(field)) {
                found.emplace_back(name);
            }
        }
    });
    if (shapes != nullptr) {
        for (int s = 0; s <= STAR_SHAPES; ++s) {
            add_box(found, "star shape " + std::to_string(s), shapes->star[s]);
        }
        for (int a = 0; a <= ASTEROID_SHAPES; ++a) {
            add_box(found, "asteroid shape " + std::to_string(a), shapes->asteroid[a]);
        }
        add_box(found, "bordo", shapes->bordo);
    }
    if (scale != nullptr) {
        if (!std::isfinite(scale->width)) {
            found.emplace_back("scale width");
        }
        if (!std::isfinite(scale->height)) {
            found.emplace_back("scale height");
        }
    }
    return found;
}

}  // namespace fixtures
