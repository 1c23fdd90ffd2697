/*
 * Gives points, sizes, rectangles and colours their value equality, hashing and arithmetic.
 * Rectangle edges are summed in 64 bits, so a position plus a size cannot overflow, and results
 * that must be int again are saturated. The intersection test rests on the intersection itself, so
 * the two cannot disagree. Colours convert between four channel bytes and one ARGB word, which
 * also serves as their hash, and a switch maps colour ids to the constants defined here.
 */
#include <osp/Graphics.h>

#include <algorithm>

namespace Osp
{
namespace Graphics
{

namespace
{

// Saturates instead of wrapping: 2147483647 + 10 comes back as 2147483647, not as a negative
// coordinate.
int Clamp(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Order matters: Mix(2, 3) is 65 while Mix(3, 2) is 95, so swapped coordinates usually hash apart.
// The unsigned arithmetic lets large values wrap, where signed overflow would be undefined.
int Mix(int seed, int value)
{
    return static_cast<int>(static_cast<unsigned>(seed) * 31u + static_cast<unsigned>(value));
}

} // namespace

bool Point::Equals(const Base::Object& obj) const
{
    // The cast gives null for an object of another type, which then simply counts as unequal.
    const Point* other = dynamic_cast<const Point*>(&obj);
    return other != nullptr && *other == *this;
}

int Point::GetHashCode() const
{
    return Mix(x, y);
}

bool Dimension::Equals(const Base::Object& obj) const
{
    const Dimension* other = dynamic_cast<const Dimension*>(&obj);
    return other != nullptr && *other == *this;
}

int Dimension::GetHashCode() const
{
    return Mix(width, height);
}

bool Rectangle::Equals(const Base::Object& obj) const
{
    const Rectangle* other = dynamic_cast<const Rectangle*>(&obj);
    return other != nullptr && *other == *this;
}

int Rectangle::GetHashCode() const
{
    return Mix(Mix(Mix(x, y), width), height);
}

// The right and bottom edges are outside: x = 10 with width 5 holds 10 to 14. A zero or negative
// size therefore contains no point.
bool Rectangle::Contains(const Point& point) const
{
    return point.x >= x && point.y >= y &&
           static_cast<long long>(point.x) < static_cast<long long>(x) + width &&
           static_cast<long long>(point.y) < static_cast<long long>(y) + height;
}

bool Rectangle::IsIntersected(const Rectangle& other) const
{
    return !GetIntersection(other).IsEmpty();
}

Rectangle Rectangle::GetIntersection(const Rectangle& other) const
{
    // An empty operand gives an empty result at this rectangle's own position.
    if (IsEmpty() || other.IsEmpty())
        return Rectangle(x, y, 0, 0);
    long long left = std::max(x, other.x);
    long long top = std::max(y, other.y);
    long long right =
        std::min(static_cast<long long>(x) + width, static_cast<long long>(other.x) + other.width);
    long long bottom =
        std::min(static_cast<long long>(y) + height, static_cast<long long>(other.y) + other.height);
    // Rectangles that merely touch share no pixel: 0..10 and 10..20 give left = right = 10 and so
    // an empty result.
    if (right <= left || bottom <= top)
        return Rectangle(static_cast<int>(left), static_cast<int>(top), 0, 0);
    // For (0, 0, 10, 10) and (5, 5, 10, 10) the edges are 5 and 10, giving (5, 5, 5, 5). Left and
    // top are each one of the int inputs, so their casts lose nothing.
    return Rectangle(static_cast<int>(left), static_cast<int>(top), Clamp(right - left), Clamp(bottom - top));
}

// This corner is exclusive: (10, 20, 5, 5) gives (15, 25), a point that Contains rejects.
Point Rectangle::GetBottomRight() const
{
    return Point(Clamp(static_cast<long long>(x) + width), Clamp(static_cast<long long>(y) + height));
}

void Rectangle::SetBounds(int newX, int newY, int newWidth, int newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
}

void Rectangle::SetPosition(int newX, int newY)
{
    x = newX;
    y = newY;
}

void Rectangle::SetSize(int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
}

Color::Color(unsigned int argb)
{
    SetRGB32(argb);
}

bool Color::Equals(const Base::Object& obj) const
{
    const Color* other = dynamic_cast<const Color*>(&obj);
    return other != nullptr && *other == *this;
}

int Color::GetHashCode() const
{
    return static_cast<int>(GetRGB32());
}

void Color::SetColorComponents(byte red, byte green, byte blue, byte alpha)
{
    r_ = red;
    g_ = green;
    b_ = blue;
    a_ = alpha;
}

// Alpha sits in the top byte, then red, green and blue: 255, 165, 0 with alpha 255 packs to
// 0xFFFFA500. The widening to unsigned comes before the shift because a byte promotes to signed
// int, where a high alpha would reach the sign bit.
unsigned int Color::GetRGB32() const
{
    return (static_cast<unsigned>(a_) << 24) | (static_cast<unsigned>(r_) << 16) |
           (static_cast<unsigned>(g_) << 8) | static_cast<unsigned>(b_);
}

void Color::SetRGB32(unsigned int argb)
{
    // Each cast keeps the low eight bits, so no masks are needed after the shifts.
    a_ = static_cast<byte>(argb >> 24);
    r_ = static_cast<byte>(argb >> 16);
    g_ = static_cast<byte>(argb >> 8);
    b_ = static_cast<byte>(argb);
}

// constinit makes the compiler refuse run-time initialisation, so static initialisers in other
// files can already use these colours.
constinit const Color Color::COLOR_BLACK(0, 0, 0);
// Bright enough to read at 5.7:1 on black, where the graph paper draws its curves.
constinit const Color Color::COLOR_BLUE(64, 128, 255);
constinit const Color Color::COLOR_CYAN(0, 255, 255);
constinit const Color Color::COLOR_GREEN(0, 255, 0);
constinit const Color Color::COLOR_GREY(128, 128, 128);
constinit const Color Color::COLOR_MAGENTA(255, 0, 255);
constinit const Color Color::COLOR_RED(255, 0, 0);
constinit const Color Color::COLOR_VIOLET(238, 130, 238);
constinit const Color Color::COLOR_YELLOW(255, 255, 0);
constinit const Color Color::COLOR_WHITE(255, 255, 255);
constinit const Color Color::COLOR_LIGHT_BLUE(173, 216, 230);
constinit const Color Color::COLOR_DARK_GREEN(0, 100, 0);
constinit const Color Color::COLOR_ORANGE(255, 165, 0);
constinit const Color Color::COLOR_TRANSPARENT(0, 0, 0, 0);

Color Color::GetColor(ColorId id)
{
    switch (id)
    {
    case COLOR_ID_BLACK:
        return COLOR_BLACK;
    case COLOR_ID_BLUE:
        return COLOR_BLUE;
    case COLOR_ID_CYAN:
        return COLOR_CYAN;
    case COLOR_ID_GREEN:
        return COLOR_GREEN;
    case COLOR_ID_GREY:
        return COLOR_GREY;
    case COLOR_ID_MAGENTA:
        return COLOR_MAGENTA;
    case COLOR_ID_RED:
        return COLOR_RED;
    case COLOR_ID_VIOLET:
        return COLOR_VIOLET;
    case COLOR_ID_YELLOW:
        return COLOR_YELLOW;
    case COLOR_ID_WHITE:
        return COLOR_WHITE;
    case COLOR_ID_LIGHT_BLUE:
        return COLOR_LIGHT_BLUE;
    case COLOR_ID_DARK_GREEN:
        return COLOR_DARK_GREEN;
    case COLOR_ID_ORANGE:
        return COLOR_ORANGE;
    case COLOR_ID_TRANSPARENT:
        return COLOR_TRANSPARENT;
    }
    // A value that matches no case, such as an integer cast to ColorId, ends up black.
    return COLOR_BLACK;
}

} // namespace Graphics
} // namespace Osp
