/*
 * Makes the target visible on update, whatever the time value; without a target nothing happens.
 */
#include "actions/Show.h"

#include <new>

#include "2d/Node.h"

namespace cocos2d {

Show* Show::create()
{
    auto* a = new (std::nothrow) Show();
    if (a) a->autorelease();
    return a;
}

void Show::update(float t)
{
    if (_target) _target->setVisible(true);
}

} // namespace cocos2d
