// The web control: shows a local HTML page of the application's resources.
#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Ui.h>

#include <memory>

namespace Osp
{
namespace Web
{
namespace Controls
{

struct WebPage;

// Renders a page under "/Res/" (headings, paragraphs, lists, two-column tables, bold, italic, line
// breaks), wrapped to its width; dragging scrolls it and a tap on an in-page link scrolls to the
// link's anchor. A page that cannot be loaded is replaced by a short error text.
class Web : public Ui::Control
{
public:
    Web();
    ~Web() override;
    result Construct(const Graphics::Rectangle& rect);

    // Loads and shows the page; the path is a virtual one under "/Res/", optionally with a
    // "#anchor" to scroll to.
    void LoadUrl(const Base::String& url);
    Base::String GetUrl() const { return url_; }
    // The page's <title>, empty without a page.
    Base::String GetTitle() const;
    // Whether the last LoadUrl failed; the control then shows why.
    bool HasLoadError() const;

    // Pixels of the page scrolled above the control's top, and the page's full height.
    int GetScrollPosition() const { return scroll_; }
    int GetContentHeight() const;
    // Scrolls to the pixel row, kept within the page.
    void ScrollTo(int position);
    // Scrolls the element with that id to the top; false when the page has none.
    bool ScrollToAnchor(const Base::String& id);

    void OnDump(Ui::DumpEntry& entry) const override;

protected:
    void DrawLook(Graphics::Canvas& canvas) override;
    void OnTouchEvent(const Ui::TouchEventInfo& info) override;
    void OnBoundsChanged() override;
    bool OnWheel(const Graphics::Point& position, int steps) override;

private:
    void Relayout();
    void FollowLinkAt(const Graphics::Point& point);

    Base::String url_;
    std::unique_ptr<WebPage> page_;
    int scroll_ = 0;
    int dragStartScroll_ = 0;
    bool dragging_ = false;
};

} // namespace Controls
} // namespace Web
} // namespace Osp
