/*
 * Makes the target invisible on update, whatever the time value; without a target nothing happens.
 */
#include "actions/Hide.h"

#include <new>

#include "2d/Node.h"

namespace cocos2d {

Hide* Hide::create()
{
    auto* a = new (std::nothrow) Hide();
    if (a) a->autorelease();
    return a;
}

void Hide::update(float t)
{
    if (_target) _target->setVisible(false);
}

} // namespace cocos2d
