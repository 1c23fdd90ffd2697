#pragma once

#include "Output.h"

#include <vector>

namespace resgen
{

constexpr int kClickSampleRate = 44100;

// The key click as 16-bit mono samples: a damped noise tick over a short, soft tone.
std::vector<short> SynthesiseClick();

// Encodes mono samples as a constant-rate MP3 with a gapless (Info) header; empty on failure.
std::vector<unsigned char> EncodeMp3(const std::vector<short>& samples, int sampleRate);

// Writes sounds/A2.mp3.
void GenerateClickSound(Output& out);

} // namespace resgen
