// The game's sounds: recipes of tones and noise bursts shaped by envelopes, synthesized at
// start-up so no audio files ship. Playing them is the sound player's and the device's job.
#pragma once

#include "platform/audio/audio_clip.h"

// Each call builds a fresh mono clip at sl::kSynthSampleRate, the same samples on every run and
// platform. Building takes a few milliseconds, so synthesize each once at start-up and share
// the ref: devices cache their copy of a clip by its address.
// Every clip stays soft (peak well under 0.9) because many of them overlap each second, and
// starts and ends at zero so a voice never clicks when it begins or is cut.

// A short bright "pock" when a ball touches a brick (~0.12 s). Named "BallBrickHit".
sl::AudioClipRef SynthBallBrickHit();
// A crunchy, glassy shatter with a falling tone when a brick breaks (~0.3 s). "BrickBreak".
sl::AudioClipRef SynthBrickBreak();
// A rising "bloop" when a new ball joins the field (~0.25 s). "NewBall".
sl::AudioClipRef SynthNewBall();
// A dry tap for buttons (~0.06 s). "Click".
sl::AudioClipRef SynthClick();
// A two-note chime for money (~0.35 s). "Coin".
sl::AudioClipRef SynthCoin();
