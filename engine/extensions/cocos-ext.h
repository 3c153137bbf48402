// The engine's extension widgets (namespace cocos2d::extension).
#pragma once

#include "extensions/ScrollViewDelegate.h"
#include "extensions/ScrollView.h"
#include "extensions/TableViewCell.h"
#include "extensions/TableViewDataSource.h"
#include "extensions/TableViewDelegate.h"
#include "extensions/TableView.h"
#include "extensions/Control.h"
#include "extensions/ControlSlider.h"
