// A sound clip: mono samples at a sample rate, with a name and a length in seconds.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sl {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, -1..1

    float length() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                              : 0.f;
    }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace sl
