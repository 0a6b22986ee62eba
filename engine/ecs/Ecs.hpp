// The entity framework: worlds of entities with value components, filters, and system groups.
#pragma once

#include "engine/ecs/Entity.hpp"
#include "engine/ecs/FilterData.hpp"
#include "engine/ecs/System.hpp"
#include "engine/ecs/SystemGroup.hpp"
#include "engine/ecs/TypeInfo.hpp"
#include "engine/ecs/World.hpp"
