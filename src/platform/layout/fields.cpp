#include "platform/layout/fields.h"

#include <stdexcept>

namespace layout {

namespace detail {

void DuplicateName(const char* what, const std::string& name) {
    throw std::logic_error(std::string("the ") + what + " '" + name + "' is listed twice");
}

}  // namespace detail

namespace {

// Reads `min` to `max` numbers into `out`; components past the array's end keep their value.
void ReadNumbers(const Json& j, float* out[], std::size_t min, std::size_t max, LoadContext& ctx,
                 const JsonPath& path) {
    auto expected = [&] {
        return min == max ? std::to_string(min) : std::to_string(min) + " or " + std::to_string(max);
    };
    if (!j.is_array())
        ctx.Fail(path, "expected an array of " + expected() + " numbers, found " + JsonTypeName(j));
    if (j.size() < min || j.size() > max)
        ctx.Fail(path, "expected an array of " + expected() + " numbers, found an array of " +
                           std::to_string(j.size()));
    for (std::size_t i = 0; i < j.size(); ++i) {
        const JsonPath at = path.Index(i);
        Codec<float>::Read(j[i], *out[i], ctx, at, nullptr);
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer";
        case Json::value_t::number_float:
            return "number";
        case Json::value_t::string:
            return "string";
        case Json::value_t::array:
            return "array";
        case Json::value_t::object:
            return "object";
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
    }
    return "unknown value";
}

void ReadVec2(const Json& j, engine::Vec2& out, LoadContext& ctx, const JsonPath& path) {
    engine::Vec2 value = out;
    float* parts[] = {&value.x, &value.y};
    ReadNumbers(j, parts, 2, 2, ctx, path);
    out = value;
}

void ReadVec3(const Json& j, engine::Vec3& out, LoadContext& ctx, const JsonPath& path) {
    // [x, y] leaves z at its default: UI positions rarely need one, scales must keep z = 1.
    engine::Vec3 value = out;
    float* parts[] = {&value.x, &value.y, &value.z};
    ReadNumbers(j, parts, 2, 3, ctx, path);
    out = value;
}

void ReadColor(const Json& j, engine::Color& out, LoadContext& ctx, const JsonPath& path) {
    engine::Color value{out.r, out.g, out.b, 1};
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        bool valid = (text.size() == 7 || text.size() == 9) && text[0] == '#';
        for (std::size_t i = 1; valid && i < text.size(); ++i) valid = HexDigit(text[i]) >= 0;
        if (!valid) ctx.Fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found '" + text + "'");
        float* channels[] = {&value.r, &value.g, &value.b, &value.a};
        for (std::size_t i = 0; 1 + 2 * i < text.size(); ++i)
            *channels[i] =
                static_cast<float>(HexDigit(text[1 + 2 * i]) * 16 + HexDigit(text[2 + 2 * i])) / 255.0f;
        out = value;
        return;
    }
    if (!j.is_array())
        ctx.Fail(path,
                 "expected a colour: an array of 3 or 4 numbers or \"#RRGGBB\", found " + JsonTypeName(j));
    float* channels[] = {&value.r, &value.g, &value.b, &value.a};
    ReadNumbers(j, channels, 3, 4, ctx, path);
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (*channels[i] < 0 || *channels[i] > 1) {
            const JsonPath at = path.Index(i);
            ctx.Fail(at, "colour channels run from 0 to 1, found " + j[i].dump());
        }
    }
    out = value;
}

}  // namespace layout
