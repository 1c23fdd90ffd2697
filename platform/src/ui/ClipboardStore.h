// Where the clipboard's text lives (private to the platform and its hosts).
#pragma once

#include <string>

namespace Osp
{
namespace Ui
{

// A host with a system clipboard provides one of these; without one the text stays in memory.
class ClipboardStore
{
public:
    virtual ~ClipboardStore() = default;
    virtual void Set(const std::string& utf8) = 0;
    virtual std::string Get() const = 0;
};

// Null returns to the in-memory store.
void SetClipboardStore(ClipboardStore* store);

} // namespace Ui
} // namespace Osp
