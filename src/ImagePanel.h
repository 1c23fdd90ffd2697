#pragma once

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Media.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>

// A panel showing one picture, or nothing.
class ImagePanel : public Osp::Ui::Controls::Panel
{
public:
    ImagePanel() = default;
    ~ImagePanel() override;
    ImagePanel(const ImagePanel&) = delete;
    ImagePanel& operator=(const ImagePanel&) = delete;

    // Replaces the picture by the one decoded from ImagePath; an unreadable one leaves none.
    result SetImage(Osp::Base::String ImagePath);
    void RemoveImage();

    result OnDraw() override;
    // Adds "image": the path of the picture shown, "" for none.
    void OnDump(Osp::Ui::DumpEntry& entry) const override;

    result r = E_SUCCESS;
    Osp::Media::Image* pImage = nullptr;
    Osp::Graphics::Bitmap* pBitmap = nullptr;

private:
    Osp::Base::String ShownImagePath;
};
