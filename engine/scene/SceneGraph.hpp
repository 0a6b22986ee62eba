// The scene layer's face: objects, components, scenes and their loading, the type registry,
// services, timed routines, time and the random generator.
#pragma once

#include "engine/scene/AssetLibrary.hpp"
#include "engine/scene/Codecs.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/InterfaceRef.hpp"
#include "engine/scene/Object.hpp"
#include "engine/scene/Random.hpp"
#include "engine/scene/Reflection.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Services.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
