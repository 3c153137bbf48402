/*
 * Binds an action to a node; stop keeps _originalTarget, which ActionManager::removeAction uses
 * for its lookup.
 */
#include "actions/Action.h"

namespace cocos2d {

void Action::startWithTarget(Node* target)
{
    _originalTarget = _target = target;
}

void Action::stop()
{
    _target = nullptr;
}

} // namespace cocos2d
