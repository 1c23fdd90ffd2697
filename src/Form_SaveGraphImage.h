#pragma once

#include "GraphViewport.h"

#include <osp/Base.h>
#include <osp/Graphics.h>
#include <osp/Media.h>
#include <osp/Ui.h>
#include <osp/UiControls.h>
#include <osp/UiControlsInput.h>

#include <memory>

class Miscellaneous;

// Saves the graph paper, with the information panel and the tracing pointer when asked, as a BMP,
// JPEG or PNG picture in the phone's or the memory card's picture folder, then shows it.
class Form_SaveGraphImage : public Osp::Ui::Controls::Form,
                            public Osp::Ui::IActionEventListener,
                            public Osp::Ui::ITextEventListener
{
public:
    // The form's action ids.
    enum ID
    {
        ID_Button_ImageFormat = 0,
        ID_Button_Save = 1,
        ID_Button_Back = 2,
        ID_ContextMenu_BMP = 3,
        ID_ContextMenu_JPEG = 4,
        ID_ContextMenu_PNG = 5
    };

    // The most characters of a picture name.
    static constexpr int IMAGE_NAME_MAX = 100;

    // The picture is the paper painted as view shows it. The canvases and M are borrowed from the graph
    // paper, which outlives the form; pointer is null while tracing is off.
    Form_SaveGraphImage(const GraphViewport& view, Osp::Graphics::Canvas* infoPanel,
                        Osp::Graphics::Rectangle infoPanelBounds, Osp::Graphics::Canvas* pointer,
                        Osp::Graphics::Rectangle pointerBounds, Miscellaneous* M);
    ~Form_SaveGraphImage() override;
    Form_SaveGraphImage(const Form_SaveGraphImage&) = delete;
    Form_SaveGraphImage& operator=(const Form_SaveGraphImage&) = delete;

    // Builds the form from "IDF_FORM_SaveGraphImage"; false when the resource cannot be read.
    bool Initialize();
    // Opens the picture at the virtual path in the platform's image viewer, when there is one.
    void ShowImage(Osp::Base::String path);
    // Repaints the paper, copies in the panel and the pointer when their boxes are checked, and writes
    // the picture to the virtual path in format IF, replacing a file there.
    result Write_Image(const Osp::Base::String& path);

    result OnInitializing() override;
    result OnTerminating() override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;
    void OnTextValueChanged(const Osp::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Osp::Ui::Control& source) override;

    Osp::Ui::Controls::CheckButton* pCheckButton_AddInfoPanel = nullptr;
    Osp::Ui::Controls::CheckButton* pCheckButton_AddTracingPointer = nullptr;
    Osp::Ui::Controls::CheckButton* pCheckButton_StoragePhone = nullptr;
    Osp::Ui::Controls::CheckButton* pCheckButton_StorageMCard = nullptr;
    Osp::Ui::Controls::EditField* pEditField_ImageName = nullptr;
    Osp::Ui::Controls::Button* pbtn_ImageFormat = nullptr;
    Osp::Ui::Controls::Button* pbtn_Save = nullptr;
    Osp::Ui::Controls::Button* pbtn_Back = nullptr;
    Osp::Media::ImageFormat IF = Osp::Media::IMG_FORMAT_JPG;
    GraphViewport View;
    Osp::Graphics::Canvas* pCanvas_OfInfoPanel;
    Osp::Graphics::Canvas* pCanvas_OfTracingPointer;
    Osp::Graphics::Rectangle rectInfoPanel;
    Osp::Graphics::Rectangle rectTP;
    Miscellaneous* M;
    result r = E_SUCCESS;

private:
    void Choose_Format();
    void Set_Format(int actionId);
    void Save_Image();
    // The checked name and folder joined into the virtual path; empty after telling the user why not.
    Osp::Base::String Get_ImagePath();
    bool Is_OverwriteRefused(const Osp::Base::String& path);
    std::unique_ptr<Osp::Graphics::Canvas> Paint_PictureN();
    void Go_Back();
};
