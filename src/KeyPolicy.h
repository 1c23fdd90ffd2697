#pragma once

#include <osp/Ui.h>

// Turns the desktop keyboard's keys into the program's actions: one table for the window, the
// browser page and the headless script's keys.
class KeyPolicy : public Osp::Ui::IKeyPolicy
{
public:
    bool OnKeyDown(const Osp::Ui::KeyStroke& key) override;
    void OnKeyUp(const Osp::Ui::KeyStroke& key) override;
    bool Takes(const Osp::Ui::KeyStroke& key) const override;
};
