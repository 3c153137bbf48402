// The engine's small value types in one include.
#pragma once
#include "base/Color3B.h"
#include "base/Color4B.h"
#include "base/Color4F.h"
#include "math/AffineTransform.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
