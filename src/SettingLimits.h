#pragma once

// The largest values the settings screen offers and the registry accepts.
constexpr int MAX_DECIMAL_DIGITS = 12;
constexpr int MAX_VOLUME = 99;
