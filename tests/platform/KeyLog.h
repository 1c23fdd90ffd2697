// A key listener for the platform tests that writes each key it hears as "key phase code".
#pragma once

#include <osp/Ui.h>

#include <string>
#include <vector>

class KeyLog : public Osp::Ui::IKeyEventListener
{
public:
    void OnKeyPressed(const Osp::Ui::Control&, Osp::Ui::KeyCode key) override
    {
        events.push_back("key down " + std::to_string(key));
    }
    void OnKeyReleased(const Osp::Ui::Control&, Osp::Ui::KeyCode key) override
    {
        events.push_back("key up " + std::to_string(key));
    }
    void OnKeyLongPressed(const Osp::Ui::Control&, Osp::Ui::KeyCode key) override
    {
        events.push_back("key long " + std::to_string(key));
    }

    std::vector<std::string> events;
};
