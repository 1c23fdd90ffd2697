/*
 * Equality and hash code both come from the object's address, never from its contents.
 */
#include <osp/Base.h>

namespace Osp::Base
{

bool Object::Equals(const Object& obj) const
{
    return this == &obj;
}

int Object::GetHashCode() const
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(this));
}

} // namespace Osp::Base
