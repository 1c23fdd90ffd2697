/*
 * Supplies empty bodies for seven touch callbacks, so a derived class can override just the ones
 * it needs. The three aliases name the parameter types, and a derived class inherits them, so its
 * overrides can use the short names, as iSwitch does for pressed, released and moved.
 */
#pragma once

#include <osp/Graphics.h>
#include <osp/Ui.h>

// Hears the touches of controls: an event the handler does not override does nothing.
class iTouchHandler : public Osp::Ui::ITouchEventListener
{
public:
    using TouchSource = Osp::Ui::Control;
    using TouchPosition = Osp::Graphics::Point;
    using TouchInfo = Osp::Ui::TouchEventInfo;

    void OnTouchPressed(const TouchSource&, const TouchPosition&, const TouchInfo&) override {}
    void OnTouchLongPressed(const TouchSource&, const TouchPosition&, const TouchInfo&) override {}
    void OnTouchReleased(const TouchSource&, const TouchPosition&, const TouchInfo&) override {}
    void OnTouchMoved(const TouchSource&, const TouchPosition&, const TouchInfo&) override {}
    void OnTouchDoublePressed(const TouchSource&, const TouchPosition&, const TouchInfo&) override {}
    void OnTouchFocusIn(const TouchSource&, const TouchPosition&, const TouchInfo&) override {}
    void OnTouchFocusOut(const TouchSource&, const TouchPosition&, const TouchInfo&) override {}
};
