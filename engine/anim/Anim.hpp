// engine/anim: animating values over game time. Tweens move one value through a getter and a setter
// with an easing curve (see Tween.hpp for the timeline and ordering rules).
#pragma once

#include "engine/anim/Easing.hpp"
#include "engine/anim/Tween.hpp"
